/*
 * Tests the emitter that draws a model for each particle, using a hand-built record and two small
 * model files written at set-up. Loading resolves the names in the record to those files, a tiny
 * update fires one burst, and the tests then check either the matrix computed for a particle or
 * the number of fragments a draw submits. Other cases cover missing models, damaged model indices
 * and repeated loading.
 */
#include "ParticleRenderFixture.h"

#include "hxcore/Random.h"
#include "hxrender/Model/Model.h"
#include "hxrender/Particles/MeshParticleEmitter.h"
#include "hxrender/Particles/ParticleFX.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "tools/animation/SkeletonWriter.h"
#include "tools/model/ModelWriter.h"

#include <cmath>
#include <string>

namespace hxTest {
namespace {

namespace M = PtlFormat::Mesh;
namespace S = PtlFormat::Shape;

constexpr float kPi = 3.14159265f;

// A mesh record naming "shard.mdl" and "chip.mdl": one burst of capacity particles at rest at the
// origin, living 1 s, size 1, one key per table.
class MeshEmitterTest : public ParticleRenderFixture {
protected:
    // After the body come two names in fixed slots of 32 bytes, then three floats, one each for
    // size, acceleration and rotation.
    static constexpr std::uint32_t kNames = M::kSize;
    static constexpr std::uint32_t kStride = 32;
    static constexpr std::uint32_t kKeys = kNames + 2 * kStride;

    MeshEmitterTest() : mBody(kKeys + 12, 0)
    {
        Put(mBody, M::kCapacity, 3u);
        Put(mBody, M::kEmissionMode, 1u);
        Put(mBody, M::kModelCount, 2u);
        Put(mBody, M::kModelNameStride, kStride);
        Put(mBody, M::kModelNames, kNames);
        PutName(mBody, kNames, "shard.mdl");
        PutName(mBody, kNames + kStride, "chip.mdl");
        const std::uint32_t tables[3] = {M::kSizeKeyCount, M::kAccelerationKeyCount, M::kRotationKeyCount};
        for (std::uint32_t i = 0; i < 3; ++i) {
            Put(mBody, tables[i], 1u);
            // As in the body's other references, the offset counts from the start of the record.
            // The acceleration key is never written and stays 0.
            Put(mBody, tables[i] + 4, kKeys + 4 * i);
        }
        Put(mBody, kKeys, 1.0f);     // size scale
        Put(mBody, kKeys + 8, 1.0f); // one turn a second
        Put(mBody, M::kSnapshot, -1);
        Put(mBody, M::kEmissionTime, 10.0f);
        Put(mBody, M::kSizeMultiplier, 1.0f);
        Put(mBody, M::kRotationAxisMode, 3u);
        Put(mBody, M::kLifetime, 1.0f);
        Put(mBody, M::kLifetime + 4, 1.0f);
        Put(mBody, M::kParticleScale, 1.0f);
        Put(mBody, M::kParticleScale + 4, 1.0f);
        Put(mBody, M::kShapeKind, 0u);
        Put(mBody, M::kShapeBlock + S::kPointAxis + 4, 1.0f);
        Random::Seed(3);
    }
    void SetUp() override
    {
        // The base class goes first because the resource handlers need its device. They must be in
        // place before a test calls Load, which looks the models up by name.
        ParticleRenderFixture::SetUp();
        RegisterRenderResourceHandlers(mDevice.get());
        ModelWriter::Model model;
        model.materials = {{"flat.kfx", {}}};
        ModelWriter::Mesh mesh;
        mesh.vertices.resize(3);
        mesh.vertices[1].position = Vector3(1, 0, 0);
        mesh.vertices[2].position = Vector3(0, 1, 0);
        model.meshes = {mesh};
        hxTools::SkeletonSource skeleton;
        skeleton.joints.resize(1);
        skeleton.joints[0].name = "root";
        model.skeleton = hxTools::WriteSkeleton(skeleton);
        // Has to agree with the one joint written into the skeleton above.
        model.jointCount = 1;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ModelWriter::Write(model, bytes, error)) << error;
        // Both names get the same bytes. The tests tell the models apart by index and name only,
        // never by content.
        mDir.Write("model/shard.mdl", bytes);
        mDir.Write("model/chip.mdl", bytes);
    }
    void TearDown() override
    {
        // The emitter lets go of its models while the handlers are still registered and the device
        // still exists.
        mEmitter.Shutdown();
        UnregisterRenderResourceHandlers();
        ParticleRenderFixture::TearDown();
    }

    void LoadAndBurst()
    {
        mEmitter.Load(nullptr, mDevice.get(), mBody.data());
        mEmitter.Start();
        mEmitter.Update(1e-6f, true);
    }
    std::uint32_t Drawn()
    {
        mRenderer->Begin();
        mEmitter.Render(mViewport, mRenderer.get());
        // Read between Render and End, while the fragments of this draw are in the viewport.
        // Repeated calls give separate counts and not a running total.
        const std::uint32_t count = mViewport->GetFragmentCount();
        mRenderer->End();
        return count;
    }

