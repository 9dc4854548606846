/*
 * Feeds image files built in memory to ReadImage and checks the decoded RGBA bytes, top row first,
 * or checks that a damaged file is refused. Tga and Jpeg make well-formed files; the damage tests
 * cut, patch or extend those bytes, next to a few short hand-written fragments. PNG bytes come
 * from libpng's simplified API, and the decoded picture goes on to FromRgba to check the mip
 * levels. The tests of oversized TGA headers call ReadTga directly and compare the whole message.
 */
#include "tools/texture/ImageReader.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

namespace hxTools {
namespace {

// A 2 x 2 TGA: red, green on the first row shown, blue, white below.
std::vector<std::uint8_t> Tga(std::uint8_t type, std::uint8_t bits, bool topFirst)
{
    // The 18-byte header holds the type at byte 2, little-endian width and height at 12 and 14,
    // bits per pixel at 16, and at 17 the 0x20 bit when the top row is stored first. The tests
    // below patch these bytes by index.
    std::vector<std::uint8_t> file = {0, 0, type, 0, 0, 0, 0, 0,    0,
                                      0, 0, 0,    2, 0, 2, 0, bits, static_cast<std::uint8_t>(topFirst ? 0x20 : 0)};
    const std::uint8_t top[2][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}}; // BGRA
    const std::uint8_t bottom[2][4] = {{255, 0, 0, 255}, {255, 255, 255, 255}};
    // topFirst changes only the storage order, not the picture, so one expected result serves both
    // orientations.
    const auto& first = topFirst ? top : bottom;
    const auto& second = topFirst ? bottom : top;
    for (const auto* row : {&first, &second}) {
        if (type == 10) {
            for (const auto& pixel : *row) {
                file.push_back(0x80); // a run of one
                // At 24 bits this copies B, G and R and drops the alpha, so the 255 expected in
                // the result has to come from the reader.
                file.insert(file.end(), pixel, pixel + bits / 8);
            }
        } else {
            for (const auto& pixel : *row) {
                file.insert(file.end(), pixel, pixel + bits / 8);
            }
        }
    }
    return file;
}

TEST(ImageReader, TgaKindsAndOrientations)
{
    for (const auto& [type, bits, topFirst] :
         {std::tuple{2, 32, true}, std::tuple{2, 24, false}, std::tuple{10, 32, false}}) {
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(
            ReadImage(Tga(static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(bits), topFirst), image, &error))
            << error;
        ASSERT_EQ(image.width, 2);
        EXPECT_EQ(std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 8),
                  (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}))
            << "type " << type << " bits " << bits;
        // Byte 12 is the red of the fourth pixel, the white one. The blue pixel beside it has red
        // 0, so a mirrored row would fail here.
        EXPECT_EQ(image.pixels[12], 255);
    }
}

TEST(ImageReader, DamagedInputIsRefused)
{
    auto cut = Tga(2, 32, true);
    // Leaves 18 + 16 - 1 = 33 bytes, so the last pixel lacks its alpha byte.
    cut.resize(cut.size() - 1);
    auto overrun = Tga(10, 32, true);
    overrun[18] = 0xFF; // a run of 128 pixels in a 4-pixel image
    const std::vector<std::vector<std::uint8_t>> bad = {{},
                                                        {1, 2, 3},
                                                        cut,
                                                        overrun,
                                                        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0},
                                                        {0xFF, 0xD8, 0xFF, 0xE0, 0, 0}};
    // Image and message are new for each input, so an error left by an earlier one cannot satisfy
    // the check.
    for (const auto& data : bad) {
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(ReadImage(data, image, &error)) << data.size();
        EXPECT_FALSE(error.empty());
    }
}

