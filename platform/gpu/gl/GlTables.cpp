/*
 * Translates engine enumerations into GL constants. Most overloads of ToGl use the enumerator's
 * integer value as an index into a constant table, without a range check, so the order of a table
 * must follow its enumeration exactly. Primitive types and minification filters go through a
 * switch instead and fall back to a fixed constant.
 */
#include "platform/gpu/gl/GlTables.h"

namespace hxGpu {

namespace {

// S3TC names live in an extension header; core GL drivers here all offer them.
constexpr GLenum kDxt1 = 0x83F1;
constexpr GLenum kDxt3 = 0x83F2;
constexpr GLenum kDxt5 = 0x83F3;

// Rows follow Format from kFirstFormat on, so a row put in the middle shifts those after it.
// Compressed rows have no upload format or type, because GL takes such data by internal format
// alone. The GL_RG8 row samples its first byte as red, green and blue and its second as alpha.
constexpr GlFormat kFormats[] = {
    {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}},
    {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}},
    {kDxt1, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {kDxt3, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {kDxt5, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
};

} // namespace

// The format equal to kFirstFormat gives row 0. The reference is to static data and stays valid.
const GlFormat& ToGl(Format format) { return kFormats[static_cast<int>(format) - kFirstFormat]; }

GLenum ToGl(Compare compare)
{
    static constexpr GLenum kTable[] = {GL_NEVER,   GL_LESS,   GL_EQUAL,    GL_LEQUAL,
                                        GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
    return kTable[static_cast<int>(compare)];
}

GLenum ToGl(BlendFactor factor)
{
    static constexpr GLenum kTable[] = {GL_ZERO,      GL_ONE,
                                        GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                        GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                        GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                                        GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    return kTable[static_cast<int>(factor)];
}

GLenum ToGl(BlendOp op)
{
    static constexpr GLenum kTable[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return kTable[static_cast<int>(op)];
}

GLenum ToGl(StencilOp op)
{
    // GL_INCR and GL_DECR stop at the ends of the range, while the WRAP forms carry on round.
    static constexpr GLenum kTable[] = {GL_KEEP, GL_ZERO,      GL_REPLACE,   GL_INCR,
                                        GL_DECR, GL_INCR_WRAP, GL_DECR_WRAP, GL_INVERT};
    return kTable[static_cast<int>(op)];
}

GLenum ToGl(Primitive type)
{
    switch (type) {
    case Primitive::TriangleList: return GL_TRIANGLES;
    case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    case Primitive::LineList: return GL_LINES;
    case Primitive::PointList: return GL_POINTS;
    }
    return GL_POINTS;
}

GLenum ToGl(Address address)
{
    static constexpr GLenum kTable[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
    return kTable[static_cast<int>(address)];
}

// GL folds both filters into one constant: Linear with a Point mip gives GL_LINEAR_MIPMAP_NEAREST.
// None as mip samples the base level alone, and a min other than Linear counts as nearest.
GLenum MinFilter(Filter min, Filter mip)
{
    const bool linear = min == Filter::Linear;
    switch (mip) {
    case Filter::None: return linear ? GL_LINEAR : GL_NEAREST;
    case Filter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case Filter::Linear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    return GL_NEAREST;
}

} // namespace hxGpu
