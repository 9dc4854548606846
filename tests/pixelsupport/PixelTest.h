#pragma once

#include "platform/gpu/Device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hxTest {

using Rgba = std::array<int, 4>;

// Writes RGBA8 pixels (rows top first) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const std::uint8_t* pixels, int width, int height);
// Reads a PNG as RGBA8 pixels, rows top first; false when the file is missing or not a PNG.
bool ReadPng(const std::string& path, std::vector<std::uint8_t>& pixels, int& width, int& height);

// A headless OpenGL device for pixel tests. Skips the test when the machine has no such context (fails it
// when the environment variable CI is set); a GL error fails the test; a failing test leaves its back
// buffer beside the test program as <suite>.<test>.png.
class PixelTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Colour of one pixel of the bound target, rows from the top.
    Rgba Pixel(int x, int y);

    std::unique_ptr<hxGpu::Device> mDevice;
    int mExpectedErrors = 0; // GL errors a test provokes on purpose
};

// For a test that found no headless OpenGL 4.5 context: skips it, or fails it where the environment
// variable CI is set (CI machines are set up to draw, so there a missing context is a fault). Call from
// SetUp, which then returns: the test body does not run either way.
void MissingGlContext();

// Compares an RGBA8 frame (rows top first) with the picture at referencePath: it matches when at most one
// pixel in 500 has a channel more than 8 away, which leaves room for rasterisation differences between
// drivers. A differing or missing picture is written beside the test program as <name>.actual.png.
::testing::AssertionResult MatchesReference(const std::vector<std::uint8_t>& actual, int width, int height,
                                            const std::string& referencePath, const std::string& name);

// Per-channel closeness for filtered and blended results.
::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2);

} // namespace hxTest
