#include "platform/gpu/gl/GlDevice.h"

#include "hxcore/Application.h"
#include "platform/gpu/Backends.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace hxGpu {

namespace {

int LevelExtent(int size, int level)
{
    return std::max(1, size >> level);
}

int MaxLevels(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1) {
        ++levels;
    }
    return levels;
}

// Compressed uploads must start on a block and cover whole blocks or reach the level's edge.
bool BlockAligned(int offset, int size, int extent)
{
    return offset % 4 == 0 && (size % 4 == 0 || offset + size == extent);
}

} // namespace

GlDevice::GlDevice(std::unique_ptr<GlContext> context, int backBufferWidth, int backBufferHeight)
    : mContext(std::move(context))
{
    glCreateProgramPipelines(1, &mPipeline);
    glBindProgramPipeline(mPipeline);
    glCreateFramebuffers(1, &mTargetFbo);
    glCreateSamplers(kSamplerUnits, mSamplers.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CW);
    glEnable(GL_PROGRAM_POINT_SIZE);
    if (!mContext->HasWindow()) {
        MakeBackBuffer(backBufferWidth, backBufferHeight);
    }
    SetRenderTarget(0, 0);
}

GlDevice::~GlDevice()
{
    for (auto& [handle, texture] : mTextures) {
        glDeleteTextures(1, &texture.name);
    }
    for (auto& [handle, depth] : mDepthBuffers) {
        glDeleteRenderbuffers(1, &depth.name);
    }
    for (auto& [handle, buffer] : mBuffers) {
        glDeleteBuffers(1, &buffer.name);
    }
    for (auto& [handle, layout] : mLayouts) {
        glDeleteVertexArrays(1, &layout.vao);
    }
    for (auto& [handle, program] : mPrograms) {
        glDeleteProgram(program.name);
    }
    DropBackBuffer();
    glDeleteSamplers(kSamplerUnits, mSamplers.data());
    glDeleteFramebuffers(1, &mTargetFbo);
    glDeleteProgramPipelines(1, &mPipeline);
}

Handle GlDevice::Add()
{
    return ++mNext;
}

Handle GlDevice::CreateTexture(const TextureDesc& desc)
{
    const bool cube = desc.kind == TextureKind::Cube;
    if (!IsValidFormat(static_cast<int>(desc.format)) || desc.width < 1 || desc.height < 1 || desc.levels < 1 ||
        desc.levels > MaxLevels(desc.width, desc.height) || (cube && desc.width != desc.height) ||
        (desc.renderTarget && (cube || desc.levels != 1 || IsCompressed(desc.format)))) {
        hxCore::Print("ERROR!  Texture %dx%d, %d levels, format %d cannot be made\n", desc.width, desc.height,
                      desc.levels, static_cast<int>(desc.format));
        return 0;
    }
    const GlFormat& format = ToGl(desc.format);
    GLuint name = 0;
    glCreateTextures(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 1, &name);
    glTextureStorage2D(name, desc.levels, format.internal, desc.width, desc.height);
    glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    const Handle handle = Add();
    mTextures.emplace(handle, Texture{name, desc});
    return handle;
}

void GlDevice::UpdateTexture(Handle texture, const Region& region, const void* data)
{
    const auto it = mTextures.find(texture);
    if (it == mTextures.end() || data == nullptr) {
        return;
    }
    const TextureDesc& desc = it->second.desc;
    const int faces = desc.kind == TextureKind::Cube ? 6 : 1;
    if (region.face < 0 || region.face >= faces || region.level < 0 || region.level >= desc.levels) {
        return;
    }
    const int width = LevelExtent(desc.width, region.level);
    const int height = LevelExtent(desc.height, region.level);
    const bool inside = region.x >= 0 && region.y >= 0 && region.width > 0 && region.height > 0 &&
                        region.x <= width - region.width && region.y <= height - region.height;
    const bool compressed = IsCompressed(desc.format);
    if (!inside || (compressed && !(BlockAligned(region.x, region.width, width) &&
                                    BlockAligned(region.y, region.height, height)))) {
        hxCore::Print("ERROR!  Texture region %d,%d %dx%d lies outside level %d\n", region.x, region.y, region.width,
                      region.height, region.level);
        return;
    }
    const GlFormat& format = ToGl(desc.format);
    const GLuint name = it->second.name;
    const auto bytes = static_cast<GLsizei>(LevelSize(desc.format, region.width, region.height));
    if (faces == 1 && compressed) {
        glCompressedTextureSubImage2D(name, region.level, region.x, region.y, region.width, region.height,
                                      format.internal, bytes, data);
    } else if (faces == 1) {
        glTextureSubImage2D(name, region.level, region.x, region.y, region.width, region.height, format.format,
                            format.type, data);
    } else if (compressed) {
        glCompressedTextureSubImage3D(name, region.level, region.x, region.y, region.face, region.width,
                                      region.height, 1, format.internal, bytes, data);
    } else {
        glTextureSubImage3D(name, region.level, region.x, region.y, region.face, region.width, region.height, 1,
                            format.format, format.type, data);
    }
}

