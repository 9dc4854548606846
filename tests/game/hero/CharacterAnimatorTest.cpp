// The character animator's channels, fades and queue over animations written by our tools.
#include "HeroFixture.h"

#include "Characters/CharacterAnimator.h"
#include "hxrender/Model/Model.h"

#include <cmath>

namespace hxTest {
namespace {

// Runs one CharacterAnimator against small still animations of known length and reads its channels
// back after hand-fed time steps. Setup writes the animation files into the test level's folder
// and loads them as one set, which the tests address by index. Play, queue and fade calls only set
// up state; weights, fade ends and queue starts move on in Update, so most checks come after a
// counted number of steps.
class CharacterAnimatorTest : public HeroFixture {
protected:
    // Indices into the names array in SetUp, so both must keep the same order. No file is written
    // for kMissing.
    enum { kLong, kShort, kOneFrame, kMissing };

    void SetUp() override
    {
        HeroFixture::SetUp();
        mTestLevelDir->Write("anim/anim_long.ani", StillAnimation(1.0f));
        mTestLevelDir->Write("anim/anim_short.ani", StillAnimation(0.5f));
        mTestLevelDir->Write("anim/anim_frame.ani", StillAnimation(0.0f));
        const char* names[] = {"anim_long", "anim_short.ani", "anim_frame", "anim_missing"};
        animator.LoadAnimations(4, names);
    }

    void TearDown() override
    {
        // Unloads while the level and app are still up; the animator member itself is destroyed
        // only after the base TearDown has run.
        animator.UnloadAnimations();
        HeroFixture::TearDown();
    }

