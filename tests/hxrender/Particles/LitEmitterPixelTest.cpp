#include "ParticleRenderFixture.h"

#include "hxrender/Particles/LitParticleEmitter.h"
#include "hxrender/RenderModule/RenderModule.h"

#include <cmath>

namespace hxTest {
namespace {

// One normal-mapped particle at the origin on a headless OpenGL device, lit by a point light.
class LitEmitterPixelTest : public ParticleRenderFixture {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 90;

    void SetUp() override
    {
        if (!OpenHeadless(kWidth, kHeight))
            return;
        // The map is white, so its normal leans right, up and out of the face alike.
        ASSERT_EQ(mEmitter.Create(1, mDevice.get(), 1, 0, "spark.tex", nullptr, 1, "bumps.tex"), 1u);
        mEmitter.SetParticleSize(60.0f, 60.0f);
        mEmitter.SetColourKey(0, Colour(255, 255, 255, 255));
        mEmitter.SetRange(ParticleEmitter::eRange_Speed, 0.0f, 0.0f);
        mEmitter.SetBumpPower(1.0f);
        mEmitter.SetSpecularPower(8.0f);
        mEmitter.SetLightColour(Colour(200, 160, 120, 255));
        mEmitter.SetAmbientColour(Colour(30, 30, 30, 255));
        mEmitter.SetEmissionMode(1);
        mEmitter.Update(0.01f, true);
    }
    void TearDown() override
    {
        mEmitter.Shutdown();
        FreeParticleScratchBuffer();
        ParticleRenderFixture::TearDown();
    }

    // The frame with the camera and the light turned by angle about the y axis through the particle,
    // which turns the particle's quad with them.
    std::vector<std::uint8_t> Frame(float angle)
    {
        const auto turn = [angle](const Vector3& v) {
            const float c = std::cos(angle), s = std::sin(angle);
            return Vector3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
        };
        mCamera.LookAt(turn(Vector3(0, 0, 10)), Vector3(0, 0, 0), Vector3(0, 1, 0));
        mEmitter.SetLightPosition(turn(Vector3(-3, 2, 4)));
        EXPECT_EQ(mDevice->BeginFrame(1), 1);
        mRenderer->Begin();
        mEmitter.Render(mViewport, mRenderer.get());
        mRenderer->End();
        mDevice->EndFrame();
        hxGpu::Device& gpu = mDevice->GetGpu();
        gpu.SetRenderTarget(0, 0);
        EXPECT_EQ(gpu.ErrorCount(), 0);
        return gpu.ReadPixels(0, 0, kWidth, kHeight);
    }

    UnboundedEmitter mEmitter;
};

TEST_F(LitEmitterPixelTest, LightingTurnsWithTheQuad)
{
    ASSERT_EQ(mEmitter.GetParticleCount(), 1u);
    const std::vector<std::uint8_t> facing = Frame(0.0f);
    const std::vector<std::uint8_t> turned = Frame(1.5707964f);
    EXPECT_TRUE(MatchesReference(turned, kWidth, kHeight, HX_RENDER_REFERENCE_DIR "/lit_particle_turned.png",
                                 "lit_particle_turned"));
    // Turning the camera, the light and the quad together changes nothing that lighting sees.
    EXPECT_TRUE(MatchesReference(facing, kWidth, kHeight, HX_RENDER_REFERENCE_DIR "/lit_particle_turned.png",
                                 "lit_particle_facing"));
}

} // namespace
} // namespace hxTest