void GlDevice::GenerateMips(Handle texture)
{
    const auto it = mTextures.find(texture);
    if (it != mTextures.end() && it->second.desc.levels > 1) {
        glGenerateTextureMipmap(it->second.name);
    }
}

void GlDevice::DestroyTexture(Handle texture)
{
    const auto it = mTextures.find(texture);
    if (it != mTextures.end()) {
        glDeleteTextures(1, &it->second.name);
        mTextures.erase(it);
    }
}

Handle GlDevice::CreateDepthBuffer(int width, int height, DepthFormat format)
{
    if (format == DepthFormat::None || width < 1 || height < 1) {
        return 0;
    }
    GLuint name = 0;
    glCreateRenderbuffers(1, &name);
    glNamedRenderbufferStorage(name, format == DepthFormat::D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, width,
                               height);
    const Handle handle = Add();
    mDepthBuffers.emplace(handle, DepthBuffer{name, width, height, format});
    return handle;
}

void GlDevice::DestroyDepthBuffer(Handle depth)
{
    const auto it = mDepthBuffers.find(depth);
    if (it != mDepthBuffers.end()) {
        glDeleteRenderbuffers(1, &it->second.name);
        mDepthBuffers.erase(it);
    }
}

Handle GlDevice::CreateBuffer(std::size_t bytes)
{
    GLuint name = 0;
    glCreateBuffers(1, &name);
    glNamedBufferStorage(name, static_cast<GLsizeiptr>(std::max<std::size_t>(bytes, 1)), nullptr,
                         GL_DYNAMIC_STORAGE_BIT);
    const Handle handle = Add();
    mBuffers.emplace(handle, Buffer{name, bytes});
    return handle;
}

