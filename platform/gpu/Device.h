#pragma once

#include "platform/gpu/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hxGpu {

// The graphics layer the display device drives. A handle of 0 names nothing. Every backend goes through
// the checks of CheckedDevice: calls GL would refuse (unknown handles among them) are refused with a
// log line and do nothing.
//
// Orientation: row 0 of every texture is the top row of its picture and v = 0 addresses it, for
// loaded textures and render targets alike; clip-space +y is up on every target. ReadPixels returns
// rows top first.
//
// Depth runs 0 (near) to 1 (far) in clip space. Fragment programs write hxFragColour; the alpha test
// is applied to it after their main returns. Vertex inputs use the HX_* attribute locations.
class Device {
public:
    virtual ~Device() = default;

    // Resources
    virtual Handle CreateTexture(const TextureDesc& desc) = 0;
    // Writes one rectangle of one level; rows are tightly packed, top row first.
    virtual void UpdateTexture(Handle texture, const Region& region, const void* data) = 0;
    virtual void GenerateMips(Handle texture) = 0;
    virtual void DestroyTexture(Handle texture) = 0;
    virtual Handle CreateDepthBuffer(int width, int height, DepthFormat format) = 0;
    virtual void DestroyDepthBuffer(Handle depth) = 0;
    virtual Handle CreateBuffer(std::size_t bytes) = 0;
    // A write at offset 0 starts the buffer over: bytes past it are undefined until written again.
    virtual void UpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes) = 0;
    virtual void DestroyBuffer(Handle buffer) = 0;
    virtual Handle CreateVertexLayout(const VertexElement* elements, int count, int stride) = 0;
    virtual void DestroyVertexLayout(Handle layout) = 0;
    // Compiles GLSL (without a #version line); 0 on failure with the compiler's log in *log.
    virtual Handle CreateProgram(Stage stage, const std::string& source, std::string* log) = 0;
    virtual void DestroyProgram(Handle program) = 0;

    // Programs and their uniforms
    virtual void BindProgram(Stage stage, Handle program) = 0;
    // Values are converted to the uniform's type; at most arraySize elements are written.
    virtual void SetUniform(Handle program, const Uniform& uniform, const float* values, int count) = 0;
    // The same with matrices given row after row.
    virtual void SetUniformRows(Handle program, const Uniform& uniform, const float* values, int count) = 0;
    virtual void SetUniform(Handle program, const Uniform& uniform, const int* values, int count) = 0;
    virtual void SetSampler(int unit, Handle texture, const SamplerState& state) = 0;

    // Fixed-function state
    virtual void SetWriteMask(bool red, bool green, bool blue, bool alpha, bool depth) = 0;
    virtual void SetDepthTest(bool enable, Compare func) = 0;
    virtual void SetAlphaTest(bool enable, Compare func, int reference) = 0;
    virtual void SetBlend(const BlendState& blend) = 0;
    virtual void SetStencil(const StencilState& stencil) = 0;
    virtual void SetCullMode(CullMode mode) = 0;

    // Targets and frames. A null colour target is the back buffer; the viewport always covers the
    // whole target just bound.
    virtual void SetRenderTarget(Handle colour, Handle depth) = 0;
    // Clears whatever the write masks say; the masks are opened for the clear and put back after.
    virtual void Clear(std::uint32_t flags, const float rgba[4], float depth, int stencil) = 0;
    virtual void Draw(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType, int start,
                      int count) = 0;
    virtual void Present() = 0;
    virtual void SetVSync(bool on) = 0;
    virtual void ResizeBackBuffer(int width, int height) = 0;
    virtual int BackBufferWidth() const = 0;
    virtual int BackBufferHeight() const = 0;
    // RGBA8 pixels of the bound target, rows top first.
    virtual std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height) = 0;
    // Errors the driver has reported since the device was made; 0 on backends without a driver.
    virtual int ErrorCount() = 0;
};

// The full text a backend compiles: a preamble (version, HX_* attribute locations, hxFragColour and
// the alpha test), the program's own source, and for fragment programs the main that runs the test.
std::string ProgramSource(Stage stage, const std::string& source);

// Reads the uniforms a GLSL source of one stage declares, in order; samplers get the stage's units in
// declaration order.
std::vector<Uniform> ParseUniforms(Stage stage, const std::string& source);

} // namespace hxGpu
