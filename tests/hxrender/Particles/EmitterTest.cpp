/*
 * Drives the emitter simulation without any rendering: emission windows, spawn modes, ageing,
 * snapshots, affectors and the choice between world and effect space. Each test sets up a small
 * pool, steps it with chosen time steps and reads the particles or timers back. The random
 * generator is global and is seeded before an emitter is created, so the sequence of draws is the
 * same on each run.
 */
#include "TestEmitter.h"

#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleFX.h"

#include "hxcore/Random.h"

#include <gtest/gtest.h>

namespace L = PtlFormat::Lit;

namespace {

// Every test starts with a pool of four slots, which is why a full pool shows up as a count of 4.
class EmitterTest : public ::testing::Test {
protected:
    EmitterTest()
    {
        Random::Seed(11);
        emitter.Create(1, 4);
    }

    TestEmitter emitter{2};
};

} // namespace

TEST_F(EmitterTest, ADelayOpensTheWindowOnlyWhileSpawningIsAllowed)
{
    emitter.SetDelay(0.5f);
    emitter.Start();
    EXPECT_FALSE(emitter.IsEmitting());
    // A whole second passes here, yet the delay stays at 0.5 because time does not count against
    // it while spawning is not allowed.
    emitter.Update(1.0f, false);
    EXPECT_EQ(emitter.GetDelayTimer(), 0.5f);
    emitter.Update(0.25f, true);
    EXPECT_FALSE(emitter.IsEmitting());
    // 0.25 + 0.25 is exactly 0.5 in binary floating point, so the timer lands on zero and the test
    // covers that boundary without rounding.
    emitter.Update(0.25f, true); // exactly used up
    EXPECT_TRUE(emitter.IsEmitting());
}

TEST_F(EmitterTest, ContinuousModeWithZeroIntervalsFillsThePoolAtOnce)
{
    emitter.Start();
    // With no interval to wait for, only the pool's capacity ends the spawning within this one
    // update.
    emitter.Update(0.1f, true);
    EXPECT_EQ(emitter.GetParticleCount(), 4u);
}

TEST_F(EmitterTest, SingleBurstFillsEverySlotOnceUntilTheNextStart)
{
    emitter.SetEmissionMode(1);
    // The burst fires without a call to Start. The window is closed again straight after it, so
    // once the particles have died nothing refills the pool until Start arms another burst.
    emitter.Update(0.1f, true);
    EXPECT_EQ(emitter.GetParticleCount(), 4u);
    EXPECT_FALSE(emitter.IsEmitting());
    emitter.Update(2.0f, true);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);
    emitter.Update(0.1f, true);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);
    emitter.Start();
    emitter.Update(0.1f, true);
    EXPECT_EQ(emitter.GetParticleCount(), 4u);
}

TEST_F(EmitterTest, RandomBurstWithAnEmptyCountRangeFillsThePool)
{
    // The first bound, 3, lies above the second, 1, so there is no count to draw from. The emitter
    // falls back to the whole pool of 4 rather than to either bound.
    emitter.SetU32(L::kBurst, 3);
    emitter.SetU32(L::kBurst + 4, 1);
    emitter.SetEmissionMode(2);
    emitter.Update(0.1f, true);
    EXPECT_EQ(emitter.GetParticleCount(), 4u);
}

TEST_F(EmitterTest, UnknownModesAndZeroCapacitySpawnNothingButRunTheirTimers)
{
    emitter.SetEmissionMode(3);
    emitter.Update(0.25f, true);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);

    TestEmitter empty;
    empty.Create(2, 0);
    empty.Start();
    empty.Update(0.25f, true);
    EXPECT_EQ(empty.GetParticleCount(), 0u);
    // The window is 10 s long by default, and 10 - 0.25 = 9.75 shows that the timer runs even when
    // there is no slot to fill.
    EXPECT_EQ(empty.GetEmissionTimer(), 9.75f);
}

TEST_F(EmitterTest, StopSpawningRunsTheWindowDownWithoutBirths)
{
    emitter.Start();
    emitter.StopSpawning();
    emitter.Update(4.0f, true);
    // The two steps add up to 11 s, more than the window, so the timer has to stop at 0 and not go
    // on to -1.
    emitter.Update(7.0f, true);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);
    EXPECT_EQ(emitter.GetEmissionTimer(), 0.0f);
}

TEST_F(EmitterTest, AParticlePastItsLifeIsFreedBeforeItMoves)
{
    emitter.Start();
    emitter.Update(0.5f, true);
    const Vector3 before = emitter.At(0).position;
    emitter.StopSpawning();
    // The step carries the particle past its lifetime. Its age is cut back to the lifetime and its
    // position stays where the last step left it, because the death check comes before the motion.
    emitter.Update(0.75f, true);
    EXPECT_EQ(emitter.At(0).alive, 0u);
    EXPECT_EQ(emitter.At(0).age, emitter.At(0).lifetime);
    EXPECT_EQ(emitter.At(0).position.x, before.x);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);
}

