/*
 * Checks the sphere mesh that stands for a light and how a viewport queues and draws it. The first
 * two tests look at LightVolume's vertices alone. The fixture then sets up a renderer, a viewport
 * and a buffer with one quad, and Frame runs a single frame and returns the vertex count of each
 * draw. A fragment is drawn only when its pass mask shares a bit with the mask of the effect's
 * pass.
 */
#include "EffectFilesFixture.h"

#include "hxcore/debug/DebugPrim.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/LightVolume.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

namespace hxTest {
namespace {

using Op = hxGpu::NullDevice::Op;

TEST(LightVolume, SphereIsClosedAndWoundOutward)
{
    const Vector3* v = LightVolume::GetSphere();
    EXPECT_FLOAT_EQ(v[0].y, 1.0f); // the first face touches the top pole
    for (std::uint32_t i = 0; i < LightVolume::kVertexCount; i += 3) {
        for (std::uint32_t k = 0; k < 3; ++k)
            EXPECT_NEAR(Length(v[i + k]), 1.0f, 1e-5f) << i + k;
        // The sum of the corners points from the centre out through the face, so a positive
        // product means that the face normal points outward too.
        EXPECT_GT(Dot(Cross(v[i + 1] - v[i], v[i + 2] - v[i]), v[i] + v[i + 1] + v[i + 2]), 0.0f) << i / 3;
    }
}

TEST(LightVolume, VerticesCarryTheLight)
{
    LightState light;
    light.SetPosition(Vector3(1, 2, 3));
    light.SetRange(10.0f);
    light.SetColour(Colour(255, 0, 51, 255));
    light.SetIntensity(0.5f);
    StandardVertex out[LightVolume::kVertexCount];
    LightVolume::Write(out, light);
    // Vertex 7 stands for the rest: its point on the unit sphere is scaled by the range and moved
    // to the light.
    const Vector3 p = Vector3(1, 2, 3) + LightVolume::GetSphere()[7] * 10.0f;
    const StandardVertex& v = out[7];
    // Vertex fields are reused for light data: the normal holds range and colour, the colour holds
    // the light's position, and the first texture coordinate holds the intensity.
    EXPECT_EQ(std::vector<float>(v.position, v.position + 4), (std::vector<float>{p.x, p.y, p.z, 1.0f}));
    const std::vector<float> rangeAndColour{10.0f, 1.0f, 0.0f, 51 * Colour::kByteToFloat};
    EXPECT_EQ(std::vector<float>(v.normal, v.normal + 4), rangeAndColour);
    EXPECT_EQ(std::vector<float>(v.colour, v.colour + 4), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_FLOAT_EQ(v.texCoord[0], 0.5f);
}

class LightVolumeTest : public EffectFilesFixture {
protected:
    void SetUp() override
    {
        EffectFilesFixture::SetUp();
        WriteEffect("lightvolume.kfx", 4, LightVolume::kPassMask);
        mRenderer = std::make_unique<Renderer>(mDevice.get());
        mViewport = mRenderer->CreateViewport(1, 4, 8);
        StandardVertex quad[6];
        DebugPrim::Quad(quad, Vector3(0, 0, 0), Vector3(0, 0, 0), 1, 1, Colour());
        mBuffer = mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(), 6, 1, quad);
    }
    // The renderer goes first, then the buffer, while the device that made it still exists.
    // mViewport came from the renderer and is not used after this.
    void TearDown() override
    {
        mRenderer.reset();
        mDevice->DestroyVertexBuffer(mBuffer);
        EffectFilesFixture::TearDown();
    }

    void SetLight(std::uint32_t index, std::int32_t type, std::uint32_t enabled)
    {
        LightState light;
        light.SetType(type);
        light.SetEnabled(enabled);
        mViewport->SetLightState(index, light);
    }

    // The vertex counts drawn in one frame with the fragment queued.
    std::vector<std::int64_t> Frame(hxRender::Fragment* fragment)
    {
        mRenderer->Begin();
        if (fragment)
            mRenderer->DrawFragment(mViewport, fragment, Matrix44::Identity());
        // Only the calls made by End are to be counted, so whatever was recorded before is dropped
        // here.
        mGpu->ClearCalls();
        mRenderer->End();
        std::vector<std::int64_t> counts;
        for (const auto& call : mGpu->Calls())
            if (call.op == Op::Draw)
                counts.push_back(call.d);
        return counts;
    }

    std::unique_ptr<Renderer> mRenderer;
    Viewport* mViewport = nullptr;
    VertexBuffer* mBuffer = nullptr;
};

TEST_F(LightVolumeTest, EnabledNonAmbientLightsAreDrawnByMaskedPasses)
{
    const hxRender::Fragment& volumes = mViewport->GetLightVolumes();
    EXPECT_EQ(volumes.GetVertexBuffer()->GetMaxVertices(), 4 * 720);
    EXPECT_EQ(volumes.GetPassMask(), 0x10000000u);
    ASSERT_NE(volumes.GetMaterial()->mEffect, nullptr);

    // A fragment of pass mask 1 with the same effect: its pass lacks bit 0, so it is never drawn.
    Material material;
    // Both materials now share one effect object, so changing its pass mask further down affects
    // the quad and the volumes alike.
    material.mEffect = volumes.GetMaterial()->mEffect;
    hxRender::Fragment plain;
    plain.SetVertexBuffer(mBuffer);
    plain.SetPrimitiveType(1);
    plain.SetRange(0, 6);
    plain.SetMaterial(&material);

    EXPECT_TRUE(Frame(&plain).empty()); // no lights: nothing queued
    // The quad is queued even though 1 and 0x10000000 have no bit in common and it is not drawn.
    EXPECT_EQ(mViewport->GetFragmentCount(), 1u);
    SetLight(0, 2, 1);
    SetLight(1, 3, 1); // ambient: no volume
    SetLight(2, 1, 1);
    SetLight(3, 2, 0); // disabled
    // Lights 0 and 2 count, with 240 vertices each, and go out in a single draw.
    EXPECT_EQ(Frame(&plain), (std::vector<std::int64_t>{480}));
    EXPECT_EQ(mViewport->GetFragmentCount(), 2u);
    SetLight(3, 0, 1);
    EXPECT_EQ(Frame(nullptr), (std::vector<std::int64_t>{720}));

    // A pass whose mask lacks bit 28 leaves the volumes out.
    material.mEffect->GetPass(0)->mPassMask = 1;
    EXPECT_EQ(Frame(&plain), (std::vector<std::int64_t>{6}));
}

} // namespace
} // namespace hxTest