void GlDevice::UpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes)
{
    const auto it = mBuffers.find(buffer);
    if (it == mBuffers.end() || data == nullptr || bytes == 0) {
        return;
    }
    if (offset > it->second.size || bytes > it->second.size - offset) {
        hxCore::Print("ERROR!  Buffer write of %zu bytes at %zu passes its end (%zu)\n", bytes, offset,
                      it->second.size);
        return;
    }
    glNamedBufferSubData(it->second.name, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

void GlDevice::DestroyBuffer(Handle buffer)
{
    const auto it = mBuffers.find(buffer);
    if (it != mBuffers.end()) {
        glDeleteBuffers(1, &it->second.name);
        mBuffers.erase(it);
    }
}

Handle GlDevice::CreateVertexLayout(const VertexElement* elements, int count, int stride)
{
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    for (int i = 0; i < count; ++i) {
        const VertexElement& e = elements[i];
        const int location = AttributeLocation(e.usage, e.usageIndex);
        if (location < 0 || e.count < 1 || e.count > 4) {
            continue;
        }
        const GLenum type = e.type == ComponentType::Float   ? GL_FLOAT
                            : e.type == ComponentType::Int16 ? GL_SHORT
                                                             : GL_UNSIGNED_BYTE;
        glEnableVertexArrayAttrib(vao, location);
        glVertexArrayAttribFormat(vao, location, e.count, type, GL_FALSE, e.offset);
        glVertexArrayAttribBinding(vao, location, 0);
    }
    const Handle handle = Add();
    mLayouts.emplace(handle, Layout{vao, stride});
    return handle;
}

void GlDevice::DestroyVertexLayout(Handle layout)
{
    const auto it = mLayouts.find(layout);
    if (it != mLayouts.end()) {
        glDeleteVertexArrays(1, &it->second.vao);
        mLayouts.erase(it);
    }
}

Handle GlDevice::CreateProgram(Stage stage, const std::string& source, std::string* log)
{
    const std::string text = ProgramSource(stage, source);
    const char* lines = text.c_str();
    const GLuint name = glCreateShaderProgramv(stage == Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &lines);
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        if (log != nullptr) {
            GLint length = 0;
            glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
            log->assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(name, length, nullptr, log->data());
            log->resize(std::strlen(log->c_str()));
        }
        glDeleteProgram(name);
        return 0;
    }
    const Handle handle = Add();
    Program& program = mPrograms.emplace(handle, Program{name, stage, {}}).first->second;
    for (const Uniform& u : ParseUniforms(source)) {
        if (IsSampler(u.type)) {
            std::vector<GLint> units(static_cast<std::size_t>(u.arraySize));
            for (int i = 0; i < u.arraySize; ++i) {
                units[static_cast<std::size_t>(i)] = u.samplerUnit + i;
            }
            glProgramUniform1iv(name, Location(program, u.name), u.arraySize, units.data());
        }
    }
    return handle;
}

void GlDevice::DestroyProgram(Handle program)
{
    const auto it = mPrograms.find(program);
    if (it == mPrograms.end()) {
        return;
    }
    if (mFragmentProgram == program) {
        mFragmentProgram = 0;
    }
    glDeleteProgram(it->second.name);
    mPrograms.erase(it);
}

void GlDevice::BindProgram(Stage stage, Handle program)
{
    const auto it = mPrograms.find(program);
    const bool usable = it != mPrograms.end() && it->second.stage == stage;
    glUseProgramStages(mPipeline, stage == Stage::Vertex ? GL_VERTEX_SHADER_BIT : GL_FRAGMENT_SHADER_BIT,
                       usable ? it->second.name : 0);
    if (stage == Stage::Fragment) {
        mFragmentProgram = usable ? program : 0;
    }
}

GLint GlDevice::Location(Program& program, const std::string& name)
{
    const auto it = program.locations.find(name);
    if (it != program.locations.end()) {
        return it->second;
    }
    const GLint location = glGetUniformLocation(program.name, name.c_str());
    program.locations.emplace(name, location);
    return location;
}

template <typename T>
void GlDevice::Upload(Handle handle, const Uniform& uniform, const T* values, int count)
{
    const auto it = mPrograms.find(handle);
    if (it == mPrograms.end() || values == nullptr || IsSampler(uniform.type)) {
        return;
    }
    const GLint location = Location(it->second, uniform.name);
    const int components = ComponentCount(uniform.type);
    const int elements = std::min(count / components, uniform.arraySize);
    if (location < 0 || elements <= 0) {
        return;
    }
    const GLuint name = it->second.name;
    const auto total = static_cast<std::size_t>(elements * components);
    switch (uniform.type) {
    case UniformType::Float:
    case UniformType::Vec2:
    case UniformType::Vec3:
    case UniformType::Vec4:
    case UniformType::Mat2:
    case UniformType::Mat3:
    case UniformType::Mat4: {
        std::vector<float> converted;
        const float* f = nullptr;
        if constexpr (std::is_same_v<T, float>) {
            f = values;
        } else {
            converted.assign(values, values + total);
            f = converted.data();
        }
        switch (uniform.type) {
        case UniformType::Float: glProgramUniform1fv(name, location, elements, f); break;
        case UniformType::Vec2: glProgramUniform2fv(name, location, elements, f); break;
        case UniformType::Vec3: glProgramUniform3fv(name, location, elements, f); break;
        case UniformType::Vec4: glProgramUniform4fv(name, location, elements, f); break;
        case UniformType::Mat2: glProgramUniformMatrix2fv(name, location, elements, GL_FALSE, f); break;
        case UniformType::Mat3: glProgramUniformMatrix3fv(name, location, elements, GL_FALSE, f); break;
        default: glProgramUniformMatrix4fv(name, location, elements, GL_FALSE, f); break;
        }
        break;
    }
    default: {
        std::vector<GLint> converted(values, values + total);
        switch (components) {
        case 1: glProgramUniform1iv(name, location, elements, converted.data()); break;
        case 2: glProgramUniform2iv(name, location, elements, converted.data()); break;
        case 3: glProgramUniform3iv(name, location, elements, converted.data()); break;
        default: glProgramUniform4iv(name, location, elements, converted.data()); break;
        }
        break;
    }
    }
}

void GlDevice::SetUniform(Handle program, const Uniform& uniform, const float* values, int count)
{
    Upload(program, uniform, values, count);
}

void GlDevice::SetUniform(Handle program, const Uniform& uniform, const int* values, int count)
{
    Upload(program, uniform, values, count);
}

void GlDevice::SetSampler(int unit, Handle texture, const SamplerState& state)
{
    if (unit < 0 || unit >= kSamplerUnits) {
        return;
    }
    const auto it = mTextures.find(texture);
    const GLuint sampler = mSamplers[static_cast<std::size_t>(unit)];
    const GLenum wrap = ToGl(state.address);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilter(state.min, state.mip)));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, state.mag == Filter::Linear ? GL_LINEAR : GL_NEAREST);
    glBindSampler(static_cast<GLuint>(unit), sampler);
    glBindTextureUnit(static_cast<GLuint>(unit), it != mTextures.end() ? it->second.name : 0);
}

