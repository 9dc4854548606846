/*
 * Implements vertex and index buffers on top of the GPU device. Initialise stores the device and
 * creates the GPU objects, SetData writes ranges into them, and Release destroys them and is also
 * run by the destructors. Vertex buffers come in two forms: dynamic ones take a caller's layout
 * and can be rewritten, while static ones are filled once from mesh data. A vertex buffer can also
 * keep a copy of its contents in main memory, which SetData updates along with the GPU.
 */
#include "hxdisplay/VertexBuffer/PC/PCVertexBuffer.h"

#include "hxcore/Application.h"
#include "platform/gpu/Device.h"

#include <cstring>
#include <vector>

namespace {

// Translates the engine's declaration element by element into the device's form; the stride is
// passed on unchanged.
hxGpu::Handle CreateLayout(hxGpu::Device& gpu, const VertexDeclaration& declaration)
{
    std::vector<hxGpu::VertexElement> elements;
    for (std::uint32_t i = 0; i < declaration.GetNumElements(); ++i) {
        const std::uint32_t type = declaration.GetElementType(i);
        hxGpu::VertexElement e;
        e.offset = static_cast<int>(declaration.GetElementOffset(i));
        // Any type other than float or unsigned byte is taken as a 16-bit integer.
        e.type = type == eVertexType_Float   ? hxGpu::ComponentType::Float
                 : type == eVertexType_UInt8 ? hxGpu::ComponentType::UInt8
                                             : hxGpu::ComponentType::Int16;
        e.count = static_cast<int>(declaration.GetElementCount(i));
        const std::uint32_t usage = declaration.GetElementUsage(i);
        // The cast relies on both enums sharing their numbers up to colour; a usage beyond that
        // becomes position.
        e.usage = static_cast<hxGpu::Usage>(usage <= eVertexUsage_Colour ? usage : eVertexUsage_Position);
        e.usageIndex = static_cast<int>(declaration.GetElementUsageIndex(i));
        elements.push_back(e);
    }
    return gpu.CreateVertexLayout(elements.data(), static_cast<int>(elements.size()), declaration.GetStride());
}

} // namespace

PCVertexBuffer::~PCVertexBuffer() { Release(); }

bool PCVertexBuffer::IsWritable() const
{
    return (mFlags & eUsageFlag_Dynamic) != 0 && (mFlags & eUsageFlag_Static) == 0;
}

// Uses mDevice and mDeclaration, so Initialise has to set both before calling it.
void PCVertexBuffer::CreateGpuObjects(std::size_t bytes)
{
    hxGpu::Device& gpu = mDevice->GetGpu();
    mLayout = CreateLayout(gpu, *mDeclaration);
    mBuffer = gpu.CreateBuffer(bytes);
}

void PCVertexBuffer::Initialise(DisplayDevice* device, const VertexDeclaration* declaration, std::int32_t count,
                                std::uint32_t flags, const void* data)
{
    mDevice = device;
    mFlags = flags;
    mReadBack.clear();
    const bool ownData = (flags & eUsageFlag_OwnData) != 0;
    if ((flags & eUsageFlag_Dynamic) != 0) {
        if (declaration == nullptr || count < 0 || declaration->GetStride() <= 0) {
            hxCore::Print("ERROR!  Vertex buffer of %d vertices has no usable layout\n", count);
            return;
        }
        mDeclaration = declaration;
        mCapacity = count;
        const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(declaration->GetStride());
        CreateGpuObjects(bytes);
        if (ownData) {
            // The copy must have its full size before SetData runs, because SetData skips an empty
            // copy. Without initial data it stays zeroed.
            mReadBack.assign(bytes, 0);
        }
        if (data != nullptr) {
            SetData(data, 0, count);
        }
        return;
    }
    if ((flags & eUsageFlag_Static) != 0) {
        // For static buffers data is a mesh description instead of raw vertices, and the
        // declaration and count arguments are ignored in favour of the skinned mesh layout and the
        // mesh's own count. A null vertex pointer is accepted when the mesh has no vertices.
        const auto* mesh = static_cast<const MeshVertexData*>(data);
        if (mesh == nullptr || (mesh->vertexCount > 0 && mesh->vertices == nullptr)) {
            hxCore::Print("ERROR!  Static vertex buffer without mesh data\n");
            return;
        }
        mDeclaration = GetSkinnedMeshVertexDeclaration();
        mCapacity = static_cast<std::int32_t>(mesh->vertexCount);
        const std::size_t bytes = static_cast<std::size_t>(mesh->vertexCount) * kSkinnedMeshVertexStride;
        CreateGpuObjects(bytes);
        // Writes to the device directly, since SetData refuses a buffer that isn't writable.
        mDevice->GetGpu().UpdateBuffer(mBuffer, 0, mesh->vertices, bytes);
        if (ownData) {
            const auto* bytesIn = static_cast<const std::uint8_t*>(mesh->vertices);
            mReadBack.assign(bytesIn, bytesIn + bytes);
        }
    }
}

