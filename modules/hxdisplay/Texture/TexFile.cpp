/*
 * Turns the bytes of a .tex file into descriptions of its images and frames without copying any
 * pixels. ParseTex checks the file header, then either hands the rest to ParseDds as one image or
 * walks a flip-book's frame table, texture table and image data in that order. ParseDds checks the
 * DDS header, maps its pixel format to an engine format and records where each level lies. The
 * results point into the caller's buffer, which must therefore outlive them. The first failed
 * check ends the parse with false and a reason.
 */
#include "hxdisplay/Texture/TexFile.h"

#include <cmath>
#include <cstring>

namespace {

// Four magic bytes plus the 124-byte header.
constexpr std::size_t kDdsHeaderSize = 128;
constexpr std::uint32_t kFourCC = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kLuminance = 0x20000;
constexpr std::uint32_t kAlphaPixels = 0x1;
// Same bit as kLuminance, but this one is tested in the header's flags and the other in the pixel
// format's flags.
constexpr std::uint32_t kMipCountFlag = 0x20000;
constexpr std::uint32_t kCubeMap = 0x200;
// Six bits, one for each cube face.
constexpr std::uint32_t kAllFaces = 0xFC00;
constexpr std::uint32_t kVolume = 0x200000;
constexpr int kMaxExtent = 16384;
// Flip-books of the engine have a handful of frames; the limit keeps sizes far from overflow.
constexpr std::uint32_t kMaxFlipBook = 65536;

// Builds a little-endian value byte by byte, so the pointer needs no alignment and the host's byte
// order doesn't matter. Bytes 7C 00 00 00 give 124.
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Packs letters in the same order as U32 reads them, so the two can be compared. The array of five
// is four letters and the terminator, and constexpr allows use in case labels.
constexpr std::uint32_t FourCC(const char (&s)[5])
{
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* reason)
{
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

// The engine format a DDS pixel format describes, or 0.
int FormatOf(const std::uint8_t* pf)
{
    // The block's first word is its own size, which ParseDds has already checked to be 32, so
    // reading starts at the flags.
    const std::uint32_t flags = U32(pf + 4);
    const std::uint32_t fourCC = U32(pf + 8);
    const std::uint32_t bits = U32(pf + 12);
    const std::uint32_t r = U32(pf + 16);
    const std::uint32_t g = U32(pf + 20);
    const std::uint32_t b = U32(pf + 24);
    const std::uint32_t a = U32(pf + 28);
    using hxGpu::Format;
    if ((flags & kFourCC) != 0) {
        switch (fourCC) {
        case FourCC("DXT1"): return static_cast<int>(Format::DXT1);
        case FourCC("DXT3"): return static_cast<int>(Format::DXT3);
        case FourCC("DXT5"): return static_cast<int>(Format::DXT5);
        // These float formats are stored as plain numbers in the field that otherwise holds four
        // letters.
        case 113: return static_cast<int>(Format::A16B16G16R16F);
        case 114: return static_cast<int>(Format::R32F);
        case 116: return static_cast<int>(Format::A32B32G32R32F);
        default: return 0;
        }
    }
    const bool alpha = (flags & kAlphaPixels) != 0;
    if ((flags & kRgb) != 0 && bits == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) {
        // A missing alpha flag or a different alpha mask doesn't refuse the image; it is taken as
        // X8R8G8B8 and its top byte is not treated as alpha.
        return static_cast<int>(alpha && a == 0xFF000000u ? Format::A8R8G8B8 : Format::X8R8G8B8);
    }
    if ((flags & kRgb) != 0 && bits == 16 && r == 0xF800 && g == 0x7E0 && b == 0x1F && !alpha) {
        return static_cast<int>(Format::R5G6B5);
    }
    if ((flags & kLuminance) != 0 && bits == 8 && r == 0xFF && !alpha) {
        return static_cast<int>(Format::L8);
    }
    if ((flags & kLuminance) != 0 && bits == 16 && r == 0xFF && alpha && a == 0xFF00) {
        return static_cast<int>(Format::A8L8);
    }
    if ((flags & kAlphaOnly) != 0 && bits == 8 && a == 0xFF) {
        return static_cast<int>(Format::A8);
    }
    return 0;
}

} // namespace

bool ParseDds(const std::uint8_t* data, std::size_t size, DdsImage& out, std::string* error)
{
    // The size test comes before the reads, so every header field below lies inside the buffer.
    if (data == nullptr || size < kDdsHeaderSize || std::memcmp(data, "DDS ", 4) != 0 || U32(data + 4) != 124 ||
        U32(data + 76) != 32) {
        return Fail(error, "not a DDS image");
    }
    const std::uint8_t* header = data + 4;
    const std::uint32_t height = U32(header + 8);
    const std::uint32_t width = U32(header + 12);
    const std::uint32_t caps2 = U32(header + 108);
    // The level count counts only when its flag is set; otherwise, or when it is zero, the image
    // has one level.
    std::uint32_t levels = (U32(header + 4) & kMipCountFlag) != 0 ? U32(header + 24) : 1;
    levels = levels == 0 ? 1 : levels;
    const int format = FormatOf(header + 72);
    if (format == 0) {
        return Fail(error, "DDS pixel format is not one of the engine's");
    }
    if (width == 0 || height == 0 || width > kMaxExtent || height > kMaxExtent) {
        return Fail(error, "DDS size out of range");
    }
    std::uint32_t maxLevels = 1;
    // Counts the halvings of the longer side down to 1: a 256 x 64 image may have 9 levels. With
    // sides capped at 16384 the most is 15, which also keeps the shifts below in range.
    for (std::uint32_t s = width > height ? width : height; s > 1; s >>= 1) {
        ++maxLevels;
    }
    if (levels > maxLevels) {
        return Fail(error, "DDS has more levels than its size allows");
    }
    const bool cube = (caps2 & kCubeMap) != 0;
    // A cube needs all six faces and square sides, because the loop below reads six faces of equal
    // size.
    if ((caps2 & kVolume) != 0 || (cube && ((caps2 & kAllFaces) != kAllFaces || width != height))) {
        return Fail(error, "DDS volume or partial cube");
    }
    // Failures above leave out untouched, while a later one leaves it partly filled, so its
    // contents count only when the result is true.
    out.kind = cube ? hxGpu::TextureKind::Cube : hxGpu::TextureKind::Plane;
    out.format = static_cast<hxGpu::Format>(format);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.levels = static_cast<int>(levels);
    out.faces.clear();
    std::size_t offset = kDdsHeaderSize;
    // Faces outside, levels inside: DdsImage::At relies on this order when it computes face *
    // levels + level.
    for (int face = 0; face < (cube ? 6 : 1); ++face) {
        for (int level = 0; level < out.levels; ++level) {
            // A side that shifts down to zero stays at 1, so level 2 of an 8 x 2 image is 2 x 1.
            const int w = out.width >> level > 0 ? out.width >> level : 1;
            const int h = out.height >> level > 0 ? out.height >> level : 1;
            const std::size_t bytes = hxGpu::LevelSize(out.format, w, h);
            // offset never passes size, so the subtraction can't wrap, whereas adding bytes to
            // offset might.
            if (bytes > size - offset) {
                return Fail(error, "DDS data shorter than its levels");
            }
            out.faces.push_back({data + offset, bytes});
            offset += bytes;
        }
    }
    return true;
}

bool ParseTex(const std::uint8_t* data, std::size_t size, TexFile& out, std::string* error)
{
    if (data == nullptr || size < kTexHeaderSize || std::memcmp(data, "TEX ", 4) != 0) {
        return Fail(error, "Not an TEX File");
    }
    if (data[5] != kTexPlatform) {
        return Fail(error, "TEX not processed for this platform");
    }
    if (data[4] != kTexVersion) {
        return Fail(error, "Invalid TEX File Version");
    }
    // Clears old results, so a reused TexFile doesn't gather images from two files.
    out = TexFile{};
    out.type = data[16];
    if (out.type == eTextureType_Texture || out.type == eTextureType_Cube) {
        DdsImage image;
        if (!ParseDds(data + kTexHeaderSize, size - kTexHeaderSize, image, error)) {
            return false;
        }
        if ((image.kind == hxGpu::TextureKind::Cube) != (out.type == eTextureType_Cube)) {
            return Fail(error, "TEX type and its image disagree on cube faces");
        }
        out.images.push_back(image);
        out.present.push_back(true);
        // A still image gets one frame that names image 0, giving it the same frame and image
        // lists as a flip-book.
        out.frames.push_back({1.0f, 0});
        return true;
    }
    if (out.type != eTextureType_Animated) {
        return Fail(error, "Texture type not yet supported..");
    }
    // Flip-books add three words after the common 20-byte header, and they are read just below.
    if (size < 32) {
        return Fail(error, "TEX flip-book header cut short");
    }
    out.animationHeader = U32(data + 20);
    const std::uint32_t frameCount = U32(data + 24);
    const std::uint32_t textureCount = U32(data + 28);
    if (frameCount == 0 || textureCount == 0 || frameCount > kMaxFlipBook || textureCount > kMaxFlipBook) {
        return Fail(error, "TEX flip-book frame or texture count out of range");
    }
    // Frame entries take 8 bytes and texture entries 16, after 32 bytes of header. With 4 frames
    // and 2 textures the image data starts at byte 96.
    const std::size_t tables =
        32 + 8 * static_cast<std::size_t>(frameCount) + 16 * static_cast<std::size_t>(textureCount);
    if (tables > size) {
        return Fail(error, "TEX flip-book tables pass the end of the file");
    }
    for (std::uint32_t f = 0; f < frameCount; ++f) {
        const std::uint8_t* entry = data + 32 + 8 * static_cast<std::size_t>(f);
        float duration = 0.0f;
        // Copied as bytes because the entry may not be aligned for a float. The negated comparison
        // below also refuses NaN, which fails every ordering test.
        std::memcpy(&duration, entry, 4);
        const std::uint32_t texture = U32(entry + 4);
        // A duration of zero or less would stall the frame advance forever.
        if (!(duration > 0.0f) || !std::isfinite(duration) || texture >= textureCount) {
            return Fail(error, "TEX flip-book frame has a bad duration or texture index");
        }
        out.frames.push_back({duration, texture});
    }
    std::size_t offset = tables;
    for (std::uint32_t t = 0; t < textureCount; ++t) {
        const std::uint8_t* entry =
            data + 32 + 8 * static_cast<std::size_t>(frameCount) + 16 * static_cast<std::size_t>(t);
        const std::uint32_t bytes = U32(entry + 4);
        const std::uint8_t kind = entry[12];
        if (bytes > size - offset) {
            return Fail(error, "TEX flip-book image passes the end of the file");
        }
        DdsImage image;
        // Other kinds still add an empty image marked as not present, so that the texture indices
        // in the frames keep matching positions in the image list.
        const bool known = kind == eTextureType_Texture || kind == eTextureType_Cube;
        if (known) {
            if (!ParseDds(data + offset, bytes, image, error)) {
                return false;
            }
            if ((image.kind == hxGpu::TextureKind::Cube) != (kind == eTextureType_Cube)) {
                return Fail(error, "TEX flip-book image kind disagrees with its image");
            }
        }
        out.images.push_back(image);
        out.present.push_back(known);
        // Moves on by the size in the table, not by what ParseDds used, so extra bytes after an
        // image's last level are skipped.
        offset += bytes;
    }
    return true;
}
