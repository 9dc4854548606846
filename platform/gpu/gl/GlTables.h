#pragma once

#include "platform/gpu/Types.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace hxGpu {

// How one engine format lives in GL: storage, upload layout and the swizzle that makes it sample
// as the engine expects (luminance, alpha-only and no-alpha formats).
struct GlFormat {
    GLenum internal;
    GLenum format;
    GLenum type;
    GLint swizzle[4];
};

const GlFormat& ToGl(Format format);
GLenum ToGl(Compare compare);
GLenum ToGl(BlendFactor factor);
GLenum ToGl(BlendOp op);
GLenum ToGl(StencilOp op);
GLenum ToGl(Primitive type);
GLenum ToGl(Address address);
GLenum MinFilter(Filter min, Filter mip);

} // namespace hxGpu
