/*
 * Works out texture storage sizes and the fixed numbering of vertex attributes and sampler units.
 * The size functions build on one another: LevelSize multiplies RowPitch by RowCount, and both
 * count 4x4 blocks instead of pixels when IsCompressed holds. Results depend on the arguments
 * alone, so the functions share no state and need no call order.
 */
#include "platform/gpu/Types.h"

namespace hxGpu {

bool IsValidFormat(int format) { return format >= kFirstFormat && format <= kLastFormat; }

bool IsCompressed(Format format) { return format == Format::DXT1 || format == Format::DXT3 || format == Format::DXT5; }

int BytesPerUnit(Format format)
{
    switch (format) {
    case Format::R5G6B5:
    case Format::A8L8: return 2;
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::R32F: return 4;
    case Format::A16B16G16R16F: return 8;
    case Format::A32B32G32R32F: return 16;
    case Format::A8:
    case Format::L8: return 1;
    case Format::DXT1: return 8;
    case Format::DXT3:
    case Format::DXT5: return 16;
    }
    return 0;
}

std::size_t RowPitch(Format format, int width)
{
    // A partial block still takes a whole one: a DXT1 row 5 pixels wide has (5 + 3) / 4 = 2
    // blocks, 16 bytes.
    const int units = IsCompressed(format) ? (width + 3) / 4 : width;
    // Clamped before the multiplication, since a negative count cast to size_t would wrap to a
    // huge size.
    return static_cast<std::size_t>(units > 0 ? units : 0) * BytesPerUnit(format);
}

int RowCount(Format format, int height) { return IsCompressed(format) ? (height + 3) / 4 : height; }

std::size_t LevelSize(Format format, int width, int height)
{
    const int rows = RowCount(format, height);
    return RowPitch(format, width) * static_cast<std::size_t>(rows > 0 ? rows : 0);
}

int AttributeLocation(Usage usage, int usageIndex)
{
    switch (usage) {
    case Usage::Position: return usageIndex == 0 ? 0 : -1;
    case Usage::Normal: return usageIndex == 0 ? 1 : -1;
    case Usage::Binormal: return usageIndex == 0 ? 2 : -1;
    case Usage::Tangent: return usageIndex == 0 ? 3 : -1;
    case Usage::TexCoord: return usageIndex >= 0 && usageIndex < 4 ? 4 + usageIndex : -1;
    case Usage::BlendWeight: return usageIndex == 0 ? 8 : -1;
    case Usage::BlendIndices: return usageIndex == 0 ? 9 : -1;
    case Usage::Colour: return usageIndex >= 0 && usageIndex < 2 ? 10 + usageIndex : -1;
    }
    return -1;
}

int FirstSamplerUnit(Stage stage) { return stage == Stage::Vertex ? 16 : 0; }

// The vertex stage gets what remains above unit 15: 20 - 16 = 4 units.
int SamplerUnitCount(Stage stage) { return stage == Stage::Vertex ? kSamplerUnits - 16 : 16; }

} // namespace hxGpu
