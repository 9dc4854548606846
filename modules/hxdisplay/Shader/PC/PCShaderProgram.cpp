/*
 * Compiles GLSL text into a program for one stage and sends values to its uniforms. Loading also
 * parses the uniforms from the text and indexes them by a hash of their names. FindParameter hands
 * out a record from that index, and the setters turn the record back into a uniform through Find
 * before calling the graphics layer. A record whose name this program lacks makes a setter do
 * nothing, which lets a pass send one list to both of its programs.
 */
#include "hxdisplay/Shader/PC/PCShaderProgram.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/maths/Matrix44.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxdisplay/Texture/PC/PCTexture.h"
#include "platform/gpu/Device.h"

#include <algorithm>
#include <limits>

namespace {

// Every display device a PC program meets is the PC one: its graphics layer is reached without a virtual call.
hxGpu::CheckedDevice& Gpu(DisplayDevice* device) { return static_cast<PCDisplayDevice*>(device)->GetGpu(); }

// 1 and 3 are linear, anything else is point; whether mips are used is decided separately in
// SetSamplerByParam.
hxGpu::Filter ToFilter(std::int32_t value)
{
    return value == 1 || value == 3 ? hxGpu::Filter::Linear : hxGpu::Filter::Point;
}

} // namespace

PCShaderProgram::~PCShaderProgram() { Unload(); }

std::int32_t PCShaderProgram::LoadFromMemory(DisplayDevice* device, const void* code, std::uint32_t size,
                                             std::int32_t type)
{
    // Comes before mDevice changes, because the old program has to be destroyed on the device that
    // made it.
    Unload();
    mDevice = device;
    mType = type;
    // Null code counts as empty text whatever the size.
    mCode.assign(static_cast<const char*>(code), code != nullptr ? size : 0);
    if (device != nullptr && (type == eShaderProgram_Vertex || type == eShaderProgram_Pixel)) {
        std::string log;
        mProgram = Gpu(device).CreateProgram(
            type == eShaderProgram_Vertex ? hxGpu::Stage::Vertex : hxGpu::Stage::Fragment, mCode, &log);
        if (mProgram == 0) {
            hxCore::Print("ERROR!  Shader program does not compile:\n%s\n", log.c_str());
        }
    }
    // Runs for every type and also after a failed compile, so names can still be looked up. Types
    // other than vertex are parsed as fragment.
    mUniforms =
        hxGpu::ParseUniforms(type == eShaderProgram_Vertex ? hxGpu::Stage::Vertex : hxGpu::Stage::Fragment, mCode);
    mNameIds.clear();
    for (std::size_t i = 0; i < mUniforms.size(); ++i) {
        const std::uint32_t nameId = CRC32String(mUniforms[i].name.c_str(), 1);
        mNameIds.push_back(nameId);
        // The handle is the index plus one, which keeps 0 free to mean no position: the first
        // uniform gets 1, the third 3.
        mParameters[nameId] = {static_cast<std::uint32_t>(i + 1), nameId};
    }
    mLoaded = true;
    return 0;
}

std::int32_t PCShaderProgram::LoadFromFile(DisplayDevice* device, const char* fileName, std::int32_t type)
{
    FileManager& files = FileManager::GetInstance();
    // Leaving here keeps a program that is already loaded, as the old one is dropped only inside
    // LoadFromMemory. The 0 returned is also the answer of a successful load.
    if (fileName == nullptr || !files.FileExists(fileName)) {
        return 0;
    }
    const std::int32_t size = files.GetFileSize(fileName);
    void* buffer = nullptr;
    std::uint32_t delivered = 0;
    if (size < 0 || !files.LoadFile(fileName, &buffer, static_cast<std::uint32_t>(size), 16, 0, 0, &delivered)) {
        hxCore::Print("ERROR!  Shader program %s could not be read\n", fileName);
        return 0;
    }
    // The source is copied, so the file goes back at once.
    const std::int32_t result = LoadFromMemory(device, buffer, delivered, type);
    files.UnloadFile(&buffer);
    return result;
}

void PCShaderProgram::Unload()
{
    // Lets Unload run again with no effect, as it does when the destructor follows an explicit
    // call. The device is used below, so it must still exist when a loaded program is released.
    if (!mLoaded) {
        return;
    }
    mParameters.clear();
    mUniforms.clear();
    mNameIds.clear();
    if (mDevice != nullptr) {
        Gpu(mDevice).DestroyProgram(mProgram);
    }
    mProgram = 0;
    mCode.clear();
    mLoaded = false;
}

void PCShaderProgram::Bind(DisplayDevice* device)
{
    if (device != nullptr && (mType == eShaderProgram_Vertex || mType == eShaderProgram_Pixel)) {
        Gpu(device).BindProgram(mType == eShaderProgram_Vertex ? hxGpu::Stage::Vertex : hxGpu::Stage::Fragment,
                                mProgram);
    }
}

