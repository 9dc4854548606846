/*
 * Carries out resource, shader, uniform and sampler work in OpenGL, mapping each Handle to a GL
 * name through one table per resource kind. Create methods add an entry and destroy methods delete
 * the GL object and erase it; the others look the handle up with at(), which throws if it is
 * unknown. Objects are edited by name rather than by binding, so creating or updating one leaves
 * the drawing state alone. Programs go into a single pipeline object, and uniforms are written
 * straight to the program, bound or not. The context must be current for every call, including the
 * destructor.
 */
#include "platform/gpu/gl/GlDevice.h"

#include "hxcore/Application.h"
#include "platform/gpu/Backends.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hxGpu {

namespace {

// Chooses the upload family in DoSetUniform. Bools and samplers count as integers, since GL takes
// both through its integer calls.
bool IsFloatUniform(UniformType type)
{
    return type == UniformType::Float || type == UniformType::Vec2 || type == UniformType::Vec3 ||
           type == UniformType::Vec4 || type == UniformType::Mat2 || type == UniformType::Mat3 ||
           type == UniformType::Mat4;
}

#ifndef NDEBUG
// Receives the device as the callback's user pointer. GL hands it back as const, so the cast
// restores the access ReportError needs. Messages other than errors are printed when severe but do
// not raise the error count.
void APIENTRY OnDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                             const void* device)
{
    if (type == GL_DEBUG_TYPE_ERROR) {
        static_cast<GlDevice*>(const_cast<void*>(device))->ReportError(message);
    } else if (severity == GL_DEBUG_SEVERITY_HIGH) {
        hxCore::Print("GL: %s\n", message);
    }
}
#endif

} // namespace

GlDevice::GlDevice(std::unique_ptr<GlContext> context, int backBufferWidth, int backBufferHeight)
    : mContext(std::move(context))
{
#ifndef NDEBUG
    glEnable(GL_DEBUG_OUTPUT);
    // Makes the driver call back on the calling thread, inside the GL call at fault, so the
    // counters need no lock and a debugger's stack shows the culprit.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(OnDebugMessage, this);
#endif
    glCreateProgramPipelines(1, &mPipeline);
    glBindProgramPipeline(mPipeline);
    glCreateFramebuffers(1, &mTargetFbo);
    glCreateSamplers(kSamplerUnits, mSamplers.data());
    // Rows are tightly packed, as RowPitch computes them. With GL's default alignment of 4, a
    // 3-pixel A8L8 row of 6 bytes would be read as 8 and the following rows would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CW);
    // Lets the vertex shader set the point size through gl_PointSize; otherwise GL would use its
    // fixed size.
    glEnable(GL_PROGRAM_POINT_SIZE);
    if (!mContext->HasWindow()) {
        MakeBackBuffer(backBufferWidth, backBufferHeight);
    }
    SetRenderTarget(0, 0);
}

// Every GL name is deleted in this body, while the context still exists: mContext is a member and
// is destroyed after the body ends.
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
#ifndef NDEBUG
    // The callback holds a pointer to this device, so it is removed before the device goes away.
    glDebugMessageCallback(nullptr, nullptr);
#endif
}

void GlDevice::ReportError(const char* message)
{
    ++mErrors;
    ++mReported;
    hxCore::Print("ERROR!  GL: %s\n", message);
}

// Returns the running total, which is not reset by reading it. The loop drains GL's flags, since
// each glGetError call returns and clears one.
int GlDevice::ErrorCount()
{
    // The error flags also hold what the callback reported; count only the errors it did not see
    // (release builds, drivers without debug output).
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        // With two errors reported and three flags set, the first two flags are skipped and the
        // third is counted.
        if (mReported > 0) {
            --mReported;
            continue;
        }
        ++mErrors;
        hxCore::Print("ERROR!  GL error 0x%x\n", error);
    }
    // Repeated errors can share one flag, so reports may outnumber flags. A leftover would hide a
    // later error that the callback missed.
    mReported = 0;
    return mErrors;
}

