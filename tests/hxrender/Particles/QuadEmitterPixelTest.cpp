/*
 * Draws a single quad particle through the whole path from emitter to framebuffer and checks the
 * colours that come back. The fixture opens the device, the test creates and updates the emitter,
 * renders it between BeginFrame and EndFrame, and only then reads the pixels. Red at the centre
 * shows the quad was drawn; black near a corner and 40 pixels to the right bounds its extent.
 */
#include "ParticleRenderFixture.h"
#include "PixelTest.h"

#include "hxrender/Particles/QuadParticleEmitter.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "platform/gpu/Device.h"

namespace hxTest {
namespace {

namespace Q = PtlFormat::Quad;

// A quad emitter drawn with the built-in effect on a headless OpenGL device.
class QuadEmitterPixelTest : public ParticleRenderFixture {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override { OpenHeadless(kWidth, kHeight); }
    void TearDown() override
    {
        // The emitter was created on the fixture's device, so it and the shared scratch buffer go
        // before the fixture's own teardown.
        mEmitter.Shutdown();
        FreeParticleScratchBuffer();
        ParticleRenderFixture::TearDown();
    }

    Rgba Pixel(const std::vector<std::uint8_t>& frame, int x, int y) const
    {
        // Four bytes per pixel in packed rows: (160, 90) starts at byte (90 x 320 + 160) x 4 =
        // 115840. x and y must lie inside the frame.
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
    }

    QuadParticleEmitter mEmitter;
};

TEST_F(QuadEmitterPixelTest, OneRedParticleInTheMiddle)
{
    // 30 x 30 at 1/720 per unit of height: a quad 1.25 units across, 10 units in front of the camera.
    ASSERT_EQ(mEmitter.Create(1, mDevice.get(), 1, "spark.tex", nullptr), 1u);
    mEmitter.SetParticleSize(30.0f, 30.0f);
    mEmitter.SetColour(Colour(255, 0, 0, 255), false);
    mEmitter.SetColour(Colour(255, 0, 0, 255), true);
    // At speed 0 the particle stays in the middle, where the red sample is taken.
    mEmitter.SetRange(ParticleEmitter::eRange_Speed, 0.0f, 0.0f);
    mEmitter.SetEmissionMode(1);
    mEmitter.Update(0.01f, true);
    ASSERT_EQ(mEmitter.GetParticleCount(), 1u);

    ASSERT_EQ(mDevice->BeginFrame(1), 1);
    mRenderer->Begin();
    mEmitter.Render(mViewport, mRenderer.get());
    mRenderer->End();
    mDevice->EndFrame();
    hxGpu::Device& gpu = mDevice->GetGpu();
    gpu.SetRenderTarget(0, 0);
    const std::vector<std::uint8_t> frame = gpu.ReadPixels(0, 0, kWidth, kHeight);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    EXPECT_TRUE(Near(Pixel(frame, kWidth / 2, kHeight / 2), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(Near(Pixel(frame, 4, 4), {0, 0, 0, 255}, 8));
    EXPECT_TRUE(Near(Pixel(frame, kWidth / 2 + 40, kHeight / 2), {0, 0, 0, 255}, 8));
}

} // namespace
} // namespace hxTest
