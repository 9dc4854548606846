#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Value types shared by every graphics backend. Enumerations keep the engine's numbering so the
// display device hands values through without a second table.
namespace hxGpu {

enum class Stage : int { Vertex, Fragment };

// Names a backend object; 0 is "none".
using Handle = std::uint32_t;

enum class Format : int {
    R5G6B5 = 1,
    A8R8G8B8,
    X8R8G8B8,
    A16B16G16R16F,
    A32B32G32R32F,
    R32F,
    A8L8,
    A8,
    L8,
    DXT1,
    DXT3,
    DXT5,
};
constexpr int kFirstFormat = 1;
constexpr int kLastFormat = 12;

bool IsValidFormat(int format);
bool IsCompressed(Format format);
// Bytes of one pixel, or of one 4x4 block for compressed formats.
int BytesPerUnit(Format format);
// Bytes of one row of pixels (of blocks, for compressed formats).
std::size_t RowPitch(Format format, int width);
// Rows (block rows for compressed formats) a level of this height holds.
int RowCount(Format format, int height);
std::size_t LevelSize(Format format, int width, int height);

enum class DepthFormat : int { None, D16, D24S8 };

enum class TextureKind : int { Plane, Cube };

struct TextureDesc {
    TextureKind kind = TextureKind::Plane;
    Format format = Format::A8R8G8B8;
    int width = 0;
    int height = 0;
    int levels = 1;
    bool renderTarget = false;
};

// A rectangle of one texture level, in pixels, row 0 at the top.
struct Region {
    int face = 0;
    int level = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class Compare : int { Never, Less, Equal, LessEqual, Greater, GreaterEqual, NotEqual, Always };
enum class BlendFactor : int {
    Zero,
    One,
    SrcColour,
    InvSrcColour,
    SrcAlpha,
    InvSrcAlpha,
    DestColour,
    InvDestColour,
    DestAlpha,
    InvDestAlpha,
};
enum class BlendOp : int { Add, Subtract, RevSubtract, Min, Max };
enum class StencilOp : int { Keep, Zero, Replace, IncrSat, DecrSat, IncrWrap, DecrWrap, Invert };
// Which winding, as seen on the target, is dropped. Clockwise faces are the front ones.
enum class CullMode : int { CounterClockwise, Clockwise, None };
enum class Primitive : int { TriangleList = 1, TriangleStrip, TriangleFan, LineList, PointList };
enum class Address : int { Wrap, Mirror, Clamp, Border };
enum class Filter : int { None, Point, Linear };
enum class IndexType : int { U16, U32 };

// Primitives a draw of count vertices (or indices) makes.
constexpr int PrimitiveCount(Primitive type, int count)
{
    switch (type) {
    case Primitive::TriangleList: return count / 3;
    case Primitive::TriangleStrip:
    case Primitive::TriangleFan: return count > 2 ? count - 2 : 0;
    case Primitive::LineList: return count / 2;
    case Primitive::PointList: return count;
    }
    return 0;
}

// Texture units, numbered across both stages so a vertex sampler never shares a unit with a fragment
// one: fragment samplers take units 0-15, vertex samplers 16-19.
constexpr int kSamplerUnits = 20;
int FirstSamplerUnit(Stage stage);
int SamplerUnitCount(Stage stage);

struct SamplerState {
    Address address = Address::Wrap;
    Filter min = Filter::Point;
    Filter mag = Filter::Point;
    Filter mip = Filter::None;
    bool operator==(const SamplerState&) const = default;
};

struct StencilState {
    bool enable = false;
    Compare func = Compare::Never;
    int ref = 0;
    std::uint32_t readMask = 0;
    std::uint32_t writeMask = 0;
    StencilOp fail = StencilOp::Keep;
    StencilOp depthFail = StencilOp::Keep;
    StencilOp pass = StencilOp::Keep;
    bool operator==(const StencilState&) const = default;
};

struct BlendState {
    bool enable = false;
    BlendFactor src = BlendFactor::One;
    BlendFactor dest = BlendFactor::Zero;
    BlendOp op = BlendOp::Add;
    BlendOp opAlpha = BlendOp::Add;
    bool operator==(const BlendState&) const = default;
};

enum ClearFlags : std::uint32_t { kClearColour = 1, kClearDepth = 2, kClearStencil = 4 };

// Vertex inputs are matched to GLSL attribute locations by usage (see AttributeLocation).
enum class Usage : int { Position, Normal, Binormal, Tangent, TexCoord, BlendWeight, BlendIndices, Colour };
enum class ComponentType : int { Float, Int16, UInt8 };

struct VertexElement {
    int offset = 0;
    ComponentType type = ComponentType::Float;
    int count = 4;
    Usage usage = Usage::Position;
    int usageIndex = 0;
};

// GLSL location of a vertex input: 0 position, 1 normal, 2 binormal, 3 tangent, 4-7 texture
// coordinates 0-3, 8 blend weight, 9 blend indices, 10-11 colours 0-1; -1 when it has none.
int AttributeLocation(Usage usage, int usageIndex);

// How a matrix uniform's values are laid out: GL's own order, column after column, or the engine's, row
// after row (GL transposes those as it takes them).
enum class MatrixOrder : std::uint8_t { Columns, Rows };

enum class UniformType : int {
    Float,
    Vec2,
    Vec3,
    Vec4,
    Int,
    IVec2,
    IVec3,
    IVec4,
    Bool,
    BVec2,
    BVec3,
    BVec4,
    Mat2,
    Mat3,
    Mat4,
    Sampler2D,
    SamplerCube,
};
constexpr int ComponentCount(UniformType type)
{
    switch (type) {
    case UniformType::Float:
    case UniformType::Int:
    case UniformType::Bool:
    case UniformType::Sampler2D:
    case UniformType::SamplerCube: return 1;
    case UniformType::Vec2:
    case UniformType::IVec2:
    case UniformType::BVec2: return 2;
    case UniformType::Vec3:
    case UniformType::IVec3:
    case UniformType::BVec3: return 3;
    case UniformType::Vec4:
    case UniformType::IVec4:
    case UniformType::BVec4:
    case UniformType::Mat2: return 4;
    case UniformType::Mat3: return 9;
    case UniformType::Mat4: return 16;
    }
    return 1;
}

constexpr bool IsSampler(UniformType type)
{
    return type == UniformType::Sampler2D || type == UniformType::SamplerCube;
}

// One uniform as its declaration gives it.
struct Uniform {
    std::string name;
    UniformType type = UniformType::Float;
    int arraySize = 1;
    int samplerUnit = -1; // samplers only: the unit, in declaration order from the stage's first
};

} // namespace hxGpu