// Allocates all mip levels at once, and all six faces for a cube. Size, format and level count are
// then fixed for the texture's life. The handle is entered in the table only on success, so a
// false return leaves nothing to destroy.
bool GlDevice::DoCreateTexture(Handle texture, const TextureDesc& desc)
{
    const GlFormat& format = ToGl(desc.format);
    GLuint name = 0;
    glCreateTextures(desc.kind == TextureKind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 1, &name);
    glTextureStorage2D(name, desc.levels, format.internal, desc.width, desc.height);
    // Storage the driver refused (out of memory) leaves the texture without any.
    GLint made = GL_FALSE;
    glGetTextureParameteriv(name, GL_TEXTURE_IMMUTABLE_FORMAT, &made);
    if (made != GL_TRUE) {
        glDeleteTextures(1, &name);
        return false;
    }
    glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    mTextures.emplace(texture, Texture{name, desc});
    return true;
}

// Picks one of four GL calls by kind and compression. The direct-access calls treat a cube as a
// stack of six layers, so the face is passed as the z offset with a depth of 1. For compressed
// formats GL wants offsets on 4x4 block boundaries, and sizes in whole blocks unless they reach
// the level's edge.
void GlDevice::DoUpdateTexture(Handle texture, const Region& region, const void* data)
{
    const Texture& t = mTextures.at(texture);
    const TextureDesc& desc = t.desc;
    const int faces = desc.kind == TextureKind::Cube ? 6 : 1;
    const bool compressed = IsCompressed(desc.format);
    const GlFormat& format = ToGl(desc.format);
    const GLuint name = t.name;
    const auto bytes = static_cast<GLsizei>(LevelSize(desc.format, region.width, region.height));
    if (faces == 1 && compressed) {
        glCompressedTextureSubImage2D(name, region.level, region.x, region.y, region.width, region.height,
                                      format.internal, bytes, data);
    } else if (faces == 1) {
        glTextureSubImage2D(name, region.level, region.x, region.y, region.width, region.height, format.format,
                            format.type, data);
    } else if (compressed) {
        glCompressedTextureSubImage3D(name, region.level, region.x, region.y, region.face, region.width, region.height,
                                      1, format.internal, bytes, data);
    } else {
        glTextureSubImage3D(name, region.level, region.x, region.y, region.face, region.width, region.height, 1,
                            format.format, format.type, data);
    }
}

void GlDevice::DoGenerateMips(Handle texture) { glGenerateTextureMipmap(mTextures.at(texture).name); }

void GlDevice::DoDestroyTexture(Handle texture)
{
    glDeleteTextures(1, &mTextures.at(texture).name);
    mTextures.erase(texture);
}

void GlDevice::DoCreateDepthBuffer(Handle depth, int width, int height, DepthFormat format)
{
    GLuint name = 0;
    glCreateRenderbuffers(1, &name);
    // D16 has no stencil bits; any other format gets the combined depth and stencil storage.
    glNamedRenderbufferStorage(name, format == DepthFormat::D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, width,
                               height);
    mDepthBuffers.emplace(depth, DepthBuffer{name, width, height, format});
}

void GlDevice::DoDestroyDepthBuffer(Handle depth)
{
    glDeleteRenderbuffers(1, &mDepthBuffers.at(depth).name);
    mDepthBuffers.erase(depth);
}

bool GlDevice::DoCreateBuffer(Handle buffer, std::size_t bytes)
{
    GLuint name = 0;
    glCreateBuffers(1, &name);
    // A request for no bytes gets a one-byte store, so a size of 0 read back below can only mean
    // refusal.
    const auto size = static_cast<GLsizeiptr>(std::max<std::size_t>(bytes, 1));
    glNamedBufferData(name, size, nullptr, GL_DYNAMIC_DRAW);
    // A store the driver refused (out of memory) leaves the buffer empty.
    GLint64 made = 0;
    glGetNamedBufferParameteri64v(name, GL_BUFFER_SIZE, &made);
    if (made != size) {
        glDeleteBuffers(1, &name);
        return false;
    }
    mBuffers.emplace(buffer, Buffer{name, static_cast<std::size_t>(size)});
    return true;
}

