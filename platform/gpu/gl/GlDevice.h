#pragma once

#include "platform/gpu/CheckedDevice.h"
#include "platform/gpu/gl/GlContext.h"
#include "platform/gpu/gl/GlTables.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hxGpu {

// The OpenGL 4.5 core backend. Separable programs in one pipeline stand in for separate vertex and
// pixel shaders; one framebuffer object serves every texture render target. GL errors are counted
// and logged: through the debug-output callback in debug builds, and by polling on ErrorCount.
class GlDevice : public CheckedDevice {
public:
    GlDevice(std::unique_ptr<GlContext> context, int backBufferWidth, int backBufferHeight);
    ~GlDevice() override;

    void Clear(std::uint32_t flags, const float rgba[4], float depth, int stencil) override;
    void Present() override;
    void SetVSync(bool on) override;
    void ResizeBackBuffer(int width, int height) override;
    int BackBufferWidth() const override;
    int BackBufferHeight() const override;
    int ErrorCount() override;

    // Counts and logs one GL error; the debug-output callback reports through it.
    void ReportError(const char* message);

protected:
    bool DoCreateTexture(Handle texture, const TextureDesc& desc) override;
    void DoUpdateTexture(Handle texture, const Region& region, const void* data) override;
    void DoGenerateMips(Handle texture) override;
    void DoDestroyTexture(Handle texture) override;
    void DoCreateDepthBuffer(Handle depth, int width, int height, DepthFormat format) override;
    void DoDestroyDepthBuffer(Handle depth) override;
    bool DoCreateBuffer(Handle buffer, std::size_t bytes) override;
    void DoUpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes) override;
    void DoDestroyBuffer(Handle buffer) override;
    void DoCreateVertexLayout(Handle layout, const VertexElement* elements, int count, int stride) override;
    void DoDestroyVertexLayout(Handle layout) override;
    bool DoCreateProgram(Handle program, Stage stage, const std::string& source, std::string* log) override;
    void DoDestroyProgram(Handle program) override;
    void DoBindProgram(Stage stage, Handle program) override;
    void DoSetUniform(Handle program, const Uniform& uniform, const float* values, int count,
                      MatrixOrder order) override;
    void DoSetUniform(Handle program, const Uniform& uniform, const int* values, int count) override;
    void DoSetSampler(int unit, Handle texture, const SamplerState& state) override;
    void DoSetWriteMask(WriteMask mask, const WriteMask* last) override;
    void DoSetDepthTest(const DepthTest& test, const DepthTest* last) override;
    void DoSetAlphaTest(const AlphaTest& test, const AlphaTest* last) override;
    void DoSetBlend(const BlendState& blend, const BlendState* last) override;
    void DoSetStencil(const StencilState& stencil, const StencilState* last) override;
    void DoSetCullMode(CullMode mode, const CullMode* last) override;
    void DoSetRenderTarget(Handle colour, Handle depth) override;
    void DoDraw(Primitive type, Handle layout, Handle vertices, int start, int count) override;
    void DoDrawIndexed(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType, int start,
                       int count) override;
    std::vector<std::uint8_t> DoReadPixels(int x, int y, int width, int height) override;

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
    GLint Location(Program& program, const std::string& name);
    void UploadFloats(Program& program, const Uniform& uniform, const float* values, int count, MatrixOrder order);
    void UploadInts(Program& program, const Uniform& uniform, const GLint* values, int count);
    void CheckFramebuffer(GLuint fbo, const char* what);
    void MakeBackBuffer(int width, int height);
    void DropBackBuffer();
    void ApplyTargetSize();
    void ApplyAlphaTest();
    // Binds the layout's vertex array over the buffer and applies the alpha test, as every draw needs.
    const Layout& BindVertices(Handle layout, Handle vertices);

    std::unique_ptr<GlContext> mContext;
    int mErrors = 0;
    int mReported = 0; // errors the callback counted since the flags were last read
    std::unordered_map<Handle, Texture> mTextures;
    std::unordered_map<Handle, DepthBuffer> mDepthBuffers;
    std::unordered_map<Handle, Buffer> mBuffers;
    std::unordered_map<Handle, Layout> mLayouts;
    std::unordered_map<Handle, Program> mPrograms;

    GLuint mPipeline = 0;
    GLuint mTargetFbo = 0; // texture render targets
    GLuint mBackFbo = 0;   // the back buffer of a surfaceless context
    GLuint mBackColour = 0;
    GLuint mBackDepth = 0;
    int mBackWidth = 0;
    int mBackHeight = 0;
    std::array<GLuint, kSamplerUnits> mSamplers{};

    // Values converted for a uniform of the other number type; kept, so uploads do not allocate.
    std::vector<float> mFloatScratch;
    std::vector<GLint> mIntScratch;

    Handle mFragmentProgram = 0;
    AlphaTest mAlphaTest{false, Compare::Never, 0};
    WriteMask mMask = 31;
    std::uint32_t mStencilWriteMask = 0;
    GLuint mBoundFbo = 0;
    int mTargetWidth = 0;
    int mTargetHeight = 0;
};

} // namespace hxGpu