void GlDevice::SetWriteMask(bool red, bool green, bool blue, bool alpha, bool depth)
{
    mMask[0] = red;
    mMask[1] = green;
    mMask[2] = blue;
    mMask[3] = alpha;
    mMask[4] = depth;
    glColorMask(red, green, blue, alpha);
    glDepthMask(depth);
}

void GlDevice::SetDepthTest(bool enable, Compare func)
{
    enable ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthFunc(ToGl(func));
}

void GlDevice::SetAlphaTest(bool enable, Compare func, int reference)
{
    mAlphaEnable = enable;
    mAlphaFunc = func;
    mAlphaRef = reference;
}

void GlDevice::SetBlend(const BlendState& blend)
{
    blend.enable ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glBlendFunc(ToGl(blend.src), ToGl(blend.dest));
    glBlendEquationSeparate(ToGl(blend.op), ToGl(blend.opAlpha));
}

void GlDevice::SetStencil(const StencilState& stencil)
{
    stencil.enable ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    glStencilFunc(ToGl(stencil.func), stencil.ref, stencil.readMask);
    glStencilMask(stencil.writeMask);
    mStencilWriteMask = stencil.writeMask;
    glStencilOp(ToGl(stencil.fail), ToGl(stencil.depthFail), ToGl(stencil.pass));
}

void GlDevice::SetCullMode(CullMode mode)
{
    if (mode == CullMode::None) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(mode == CullMode::Clockwise ? GL_FRONT : GL_BACK);
}

void GlDevice::SetRenderTarget(Handle colour, Handle depth)
{
    if (colour == 0) {
        mBoundFbo = mContext->HasWindow() ? 0 : mBackFbo;
        glBindFramebuffer(GL_FRAMEBUFFER, mBoundFbo);
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        mTargetWidth = BackBufferWidth();
        mTargetHeight = BackBufferHeight();
        ApplyTargetSize();
        return;
    }
    const auto it = mTextures.find(colour);
    if (it == mTextures.end() || !it->second.desc.renderTarget) {
        return;
    }
    glNamedFramebufferTexture(mTargetFbo, GL_COLOR_ATTACHMENT0, it->second.name, 0);
    glNamedFramebufferRenderbuffer(mTargetFbo, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    const auto d = mDepthBuffers.find(depth);
    if (d != mDepthBuffers.end()) {
        const GLenum attachment =
            d->second.format == DepthFormat::D16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;
        glNamedFramebufferRenderbuffer(mTargetFbo, attachment, GL_RENDERBUFFER, d->second.name);
    }
    mBoundFbo = mTargetFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, mTargetFbo);
    // Upper-left origin puts the top of the picture in row 0, where loaded textures keep theirs.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    mTargetWidth = it->second.desc.width;
    mTargetHeight = it->second.desc.height;
    ApplyTargetSize();
}

