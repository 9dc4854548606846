/*
 * Runs the lit emitter from a hand-built binary record through loading, simulation and drawing,
 * then inspects the vertices, fragment and material it produced. The fixture writes a valid record
 * in its constructor, and tests patch single fields before Load reads them. Most tests then fire
 * one burst with a tiny time step, adjust particles directly and draw. Vertices are read from the
 * scratch buffer that drawing fills, so they are only meaningful after a draw. Several tests also
 * cover who owns flip-books, emitters and affectors when an effect goes away.
 */
#include "ParticleRenderFixture.h"

#include "hxcore/Random.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Particles/LitParticleEmitter.h"
#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleFX.h"
#include "hxrender/Particles/ParticleFactory.h"
#include "hxrender/RenderModule/RenderModule.h"

#include <string>

namespace hxTest {
namespace {

namespace L = PtlFormat::Lit;
namespace S = PtlFormat::Shape;

// Matches the 36-byte vertex of an emitter without a normal map. Normal-mapped particles use 60
// bytes per vertex, so their scratch data must not be read through this struct.
struct Vertex {
    float x, y, z, r, g, b, a, u, v;
};

// A lit record (type 2, sphere of radius 0) with one key per table after its body: one burst of
// capacity particles at rest at the origin, living 1 s, size 1.
class LitEmitterTest : public ParticleRenderFixture {
protected:
    // The tables follow the body without gaps: one colour of four floats (16 bytes), then one
    // float each for size, acceleration and rotation (12 bytes).
    static constexpr std::uint32_t kKeys = L::kSize;             // colour, size, acceleration, rotation keys
    static constexpr std::uint32_t kAnimation = kKeys + 16 + 12; // texture-animation block

    // The body starts as zeros, so any field not set below reads as 0. That includes the
    // acceleration and rotation keys.
    LitEmitterTest() : mBody(kAnimation, 0)
    {
        Put(mBody, L::kCapacity, 2u);
        Put(mBody, L::kEmissionMode, 1u);
        PutName(mBody, L::kTextureName, "spark.tex");
        // Gives the full texture rectangle 0, 0, 1, 1, a tint of ones and a white colour key.
        for (std::uint32_t i = 0; i < 4; ++i) {
            Put(mBody, L::kUVRect + 4 * i, i < 2 ? 0.0f : 1.0f);
            Put(mBody, L::kTint + 4 * i, 1.0f);
            Put(mBody, kKeys + 4 * i, 1.0f); // white
        }
        const std::uint32_t tables[3] = {L::kSizeKeyCount, L::kAccelerationKeyCount, L::kRotationKeyCount};
        Put(mBody, L::kColourKeyCount, 1u);
        Put(mBody, L::kColourKeys, kKeys);
        for (std::uint32_t i = 0; i < 3; ++i) {
            Put(mBody, tables[i], 1u);
            // Each table is described by a count with its offset in the next four bytes. Offsets
            // count from the start of the record, and entry i points at the float 4 * i bytes
            // after the colour key.
            Put(mBody, tables[i] + 4, kKeys + 16 + 4 * i);
        }
        Put(mBody, kKeys + 16, 1.0f); // size scale 1
        Put(mBody, L::kEmissionTime, 10.0f);
        Put(mBody, L::kWidth, 10.0f);
        Put(mBody, L::kHeight, 10.0f);
        Put(mBody, L::kSizeMultiplier, 1.0f);
        Put(mBody, L::kLifetime, 1.0f);
        Put(mBody, L::kLifetime + 4, 1.0f);
        Put(mBody, L::kParticleScale, 1.0f);
        Put(mBody, L::kParticleScale + 4, 1.0f);
        // An offset of -1 marks an absent block. Leaving the zero from the constructor would give
        // an offset to the start of the record instead.
        Put(mBody, L::kTextureAnimation, -1);
        Put(mBody, L::kSnapshot, -1);
        Put(mBody, L::kAlphaBlend, 1u);
        Put(mBody, L::kShapeBlock + S::kSphereBoundRadius, -1.0f);
        Random::Seed(11);
    }
    void TearDown() override
    {
        // The emitter's resources were made with the fixture's device, so they are released before
        // the base class tears down.
        mEmitter.Shutdown();
        FreeParticleScratchBuffer();
        ParticleRenderFixture::TearDown();
    }

