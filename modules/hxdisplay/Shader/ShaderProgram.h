#pragma once

#include <cstddef>
#include <cstdint>

class DisplayDevice;
class Texture;
struct Matrix44;

enum ShaderProgramType : std::int32_t { eShaderProgram_Vertex = 0, eShaderProgram_Pixel = 1 };

// What callers keep of a constant found by name and hand back to the setters.
struct ShaderParameter {
    std::uint32_t handle;
    std::uint32_t nameId;
};

// The first three words of a material's sampler settings: address mode, minification and
// magnification filters (0 point / wrap ... 3 linear with mips / border).
struct SamplerStates {
    std::int32_t address;
    std::int32_t minFilter;
    std::int32_t magFilter;
};

// One GLSL vertex or pixel program and the constants its uniform declarations name.
class ShaderProgram {
public:
    virtual ~ShaderProgram() = default;
    // The code is GLSL source text of size bytes; types other than vertex and pixel only read constants.
    virtual std::int32_t LoadFromMemory(DisplayDevice* device, const void* code, std::uint32_t size,
                                        std::int32_t type) = 0;
    // Stays empty (and answers 0) when the file does not exist.
    virtual std::int32_t LoadFromFile(DisplayDevice* device, const char* fileName, std::int32_t type) = 0;
    virtual void Unload() = 0;
    virtual std::int32_t GetType() const = 0;
    virtual bool FindParameter(const char* name, ShaderParameter& out) const = 0;
    virtual void SetMatrixByParam(DisplayDevice* device, const ShaderParameter& p, const Matrix44& m) = 0;
    virtual void SetFloatArrayByParam(DisplayDevice* device, const ShaderParameter& p, const float* values,
                                      std::uint32_t count) = 0;
    virtual void SetBoolArrayByParam(DisplayDevice* device, const ShaderParameter& p, const std::int32_t* values,
                                     std::uint32_t count) = 0;
    virtual void SetIntArrayByParam(DisplayDevice* device, const ShaderParameter& p, const std::int32_t* values,
                                    std::uint32_t count) = 0;
    virtual void SetMatrixArrayByParam(DisplayDevice* device, const ShaderParameter& p, const Matrix44* matrices,
                                       std::uint32_t count) = 0;
    virtual void SetVectorArrayByParam(DisplayDevice* device, const ShaderParameter& p, const float* values,
                                       std::uint32_t count, std::uint32_t components) = 0;
    virtual void SetSamplerByParam(DisplayDevice* device, const ShaderParameter& p, Texture* texture,
                                   const SamplerStates& states) = 0;
};
