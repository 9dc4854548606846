#pragma once

#include "hxdisplay/Shader/ShaderProgram.h"
#include "platform/gpu/Types.h"

#include <map>
#include <string>
#include <vector>

class PCShaderProgram : public ShaderProgram {
public:
    ~PCShaderProgram() override;

    std::int32_t LoadFromMemory(DisplayDevice* device, const void* code, std::uint32_t size,
                                std::int32_t type) override;
    std::int32_t LoadFromFile(DisplayDevice* device, const char* fileName, std::int32_t type) override;
    void Unload() override;
    std::int32_t GetType() const override { return mType; }
    bool FindParameter(const char* name, ShaderParameter& out) const override;
    void SetMatrixByParam(DisplayDevice* device, const ShaderParameter& p, const Matrix44& m) override;
    void SetFloatArrayByParam(DisplayDevice* device, const ShaderParameter& p, const float* values,
                              std::uint32_t count) override;
    void SetBoolArrayByParam(DisplayDevice* device, const ShaderParameter& p, const std::int32_t* values,
                             std::uint32_t count) override;
    void SetIntArrayByParam(DisplayDevice* device, const ShaderParameter& p, const std::int32_t* values,
                            std::uint32_t count) override;
    void SetMatrixArrayByParam(DisplayDevice* device, const ShaderParameter& p, const Matrix44* matrices,
                               std::uint32_t count) override;
    void SetVectorArrayByParam(DisplayDevice* device, const ShaderParameter& p, const float* values,
                               std::uint32_t count, std::uint32_t components) override;
    void SetSamplerByParam(DisplayDevice* device, const ShaderParameter& p, Texture* texture,
                           const SamplerStates& states) override;

    // Makes this the device's program for its stage.
    void Bind(DisplayDevice* device);
    bool IsLoaded() const { return mLoaded; }

private:
    // The uniform a record names, or null when this program has no uniform of that name. A pass sends
    // one record list to both of its programs, so a handle may be the other program's: the name decides.
    // Inline: every upload looks its uniform up.
    const hxGpu::Uniform* Find(const ShaderParameter& p) const
    {
        if (p.handle != 0 && p.handle <= mUniforms.size() && mNameIds[p.handle - 1] == p.nameId)
            return &mUniforms[p.handle - 1];
        const auto it = mParameters.find(p.nameId);
        return it != mParameters.end() ? &mUniforms[it->second.handle - 1] : nullptr;
    }
    void Upload(DisplayDevice* device, const ShaderParameter& p, const float* values, std::uint32_t count,
                hxGpu::MatrixOrder order = hxGpu::MatrixOrder::Columns);

    std::int32_t mType = 0;
    std::string mCode;
    DisplayDevice* mDevice = nullptr;
    hxGpu::Handle mProgram = 0;
    bool mLoaded = false;
    std::vector<hxGpu::Uniform> mUniforms;
    std::vector<std::uint32_t> mNameIds; // of mUniforms, in their order
    std::map<std::uint32_t, ShaderParameter> mParameters;
};

PCShaderProgram* NewPCShaderProgram();