TEST_F(EmitterTest, ASeededRunRepeatsExactly)
{
    // The seed is set before the emitter exists, so draws made during construction or creation
    // repeat too. The comparisons are exact: one extra or reordered draw in either run would shift
    // the values after it.
    auto run = [](TestParticle out[4]) {
        Random::Seed(99);
        TestEmitter e(0);
        e.Create(1, 4);
        e.SetShapeVector3(PtlFormat::Shape::kPointAxis, Vector3(0, 1, 0));
        e.SetShapeF32(PtlFormat::Shape::kPointOuterAngle, 1.0f);
        e.Start();
        e.Update(0.1f, true);
        e.Update(0.1f, true);
        for (uint32_t i = 0; i < 4; ++i)
            out[i] = e.At(i);
    };
    TestParticle first[4], second[4];
    run(first);
    run(second);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(first[i].position.x, second[i].position.x);
        EXPECT_EQ(first[i].velocity.y, second[i].velocity.y);
        EXPECT_EQ(first[i].lifetime, second[i].lifetime);
    }
}

TEST_F(EmitterTest, SnapshotsRestoreTheParticlesAndRecountTheLiveOnes)
{
    emitter.Start();
    emitter.Update(0.1f, true);
    emitter.Edit(3).alive = 0;
    ParticleSnapshot saved;
    ASSERT_TRUE(emitter.SaveParticles(saved));
    EXPECT_FALSE(emitter.SaveParticles(saved)); // already holds data
    // The snapshot holds a record for each slot, dead ones included, so its size follows the
    // capacity and not the three live particles.
    EXPECT_EQ(saved.byteSize, 4u * 112u);

    saved.liveCount = 4; // a header that disagrees with the records
    TestEmitter warm(2);
    warm.Create(1, 4);
    warm.RestoreParticles(saved);
    warm.SetEmissionMode(0);
    EXPECT_EQ(warm.GetParticleCount(), 3u);
    EXPECT_EQ(warm.At(0).position.x, emitter.At(0).position.x);

    ParticleSnapshot tooSmall = saved;
    // Four records need 448 bytes, so this snapshot is refused as a whole and not restored in
    // part.
    tooSmall.byteSize = 100;
    TestEmitter cold(2);
    cold.Create(1, 4);
    cold.RestoreParticles(tooSmall);
    cold.SetEmissionMode(0);
    EXPECT_EQ(cold.GetParticleCount(), 0u);
    FreeParticleSnapshot(saved);
}

TEST_F(EmitterTest, ASnapshotFlagThatIsNeitherAliveNorDeadFreesItsSlot)
{
    emitter.Start();
    emitter.Update(0.1f, true);
    emitter.Edit(1).alive = 2; // not counted live: spawning must still find the slot, not loop on
    ParticleSnapshot saved;
    ASSERT_TRUE(emitter.SaveParticles(saved));
    TestEmitter restored(2);
    restored.Create(1, 4);
    restored.RestoreParticles(saved);
    // The restored slot 1 must count as free: three particles are live now, and the next update
    // gives birth in that slot and sets its flag to exactly 1.
    restored.SetEmissionMode(0);
    EXPECT_EQ(restored.GetParticleCount(), 3u);
    restored.Start();
    restored.Update(0.1f, true);
    EXPECT_EQ(restored.GetParticleCount(), 4u);
    EXPECT_EQ(restored.At(1).alive, 1u);
    FreeParticleSnapshot(saved);
}

TEST_F(EmitterTest, AttachedAffectorsAreFoundDetachedAndDeletedById)
{
    ParticleAffector* drag = NewDragAffector();
    drag->SetDefaults(5);
    EXPECT_TRUE(emitter.AttachAffector(drag));
    EXPECT_FALSE(emitter.AttachAffector(drag));
    EXPECT_EQ(drag->GetOwner(), &emitter);
    EXPECT_EQ(emitter.FindAffector(6), nullptr);
    EXPECT_EQ(emitter.DetachAffectorById(6), nullptr);
    EXPECT_EQ(emitter.GetAffectorCount(), 1u);
    // Detaching hands the affector back to the caller and clears its owner, which lets it be
    // attached again below. After DeleteAffectorById the pointer must not be used.
    EXPECT_EQ(emitter.DetachAffectorById(5), drag);
    EXPECT_EQ(drag->GetOwner(), nullptr);
    emitter.AttachAffector(drag);
    emitter.DeleteAffectorById(5);
    EXPECT_EQ(emitter.GetAffectorCount(), 0u);
}

TEST_F(EmitterTest, EffectSpaceDrawsWithTheOwnersTransformAndSpawnsAtTheOrigin)
{
    ParticleFX fx;
    fx.Reset(1);
    auto* owned = new TestEmitter(2);
    owned->Create(3, 2, &fx);
    // With both speed values at zero a particle stays where it was born, so its position shows the
    // spawn point alone.
    owned->SetF32(L::kSpeed + 4, 0.0f);
    owned->SetF32(L::kSpeed, 0.0f);
    fx.SetPosition(Vector3(10, 0, 0));

    owned->Start();
    owned->Update(0.001f, true);
    EXPECT_FLOAT_EQ(owned->At(0).position.x, 10.0f); // world space: born at the effect
    // The effect's offset must be applied once. In world space it is in the particle, 10 + 0, and
    // in effect space in the matrix, 0 + 10; applying it in both places would draw at 20.
    EXPECT_FLOAT_EQ(owned->DrawMatrix().GetTranslation().x, 0.0f);

    owned->SetLocalSpace(1);
    owned->SetEmissionMode(0);
    owned->Update(0.001f, true);
    EXPECT_FLOAT_EQ(owned->At(0).position.x, 0.0f);
    EXPECT_FLOAT_EQ(owned->DrawMatrix().GetTranslation().x, 10.0f);
}
