/*
 * Checks the quad emitter from its binary record to the vertices it writes, without reading
 * pixels. The constructor fills a record with plain values, a test overwrites the few fields it is
 * about, and LoadAndBurst turns the record into four live particles. Tests then edit particles
 * directly, step time with Update, or call Render between the renderer's Begin and End and inspect
 * the scratch buffer. Record edits must come before Load.
 */
#include "ParticleRenderFixture.h"

#include "hxcore/Random.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Particles/QuadParticleEmitter.h"
#include "hxrender/RenderModule/RenderModule.h"

#include <cmath>

namespace hxTest {
namespace {

namespace Q = PtlFormat::Quad;
namespace S = PtlFormat::Shape;

// Nine floats, 36 bytes, laid over the scratch buffer; the order must match what the emitter
// writes. Six of them make one particle's 216 bytes.
struct Vertex {
    float x, y, z, r, g, b, a, u, v;
};

// A quad record: one burst of capacity particles at rest at the origin, living 1 s, size 1.
class QuadEmitterTest : public ParticleRenderFixture {
protected:
    QuadEmitterTest() : mBody(Q::kSize, 0)
    {
        Put(mBody, Q::kCapacity, 4u);
        Put(mBody, Q::kEmissionMode, 1u);
        Put(mBody, Q::kShapeKind, 0u);
        PutName(mBody, Q::kTextureName, "spark.tex");
        // The UV rectangle becomes (0, 0, 1, 1), the whole texture, while the colours, tint and
        // force strengths become 1 in all four components.
        for (std::uint32_t i = 0; i < 4; ++i) {
            Put(mBody, Q::kUVRect + 4 * i, i < 2 ? 0.0f : 1.0f);
            Put(mBody, Q::kColourBirth + 4 * i, 1.0f);
            Put(mBody, Q::kColourDeath + 4 * i, 1.0f);
            Put(mBody, Q::kTint + 4 * i, 1.0f);
            Put(mBody, Q::kForceBirth + 4 * i, 1.0f);
            Put(mBody, Q::kForceDeath + 4 * i, 1.0f);
        }
        Put(mBody, Q::kSizeScaleBirth, 1.0f);
        // Shrinking from 1 to 0.6 over life gives distinct values to check: 0.8 at half life and
        // 0.64 at 0.9.
        Put(mBody, Q::kSizeScaleDeath, 0.6f);
        Put(mBody, Q::kEmissionTime, 10.0f);
        Put(mBody, Q::kWidth, 10.0f);
        Put(mBody, Q::kHeight, 10.0f);
        Put(mBody, Q::kSizeMultiplier, 1.0f);
        // Both ends of the lifetime range are 1 s, so age in seconds equals the fraction of life.
        Put(mBody, Q::kLifetime, 1.0f);
        Put(mBody, Q::kLifetime + 4, 1.0f);
        Put(mBody, Q::kParticleScale, 1.0f);
        Put(mBody, Q::kParticleScale + 4, 1.0f);
        Put(mBody, Q::kSnapshot, -1);
        Put(mBody, Q::kAlphaBlend, 1u);
        Put(mBody, Q::kShapeBlock + S::kPointAxis + 4, 1.0f);
        // A fixed seed makes the random draws repeat from run to run.
        Random::Seed(7);
    }
    void TearDown() override
    {
        mEmitter.Shutdown();
        FreeParticleScratchBuffer();
        ParticleRenderFixture::TearDown();
    }

    // A burst needs the spawn timer below 0, so the first update takes a moment.
    void LoadAndBurst()
    {
        // Load reads mBody here, so a field changed afterwards needs another Load, as the reload
        // test does.
        mEmitter.Load(nullptr, mDevice.get(), mBody.data());
        mEmitter.Start();
        mEmitter.Update(kMoment, true);
    }
    // Against a life of 1 s this shifts an interpolated value by about 1e-6 at most, below the
    // 1e-5 tolerances.
    static constexpr float kMoment = 1e-6f;
    // Meaningful only once a Render has filled the buffer; tests call it again after a further
    // draw rather than keep the old pointer.
    const Vertex* Vertices() const { return static_cast<const Vertex*>(GetParticleScratchBuffer().data); }

