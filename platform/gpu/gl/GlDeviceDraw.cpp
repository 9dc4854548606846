/*
 * Turns state changes, clears, draws and pixel reads into GL calls. DoSetRenderTarget picks the
 * framebuffer and leaves its name and size in members that resizing and reading back depend on.
 * mMask and mStencilWriteMask shadow the write masks so that Clear can open them and put them
 * back. The alpha test is merely stored when set; both kinds of draw pass through BindVertices,
 * which hands it to the fragment program. With a window the back buffer is framebuffer 0,
 * otherwise one built by MakeBackBuffer.
 */
#include "platform/gpu/gl/GlDevice.h"

#include "hxcore/Application.h"
#include "platform/gpu/Backends.h"

#include <algorithm>

// Fixed-function state, targets, draws and the back buffer. State calls send only the GL calls whose
// part of the group changed since the last one the checking layer let through.
namespace hxGpu {

namespace {

void Enable(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// Bits 0 to 3 open red, green, blue and alpha, bit 4 opens depth: 23 (16 + 7) writes all but
// alpha. Leaves mMask alone, so Clear can restore from it.
void ApplyMasks(std::uint32_t mask)
{
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    glDepthMask((mask & 16) != 0);
}

} // namespace

// With a null last both calls go out. Otherwise going from 15 to 31 changes bit 4 alone and sends
// just glDepthMask.
void GlDevice::DoSetWriteMask(WriteMask mask, const WriteMask* last)
{
    mMask = mask;
    if (last == nullptr || (*last & 15) != (mask & 15)) {
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    if (last == nullptr || (*last & 16) != (mask & 16)) {
        glDepthMask((mask & 16) != 0);
    }
}

void GlDevice::DoSetDepthTest(const DepthTest& test, const DepthTest* last)
{
    if (last == nullptr || last->enable != test.enable) {
        Enable(GL_DEPTH_TEST, test.enable);
    }
    // Sent even while the test is off: the next call compares against this state, so a skipped
    // function would stay stale when just enable changes.
    if (last == nullptr || last->func != test.func) {
        glDepthFunc(ToGl(test.func));
    }
}

void GlDevice::DoSetAlphaTest(const AlphaTest& test, const AlphaTest*)
{
    // Core GL has no alpha test: the fragment program runs it from uniforms set before each draw.
    mAlphaTest = test;
}

void GlDevice::DoSetBlend(const BlendState& blend, const BlendState* last)
{
    if (last == nullptr || last->enable != blend.enable) {
        Enable(GL_BLEND, blend.enable);
    }
    if (last == nullptr || last->src != blend.src || last->dest != blend.dest) {
        glBlendFunc(ToGl(blend.src), ToGl(blend.dest));
    }
    if (last == nullptr || last->op != blend.op || last->opAlpha != blend.opAlpha) {
        glBlendEquationSeparate(ToGl(blend.op), ToGl(blend.opAlpha));
    }
}

void GlDevice::DoSetStencil(const StencilState& s, const StencilState* last)
{
    if (last == nullptr || last->enable != s.enable) {
        Enable(GL_STENCIL_TEST, s.enable);
    }
    if (last == nullptr || last->func != s.func || last->ref != s.ref || last->readMask != s.readMask) {
        glStencilFunc(ToGl(s.func), s.ref, s.readMask);
    }
    if (last == nullptr || last->writeMask != s.writeMask) {
        glStencilMask(s.writeMask);
    }
    if (last == nullptr || last->fail != s.fail || last->depthFail != s.depthFail || last->pass != s.pass) {
        glStencilOp(ToGl(s.fail), ToGl(s.depthFail), ToGl(s.pass));
    }
    mStencilWriteMask = s.writeMask;
}

void GlDevice::DoSetCullMode(CullMode mode, const CullMode* last)
{
    const bool wasOn = last != nullptr && *last != CullMode::None;
    if (last == nullptr || wasOn != (mode != CullMode::None)) {
        Enable(GL_CULL_FACE, mode != CullMode::None);
    }
    // The face is sent only while culling is on. Going Clockwise, None, Clockwise sends it again
    // on the way back, because last is then None.
    if (mode != CullMode::None && (last == nullptr || *last != mode)) {
        glCullFace(mode == CullMode::Clockwise ? GL_FRONT : GL_BACK);
    }
}

void GlDevice::CheckFramebuffer(GLuint fbo, const char* what)
{
    const GLenum status = glCheckNamedFramebufferStatus(fbo, GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ++mErrors;
        hxCore::Print("ERROR!  %s is incomplete (status 0x%x)\n", what, status);
    }
}

// Colour handle 0 selects the back buffer, and depth is then ignored. Other handles must exist: at
// throws on an unknown one.
void GlDevice::DoSetRenderTarget(Handle colour, Handle depth)
{
    if (colour == 0) {
        mBoundFbo = mContext->HasWindow() ? 0 : mBackFbo;
        glBindFramebuffer(GL_FRAMEBUFFER, mBoundFbo);
        // Rows run bottom-up here, which DoReadPixels undoes.
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        if (mBoundFbo != 0) {
            CheckFramebuffer(mBoundFbo, "The back buffer");
        }
        mTargetWidth = BackBufferWidth();
        mTargetHeight = BackBufferHeight();
        ApplyTargetSize();
        return;
    }
    const Texture& texture = mTextures.at(colour);
    glNamedFramebufferTexture(mTargetFbo, GL_COLOR_ATTACHMENT0, texture.name, 0);
    // mTargetFbo is reused for texture targets, so the previous depth and stencil are detached
    // first. Otherwise depth 0 would keep the old buffer, and a D16 one, attached as depth alone,
    // would sit beside the old stencil.
    glNamedFramebufferRenderbuffer(mTargetFbo, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth != 0) {
        const DepthBuffer& d = mDepthBuffers.at(depth);
        const GLenum attachment = d.format == DepthFormat::D16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;
        glNamedFramebufferRenderbuffer(mTargetFbo, attachment, GL_RENDERBUFFER, d.name);
    }
    mBoundFbo = mTargetFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, mTargetFbo);
    CheckFramebuffer(mTargetFbo, "The render target");
    // Upper-left origin puts the top of the picture in row 0, where loaded textures keep theirs.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    mTargetWidth = texture.desc.width;
    mTargetHeight = texture.desc.height;
    ApplyTargetSize();
}

void GlDevice::ApplyTargetSize() { glViewport(0, 0, mTargetWidth, mTargetHeight); }

void GlDevice::Clear(std::uint32_t flags, const float rgba[4], float depth, int stencil)
{
    GLbitfield bits = 0;
    if ((flags & kClearColour) != 0) {
        bits |= GL_COLOR_BUFFER_BIT;
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    if ((flags & kClearDepth) != 0) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glClearDepth(depth);
    }
    if ((flags & kClearStencil) != 0) {
        bits |= GL_STENCIL_BUFFER_BIT;
        glClearStencil(stencil);
    }
    // GL clears through the write masks; the engine's clears ignore them.
    ApplyMasks(31);
    glStencilMask(0xFFu);
    glClear(bits);
    // The checking layer still takes the earlier masks as in force, so they must be put back here;
    // DoSetWriteMask would not resend an unchanged mask.
    ApplyMasks(mMask);
    glStencilMask(mStencilWriteMask);
}

void GlDevice::ApplyAlphaTest()
{
    const auto it = mPrograms.find(mFragmentProgram);
    if (it == mPrograms.end()) {
        return;
    }
    Program& program = it->second;
    // A disabled test becomes Always, so the shader needs no separate switch. The number is the
    // engine's own Compare value, not a GL constant.
    const int func = mAlphaTest.enable ? static_cast<int>(mAlphaTest.func) : static_cast<int>(Compare::Always);
    // Uniform values live in the program object, so the last ones sent are cached per program:
    // switching back to a program sends nothing unless the test changed meanwhile.
    if (program.alphaFunc != func || program.alphaRef != mAlphaTest.reference) {
        program.alphaFunc = func;
        program.alphaRef = mAlphaTest.reference;
        glProgramUniform1i(program.name, Location(program, "hxAlphaFunc"), func);
        glProgramUniform1f(program.name, Location(program, "hxAlphaRef"), static_cast<float>(mAlphaTest.reference));
    }
}

// Points binding 0 of the layout's vertex array at the buffer. The array keeps whichever buffer it
// was last given, so this is done on every draw.
const GlDevice::Layout& GlDevice::BindVertices(Handle layout, Handle vertices)
{
    const Layout& l = mLayouts.at(layout);
    glVertexArrayVertexBuffer(l.vao, 0, mBuffers.at(vertices).name, 0, l.stride);
    glBindVertexArray(l.vao);
    ApplyAlphaTest();
    return l;
}

void GlDevice::DoDraw(Primitive type, Handle layout, Handle vertices, int start, int count)
{
    BindVertices(layout, vertices);
    glDrawArrays(ToGl(type), start, count);
}

// start counts indices, but GL wants a byte offset: start 6 gives 12 for U16 and 24 for U32.
void GlDevice::DoDrawIndexed(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType,
                             int start, int count)
{
    const Layout& l = BindVertices(layout, vertices);
    const std::size_t size = indexType == IndexType::U16 ? 2 : 4;
    // The index buffer binding is part of the vertex array, so it is set on this layout's array.
    glVertexArrayElementBuffer(l.vao, mBuffers.at(indices).name);
    glDrawElements(ToGl(type), count, indexType == IndexType::U16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(start) * size));
}

void GlDevice::Present()
{
    if (mContext->HasWindow()) {
        mContext->Swap();
    } else {
        // With no window there is nothing to swap; the flush hands over queued commands without
        // waiting for them to finish.
        glFlush();
    }
}

void GlDevice::SetVSync(bool on) { mContext->SetSwapInterval(on ? 1 : 0); }

// Replaces any earlier buffers. Sizes are raised to at least 1, since a zero-sized attachment
// would leave the framebuffer incomplete.
void GlDevice::MakeBackBuffer(int width, int height)
{
    DropBackBuffer();
    mBackWidth = std::max(width, 1);
    mBackHeight = std::max(height, 1);
    glCreateFramebuffers(1, &mBackFbo);
    glCreateRenderbuffers(1, &mBackColour);
    glCreateRenderbuffers(1, &mBackDepth);
    glNamedRenderbufferStorage(mBackColour, GL_RGBA8, mBackWidth, mBackHeight);
    glNamedRenderbufferStorage(mBackDepth, GL_DEPTH24_STENCIL8, mBackWidth, mBackHeight);
    glNamedFramebufferRenderbuffer(mBackFbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mBackColour);
    glNamedFramebufferRenderbuffer(mBackFbo, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mBackDepth);
}

void GlDevice::DropBackBuffer()
{
    // The names are zeroed after deletion, so a second call does nothing.
    if (mBackFbo != 0) {
        glDeleteFramebuffers(1, &mBackFbo);
        glDeleteRenderbuffers(1, &mBackColour);
        glDeleteRenderbuffers(1, &mBackDepth);
        mBackFbo = mBackColour = mBackDepth = 0;
    }
}

void GlDevice::ResizeBackBuffer(int width, int height)
{
    const bool backBound = mBoundFbo != mTargetFbo;
    if (mContext->HasWindow()) {
        mContext->ResizeWindow(width, height);
    } else {
        MakeBackBuffer(width, height);
    }
    // Setting the target again picks up the new framebuffer name, size and viewport. A bound
    // texture target is left as it is.
    if (backBound) {
        SetRenderTarget(0, 0);
    }
}

int GlDevice::BackBufferWidth() const
{
    int width = mBackWidth;
    int height = mBackHeight;
    if (mContext->HasWindow()) {
        mContext->WindowSize(width, height);
    }
    return width;
}

int GlDevice::BackBufferHeight() const
{
    int width = mBackWidth;
    int height = mBackHeight;
    if (mContext->HasWindow()) {
        mContext->WindowSize(width, height);
    }
    return height;
}

// Returns tightly packed RGBA bytes, top row first, with y counted from the top of the target.
std::vector<std::uint8_t> GlDevice::DoReadPixels(int x, int y, int width, int height)
{
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    const bool bottomUp = mBoundFbo != mTargetFbo;
    if (mBoundFbo == 0) {
        glReadBuffer(GL_BACK);
    }
    // For the back buffer y is turned round: at target height 100, y 10 and 20 rows give GL row
    // 70. The byte count passed bounds what GL may write.
    glReadnPixels(x, bottomUp ? mTargetHeight - y - height : y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                  static_cast<GLsizei>(pixels.size()), pixels.data());
    if (bottomUp) {
        // Swaps rows from both ends inwards: with 5 rows, 0 and 4, then 1 and 3; the middle one
        // stays.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * top),
                             pixels.begin() + static_cast<std::ptrdiff_t>(row * (top + 1)),
                             pixels.begin() + static_cast<std::ptrdiff_t>(row * bottom));
        }
    }
    return pixels;
}

// Gives null when no context could be made, so callers must test the result. The device takes
// ownership of the context.
std::unique_ptr<CheckedDevice> CreateHeadlessGlDevice(int backBufferWidth, int backBufferHeight)
{
    auto context = CreateSurfacelessContext();
    if (!context) {
        return nullptr;
    }
    return std::make_unique<GlDevice>(std::move(context), backBufferWidth, backBufferHeight);
}

std::unique_ptr<CheckedDevice> CreateWindowGlDevice(SDL_Window* window)
{
    auto context = CreateWindowContext(window);
    if (!context) {
        return nullptr;
    }
    return std::make_unique<GlDevice>(std::move(context), 0, 0);
}

} // namespace hxGpu