// A write at offset 0 discards the whole store, so bytes past the written range are undefined
// until written again. Writes at other offsets keep the rest of the contents.
void GlDevice::DoUpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes)
{
    const Buffer& b = mBuffers.at(buffer);
    if (offset == 0) {
        // Orphan the old store: draws still reading it keep it, and this write need not wait for them.
        glNamedBufferData(b.name, static_cast<GLsizeiptr>(b.size), nullptr, GL_DYNAMIC_DRAW);
    }
    glNamedBufferSubData(b.name, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

void GlDevice::DoDestroyBuffer(Handle buffer)
{
    glDeleteBuffers(1, &mBuffers.at(buffer).name);
    mBuffers.erase(buffer);
}

// Records only how each attribute is read. Every attribute uses binding 0, so one interleaved
// buffer can be attached later, and the stride is kept in the Layout because GL takes it along
// with the buffer.
void GlDevice::DoCreateVertexLayout(Handle layout, const VertexElement* elements, int count, int stride)
{
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    for (int i = 0; i < count; ++i) {
        const VertexElement& e = elements[i];
        const int location = AttributeLocation(e.usage, e.usageIndex);
        if (location < 0) {
            continue; // an input no program can name
        }
        const GLenum type = e.type == ComponentType::Float   ? GL_FLOAT
                            : e.type == ComponentType::Int16 ? GL_SHORT
                                                             : GL_UNSIGNED_BYTE;
        glEnableVertexArrayAttrib(vao, location);
        // Integers reach the shader as floats without normalising: a byte of 255 arrives as 255.0,
        // not 1.0. The offset is relative to the start of the vertex.
        glVertexArrayAttribFormat(vao, location, e.count, type, GL_FALSE, e.offset);
        glVertexArrayAttribBinding(vao, location, 0);
    }
    mLayouts.emplace(layout, Layout{vao, stride});
}

void GlDevice::DoDestroyVertexLayout(Handle layout)
{
    glDeleteVertexArrays(1, &mLayouts.at(layout).vao);
    mLayouts.erase(layout);
}

// Compiles and links one stage as a separable program, which the pipeline can pair with any
// matching other stage. On failure the log, if wanted, receives the driver's messages and no table
// entry is made.
bool GlDevice::DoCreateProgram(Handle handle, Stage stage, const std::string& source, std::string* log)
{
    const std::string text = ProgramSource(stage, source);
    const char* lines = text.c_str();
    const GLuint name =
        glCreateShaderProgramv(stage == Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &lines);
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        if (log != nullptr) {
            GLint length = 0;
            glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
            // GL's length includes the terminating null. At least one byte is kept so the string
            // stays terminated when the driver has no log, and the resize then trims it to the
            // text.
            log->assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(name, length, nullptr, log->data());
            log->resize(std::strlen(log->c_str()));
        }
        glDeleteProgram(name);
        return false;
    }
    Program& program = mPrograms.emplace(handle, Program{name, stage, {}}).first->second;
    // Sampler units are set once, here, so later code binds textures by unit alone. An array of 2
    // starting at unit 16 gets the values 16 and 17.
    for (const Uniform& u : ParseUniforms(stage, source)) {
        if (IsSampler(u.type)) {
            std::vector<GLint> units(static_cast<std::size_t>(u.arraySize));
            for (int i = 0; i < u.arraySize; ++i) {
                units[static_cast<std::size_t>(i)] = u.samplerUnit + i;
            }
            glProgramUniform1iv(name, Location(program, u.name), u.arraySize, units.data());
        }
    }
    return true;
}

void GlDevice::DoDestroyProgram(Handle program)
{
    // Forgets the handle before it is erased, so that no later lookup of the current fragment
    // program throws.
    if (mFragmentProgram == program) {
        mFragmentProgram = 0;
    }
    glDeleteProgram(mPrograms.at(program).name);
    mPrograms.erase(program);
}

// Handle 0 empties the stage. The program stays attached to the pipeline, so draws need no further
// program call.
void GlDevice::DoBindProgram(Stage stage, Handle program)
{
    glUseProgramStages(mPipeline, stage == Stage::Vertex ? GL_VERTEX_SHADER_BIT : GL_FRAGMENT_SHADER_BIT,
                       program != 0 ? mPrograms.at(program).name : 0);
    if (stage == Stage::Fragment) {
        mFragmentProgram = program;
    }
}

// Caches the answer per program, which holds because a program is linked once. A location of -1,
// for a uniform the driver optimised away, is cached too; GL silently ignores uploads to it.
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

// The count is in floats, not array elements: 12 floats for a Vec4 make 12 / 4 = 3 elements, and a
// remainder is dropped. Vectors ignore the order. The default case takes Mat4, the one float type
// left.
void GlDevice::UploadFloats(Program& program, const Uniform& uniform, const float* f, int count, MatrixOrder order)
{
    const GLint location = Location(program, uniform.name);
    const GLsizei elements = count / ComponentCount(uniform.type);
    const GLuint name = program.name;
    const GLboolean transpose = order == MatrixOrder::Rows ? GL_TRUE : GL_FALSE;
    switch (uniform.type) {
    case UniformType::Float: glProgramUniform1fv(name, location, elements, f); break;
    case UniformType::Vec2: glProgramUniform2fv(name, location, elements, f); break;
    case UniformType::Vec3: glProgramUniform3fv(name, location, elements, f); break;
    case UniformType::Vec4: glProgramUniform4fv(name, location, elements, f); break;
    case UniformType::Mat2: glProgramUniformMatrix2fv(name, location, elements, transpose, f); break;
    case UniformType::Mat3: glProgramUniformMatrix3fv(name, location, elements, transpose, f); break;
    default: glProgramUniformMatrix4fv(name, location, elements, transpose, f); break;
    }
}

// Chooses by component count because integer, bool and sampler types share these calls. For bools,
// GL turns any nonzero value into true.
void GlDevice::UploadInts(Program& program, const Uniform& uniform, const GLint* values, int count)
{
    const GLint location = Location(program, uniform.name);
    const int components = ComponentCount(uniform.type);
    const GLsizei elements = count / components;
    const GLuint name = program.name;
    switch (components) {
    case 1: glProgramUniform1iv(name, location, elements, values); break;
    case 2: glProgramUniform2iv(name, location, elements, values); break;
    case 3: glProgramUniform3iv(name, location, elements, values); break;
    default: glProgramUniform4iv(name, location, elements, values); break;
    }
}

void GlDevice::DoSetUniform(Handle handle, const Uniform& uniform, const float* values, int count, MatrixOrder order)
{
    Program& program = mPrograms.at(handle);
    if (IsFloatUniform(uniform.type)) {
        UploadFloats(program, uniform, values, count, order);
        return;
    }
    // Conversion drops the fraction, so 2.7 becomes 2. The order is not needed, as no integer type
    // is a matrix.
    mIntScratch.assign(values, values + count);
    UploadInts(program, uniform, mIntScratch.data(), count);
}

void GlDevice::DoSetUniform(Handle handle, const Uniform& uniform, const int* values, int count)
{
    static_assert(sizeof(GLint) == sizeof(int), "ints upload as they are");
    Program& program = mPrograms.at(handle);
    if (!IsFloatUniform(uniform.type)) {
        UploadInts(program, uniform, values, count);
        return;
    }
    mFloatScratch.assign(values, values + count);
    // Whole numbers beyond 2^24 may be rounded as floats. This overload takes no order, so matrix
    // values are read column after column.
    UploadFloats(program, uniform, mFloatScratch.data(), count, MatrixOrder::Columns);
}

// Each unit has its own sampler object, which overrides the texture's own parameters, so one
// texture can be bound to two units with different filtering. Units use the numbering that spans
// both stages.
void GlDevice::DoSetSampler(int unit, Handle texture, const SamplerState& state)
{
    const GLuint sampler = mSamplers[static_cast<std::size_t>(unit)];
    const GLenum wrap = ToGl(state.address);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
    // GL has a single setting for both minifying and choosing mip levels, so the two filters are
    // combined.
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilter(state.min, state.mip)));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, state.mag == Filter::Linear ? GL_LINEAR : GL_NEAREST);
    glBindSampler(static_cast<GLuint>(unit), sampler);
    // Handle 0 unbinds whatever texture the unit held.
    glBindTextureUnit(static_cast<GLuint>(unit), texture != 0 ? mTextures.at(texture).name : 0);
}

} // namespace hxGpu