    std::vector<std::uint8_t> mBody;
    QuadParticleEmitter mEmitter;
};

TEST_F(QuadEmitterTest, LinearAttributesOverLife)
{
    Put(mBody, Q::kRotationSpeedBirth, 1.0f);
    Put(mBody, Q::kRotationSpeedDeath, 1.0f);
    Put(mBody, Q::kRandomRotation, 0u);
    Put(mBody, Q::kColourDeath, 0.0f); // red fades out
    LoadAndBurst();
    ASSERT_EQ(mEmitter.GetParticleCount(), 4u);
    // This reference is used across several updates, which works because the total age stays near
    // 0.9 s and the particle keeps its slot.
    const QuadParticle& p = mEmitter.GetParticles()[0];
    EXPECT_NEAR(p.sizeScale, 1.0f, 1e-5f);
    mEmitter.Update(0.5f, true);
    EXPECT_NEAR(p.sizeScale, 0.8f, 1e-5f);
    EXPECT_NEAR(p.rotation, 0.5f, 1e-5f);
    EXPECT_NEAR(p.colour.x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(p.colour.y, 1.0f);
    // A sign of 1 turns the particle backwards: it stands at 0.5 after the first half second, and
    // 0.4 s more at speed 1 brings it to 0.1.
    mEmitter.GetParticles()[1].rotationSign = 1;
    mEmitter.Update(0.4f, true);
    EXPECT_NEAR(p.sizeScale, 0.64f, 1e-5f);
    EXPECT_NEAR(p.rotation, 0.9f, 1e-5f);
    EXPECT_NEAR(mEmitter.GetParticles()[1].rotation, 0.1f, 1e-5f);
    // Forces of strength 1 and no direction do nothing.
    EXPECT_FLOAT_EQ(p.position.x, 0.0f);
    EXPECT_FLOAT_EQ(p.position.y, 0.0f);
}

TEST_F(QuadEmitterTest, ForcesAccelerationAndThePlaneBound)
{
    Put(mBody, Q::kShapeKind, 1u);
    Put(mBody, Q::kShapeBlock + S::kRectPlaneDistance, 2.0f);
    Put(mBody, Q::kForceY, 10.0f);
    LoadAndBurst();
    QuadParticle& p = mEmitter.GetParticles()[0];
    // Placed beyond the plane distance of 2, so the bound must act whatever the small step adds.
    p.position = Vector3(0.0f, 5.0f, 0.0f);
    p.velocity = Vector3(0.0f, 0.0f, 0.0f);
    mEmitter.Update(0.1f, true);
    EXPECT_FLOAT_EQ(p.velocity.y, 1.0f); // force x dt
    EXPECT_FLOAT_EQ(p.position.y, 2.0f); // pulled back to the plane
    QuadParticle& behind = mEmitter.GetParticles()[1];
    behind.position = Vector3(0.0f, -5.0f, 0.0f);
    // The previous update already accelerated this particle, so its velocity is cleared to start
    // the sum from rest.
    behind.velocity = Vector3(0.0f, 0.0f, 0.0f);
    mEmitter.Update(0.1f, true);
    // Velocity is stepped before position: 10 x 0.1 = 1, then -5 + 1 x 0.1 = -4.9. The other order
    // would leave it at -5. Being behind the plane, it is not pulled to 2.
    EXPECT_NEAR(behind.position.y, -4.9f, 1e-5f);
}

TEST_F(QuadEmitterTest, BillboardsFaceTheCameraAtTheirDrawnSize)
{
    LoadAndBurst();
    mRenderer->Begin();
    mEmitter.Render(mViewport, mRenderer.get());
    ASSERT_EQ(mViewport->GetFragmentCount(), 1u);
    const hxRender::Fragment* f = mEmitter.GetRenderResources().GetFragment();
    // Four particles at six vertices each, all in the one fragment.
    EXPECT_EQ(f->GetCount(), 24u);
    const Vertex* v = Vertices();
    // 10 x 10/720 wide and high, in the camera's x-y plane.
    EXPECT_NEAR(v[1].x - v[0].x, 0.1388889f, 1e-5f);
    // Vertices 0 and 1 are opposite corners, so one pair gives both the width and the height.
    EXPECT_NEAR(v[1].y - v[0].y, 0.1388889f, 1e-5f);
    EXPECT_NEAR(v[1].z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f); // bottom row: 1 - V1
    EXPECT_FLOAT_EQ(v[1].v, 1.0f);
    mRenderer->End();

    // No Update runs before the next draw, so the scale has to take effect in Render: 2 x
    // 0.1388889 = 0.2777778.
    mEmitter.SetEmissionScale(2.0f);
    mRenderer->Begin();
    mEmitter.Render(mViewport, mRenderer.get());
    EXPECT_NEAR(Vertices()[1].x - Vertices()[0].x, 0.2777778f, 1e-5f);
    mRenderer->End();
}

TEST_F(QuadEmitterTest, SortingDrawsTheFarthestFirst)
{
    Put(mBody, Q::kSort, 1u);
    LoadAndBurst();
    // From the camera at z = 10 the distances are 11, 5, 30 and 8, so the drawing order is slots
    // 2, 0, 3, 1.
    const float depths[4] = {-1.0f, 5.0f, -20.0f, 2.0f};
    for (std::uint32_t i = 0; i < 4; ++i)
        mEmitter.GetParticles()[i].position = Vector3(0.0f, 0.0f, depths[i]);
    mRenderer->Begin();
    mEmitter.Render(mViewport, mRenderer.get());
    mRenderer->End();
    const float expected[4] = {-20.0f, -1.0f, 2.0f, 5.0f}; // camera at z = 10
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Sorting reorders the particle array itself, so references to slots taken before Render
        // may show another particle afterwards.
        EXPECT_FLOAT_EQ(mEmitter.GetParticles()[i].position.z, expected[i]);
        // The stride of 6 picks the first vertex of each particle; billboards lie in the x-y plane
        // here, so its z is the particle's own.
        EXPECT_FLOAT_EQ(Vertices()[6 * i].z, expected[i]);
    }
}

TEST_F(QuadEmitterTest, NothingDrawnWithoutParticlesOrCamera)
{
    // Loaded but not started, the emitter has no live particles to submit.
    mEmitter.Load(nullptr, mDevice.get(), mBody.data());
    mRenderer->Begin();
    mEmitter.Render(mViewport, mRenderer.get());
    EXPECT_EQ(mViewport->GetFragmentCount(), 0u);
    mEmitter.Start();
    mEmitter.Update(kMoment, true);
    // Now particles exist but the viewport has no camera to face, and Render must still return
    // without adding a fragment.
    mViewport->SetCamera(nullptr);
    mEmitter.Render(mViewport, mRenderer.get());
    EXPECT_EQ(mViewport->GetFragmentCount(), 0u);
    mRenderer->End();
}

TEST_F(QuadEmitterTest, ReloadAndCapacityChangesKeepOneSetOfResources)
{
    mEmitter.Load(nullptr, mDevice.get(), mBody.data());
    Put(mBody, Q::kCapacity, 2u);
    // A second Load without a Shutdown between must replace the buffer: 2 particles x 6 = 12
    // vertices, then 18 after SetCapacity(3).
    mEmitter.Load(nullptr, mDevice.get(), mBody.data());
    EXPECT_EQ(mEmitter.GetMaxParticles(), 2u);
    EXPECT_EQ(mEmitter.GetRenderResources().GetFragment()->GetVertexBuffer()->GetMaxVertices(), 12);
    mEmitter.SetCapacity(3);
    EXPECT_EQ(mEmitter.GetRenderResources().GetFragment()->GetVertexBuffer()->GetMaxVertices(), 18);
    mEmitter.Shutdown();
    // Repeated calls must be harmless, as TearDown shuts the emitter down once more. The render
    // module has to be gone even though Load ran twice.
    mEmitter.Shutdown();
    EXPECT_EQ(RenderModule::Get(), nullptr);
}

TEST_F(QuadEmitterTest, CreateGivesTheDocumentedDefaults)
{
    // A return of 0 does not mean an empty emitter: the id and the defaults checked below are set
    // all the same.
    EXPECT_EQ(mEmitter.Create(3, mDevice.get(), 8, "missing.tex", nullptr), 0u);
    EXPECT_EQ(mEmitter.GetId(), 3u);
    EXPECT_EQ(mEmitter.GetType(), 9u);
    EXPECT_EQ(mEmitter.GetSortIndex(), 0u);
    EXPECT_EQ(mEmitter.GetVertexBytesPerParticle(), 216u);
    EXPECT_FLOAT_EQ(mEmitter.GetEmissionTime(), 10.0f);
    EXPECT_EQ(mEmitter.GetColour(true).a, 255);
    EXPECT_FLOAT_EQ(mEmitter.GetRenderResources().GetDrawnWidth(), 10.0f);
    EXPECT_FALSE(mEmitter.AttachAffector(nullptr));
    mEmitter.SetColour(Colour(255, 0, 0, 128), true);
    EXPECT_EQ(mEmitter.GetColour(true).a, 128);
    EXPECT_EQ(mEmitter.GetColour(true).g, 0);
}

} // namespace
} // namespace hxTest