bool PCShaderProgram::FindParameter(const char* name, ShaderParameter& out) const
{
    if (name == nullptr) {
        return false;
    }
    // The second argument must match the one used when loading, or the hashes would differ. On
    // failure out is left alone.
    const auto it = mParameters.find(CRC32String(name, 1));
    if (it == mParameters.end()) {
        return false;
    }
    out = it->second;
    return true;
}

static_assert(sizeof(Matrix44) == 16 * sizeof(float), "matrices upload as 16 packed floats");

// Inline: every upload of floats goes through here.
inline void PCShaderProgram::Upload(DisplayDevice* device, const ShaderParameter& p, const float* values,
                                    std::uint32_t count, hxGpu::MatrixOrder order)
{
    // Here count is in floats, so one matrix counts as 16.
    const hxGpu::Uniform* u = Find(p);
    if (device != nullptr && u != nullptr && values != nullptr) {
        // The layer writes no more than the uniform's declared elements.
        const auto n = static_cast<int>(std::min<std::uint32_t>(count, std::numeric_limits<int>::max()));
        hxGpu::CheckedDevice& gpu = Gpu(device);
        if (order == hxGpu::MatrixOrder::Rows)
            gpu.SetUniformRows(mProgram, *u, values, n);
        else
            gpu.SetUniform(mProgram, *u, values, n);
    }
}

// The shader's matrix is this one as it stands (its first column is the matrix's first column): the rows
// go as rows, and GL transposes them as it takes them.
void PCShaderProgram::SetMatrixByParam(DisplayDevice* device, const ShaderParameter& p, const Matrix44& m)
{
    Upload(device, p, reinterpret_cast<const float*>(&m), 16, hxGpu::MatrixOrder::Rows);
}

void PCShaderProgram::SetFloatArrayByParam(DisplayDevice* device, const ShaderParameter& p, const float* values,
                                           std::uint32_t count)
{
    Upload(device, p, values, count);
}

void PCShaderProgram::SetBoolArrayByParam(DisplayDevice* device, const ShaderParameter& p, const std::int32_t* values,
                                          std::uint32_t count)
{
    // Bools arrive as 32-bit integers, so they take the integer path unchanged.
    SetIntArrayByParam(device, p, values, count);
}

void PCShaderProgram::SetIntArrayByParam(DisplayDevice* device, const ShaderParameter& p, const std::int32_t* values,
                                         std::uint32_t count)
{
    const hxGpu::Uniform* u = Find(p);
    if (device != nullptr && u != nullptr && values != nullptr) {
        const auto n = static_cast<int>(std::min<std::uint32_t>(count, std::numeric_limits<int>::max()));
        Gpu(device).SetUniform(mProgram, *u, values, n);
    }
}

void PCShaderProgram::SetMatrixArrayByParam(DisplayDevice* device, const ShaderParameter& p, const Matrix44* matrices,
                                            std::uint32_t count)
{
    // Guards the product below: 268435456 matrices times 16 would wrap to 0 in 32 bits.
    if (count > std::numeric_limits<std::uint32_t>::max() / 16) {
        return;
    }
    Upload(device, p, reinterpret_cast<const float*>(matrices), count * 16);
}

void PCShaderProgram::SetVectorArrayByParam(DisplayDevice* device, const ShaderParameter& p, const float* values,
                                            std::uint32_t count, std::uint32_t components)
{
    // The same overflow guard for a variable size; zero components skip the division and give a
    // count of 0. Three vectors of four components go as 12 floats.
    if (components != 0 && count > std::numeric_limits<std::uint32_t>::max() / components) {
        return;
    }
    Upload(device, p, values, count * components);
}

void PCShaderProgram::SetSamplerByParam(DisplayDevice* device, const ShaderParameter& p, Texture* texture,
                                        const SamplerStates& states)
{
    const hxGpu::Uniform* u = Find(p);
    if (device == nullptr || u == nullptr || !hxGpu::IsSampler(u->type)) {
        return;
    }
    if (u->samplerUnit < 0 || u->samplerUnit >= hxGpu::kSamplerUnits || states.address < 0 || states.address > 3) {
        hxCore::Print("ERROR!  Sampler %s has no usable slot or address mode\n", u->name.c_str());
        return;
    }
    hxGpu::SamplerState state;
    state.address = static_cast<hxGpu::Address>(states.address);
    state.min = ToFilter(states.minFilter);
    state.mag = ToFilter(states.magFilter);
    // A filter value above 1 asks for mips: 3 for min with 1 for mag gives linear mips, while 1
    // and 1 give none.
    state.mip = states.minFilter > 1 || states.magFilter > 1 ? hxGpu::Filter::Linear : hxGpu::Filter::None;
    // A null texture or one of another class gives surface 0. An animated texture gives its
    // current frame's surface, so it has to be set again after the frame changes.
    const auto* pc = dynamic_cast<PCTexture*>(texture);
    Gpu(device).SetSampler(u->samplerUnit, pc != nullptr ? pc->GetSurface() : 0, state);
}

PCShaderProgram* NewPCShaderProgram() { return new PCShaderProgram(); }
