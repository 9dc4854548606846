/*
 * Drives a ParticleFX through its timing states and its bookkeeping of emitters and affectors. The
 * fixture registers one emitter by passing the effect to Create; the timing tests then call Start
 * and step Update in fixed amounts, reading the state after each step as a string of letters.
 * Members belong to the effect until a Remove call hands them back, after which the test deletes
 * them.
 */
#include "TestEmitter.h"

#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleFX.h"

#include "hxcore/Random.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An effect built in code with one emitter whose particles live exactly one second.
class ParticleFXTest : public ::testing::Test {
protected:
    // The fixed seed makes runs repeatable. Reset comes before Create, because Reset frees
    // whatever emitters the effect holds and would take this one with them.
    ParticleFXTest()
    {
        Random::Seed(7);
        fx.Reset(42);
        emitter = new TestEmitter(2);
        emitter->Create(1, 8, &fx, 1.0f);
    }

    // One letter per update: E emitting, d in the delay, S stopped.
    std::string Run(int updates, float dt)
    {
        std::string states;
        for (int i = 0; i < updates; ++i) {
            fx.Update(dt);
            // Stopped is asked first, so a stopped effect shows S whatever IsEmitting answers.
            states += fx.IsStopped() ? 'S' : fx.IsEmitting() ? 'E' : 'd';
        }
        return states;
    }

    ParticleFX fx;
    TestEmitter* emitter = nullptr; // owned by fx
};

} // namespace

TEST_F(ParticleFXTest, ResetGivesAStoppedTenSecondLoopingEffect)
{
    EXPECT_EQ(fx.GetId(), 42u);
    EXPECT_EQ(fx.GetDuration(), 10.0f);
    EXPECT_EQ(fx.GetDelay(), 0.0f);
    EXPECT_EQ(fx.GetLoopMode(), 0u);
    EXPECT_TRUE(fx.IsStopped());
    EXPECT_EQ(fx.GetEmitterCount(), 1u);
    EXPECT_EQ(emitter->GetOwner(), &fx);
    fx.Update(1.0f);
    EXPECT_EQ(fx.GetParticleCount(), 0u);
}

TEST_F(ParticleFXTest, ZeroDelayStartsEmittingOnTheFirstPositiveStep)
{
    fx.Start();
    // A zero step leaves the delay timer at 0. The effect emits once the timer is below 0, which
    // takes a positive step.
    EXPECT_EQ(Run(1, 0.0f), "d");
    EXPECT_EQ(Run(1, 0.25f), "E");
    EXPECT_TRUE(emitter->IsEmitting());
    EXPECT_EQ(fx.GetParticleCount(), 8u);
}

TEST_F(ParticleFXTest, LoopingCyclesBeginWithTheDelayAgain)
{
    fx.SetDuration(2.0f);
    fx.SetDelay(1.0f);
    // The second wait shows three d's, not two: the step that ends the cycle already counts as d,
    // the next two bring the timer to 0.5 and 0, and the one after that emits.
    fx.Start();
    // Delay timer 1 drops below 0 on the third step, the cycle's 2 s run out on the seventh.
    EXPECT_EQ(Run(14, 0.5f), "ddEEEEdddEEEEd");
}

TEST_F(ParticleFXTest, LoopModeOneStopsEffectEmittersAndAffectors)
{
    ParticleAffector* drag = NewDragAffector();
    drag->SetDefaults(5);
    fx.AddAffector(drag);
    fx.SetDuration(1.0f);
    fx.SetLoopMode(1);
    fx.Start();
    // The one second cycle holds two half-second steps; the third runs past its end and stops the
    // effect.
    EXPECT_EQ(Run(3, 0.5f), "EES");
    EXPECT_FALSE(emitter->IsEmitting());
    EXPECT_FALSE(drag->IsActive());
}

TEST_F(ParticleFXTest, OtherLoopModesKeepEmitting)
{
    fx.SetDuration(1.0f);
    fx.SetLoopMode(7);
    fx.Start();
    // Neither a stop nor a new delay appears when the 1 s cycle runs out, unlike modes 1 and 0.
    EXPECT_EQ(Run(6, 0.5f), "EEEEEE");
}

TEST_F(ParticleFXTest, StopSpawningEndsTheEffectOnceItsParticlesAreGone)
{
    fx.Start();
    Run(1, 0.25f);
    ASSERT_EQ(fx.GetParticleCount(), 8u);
    fx.StopSpawning();
    // Particles born with a 1 s life die in the update that takes them past 1 s.
    EXPECT_EQ(Run(4, 0.25f), "EEES");
    EXPECT_EQ(fx.GetParticleCount(), 0u);
    // Ending clears the finishing request, so it does not carry over into a later Start. A request
    // made while the effect is stopped does, as the next test shows.
    EXPECT_FALSE(fx.IsFinishing());
}