    std::vector<std::uint8_t> mBody;
    MeshParticleEmitter mEmitter;
};

float AngleFromUp(const Matrix44& m)
{
    // Row 1 is the particle's up axis. Normalising removes any scale, and the clamp keeps a
    // rounding error such as 1.0000001 from making acos return NaN. The result has no sign, so it
    // cannot tell which way the axis leans.
    const Vector3 up = Normalise(m.rows[1].GetVector3());
    return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 180.0f / kPi;
}

TEST_F(MeshEmitterTest, FacingAlongTheVelocity)
{
    LoadAndBurst();
    mEmitter.SetRotationAxisMode(MeshParticleEmitter::eAxis_AlongVelocity);
    MeshParticle& p = mEmitter.GetParticles()[0];
    // Replaces the start orientation given at birth, so that only the velocity turns the matrix.
    p.startOrientation = Matrix44::Identity();
    const struct {
        Vector3 velocity;
        float degrees;
    } cases[] = {{Vector3(0, 5, 0), 0.0f}, {Vector3(1, 0, 0), 90.0f}, {Vector3(1, 1, 0), 32.65f}};
    for (const auto& c : cases) {
        p.velocity = c.velocity;
        EXPECT_NEAR(AngleFromUp(mEmitter.GetParticleMatrix(p)), c.degrees, 0.01f);
    }
    p.velocity = Vector3(1, 0, 0);
    // The angle alone would also accept a lean towards -x, so the direction of the up axis is
    // checked as well.
    const Vector3 up = mEmitter.GetParticleMatrix(p).rows[1].GetVector3();
    EXPECT_NEAR(up.x, 1.0f, 1e-5f);
}

TEST_F(MeshEmitterTest, SpinAndScale)
{
    LoadAndBurst();
    MeshParticle& p = mEmitter.GetParticles()[0];
    p.spinSign = -1.0f;
    p.startOrientation = Matrix44::Identity();
    p.position = p.velocity = Vector3(0, 0, 0);
    mEmitter.Update(0.25f, true); // a quarter turn backwards about x
    // One turn a second for 0.25 s is a quarter of 2 pi, and the spin sign of -1 makes it -pi / 2.
    // That turn about x carries up from +y to -z.
    EXPECT_NEAR(p.spinAngle, -kPi / 2.0f, 1e-4f);
    const Matrix44 m = mEmitter.GetParticleMatrix(p);
    EXPECT_NEAR(m.rows[1].z, -1.0f, 1e-4f);

    mEmitter.SetEmissionScale(2.0f);
    p.position = Vector3(3, 0, 0);
    const Matrix44 doubled = mEmitter.GetParticleMatrix(p);
    EXPECT_NEAR(Length(doubled.rows[0].GetVector3()), 2.0f, 1e-5f);
    // The emission scale stretches the axes but not the translation, so the particle stays at x =
    // 3 and does not move to 6.
    EXPECT_FLOAT_EQ(doubled.rows[3].x, 3.0f);
}

TEST_F(MeshEmitterTest, OneDrawPerLiveParticleWithAModel)
{
    LoadAndBurst();
    ASSERT_EQ(mEmitter.GetModelCount(), 2u);
    EXPECT_EQ(Drawn(), 3u);
    mEmitter.GetParticles()[0].alive = 0;
    // Only indices 0 and 1 exist. The draw has to skip this particle, and with the first one dead
    // a single particle is left.
    mEmitter.GetParticles()[1].modelIndex = 99; // from a damaged snapshot, say
    EXPECT_EQ(Drawn(), 1u);

    EXPECT_EQ(mEmitter.RemoveModel("missing.mdl"), 0u);
    EXPECT_EQ(mEmitter.RemoveModel("shard.mdl"), 1u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(mEmitter.GetParticles()[i].modelIndex, 0u);
    EXPECT_EQ(mEmitter.AddModel("", true), 0u);
}

TEST_F(MeshEmitterTest, WithoutModelsNothingIsDrawn)
{
    PutName(mBody, kNames, "");
    Put(mBody, M::kModelCount, 1u);
    LoadAndBurst();
    // The empty name leaves a null model, and the live particles are skipped when drawing.
    EXPECT_EQ(mEmitter.GetModel(0), nullptr);
    EXPECT_EQ(Drawn(), 0u);
    mEmitter.ReleaseTextures();
    EXPECT_EQ(mEmitter.GetModelCount(), 0u);
    // There is no model to choose from, so picking an index must cope with an empty range. The
    // simulation still runs afterwards.
    mEmitter.RandomizeModelIndices();
    mEmitter.Start();
    mEmitter.Update(0.1f, true);
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_EQ(mEmitter.AddModel("chip.mdl", true), 1u);
    // Each live particle can use the new model at once, although its index was set while there
    // were none.
    EXPECT_EQ(Drawn(), mEmitter.GetParticleCount());
}

TEST_F(MeshEmitterTest, LoadTwiceAndTheEffectsSortIndex)
{
    ParticleFX* effect = NewParticleFX();
    effect->Reset(1);
    auto* first = new MeshParticleEmitter();
    auto* second = new MeshParticleEmitter();
    first->Load(effect, mDevice.get(), mBody.data());
    second->Load(effect, mDevice.get(), mBody.data());
    second->Load(effect, mDevice.get(), mBody.data());
    EXPECT_EQ(effect->GetEmitterCount(), 2u);
    EXPECT_EQ(second->GetSortIndex(), 1u);
    // The second load replaces the models of the first, giving 2 and not 4, and the emitter keeps
    // its place after the first one in the effect.
    EXPECT_EQ(second->GetModelCount(), 2u);
    effect->Unload();
    DeleteParticleFX(effect);
}

} // namespace
} // namespace hxTest
