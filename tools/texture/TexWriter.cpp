/*
 * Builds texture files as byte vectors, without touching the disk. FromRgba makes the pixel data
 * of each mip level, WriteDds puts a DDS header in front of such levels, and WriteTex puts a
 * 20-byte "TEX " header in front of a finished DDS. WriteAnimatedTex starts from that same header
 * and adds its tables and several DDS images. Header numbers go through Put32, which fixes their
 * byte order whatever the machine.
 */
#include "tools/texture/TexWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace hxTools {

namespace {

// Writes the low byte first, so 124 becomes 7C 00 00 00. The four bytes must already exist, as
// this does not grow out.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.resize(out.size() + 4);
    Put32(out, out.size() - 4, v);
}

// The first letter goes in the lowest byte, so Put32 writes the letters in reading order. s needs
// at least four characters.
constexpr std::uint32_t FourCC(const char* s)
{
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

// DDS pixel format words: flags, fourCC, bits, r, g, b, a.
std::array<std::uint32_t, 7> PixelFormat(hxGpu::Format format)
{
    using hxGpu::Format;
    const std::uint32_t rgb = 0x40, alphaPixels = 0x1, fourCC = 0x4, luminance = 0x20000, alphaOnly = 0x2;
    switch (format) {
    case Format::R5G6B5: return {rgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0};
    case Format::A8R8G8B8: return {rgb | alphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    case Format::X8R8G8B8: return {rgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    case Format::A16B16G16R16F: return {fourCC, 113, 0, 0, 0, 0, 0};
    case Format::A32B32G32R32F: return {fourCC, 116, 0, 0, 0, 0, 0};
    case Format::R32F: return {fourCC, 114, 0, 0, 0, 0, 0};
    case Format::A8L8: return {luminance | alphaPixels, 0, 16, 0xFF, 0, 0, 0xFF00};
    case Format::A8: return {alphaOnly, 0, 8, 0, 0, 0, 0xFF};
    case Format::L8: return {luminance, 0, 8, 0xFF, 0, 0, 0};
    case Format::DXT1: return {fourCC, FourCC("DXT1"), 0, 0, 0, 0, 0};
    case Format::DXT3: return {fourCC, FourCC("DXT3"), 0, 0, 0, 0, 0};
    case Format::DXT5: return {fourCC, FourCC("DXT5"), 0, 0, 0, 0, 0};
    }
    return {};
}

} // namespace

std::vector<std::uint8_t> WriteDds(const DdsSource& image)
{
    const bool cube = image.kind == hxGpu::TextureKind::Cube;
    const std::size_t faces = cube ? 6 : 1;
    // A cube's list holds six chains, so 42 entries mean 7 levels. They are copied in the order
    // given, and DDS expects the whole chain of one face before the next face.
    const auto levels = static_cast<std::uint32_t>(image.levels.size() / faces);
    // 4 bytes of signature and the 124-byte header, whose own size is the next word written.
    std::vector<std::uint8_t> out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    Put32(out, 4, 124);
    Put32(out, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000); // caps, height, width, pixel format, mip count
    Put32(out, 12, static_cast<std::uint32_t>(image.height));
    Put32(out, 16, static_cast<std::uint32_t>(image.width));
    Put32(out, 28, levels);
    // The pixel format block gives its size, 32, first; the seven words then fill offsets 80 to
    // 107, right up to the caps at 108.
    Put32(out, 76, 32);
    const auto pf = PixelFormat(image.format);
    for (std::size_t i = 0; i < pf.size(); ++i) {
        Put32(out, 80 + 4 * i, pf[i]);
    }
    // More than one level adds the mipmap and complex flags, and a cube needs the complex flag
    // even with one level. The word after it marks a cube with all six faces present.
    Put32(out, 108, 0x1000 | (levels > 1 ? 0x400008u : 0u) | (cube ? 0x8u : 0u));
    Put32(out, 112, cube ? 0x200u | 0xFC00u : 0u);
    for (const auto& level : image.levels) {
        out.insert(out.end(), level.begin(), level.end());
    }
    return out;
}

std::vector<std::uint8_t> WriteTex(std::uint8_t type, const std::vector<std::uint8_t>& dds)
{
    // Sized once: the header and the image are copied into place.
    std::vector<std::uint8_t> out(20 + dds.size(), 0);
    std::memcpy(out.data(), "TEX ", 4);
    out[4] = 104;
    out[5] = 1;
    out[16] = type;
    std::copy(dds.begin(), dds.end(), out.begin() + 20);
    return out;
}

// Lays out the 20-byte header, three words, 8 bytes per frame, 16 bytes per image, then the DDS
// data. With 2 frames and 1 image the first DDS starts at 20 + 12 + 16 + 16 = 64. No offsets are
// stored, so the data must follow in the same order as the image records.
std::vector<std::uint8_t> WriteAnimatedTex(const std::vector<FlipBookFrame>& frames,
                                           const std::vector<FlipBookImage>& images)
{
    std::vector<std::uint8_t> out = WriteTex(3, {});
    Append32(out, 0);
    Append32(out, static_cast<std::uint32_t>(frames.size()));
    Append32(out, static_cast<std::uint32_t>(images.size()));
    for (const FlipBookFrame& f : frames) {
        std::uint32_t bits = 0;
        // Keeps the four bytes of duration as they are; a cast to an integer would convert the
        // value.
        std::memcpy(&bits, &f.duration, 4);
        Append32(out, bits);
        Append32(out, f.texture);
    }
    for (const FlipBookImage& image : images) {
        Append32(out, 0);
        Append32(out, static_cast<std::uint32_t>(image.dds.size()));
        Append32(out, 0);
        Append32(out, image.kind);
    }
    for (const FlipBookImage& image : images) {
        out.insert(out.end(), image.dds.begin(), image.dds.end());
    }
    return out;
}

// Every format but L8 gets four bytes a pixel, and only A8R8G8B8 keeps the image's alpha. With
// mips set, each level is made from the one before, down to 1 x 1: 64 x 16 gives 7 levels.
DdsSource FromRgba(const RgbaImage& image, hxGpu::Format format, bool mips)
{
    DdsSource out;
    out.format = format;
    out.width = image.width;
    out.height = image.height;
    RgbaImage level = image;
    while (true) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i + 3 < level.pixels.size(); i += 4) {
            const std::uint8_t* p = &level.pixels[i];
            if (format == hxGpu::Format::L8) {
                // The weights add up to 256, so the shift divides by their sum and white stays
                // 255.
                bytes.push_back(static_cast<std::uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8));
            } else {
                const std::uint8_t alpha = format == hxGpu::Format::A8R8G8B8 ? p[3] : 255;
                bytes.insert(bytes.end(), {p[2], p[1], p[0], alpha});
            }
        }
        out.levels.push_back(std::move(bytes));
        if (!mips || (level.width == 1 && level.height == 1)) {
            break;
        }
        RgbaImage half;
        // A long image reaches 1 on its short side first, and that side then stays at 1.
        half.width = std::max(1, level.width / 2);
        half.height = std::max(1, level.height / 2);
        half.pixels.resize(static_cast<std::size_t>(half.width * half.height * 4));
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy) {
                        for (int dx = 0; dx < 2; ++dx) {
                            // The limit takes effect only when a side is 1, where the same row or
                            // column is read twice. On an odd side above 1 the last pixel is left
                            // out: width 5 halves to 2 and uses columns 0 to 3.
                            const int sx = std::min(2 * x + dx, level.width - 1);
                            const int sy = std::min(2 * y + dy, level.height - 1);
                            sum += level.pixels[static_cast<std::size_t>((sy * level.width + sx) * 4 + c)];
                        }
                    }
                    // Adding 2 rounds to nearest: a sum of 2 gives 1 instead of 0.
                    half.pixels[static_cast<std::size_t>((y * half.width + x) * 4 + c)] =
                        static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        level = std::move(half);
    }
    return out;
}

} // namespace hxTools