    CharacterAnimator animator;
};

TEST_F(CharacterAnimatorTest, NothingPlaysWithoutASetOrForAnIndexItLacks)
{
    CharacterAnimator empty;
    empty.PlayAnimation(0, true, 0.0f, true, 0.0f, 1.0f);
    empty.PlayOnChannel(3, 0, 1.0f, 0.0f, true, false);
    EXPECT_FALSE(empty.IsAnyChannelPlaying());
    EXPECT_EQ(empty.GetCurrentAnimation(), -1);

    // One index below the set, one whose file was never found and one past its end.
    for (int32_t index : {-1, static_cast<int32_t>(kMissing), 40}) {
        animator.PlayAnimation(index, true, 0.0f, true, 0.0f, 1.0f);
        animator.PlayOnChannel(3, index, 1.0f, 0.0f, true, false);
        EXPECT_FALSE(animator.IsAnyChannelPlaying()) << index;
    }
    // The missing file still takes up its slot, so the indices of the other animations do not
    // shift.
    EXPECT_EQ(animator.GetAnimationCount(), 4);
    EXPECT_EQ(animator.GetAnimationDuration(kLong), 1.0f);
}

TEST_F(CharacterAnimatorTest, BaseChannelsCrossFadeFromTheHighestFreeOne)
{
    animator.PlayAnimation(kLong, true, 0.0f, true, 0.0f, 1.0f);
    EXPECT_EQ(animator.GetChannelState(2).animation, kLong) << "all weights 0: channel 2";
    animator.Update(1.0f / 120.0f);
    EXPECT_EQ(animator.GetChannelState(2).weight, 1.0f) << "a blend of 0 lands in one update";

    animator.PlayAnimation(kShort, false, 0.5f, true, 0.0f, 1.0f);
    EXPECT_EQ(animator.GetChannelState(1).animation, kShort);
    EXPECT_EQ(animator.GetCurrentAnimation(), kShort);
    // Four steps of 0.1 s into a 0.5 s blend give a weight of 0.4 / 0.5 = 0.8. The next step of
    // 0.2 s overshoots the end, and the weight must stop at exactly 1.
    for (int i = 0; i < 4; ++i)
        animator.Update(0.1f);
    EXPECT_TRUE(animator.GetChannelState(2).active) << "stops only once the fade is over";
    EXPECT_NEAR(animator.GetChannelState(1).weight, 0.8f, 1e-4f);
    animator.Update(0.2f);
    EXPECT_FALSE(animator.GetChannelState(2).active);
    EXPECT_EQ(animator.GetChannelState(1).weight, 1.0f);

    // A fade to almost nothing stops the channel too.
    animator.FadeChannel(1, 0.0005f, 0.1f, true);
    animator.Update(0.2f);
    EXPECT_FALSE(animator.GetChannelState(1).active);
}

TEST_F(CharacterAnimatorTest, AQueuedAnimationStartsWhenItsBlendTimeIsLeft)
{
    animator.PlayAnimation(kShort, false, 0.0f, true, 0.0f, 1.0f);
    animator.QueueAnimation(kLong, true, 0.2f, false, 0.0f, CharacterAnimator::kQueueChannel);
    animator.QueueAnimation(kShort, false, 0.0f, false, 0.0f, 3);
    // The current animation lasts 0.5 s and the queued one blends over 0.2 s, so it is due at 0.3
    // s. Two steps leave 0.3 s to play and both entries waiting; the third leaves 0.2 s and starts
    // the first.
    animator.Update(0.1f);
    animator.Update(0.1f);
    EXPECT_EQ(animator.GetQueueLength(), 2u);
    animator.Update(0.1f);
    EXPECT_EQ(animator.GetQueueLength(), 1u) << "0.2 s of the current one left";
    EXPECT_EQ(animator.GetCurrentAnimation(), kLong);
    // The second entry has a blend of 0, so it waits for the 1 s animation to run out. The bound
    // of ten steps keeps a queue that never empties from hanging the test.
    for (int i = 0; i < 10 && animator.GetQueueLength() > 0; ++i)
        animator.Update(0.1f);
    EXPECT_EQ(animator.GetChannelState(3).animation, kShort);
    EXPECT_TRUE(animator.GetChannelState(3).loop) << "a queued layer always loops";
}

TEST_F(CharacterAnimatorTest, AOneFrameAnimationHasPhaseZero)
{
    animator.PlayOnChannel(4, kOneFrame, 1.0f, 0.0f, true, false);
    ASSERT_TRUE(animator.IsAnimationPlaying(kOneFrame));
    // With a length of 0 there is nothing to divide the time by, so the phase is pinned to 0.
    EXPECT_EQ(animator.GetChannelPhase(4), 0.0f);
    EXPECT_EQ(animator.GetAnimationPhase(kOneFrame), 0.0f);
    EXPECT_EQ(animator.GetAnimationPhase(kLong), 1.0f) << "not playing";
    EXPECT_EQ(animator.GetAnimationTime(kLong), 1.0f);
}

TEST_F(CharacterAnimatorTest, ARestartedChannelKeepsNoFadeFromBefore)
{
    // A constexpr local, so the lambdas below can use it without a capture and still convert to
    // plain function pointers.
    constexpr int32_t kLayer = 5;
    struct Case {
        const char* name;
        void (*before)(CharacterAnimator&);
    };
    const Case cases[] = {
        {"restarted half way through a fade out",
         [](CharacterAnimator& a) {
             a.PlayOnChannel(kLayer, kLong, 1.0f, 0.0f, true, false);
             a.FadeChannel(kLayer, 0.0f, 0.1f, true);
             a.Update(0.05f);
         }},
        {"faded while it was not playing",
         [](CharacterAnimator& a) {
             a.FadeChannel(kLayer, 0.0f, 0.1f, true);
             for (int i = 0; i < 4; ++i)
                 a.Update(0.05f);
         }},
        {"stopped during a fade",
         [](CharacterAnimator& a) {
             a.PlayOnChannel(kLayer, kLong, 1.0f, 0.0f, true, false);
             a.FadeChannel(kLayer, 0.0f, 0.1f, true);
             a.StopChannel(kLayer);
         }},
    };
    for (const Case& c : cases) {
        c.before(animator);
        animator.PlayOnChannel(kLayer, kLong, 1.0f, 0.0f, true, false);
        EXPECT_FALSE(animator.GetChannelState(kLayer).fading) << c.name;
        // Ten steps make 0.5 s, five times the old 0.1 s fade. A leftover fade would have time to
        // pull the weight down to 0 and stop the channel.
        for (int i = 0; i < 10; ++i)
            animator.Update(0.05f);
        EXPECT_EQ(animator.GetChannelState(kLayer).weight, 1.0f) << c.name;
        EXPECT_TRUE(animator.IsAnimationPlaying(kLong)) << c.name;
        // The cases share one animator, and the second needs the channel idle when it begins.
        animator.StopChannel(kLayer);
        animator.Update(0.05f);
    }
}

TEST_F(CharacterAnimatorTest, ANegativeStepNeitherLengthensNorReversesAFade)
{
    animator.PlayOnChannel(3, kLong, 0.0f, 0.0f, true, false);
    animator.FadeChannel(3, 1.0f, 0.2f, false);
    // If the step were taken as it is, 1.2 s of fade would be left and the 0.3 s of steps below
    // could not finish it.
    animator.Update(-1.0f);
    EXPECT_EQ(animator.GetChannelState(3).weight, 0.0f);
    EXPECT_NEAR(animator.GetChannelState(3).fadeTimeLeft, 0.2f, 1e-6f);
    for (int i = 0; i < 3; ++i)
        animator.Update(0.1f);
    EXPECT_FALSE(animator.GetChannelState(3).fading) << "over after its own 0.2 s";
    EXPECT_EQ(animator.GetChannelState(3).weight, 1.0f);
}

TEST_F(CharacterAnimatorTest, LettingGoOfTheModelTakesItsSkeletonFromThePlayer)
{
    mTestLevelDir->Write("model/rig.mdl", TwoJointModel());
    Model rig;
    ASSERT_TRUE(rig.Load(app->GetDisplayDevice(), "rig.mdl"));
    ASSERT_NE(rig.GetSkeleton(), nullptr);
    Model bare; // loaded from nothing: no skeleton

    struct Case {
        const char* name;
        void (*release)(CharacterAnimator&, Model&);
    };
    const Case cases[] = {
        {"ClearModel", [](CharacterAnimator& a, Model&) { a.ClearModel(); }},
        {"SetModel(nullptr)", [](CharacterAnimator& a, Model&) { a.SetModel(nullptr); }},
        {"a model without a skeleton", [](CharacterAnimator& a, Model& m) { a.SetModel(&m); }},
    };
    for (const Case& c : cases) {
        animator.SetModel(&rig);
        animator.PlayAnimation(kLong, true, 0.0f, true, 0.0f, 1.0f);
        animator.Update(0.05f);
        // Shows that there are matrices to lose, without which the null check after the release
        // would prove nothing.
        ASSERT_NE(animator.GetJointMatrices(), nullptr) << c.name;
        c.release(animator, bare);
        // Nothing of the old skeleton is left to read once its model goes.
        EXPECT_EQ(animator.GetJointMatrices(), nullptr) << c.name;
        animator.Update(0.05f);
    }
    // The animator outlives both local models and still points at the last one set, so it lets go
    // before they are destroyed.
    animator.ClearModel();
    rig.Unload();
}

} // namespace
} // namespace hxTest