TEST_F(ParticleFXTest, FinishingWaitsForTheDelayAndSurvivesARestart)
{
    fx.SetDelay(0.5f);
    fx.Start();
    fx.StopSpawning();
    EXPECT_EQ(Run(2, 0.25f), "dd");
    // Emitting, but finishing: nothing is born, so the first finishing update ends it.
    EXPECT_EQ(Run(1, 0.25f), "S");

    fx.StopSpawning();
    fx.Start();
    EXPECT_TRUE(fx.IsFinishing());
    EXPECT_EQ(Run(3, 0.25f), "ddS");
}

TEST_F(ParticleFXTest, SortKeepsTheOrderOfEqualIndices)
{
    ParticleFX sorted;
    sorted.Reset(1);
    // Emitters 10 to 13 get these indices in turn. Index 0 puts 11 first, index 1 puts 13 next,
    // and 10 stays ahead of 12 because both have index 2.
    const uint32_t indices[] = {2, 0, 2, 1};
    for (uint32_t i = 0; i < 4; ++i) {
        auto* e = new TestEmitter();
        e->Create(10 + i, 1, &sorted);
        // Set after Create, which gives a new emitter an index from its place in the effect.
        e->SetSortIndex(indices[i]);
    }
    sorted.SortEmitters();
    const uint32_t expected[] = {11, 13, 10, 12};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(sorted.GetEmitter(i)->GetId(), expected[i]);
}

TEST_F(ParticleFXTest, EmittersAreRemovedAndSwappedByIdOrPlace)
{
    auto* second = new TestEmitter();
    second->Create(2, 4, &fx);
    EXPECT_EQ(second->GetSortIndex(), 1u);
    EXPECT_EQ(fx.RemoveEmitterById(99), nullptr);
    EXPECT_EQ(fx.GetEmitterCount(), 2u);

    // Swaps return 1 when both emitters exist and 0 otherwise. A successful swap also rewrites the
    // sort indices to match the new places, so a later sort keeps the order.
    EXPECT_EQ(fx.SwapEmittersById(1, 2), 1u);
    EXPECT_EQ(fx.GetEmitter(0), second);
    EXPECT_EQ(second->GetSortIndex(), 0u);
    EXPECT_EQ(fx.SwapEmittersById(1, 99), 0u);
    EXPECT_EQ(fx.SwapEmittersByIndex(0, 5), 0u);

    // Removal clears the owner and passes ownership to the caller, hence the delete at the end.
    EXPECT_EQ(fx.RemoveEmitter(second), second);
    EXPECT_EQ(second->GetOwner(), nullptr);
    EXPECT_EQ(fx.GetEmitterCount(), 1u);
    EXPECT_EQ(fx.FindEmitter(2), nullptr);
    delete second;
}

TEST_F(ParticleFXTest, AffectorsAreFoundEnabledAndRemovedById)
{
    ParticleAffector* drag = NewDragAffector();
    drag->SetDefaults(3);
    fx.AddAffector(drag);
    EXPECT_EQ(fx.FindAffector(3), drag);
    // GetAffector takes a place in the list while FindAffector takes an id; with one affector,
    // place 1 is past the end.
    EXPECT_EQ(fx.GetAffector(1), nullptr);
    fx.SetAffectorEnabled(3, false);
    EXPECT_FALSE(drag->IsEnabled());
    EXPECT_EQ(fx.RemoveAffectorById(4), nullptr);
    EXPECT_EQ(fx.RemoveAffectorById(3), drag);
    EXPECT_EQ(fx.GetAffectorCount(), 0u);
    delete drag;
}

TEST_F(ParticleFXTest, MemorySumsFollowTheEmitters)
{
    fx.Start();
    Run(1, 0.25f);
    EXPECT_EQ(fx.GetMaxParticleCount(), 8u);
    // The sums are the emitter's eight particles times its bytes per particle, 112 for the pool
    // and 216 for vertices.
    EXPECT_EQ(fx.GetParticleMemory(), 8u * 112u);
    EXPECT_EQ(fx.GetMaxVertexMemory(), 8u * 216u);
    EXPECT_EQ(fx.GetExternalVertexMemory(), 0u);
}

TEST_F(ParticleFXTest, ResetFreesWhatTheEffectHeld)
{
    // The sanitizer's leak check sees any emitter or affector left behind.
    ParticleAffector* drag = NewDragAffector();
    drag->SetDefaults(3);
    fx.AddAffector(drag);
    fx.Reset(5);
    EXPECT_EQ(fx.GetEmitterCount(), 0u);
    EXPECT_EQ(fx.GetAffectorCount(), 0u);
}

TEST_F(ParticleFXTest, RewindClearsTheParticlesAndRestartsTheEmitters)
{
    fx.Start();
    Run(1, 0.25f);
    // Stops the emitter alone, so that its emitting again can be put down to Rewind. The emission
    // scale set on the effect must still reach the emitter afterwards.
    emitter->Stop();
    fx.SetEmissionScale(2.0f);
    fx.Rewind();
    EXPECT_EQ(fx.GetParticleCount(), 0u);
    EXPECT_TRUE(emitter->IsEmitting());
    EXPECT_EQ(emitter->GetEmissionScale(), 2.0f);
}