    // A flip-book of one key: 4 columns of 0.25 x 0.5 cells, 8 frames at 10 per second, looping.
    void AddAnimation(std::uint32_t id)
    {
        // Must run before Load, because it changes the record and resizing may move its bytes. The
        // block is a 20-byte header followed by one 40-byte key.
        mBody.resize(kAnimation + 20 + 40, 0);
        Put(mBody, L::kTextureAnimation, static_cast<std::int32_t>(kAnimation));
        Put(mBody, kAnimation, id);
        Put(mBody, kAnimation + 8, 10.0f);
        Put(mBody, kAnimation + 12, 1u);
        // This offset counts from the start of the animation block, unlike the one stored at
        // kTextureAnimation, which counts from the start of the record.
        Put(mBody, kAnimation + 16, 20u);
        const std::uint32_t key = kAnimation + 20;
        Put(mBody, key + 12, 0.25f);
        Put(mBody, key + 16, 0.5f);
        Put(mBody, key + 20, 4u);
        Put(mBody, key + 28, 8u);
        Put(mBody, key + 36, 1u);
    }

    void LoadAndBurst(ParticleFX* owner = nullptr)
    {
        mEmitter.Load(owner, mDevice.get(), mBody.data());
        mEmitter.Start();
        // The burst needs an update to fire. The step is so short that ages and movement stay
        // negligible, and tests can treat the particles as newborn.
        mEmitter.Update(kMoment, true);
    }
    void Draw()
    {
        mRenderer->Begin();
        mEmitter.Render(mViewport, mRenderer.get());
        mRenderer->End();
    }
    // The scratch buffer is not owned by the emitter. Fetch the pointer after Draw, since a
    // pointer from before it may be stale.
    const Vertex* Vertices() const { return static_cast<const Vertex*>(GetParticleScratchBuffer().data); }
    static constexpr float kMoment = 1e-6f;
    std::vector<std::uint8_t> mBody;
    SphereDirectedEmitter mEmitter;
};

TEST_F(LitEmitterTest, DefaultKeysAndResizedTables)
{
    UnboundedEmitter emitter;
    ASSERT_EQ(emitter.Create(1, mDevice.get(), 2, 0, "spark.tex", nullptr, 4, nullptr), 1u);
    ParticleKeyTables& keys = emitter.GetKeyTables();
    // Default size keys fall by 0.15 each, from 1.0 to 0.55 for the fourth, and sampling at the
    // end of life returns that last key.
    const float sizes[4] = {1.0f, 0.85f, 0.7f, 0.55f};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(keys.GetKey(ParticleKeyTables::eKeys_SizeScale, i), sizes[i]);
    EXPECT_FLOAT_EQ(keys.sizeScale.Sample(1.0f, 0.0f), 0.55f);
    emitter.SetKeyCount(ParticleKeyTables::eKeys_SizeScale, 6);
    // Growing the table from four keys to six repeats the last value in the new places, so the
    // size at the end of life does not change.
    EXPECT_FLOAT_EQ(keys.GetKey(ParticleKeyTables::eKeys_SizeScale, 5), 0.55f);
    emitter.SetColourKey(0, Colour(255, 0, 0, 255));
    EXPECT_EQ(emitter.GetColourKey(0).g, 0);
    EXPECT_EQ(emitter.GetType(), 0u);
    // Six vertices of 36 bytes each.
    EXPECT_EQ(emitter.GetVertexBytesPerParticle(), 216u);
    emitter.Shutdown();
}

TEST_F(LitEmitterTest, ShapeSettersMoveTheBirths)
{
    mEmitter.Load(nullptr, mDevice.get(), mBody.data());
    // The setters come after Load, which would otherwise put back the record's radius of 0. With
    // random radius off, each birth lies at distance 2 exactly, apart from rounding and the tiny
    // step.
    mEmitter.SetRadius(2.0f);
    mEmitter.SetRandomRadius(false);
    mEmitter.Start();
    mEmitter.Update(kMoment, true);
    ASSERT_EQ(mEmitter.GetParticleCount(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i)
        EXPECT_NEAR(Length(mEmitter.GetParticles()[i].position), 2.0f, 1e-4f);
}

TEST_F(LitEmitterTest, GravityMovesVelocityThenPosition)
{
    Put(mBody, L::kGravity + 4, -10.0f);
    LoadAndBurst();
    LitParticle& p = mEmitter.GetParticles()[0];
    // Clears what the burst step has already added, so the numbers below come from one step only.
    p.position = p.velocity = Vector3(0.0f, 0.0f, 0.0f);
    mEmitter.Update(0.1f, true);
    EXPECT_FLOAT_EQ(p.velocity.y, -1.0f);
    // The position uses the velocity just updated: -10 * 0.1 = -1, then -1 * 0.1 = -0.1. Moving
    // first would leave the position at 0 after this step.
    EXPECT_FLOAT_EQ(p.position.y, -0.1f);
    EXPECT_FLOAT_EQ(p.previousPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(p.sizeScale, 1.0f); // one key: constant
}

TEST_F(LitEmitterTest, FlipBookPicksTheCellByAge)
{
    AddAnimation(5);
    LoadAndBurst();
    ASSERT_NE(mEmitter.GetTextureAnimation(), nullptr);
    mEmitter.GetParticles()[0].age = 0.95f; // frame 9 mod 8 = 1: column 1, row 0
    // With the second particle dead, the vertices at the front of the buffer can only belong to
    // the first.
    mEmitter.GetParticles()[1].alive = 0;
    Draw();
    const Vertex* v = Vertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.25f); // left
    EXPECT_FLOAT_EQ(v[1].u, 0.5f);  // right
    EXPECT_FLOAT_EQ(v[1].v, 1.0f);  // top: 1 - V0
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);  // bottom: 1 - V1
}

TEST_F(LitEmitterTest, EffectsShareOneFlipBookPerId)
{
    AddAnimation(9);
    ParticleFX* effect = NewParticleFX();
    effect->Reset(1);
    auto* first = new SphereDirectedEmitter();
    auto* second = new SphereDirectedEmitter();
    first->Load(effect, mDevice.get(), mBody.data());
    second->Load(effect, mDevice.get(), mBody.data());
    EXPECT_NE(first->GetTextureAnimation(), nullptr);
    // Both records carry id 9. The first load puts the book into the effect and the second finds
    // it there, so the pointers are equal and the effect has to free it once only.
    EXPECT_EQ(first->GetTextureAnimation(), second->GetTextureAnimation());
    EXPECT_EQ(effect->FindTextureAnimation(9), first->GetTextureAnimation());
    effect->Unload();
    DeleteParticleFX(effect);
}

// The caller owns a removed emitter: it must still draw its flip-book once the effect has freed its own.
TEST_F(LitEmitterTest, RemovedEmitterKeepsItsFlipBookPastTheEffect)
{
    AddAnimation(9);
    enum class End { Delete, Unload, Reset };
    struct Case {
        bool byId;
        End end;
    };
    // Both ways of removing an emitter are paired with ways of ending the effect. The same
    // mEmitter is loaded again on each pass, so Load also has to replace the copy left by the pass
    // before.
    for (const Case c :
         {Case{false, End::Delete}, Case{true, End::Delete}, Case{false, End::Unload}, Case{true, End::Reset}}) {
        SCOPED_TRACE(testing::Message() << "byId " << c.byId << " end " << static_cast<int>(c.end));
        ParticleFX* effect = NewParticleFX();
        effect->Reset(1);
        auto* stays = new SphereDirectedEmitter();
        stays->Load(effect, mDevice.get(), mBody.data());
        // mEmitter is a member of the fixture, not a heap object, so it must leave the effect
        // before the effect deletes its emitters.
        mEmitter.Load(effect, mDevice.get(), mBody.data());
        mEmitter.SetId(5); // apart from the one that stays
        ParticleEmitter* removed =
            c.byId ? effect->RemoveEmitterById(mEmitter.GetId()) : effect->RemoveEmitter(&mEmitter);
        EXPECT_EQ(removed, &mEmitter);
        // The emitter that stays keeps sharing the effect's book; the removed one has its own copy.
        EXPECT_EQ(stays->GetTextureAnimation(), effect->FindTextureAnimation(9));
        ASSERT_NE(mEmitter.GetTextureAnimation(), nullptr);
        EXPECT_NE(mEmitter.GetTextureAnimation(), effect->FindTextureAnimation(9));
        EXPECT_EQ(mEmitter.GetTextureAnimation()->GetId(), 9u);
        switch (c.end) {
        case End::Delete: DeleteParticleFX(effect); break;
        case End::Unload: effect->Unload(); break;
        case End::Reset: effect->Reset(2); break;
        }
        // The effect's own book is gone by now. Drawing from here on works only because removal
        // gave the emitter a copy.
        mEmitter.Start();
        mEmitter.Update(kMoment, true);
        ASSERT_EQ(mEmitter.GetParticleCount(), 2u);
        mEmitter.GetParticles()[0].age = 0.95f; // frame 9 mod 8 = 1: column 1, row 0
        mEmitter.GetParticles()[1].alive = 0;
        Draw();
        const Vertex* v = Vertices();
        EXPECT_FLOAT_EQ(v[0].u, 0.25f);
        EXPECT_FLOAT_EQ(v[1].u, 0.5f);
        EXPECT_FLOAT_EQ(v[1].v, 1.0f);
        EXPECT_FLOAT_EQ(v[0].v, 0.5f);
        // Unload and Reset empty the effect but leave the object itself, which still has to be
        // deleted. In the Delete case that has already happened.
        if (c.end != End::Delete)
            DeleteParticleFX(effect);
    }
}

TEST_F(LitEmitterTest, LinesRunFromThePreviousPosition)
{
    Put(mBody, L::kRenderMode, 1u);
    LoadAndBurst();
    LitParticle& p = mEmitter.GetParticles()[0];
    p.previousPosition = Vector3(1.0f, 0.0f, 0.0f);
    p.position = Vector3(2.0f, 0.0f, 0.0f);
    Draw();
    const hxRender::Fragment* f = mEmitter.GetRenderResources().GetFragment();
    EXPECT_EQ(f->GetPrimitiveType(), 4u);
    // Two particles with two vertices each. At 36 bytes a vertex this also gives the 72 bytes per
    // particle checked below.
    EXPECT_EQ(f->GetCount(), 4u);
    // The first vertex of a line is the current position and the second is the previous one.
    EXPECT_FLOAT_EQ(Vertices()[0].x, 2.0f);
    EXPECT_FLOAT_EQ(Vertices()[1].x, 1.0f);
    EXPECT_FLOAT_EQ(Vertices()[2].x, Vertices()[3].x); // a newborn is a line of length 0
    EXPECT_EQ(mEmitter.GetVertexBytesPerParticle(), 72u);
}

TEST_F(LitEmitterTest, VolumeLightingCentresOnTheParticles)
{
    PutName(mBody, L::kNormalMapName, "bumps.tex");
    Put(mBody, L::kVolumeLighting, 1u);
    mEmitter.Load(nullptr, mDevice.get(), mBody.data());
    // The emitter is placed far from its particles so that its own position cannot pass for their
    // centre, which is ((2 + 4) / 2, (0 + 2) / 2, 0) = (3, 1, 0).
    mEmitter.SetPosition(Vector3(50.0f, 0.0f, 0.0f));
    mEmitter.Start();
    mEmitter.Update(kMoment, true);
    mEmitter.GetParticles()[0].position = Vector3(2.0f, 0.0f, 0.0f);
    mEmitter.GetParticles()[1].position = Vector3(4.0f, 2.0f, 0.0f);
    Draw();
    // Stays empty if the material has no such entry, and the comparison below then fails.
    std::vector<float> position;
    for (const EffectParam& e : mEmitter.GetRenderResources().GetMaterial()->GetEntries())
        if (e.key->mName == "PtlEmitterPos")
            position.assign(e.values.floats, e.values.floats + e.count);
    EXPECT_EQ(position, (std::vector<float>{3.0f, 1.0f, 0.0f}));
    // Six vertices of 60 bytes, because the normal map adds a normal and a tangent to each.
    EXPECT_EQ(mEmitter.GetVertexBytesPerParticle(), 360u);
}

TEST_F(LitEmitterTest, ReloadingFreesWhatTheFirstLoadMade)
{
    AddAnimation(3);
    mEmitter.Load(nullptr, mDevice.get(), mBody.data());
    // There is no Shutdown between the loads, so the second one must release what the first one
    // made.
    mEmitter.Load(nullptr, mDevice.get(), mBody.data());
    EXPECT_NE(mEmitter.GetTextureAnimation(), nullptr);
    // Null names keep the current texture while the fragment is rebuilt for lines.
    mEmitter.SetRenderMode(1, nullptr, nullptr);
    EXPECT_EQ(mEmitter.GetRenderResources().GetFragment()->GetPrimitiveType(), 4u);
    EXPECT_TRUE(mEmitter.GetRenderResources().HasTexture());
    // TearDown calls Shutdown again, so it has to accept an emitter that is already shut down.
    mEmitter.Shutdown();
    EXPECT_EQ(mEmitter.GetTextureAnimation(), nullptr);
    EXPECT_EQ(RenderModule::Get(), nullptr);
}

TEST_F(LitEmitterTest, AttachedAffectorsByIdAndTheFactory)
{
    mEmitter.Load(nullptr, mDevice.get(), mBody.data());
    ParticleAffector* drag = NewDragAffector();
    drag->SetDefaults(7);
    EXPECT_TRUE(mEmitter.AttachAffector(drag));
    EXPECT_FALSE(mEmitter.AttachAffector(drag));
    EXPECT_EQ(drag->GetOwner(), &mEmitter);
    EXPECT_EQ(mEmitter.FindAffector(7), drag);
    EXPECT_EQ(mEmitter.FindAffector(8), nullptr);
    EXPECT_EQ(mEmitter.DetachAffectorById(8), nullptr);
    // The caller owns the affector again from here until it is attached once more, and
    // DeleteAffectorById then ends its life.
    EXPECT_EQ(mEmitter.DetachAffectorById(7), drag);
    EXPECT_EQ(drag->GetOwner(), nullptr);
    EXPECT_EQ(mEmitter.GetAffectorCount(), 0u);
    mEmitter.AttachAffector(drag);
    mEmitter.DeleteAffectorById(7); // unloaded and deleted
    EXPECT_EQ(mEmitter.GetAffectorCount(), 0u);

    // The type numbers are not contiguous. Each emitter made by the factory must report the number
    // it was asked for.
    for (std::uint32_t type : {0u, 1u, 2u, 3u, 4u, 9u}) {
        ParticleEmitter* emitter = CreateParticleEmitter(type);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetType(), type);
        DeleteParticleEmitter(emitter);
    }
}

TEST_F(LitEmitterTest, LoadingTwiceKeepsOnePlaceInTheEffect)
{
    ParticleFX* effect = NewParticleFX();
    effect->Reset(1);
    auto* emitter = new SphereBoundedEmitter();
    emitter->Load(effect, mDevice.get(), mBody.data());
    emitter->Load(effect, mDevice.get(), mBody.data());
    // The second Load must find the emitter already listed. A second entry would make the effect
    // free the same emitter twice on Unload.
    EXPECT_EQ(effect->GetEmitterCount(), 1u);
    effect->Unload();
    DeleteParticleFX(effect);
}

} // namespace
} // namespace hxTest
