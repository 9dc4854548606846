/*
 * Opens a headless GL device for a pixel test, checks its error count at the end, and compares
 * frames with expected colours or stored pictures. SetUp creates the device that Pixel and
 * TearDown read from. Pictures pass through libpng as tightly packed RGBA8: a comparison loads its
 * reference with ReadPng, and failed comparisons and failed tests leave their frame on disk
 * through WritePng.
 */
#include "PixelTest.h"

#include "platform/gpu/Backends.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace hxTest {

bool WritePng(const std::string& path, const std::uint8_t* pixels, int width, int height)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp with a nonzero value, which makes ok
    // false and leads to the shared cleanup below. The file, png and info pointers are set before
    // it and not changed by the writing code, so they still hold after a jump.
    bool ok = info != nullptr && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            // Rows have no padding: at width 64, row 2 starts at byte 512. Widening before the
            // multiplication keeps large images from overflowing int.
            png_write_row(png, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

bool ReadPng(const std::string& path, std::vector<std::uint8_t>& pixels, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    // The format must be set before the size is computed, since PNG_IMAGE_SIZE depends on it; it
    // also makes libpng convert other colour types to four channels.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

void MissingGlContext()
{
    if (std::getenv("CI") != nullptr) {
        FAIL() << "no headless OpenGL 4.5 context, and CI is set";
    }
    GTEST_SKIP() << "no headless OpenGL 4.5 context on this machine";
}

void PixelTest::SetUp()
{
    mDevice = hxGpu::CreateHeadlessGlDevice(kSize, kSize);
    if (!mDevice) {
        // The failure or skip returns from MissingGlContext alone, so anything added after this
        // call would still run with a null device. TearDown runs too, hence its null checks.
        MissingGlContext();
    }
}

void PixelTest::TearDown()
{
    if (mDevice) {
        // Checked before HasFailure is asked, so an unexpected GL error also gets its frame
        // written.
        EXPECT_EQ(mDevice->ErrorCount(), mExpectedErrors) << "the driver reported GL errors (logged above)";
    }
    if (mDevice && HasFailure()) {
        mDevice->SetRenderTarget(0, 0);
        const int width = mDevice->BackBufferWidth();
        const int height = mDevice->BackBufferHeight();
        const auto pixels = mDevice->ReadPixels(0, 0, width, height);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".png";
        for (char& c : name) {
            // Parameterised tests have slashes in their names, which would be taken as
            // directories: "Suite/0" becomes "Suite_0".
            c = c == '/' ? '_' : c;
        }
        if (!pixels.empty() && WritePng(name, pixels.data(), width, height)) {
            std::printf("frame written to %s\n", name.c_str());
        }
    }
    mDevice.reset();
}

Rgba PixelTest::Pixel(int x, int y)
{
    const auto p = mDevice->ReadPixels(x, y, 1, 1);
    if (p.size() != 4) {
        return {-1, -1, -1, -1};
    }
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult MatchesReference(const std::vector<std::uint8_t>& actual, int width, int height,
                                            const std::string& referencePath, const std::string& name)
{
    constexpr int kTolerance = 8;
    // Integer division: a 64 by 64 frame allows 4096 / 500 = 8 stray pixels, and a frame under 500
    // pixels allows none.
    const int strayAllowed = width * height / 500;
    std::vector<std::uint8_t> expected;
    int expectedWidth = 0;
    int expectedHeight = 0;
    const bool read = ReadPng(referencePath, expected, expectedWidth, expectedHeight);
    // Both buffers must have the expected size before the loop indexes them together; a missing or
    // wrongly sized picture skips the loop and fails with 0 stray pixels.
    const bool sameSize = read && expectedWidth == width && expectedHeight == height &&
                          actual.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    int stray = 0;
    for (std::size_t p = 0; sameSize && p < actual.size(); p += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(actual[p + c] - expected[p + c]) > kTolerance) {
                ++stray;
                // A pixel counts once, however many of its channels are off.
                break;
            }
        }
    }
    if (sameSize && stray <= strayAllowed) {
        return ::testing::AssertionSuccess();
    }
    if (actual.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        WritePng(name + ".actual.png", actual.data(), width, height);
    }
    return ::testing::AssertionFailure() << referencePath << (read ? "" : " is missing")
                                         << (sameSize || !read ? "" : " has another size") << "; " << stray
                                         << " pixels differ; the frame is in " << name << ".actual.png";
}

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance)
{
    for (std::size_t i = 0; i < 4; ++i) {
        // A difference equal to the tolerance passes: with 2, 100 matches 102 but not 103.
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << ", " << actual[3] << "), expected (" << expected[0] << ", "
                                                 << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace hxTest
