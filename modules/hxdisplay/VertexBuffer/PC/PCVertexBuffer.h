/*
 * Concrete vertex and index buffers that keep GPU handles beside the counts and format details a
 * draw asks for. Initialise receives the device and the buffer's shape, SetData takes contents,
 * and the const getters hand out the stored state. Until something sets them, handles and counts
 * are 0 and the device and declaration pointers are null.
 */
#pragma once

#include "hxdisplay/VertexBuffer/VertexBuffer.h"

#include <memory>
#include <vector>

class PCVertexBuffer final : public VertexBuffer {
public:
    ~PCVertexBuffer() override;

    void Release() override;
    void SetData(const void* data, std::int32_t start, std::int32_t count) override;
    /* Gives null when no bytes are kept, so callers can test the pointer. It points into
       mReadBack, so resizing or destroying that vector ends its life. */
    const void* GetReadBackData() const override { return mReadBack.empty() ? nullptr : mReadBack.data(); }
    std::uint32_t GetUsageFlags() const override { return mFlags; }
    std::int32_t GetMaxVertices() const override { return mCapacity; }
    const VertexDeclaration* GetVertexDeclaration() const override { return mDeclaration; }
    void Initialise(DisplayDevice* device, const VertexDeclaration* declaration, std::int32_t count,
                    std::uint32_t flags, const void* data) override;
    hxGpu::Handle GetGpuBuffer() const override { return mBuffer; }
    hxGpu::Handle GetGpuLayout() const override { return mLayout; }

private:
    bool IsWritable() const;
    void CreateGpuObjects(std::size_t bytes);

    std::uint32_t mFlags = 0;
    DisplayDevice* mDevice = nullptr;
    hxGpu::Handle mBuffer = 0;
    hxGpu::Handle mLayout = 0;
    const VertexDeclaration* mDeclaration = nullptr;
    std::int32_t mCapacity = 0;
    std::vector<std::uint8_t> mReadBack;
};

class PCIndexBuffer : public IndexBuffer {
public:
    ~PCIndexBuffer() override;

    void Release() override;
    void SetData(const void* indices, std::uint32_t count) override;
    std::int32_t GetIndexType() const override { return mType; }
    std::int32_t GetIndexSize() const override;
    std::uint32_t GetIndexCount() const override { return mCount; }
    /* Not part of IndexBuffer, so it can be called only through the concrete type. */
    std::uint32_t GetWrittenCount() const { return mWritten; }
    void Initialise(DisplayDevice* device, std::int32_t type, std::uint32_t count) override;
    hxGpu::Handle GetGpuBuffer() const override { return mBuffer; }

private:
    std::int32_t mType = 0;
    std::uint32_t mCount = 0;
    std::uint32_t mWritten = 0;
    DisplayDevice* mDevice = nullptr;
    hxGpu::Handle mBuffer = 0;
};
