/*
 * Draws one frame through PCDisplayDevice at several back buffer sizes and reads single pixels
 * back, to show that the 16:9 picture fills the width and is centred in height. Each ScaleCase
 * gives a size and the colours expected down the middle column, so bands, strip and background are
 * told apart by row. The test needs a real headless context and skips without one. A failed case
 * leaves its whole picture behind as a PNG before the device is let go.
 */
#include "PixelTest.h"
#include "RecordingApp.h"

#include "hxcore/maths/StandardVertex.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxdisplay/Shader/PC/PCShaderProgram.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/null/NullDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace hxTest {
namespace {

const char kVertex[] = R"(
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_COLOUR0) in vec4 aColour;
out vec4 vColour;
void main() { gl_Position = aPosition; vColour = aColour; }
)";
const char kPixel[] = R"(
in vec4 vColour;
void main() { hxFragColour = vColour; }
)";

// The row counts from the top of the back buffer, in pixels.
struct Sample {
    int row;
    Rgba colour;
};
struct ScaleCase {
    int width;
    int height;
    std::vector<Sample> samples; // down the middle column
};

constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};
constexpr Rgba kBand = {0, 0, 0, 255};

class ScalingTest : public ::testing::TestWithParam<ScaleCase> {
protected:
    void TearDown() override
    {
        // The picture must be read while the device still exists, so the reset comes last. A
        // skipped run has no failure and writes nothing.
        if (mDevice && HasFailure()) {
            hxGpu::Device& gpu = mDevice->GetGpu();
            gpu.SetRenderTarget(0, 0);
            const auto pixels = gpu.ReadPixels(0, 0, gpu.BackBufferWidth(), gpu.BackBufferHeight());
            const std::string name =
                "Scaling." + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + ".png";
            WritePng(name, pixels.data(), gpu.BackBufferWidth(), gpu.BackBufferHeight());
        }
        mDevice.reset();
    }

    RecordingApp mApp;
    std::unique_ptr<PCDisplayDevice> mDevice;
};

// The frame: blue, with a green strip along the top tenth of the 1280 x 720 target.
TEST_P(ScalingTest, TargetFillsTheWidthAndKeepsSixteenByNine)
{
    const ScaleCase& c = GetParam();
    mDevice = std::make_unique<PCDisplayDevice>(GpuBackend::Headless);
    DisplayConfig config;
    config.SetDefaults();
    config.SetWidth(static_cast<std::uint32_t>(c.width));
    config.SetHeight(static_cast<std::uint32_t>(c.height));
    config.SetClearColour(Colour(0, 0, 255, 255));
    mDevice->Initialise(nullptr, &config);
    // A NullDevice here means no real context was made, and there would be no drawn pixels to
    // compare.
    if (dynamic_cast<hxGpu::NullDevice*>(&mDevice->GetGpu()) != nullptr) {
        GTEST_SKIP() << "no headless OpenGL 4.5 context on this machine";
    }
    PCShaderProgram vertex;
    PCShaderProgram pixel;
    // The length leaves out the terminating zero of the array.
    vertex.LoadFromMemory(mDevice.get(), kVertex, sizeof(kVertex) - 1, eShaderProgram_Vertex);
    pixel.LoadFromMemory(mDevice.get(), kPixel, sizeof(kPixel) - 1, eShaderProgram_Pixel);
    // The shader passes positions straight through. Clip space is 2 units high, so 0.9 to 1 covers
    // a twentieth of the target, 36 of 720 rows. The corners zigzag from lower left to upper
    // right, as a triangle strip needs.
    const StandardVertex strip[4] = {{{-1, 0.9f, 0, 1}, {}, {0, 1, 0, 1}, {}},
                                     {{-1, 1, 0, 1}, {}, {0, 1, 0, 1}, {}},
                                     {{1, 0.9f, 0, 1}, {}, {0, 1, 0, 1}, {}},
                                     {{1, 1, 0, 1}, {}, {0, 1, 0, 1}, {}}};
    VertexBuffer* quad =
        mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(), 4, VertexBuffer::eUsageFlag_Dynamic, strip);

    ASSERT_EQ(mDevice->BeginFrame(1), 1);
    mDevice->SetShaderProgram(&vertex);
    mDevice->SetShaderProgram(&pixel);
    // With culling off, the winding of the strip does not matter.
    mDevice->SetRenderState(eRenderState_CullEnable, 0);
    mDevice->DrawPrimitives(quad, ePrimitive_TriangleStrip, 0, 4, nullptr);
    mDevice->EndFrame();

    hxGpu::Device& gpu = mDevice->GetGpu();
    ASSERT_EQ(gpu.BackBufferWidth(), c.width);
    for (const Sample& s : c.samples) {
        const auto p = gpu.ReadPixels(c.width / 2, s.row, 1, 1);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_TRUE(Near({p[0], p[1], p[2], p[3]}, s.colour, 8)) << "row " << s.row;
    }
    mDevice->DestroyVertexBuffer(quad);
}

// The picture is width * 9 / 16 high. At 640 x 480 that is 360 rows, which leaves bands of 60, and
// the strip takes rows 60 to 77, hence green at 64. At 2560 x 1080 it is 1440 rows with 180 lost
// at the top; the strip is only 72 high, so row 2 is already blue.
INSTANTIATE_TEST_SUITE_P(
    BackBuffers, ScalingTest,
    ::testing::Values(ScaleCase{1920, 1080, {{2, kGreen}, {40, kGreen}, {540, kBlue}, {1077, kBlue}}},
                      ScaleCase{1280, 720, {{2, kGreen}, {360, kBlue}}},
                      // 0.703125 of the height: bands of 152 rows above and below.
                      ScaleCase{1280, 1024, {{10, kBand}, {150, kBand}, {170, kGreen}, {512, kBlue}, {1015, kBand}}},
                      // 1.3333 of the height: the top and bottom eighths fall outside.
                      ScaleCase{2560, 1080, {{2, kBlue}, {540, kBlue}, {1077, kBlue}}},
                      ScaleCase{640, 480, {{20, kBand}, {64, kGreen}, {240, kBlue}}}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) {
        // Becomes part of the test name, which must be unique, so a size can appear only once in
        // the list.
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace
} // namespace hxTest
