/*
 * Decodes PNG, JPEG and TGA data held in memory into one layout: 8-bit RGBA, top row first, rows
 * packed without padding. ReadImage looks at the first bytes and passes the data to one reader,
 * and each reader can also be called directly. The two library-backed readers limit the picture's
 * sides, while ReadTga, which decodes by hand, holds the header's size against the data's length.
 * Use the image only when the answer is true, as what a failed read leaves in it differs between
 * readers.
 */
#include "tools/texture/ImageReader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace hxTools {

namespace {

// Longest side for PNG and JPEG; a full square of it takes 1 GiB as RGBA.
constexpr int kMaxExtent = 16384;

// Returns false so that a reader can report and leave in one statement. A null error just drops
// the reason.
bool Fail(std::string* error, const char* reason)
{
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

// base must stay the first member: libjpeg knows only the address of base, and JpegExit casts that
// back to the whole struct.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. The jump
// lands in ReadJpeg's setjmp with 1, which tells it from the first pass.
void JpegExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Problems come back through the reader's answer, not as text on stderr.
void JpegQuiet(j_common_ptr) {}

} // namespace

bool ReadPng(const std::vector<std::uint8_t>& data, RgbaImage& out, std::string* error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        return Fail(error, "not a PNG image");
    }
    // Makes libpng convert grey, palette and 16-bit images to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which works from the format.
    image.format = PNG_FORMAT_RGBA;
    if (image.width > kMaxExtent || image.height > kMaxExtent) {
        // The finishing call is not reached on this path, so the state made by the first call has
        // to be freed here.
        png_image_free(&image);
        return Fail(error, "PNG too large");
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return Fail(error, "PNG data damaged");
    }
    return true;
}