void PCVertexBuffer::SetData(const void* data, std::int32_t start, std::int32_t count)
{
    if (!IsWritable() || data == nullptr || mBuffer == 0) {
        return;
    }
    // Subtracting from the capacity avoids the overflow that start + count could cause. With a
    // capacity of 100, writing 20 vertices at 90 is refused because 20 exceeds 10.
    if (start < 0 || count < 0 || count > mCapacity - start) {
        hxCore::Print("ERROR!  Vertex write of %d vertices at %d passes the buffer's %d\n", count, start, mCapacity);
        return;
    }
    const auto stride = static_cast<std::size_t>(mDeclaration->GetStride());
    const std::size_t offset = static_cast<std::size_t>(start) * stride;
    const std::size_t bytes = static_cast<std::size_t>(count) * stride;
    mDevice->GetGpu().UpdateBuffer(mBuffer, offset, data, bytes);
    // An empty copy means that none was asked for, or that the buffer holds no bytes.
    if (!mReadBack.empty() && bytes > 0) {
        std::memcpy(mReadBack.data() + offset, data, bytes);
    }
}

void PCVertexBuffer::Release()
{
    // The stored device pointer is used here, so the device must outlive the buffer. It is null if
    // Initialise never ran.
    if (mDevice != nullptr) {
        mDevice->GetGpu().DestroyBuffer(mBuffer);
        mDevice->GetGpu().DestroyVertexLayout(mLayout);
    }
    // With the handle at zero, later SetData calls return early.
    mBuffer = mLayout = 0;
    mReadBack.clear();
    // clear alone would keep the memory allocated.
    mReadBack.shrink_to_fit();
}

PCIndexBuffer::~PCIndexBuffer() { Release(); }

// Type 0 has 2-byte indices and type 1 has 4-byte ones; any other type gives 0, which makes the
// byte counts computed from it zero too.
std::int32_t PCIndexBuffer::GetIndexSize() const { return mType == 0 ? 2 : mType == 1 ? 4 : 0; }

void PCIndexBuffer::Initialise(DisplayDevice* device, std::int32_t type, std::uint32_t count)
{
    mDevice = device;
    mType = type;
    mCount = count;
    // The type must be stored before this line, because GetIndexSize reads it. For 300 indices of
    // type 0 this asks for 600 bytes.
    mBuffer = device->GetGpu().CreateBuffer(static_cast<std::size_t>(count) * static_cast<std::size_t>(GetIndexSize()));
}

void PCIndexBuffer::SetData(const void* indices, std::uint32_t count)
{
    if (indices == nullptr || mBuffer == 0) {
        return;
    }
    if (count > mCount) {
        hxCore::Print("ERROR!  Index write of %u indices passes the buffer's %u\n", count, mCount);
        return;
    }
    // Each write starts at the first index, and a shorter one leaves the rest of the buffer as it
    // was.
    mDevice->GetGpu().UpdateBuffer(mBuffer, 0, indices,
                                   static_cast<std::size_t>(count) * static_cast<std::size_t>(GetIndexSize()));
    // Records the length of the latest accepted write, which may be less than mCount.
    mWritten = count;
}

void PCIndexBuffer::Release()
{
    if (mDevice != nullptr) {
        mDevice->GetGpu().DestroyBuffer(mBuffer);
    }
    mBuffer = 0;
}