// A header is checked against the bytes after it before any buffer is sized from it.
TEST(ImageReader, TgaHeadersClaimingMorePixelsThanTheFileHoldsAreRefusedWithTheirSizes)
{
    // Raw pixels need side * side * 4 bytes, 36 for a side of 3. For type 10 the least possible is
    // one 5-byte packet per 128 pixels: 65535 * 65535 / 128 rounds up to 33553409 packets, or
    // 167767045 bytes.
    const struct {
        std::uint8_t type;
        std::uint16_t side;
        const char* reason;
    } cases[] = {{2, 0xFFFF, "TGA of 65535 x 65535 needs 17179344900 bytes of pixels, the file holds 16"},
                 {10, 0xFFFF, "TGA of 65535 x 65535 needs at least 167767045 bytes of pixels, the file holds 16"},
                 {2, 3, "TGA of 3 x 3 needs 36 bytes of pixels, the file holds 16"}};
    for (const auto& c : cases) {
        auto file = Tga(c.type, 32, true);
        // The type 10 file is 18 + 4 * 5 = 38 bytes long and the type 2 file 34. Cutting both to
        // 34 leaves the 16 bytes that the messages name.
        file.resize(18 + 16);
        file[12] = file[14] = static_cast<std::uint8_t>(c.side);
        file[13] = file[15] = static_cast<std::uint8_t>(c.side >> 8);
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(ReadTga(file, image, &error));
        EXPECT_EQ(error, c.reason);
    }
}

TEST(ImageReader, PngRoundTrip)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    const std::uint8_t pixels[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes into a vector
    // of that size.
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr));
    std::vector<std::uint8_t> file(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels, 0, nullptr));
    RgbaImage read;
    ASSERT_TRUE(ReadImage(file, read, nullptr));
    EXPECT_EQ(read.pixels, std::vector<std::uint8_t>(pixels, pixels + 8));

    // Mips halve down to 1 x 1 with box-filtered levels.
    const DdsSource dds = FromRgba(read, hxGpu::Format::A8R8G8B8, true);
    ASSERT_EQ(dds.levels.size(), 2u);
    // The average of the two pixels is 30, 40, 50, 60 in RGBA order, and A8R8G8B8 stores it as B,
    // G, R, A.
    EXPECT_EQ(dds.levels[1], (std::vector<std::uint8_t>{50, 40, 30, 60}));
}

// An 8 x 8 JPEG of one colour.
std::vector<std::uint8_t> Jpeg()
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer makes the library allocate the output itself. The caller owns it and must
    // release it with free, once the bytes have been copied.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Full quality keeps the rounding small enough for the tolerance of 3 used on the decoded
    // colours.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::uint8_t row[8 * 3];
    for (int i = 0; i < 8; ++i) {
        row[i * 3] = 200;
        row[i * 3 + 1] = 100;
        row[i * 3 + 2] = 50;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const std::vector<std::uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

TEST(ImageReader, JpegDecodesToOpaqueRgba)
{
    const std::vector<std::uint8_t> file = Jpeg();
    RgbaImage image;
    ASSERT_TRUE(ReadImage(file, image, nullptr));
    ASSERT_EQ(image.width, 8);
    EXPECT_NEAR(image.pixels[0], 200, 3);
    EXPECT_NEAR(image.pixels[1], 100, 3);
    EXPECT_NEAR(image.pixels[2], 50, 3);
    EXPECT_EQ(image.pixels[3], 255);

    // The first cut loses half of the file. The second loses the two-byte end marker and the two
    // bytes before it, so a nearly complete file must be refused too.
    for (const std::size_t keep : {file.size() / 2, file.size() - 4}) {
        const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_FALSE(ReadImage(cut, image, nullptr)) << keep << " of " << file.size();
    }
}

// Damage found only after the last row (a second frame header before the end marker) is refused,
// leaves no image behind and frees what the decoding held.
TEST(ImageReader, JpegDamagedAfterItsRowsIsRefused)
{
    std::vector<std::uint8_t> file = Jpeg();
    std::size_t frame = 2;
    while (frame + 1 < file.size() && !(file[frame] == 0xFF && file[frame + 1] == 0xC0))
        ++frame;
    ASSERT_LT(frame + 3, file.size());
    // The two bytes after the marker give the big-endian segment length, which counts itself but
    // not the marker. With three components it is 17, so 19 bytes are copied.
    const std::size_t length = 2 + (file[frame + 2] << 8 | file[frame + 3]);
    // A separate copy is needed because a vector may not insert a range of its own elements.
    const std::vector<std::uint8_t> header(file.begin() + static_cast<std::ptrdiff_t>(frame),
                                           file.begin() + static_cast<std::ptrdiff_t>(frame + length));
    file.insert(file.end() - 2, header.begin(), header.end());

    RgbaImage image;
    std::string error;
    EXPECT_FALSE(ReadImage(file, image, &error));
    EXPECT_EQ(error, "JPEG data damaged");
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
}

} // namespace
} // namespace hxTools