bool ReadJpeg(const std::vector<std::uint8_t>& data, RgbaImage& out, std::string* error)
{
    jpeg_decompress_struct info{};
    JpegError failure{};
    // Must come before jpeg_create_decompress, which can itself report an error. The two handlers
    // are replaced afterwards because jpeg_std_error fills in the defaults.
    info.err = jpeg_std_error(&failure.base);
    failure.base.error_exit = JpegExit;
    failure.base.output_message = JpegQuiet;
    // A damaged stream jumps back here from inside the decoder, past every destructor: nothing below
    // until the decoder is done may own memory (the rows are decoded straight into the image).
    if (setjmp(failure.jump) != 0) {
        // info starts zeroed, so this also works when the error came before the decoder had set
        // anything up.
        jpeg_destroy_decompress(&info);
        out = {};
        return Fail(error, "JPEG data damaged");
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Has to stand between these two calls: reading the header sets the default colour space, and
    // starting the decoder fixes it. Grey images come out as RGB as well.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width > kMaxExtent || info.output_height > kMaxExtent || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return Fail(error, "JPEG too large or not colour");
    }
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    const std::size_t width = static_cast<std::size_t>(out.width);
    out.pixels.assign(width * static_cast<std::size_t>(out.height) * 4, 255);
    // jpeg_read_scanlines advances output_scanline, so the row's address is worked out before the
    // call.
    while (info.output_scanline < info.output_height) {
        // RGB into the front of the row's RGBA, then spread out from the last pixel back.
        std::uint8_t* pixels = &out.pixels[info.output_scanline * width * 4];
        JSAMPROW rows[1] = {pixels};
        jpeg_read_scanlines(&info, rows, 1);
        // Going forwards would overwrite pixels not yet moved: pixel 1 goes from bytes 3-5 to 4-6,
        // and byte 6 is the red of pixel 2. Source and target can overlap, hence memmove.
        for (std::size_t x = width; x-- > 0;) {
            std::memmove(&pixels[x * 4], &pixels[x * 3], 3);
            pixels[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // A cut-short stream only warns and fills the rest with grey; the tool takes it as damaged.
    if (failure.base.num_warnings > 0) {
        out = {};
        return Fail(error, "JPEG data cut short or damaged");
    }
    return true;
}

bool ReadTga(const std::vector<std::uint8_t>& data, RgbaImage& out, std::string* error)
{
    if (data.size() < 18) {
        return Fail(error, "TGA header cut short");
    }
    const std::uint8_t idLength = data[0];
    const std::uint8_t colourMapType = data[1];
    const std::uint8_t type = data[2];
    // Sizes are stored low byte first: 0x40, 0x01 is 320.
    const int width = data[12] | data[13] << 8;
    const int height = data[14] | data[15] << 8;
    const int bits = data[16];
    const bool topFirst = (data[17] & 0x20) != 0;
    const bool grey = type == 3 || type == 11;
    const bool rle = type == 10 || type == 11;
    if (colourMapType != 0 || !(type == 2 || type == 3 || type == 10 || type == 11) ||
        (grey ? bits != 8 : bits != 24 && bits != 32) || width == 0 || height == 0) {
        return Fail(error, "TGA kind not supported");
    }
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bits / 8);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The header's size against the bytes that follow it, before anything is sized from it: a
    // run-length packet describes at most 128 pixels.
    std::size_t at = 18 + idLength;
    // A header whose id field runs past the end gives 0 here; a plain subtraction would wrap to a
    // huge number.
    const std::size_t available = data.size() - std::min(at, data.size());
    // For 300 pixels of 24 bits, run-length data needs at least 3 packets of 4 bytes, 12 in all,
    // and uncompressed data 900.
    const std::size_t needed = rle ? (count + 127) / 128 * (1 + bytesPerPixel) : count * bytesPerPixel;
    if (needed > available) {
        if (error != nullptr) {
            *error = "TGA of " + std::to_string(width) + " x " + std::to_string(height) + " needs " +
                     (rle ? "at least " : "") + std::to_string(needed) + " bytes of pixels, the file holds " +
                     std::to_string(available);
        }
        return false;
    }
    std::vector<std::uint8_t> raw;
    // A run-length image has passed only the least-size check, so its buffer grows with the
    // packets instead.
    raw.reserve(rle ? 0 : count * bytesPerPixel);
    while (raw.size() < count * bytesPerPixel) {
        std::size_t run = 1;
        bool repeat = false;
        if (rle) {
            if (at >= data.size()) {
                return Fail(error, "TGA data cut short");
            }
            // The top bit chooses the packet kind and the rest is the count less one: 0x82 repeats
            // one stored pixel 3 times, 0x02 is followed by 3 separate pixels.
            repeat = (data[at] & 0x80) != 0;
            run = (data[at] & 0x7F) + 1u;
            ++at;
        }
        const std::size_t literal = repeat ? bytesPerPixel : run * bytesPerPixel;
        // Checks the source and the target before copying. A packet may cross the end of a row but
        // not the end of the image.
        if (literal > data.size() - std::min(at, data.size()) ||
            raw.size() + run * bytesPerPixel > count * bytesPerPixel) {
            return Fail(error, "TGA data cut short or runs past the image");
        }
        for (std::size_t i = 0; i < (repeat ? run : 1); ++i) {
            raw.insert(raw.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + literal));
        }
        at += literal;
        // The pass above took one pixel; this takes the others, so the loop ends after a single
        // round.
        if (!rle) {
            // Uncompressed images are one run of every pixel.
            const std::size_t rest = count * bytesPerPixel - raw.size();
            if (rest > data.size() - at) {
                return Fail(error, "TGA data cut short");
            }
            raw.insert(raw.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + rest));
        }
    }
    out.width = width;
    out.height = height;
    out.pixels.assign(count * 4, 255);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = i / static_cast<std::size_t>(width);
        const std::size_t column = i % static_cast<std::size_t>(width);
        // Without the top-first bit the first stored row is the bottom one: with height 4, row 0
        // goes to y 3.
        const std::size_t y = topFirst ? row : static_cast<std::size_t>(height) - 1 - row;
        std::uint8_t* p = &out.pixels[(y * static_cast<std::size_t>(width) + column) * 4];
        const std::uint8_t* s = &raw[i * bytesPerPixel];
        // Colour is stored blue first, so red and blue change places. Grey keeps the alpha of 255
        // set by the fill above.
        if (grey) {
            p[0] = p[1] = p[2] = s[0];
        } else {
            p[0] = s[2];
            p[1] = s[1];
            p[2] = s[0];
            p[3] = bytesPerPixel == 4 ? s[3] : 255;
        }
    }
    return true;
}

// Data with a known signature is not tried with another reader, so a damaged PNG is reported as a
// PNG.
bool ReadImage(const std::vector<std::uint8_t>& data, RgbaImage& out, std::string* error)
{
    if (data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0) {
        return ReadPng(data, out, error);
    }
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return ReadJpeg(data, out, error);
    }
    return ReadTga(data, out, error);
}

} // namespace hxTools
