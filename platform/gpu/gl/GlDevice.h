#pragma once

#include "platform/gpu/Device.h"
#include "platform/gpu/gl/GlContext.h"
#include "platform/gpu/gl/GlTables.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

namespace hxGpu {

// The OpenGL 4.5 core backend. Separable programs in one pipeline stand in for separate vertex and
// pixel shaders; one framebuffer object serves every texture render target.
class GlDevice : public Device {
public:
    GlDevice(std::unique_ptr<GlContext> context, int backBufferWidth, int backBufferHeight);
    ~GlDevice() override;

    Handle CreateTexture(const TextureDesc& desc) override;
    void UpdateTexture(Handle texture, const Region& region, const void* data) override;
    void GenerateMips(Handle texture) override;
    void DestroyTexture(Handle texture) override;
    Handle CreateDepthBuffer(int width, int height, DepthFormat format) override;
    void DestroyDepthBuffer(Handle depth) override;
    Handle CreateBuffer(std::size_t bytes) override;
    void UpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes) override;
    void DestroyBuffer(Handle buffer) override;
    Handle CreateVertexLayout(const VertexElement* elements, int count, int stride) override;
    void DestroyVertexLayout(Handle layout) override;
    Handle CreateProgram(Stage stage, const std::string& source, std::string* log) override;
    void DestroyProgram(Handle program) override;

    void BindProgram(Stage stage, Handle program) override;
    void SetUniform(Handle program, const Uniform& uniform, const float* values, int count) override;
    void SetUniform(Handle program, const Uniform& uniform, const int* values, int count) override;
    void SetSampler(int unit, Handle texture, const SamplerState& state) override;

    void SetWriteMask(bool red, bool green, bool blue, bool alpha, bool depth) override;
    void SetDepthTest(bool enable, Compare func) override;
    void SetAlphaTest(bool enable, Compare func, int reference) override;
    void SetBlend(const BlendState& blend) override;
    void SetStencil(const StencilState& stencil) override;
    void SetCullMode(CullMode mode) override;

    void SetRenderTarget(Handle colour, Handle depth) override;
    void Clear(std::uint32_t flags, const float rgba[4], float depth, int stencil) override;
    void Draw(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType, int start,
              int count) override;
    void Present() override;
    void SetVSync(bool on) override;
    void ResizeBackBuffer(int width, int height) override;
    int BackBufferWidth() const override;
    int BackBufferHeight() const override;
    std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height) override;

private:
    struct Texture {
        GLuint name;
        TextureDesc desc;
    };
    struct DepthBuffer {
        GLuint name;
        int width;
        int height;
        DepthFormat format;
    };
    struct Buffer {
        GLuint name;
        std::size_t size;
    };
    struct Layout {
        GLuint vao;
        int stride;
    };
    struct Program {
        GLuint name;
        Stage stage;
        std::unordered_map<std::string, GLint> locations;
        int alphaFunc = -1; // the alpha test last uploaded, to skip repeats
        int alphaRef = -1;
    };
    static constexpr int kSamplerUnits = 16;

    Handle Add();
    GLint Location(Program& program, const std::string& name);
    template <typename T>
    void Upload(Handle program, const Uniform& uniform, const T* values, int count);
    void MakeBackBuffer(int width, int height);
    void DropBackBuffer();
    void ApplyTargetSize();
    void ApplyAlphaTest();

    std::unique_ptr<GlContext> mContext;
    Handle mNext = 0;
    std::unordered_map<Handle, Texture> mTextures;
    std::unordered_map<Handle, DepthBuffer> mDepthBuffers;
    std::unordered_map<Handle, Buffer> mBuffers;
    std::unordered_map<Handle, Layout> mLayouts;
    std::unordered_map<Handle, Program> mPrograms;

    GLuint mPipeline = 0;
    GLuint mTargetFbo = 0;             // texture render targets
    GLuint mBackFbo = 0;               // the back buffer of a surfaceless context
    GLuint mBackColour = 0;
    GLuint mBackDepth = 0;
    int mBackWidth = 0;
    int mBackHeight = 0;
    std::array<GLuint, kSamplerUnits> mSamplers{};

    Handle mFragmentProgram = 0;
    bool mAlphaEnable = false;
    Compare mAlphaFunc = Compare::Never;
    int mAlphaRef = 0;
    bool mMask[5] = {true, true, true, true, true};
    std::uint32_t mStencilWriteMask = 0;
    GLuint mBoundFbo = 0;
    int mTargetWidth = 0;
    int mTargetHeight = 0;
};

} // namespace hxGpu