void GlDevice::ApplyTargetSize()
{
    glViewport(0, 0, mTargetWidth, mTargetHeight);
}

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
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFu);
    glClear(bits);
    glColorMask(mMask[0], mMask[1], mMask[2], mMask[3]);
    glDepthMask(mMask[4]);
    glStencilMask(mStencilWriteMask);
}

void GlDevice::ApplyAlphaTest()
{
    const auto it = mPrograms.find(mFragmentProgram);
    if (it == mPrograms.end()) {
        return;
    }
    Program& program = it->second;
    const int func = mAlphaEnable ? static_cast<int>(mAlphaFunc) : static_cast<int>(Compare::Always);
    if (program.alphaFunc != func || program.alphaRef != mAlphaRef) {
        program.alphaFunc = func;
        program.alphaRef = mAlphaRef;
        glProgramUniform1i(program.name, Location(program, "hxAlphaFunc"), func);
        glProgramUniform1f(program.name, Location(program, "hxAlphaRef"), static_cast<float>(mAlphaRef));
    }
}

void GlDevice::Draw(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType, int start,
                    int count)
{
    const auto l = mLayouts.find(layout);
    const auto v = mBuffers.find(vertices);
    if (l == mLayouts.end() || v == mBuffers.end() || count <= 0 || start < 0) {
        return;
    }
    const auto end = static_cast<std::size_t>(start) + static_cast<std::size_t>(count);
    glVertexArrayVertexBuffer(l->second.vao, 0, v->second.name, 0, l->second.stride);
    glBindVertexArray(l->second.vao);
    ApplyAlphaTest();
    if (indices == 0) {
        if (end * static_cast<std::size_t>(l->second.stride) > v->second.size) {
            hxCore::Print("ERROR!  Draw of vertices %d-%zu passes the buffer's end\n", start, end);
            return;
        }
        glDrawArrays(ToGl(type), start, count);
        return;
    }
    const auto i = mBuffers.find(indices);
    const std::size_t size = indexType == IndexType::U16 ? 2 : 4;
    if (i == mBuffers.end() || end * size > i->second.size) {
        hxCore::Print("ERROR!  Draw of indices %d-%zu passes the buffer's end\n", start, end);
        return;
    }
    glVertexArrayElementBuffer(l->second.vao, i->second.name);
    glDrawElements(ToGl(type), count, indexType == IndexType::U16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(start) * size));
}

void GlDevice::Present()
{
    if (mContext->HasWindow()) {
        mContext->Swap();
    } else {
        glFlush();
    }
}

void GlDevice::SetVSync(bool on)
{
    mContext->SetSwapInterval(on ? 1 : 0);
}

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

std::vector<std::uint8_t> GlDevice::ReadPixels(int x, int y, int width, int height)
{
    if (x < 0 || y < 0 || width < 1 || height < 1 || x > mTargetWidth - width || y > mTargetHeight - height) {
        return {};
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    const bool bottomUp = mBoundFbo != mTargetFbo;
    if (mBoundFbo == 0) {
        glReadBuffer(GL_BACK);
    }
    glReadnPixels(x, bottomUp ? mTargetHeight - y - height : y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                  static_cast<GLsizei>(pixels.size()), pixels.data());
    if (bottomUp) {
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * top),
                             pixels.begin() + static_cast<std::ptrdiff_t>(row * (top + 1)),
                             pixels.begin() + static_cast<std::ptrdiff_t>(row * bottom));
        }
    }
    return pixels;
}

std::unique_ptr<Device> CreateHeadlessGlDevice(int backBufferWidth, int backBufferHeight)
{
    auto context = CreateSurfacelessContext();
    if (!context) {
        return nullptr;
    }
    return std::make_unique<GlDevice>(std::move(context), backBufferWidth, backBufferHeight);
}

std::unique_ptr<Device> CreateWindowGlDevice(SDL_Window* window)
{
    auto context = CreateWindowContext(window);
    if (!context) {
        return nullptr;
    }
    return std::make_unique<GlDevice>(std::move(context), 0, 0);
}

} // namespace hxGpu
