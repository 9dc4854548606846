// The character animator's channels, fades and queue over animations written by our tools.
#include "HeroFixture.h"

#include "Characters/CharacterAnimator.h"
#include "tools/animation/AnimationWriter.h"

#include <cmath>

namespace hxTest {
namespace {

// An animation of one still joint lasting the given seconds.
std::vector<uint8_t> StillAnimation(float seconds)
{
    hxTools::AnimSource source;
    source.frameCount = 1;
    source.duration = seconds;
    hxTools::AnimChannelSource channel;
    channel.kind = AnimKind::Translation;
    channel.samples.push_back(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    source.channels.push_back(channel);
    return hxTools::WriteAnimation(source);
}

class CharacterAnimatorTest : public HeroFixture {
protected:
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

    for (int32_t index : {-1, static_cast<int32_t>(kMissing), 40}) {
        animator.PlayAnimation(index, true, 0.0f, true, 0.0f, 1.0f);
        animator.PlayOnChannel(3, index, 1.0f, 0.0f, true, false);
        EXPECT_FALSE(animator.IsAnyChannelPlaying()) << index;
    }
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
    animator.Update(0.1f);
    animator.Update(0.1f);
    EXPECT_EQ(animator.GetQueueLength(), 2u);
    animator.Update(0.1f);
    EXPECT_EQ(animator.GetQueueLength(), 1u) << "0.2 s of the current one left";
    EXPECT_EQ(animator.GetCurrentAnimation(), kLong);
    for (int i = 0; i < 10 && animator.GetQueueLength() > 0; ++i)
        animator.Update(0.1f);
    EXPECT_EQ(animator.GetChannelState(3).animation, kShort);
    EXPECT_TRUE(animator.GetChannelState(3).loop) << "a queued layer always loops";
}

TEST_F(CharacterAnimatorTest, AOneFrameAnimationHasPhaseZero)
{
    animator.PlayOnChannel(4, kOneFrame, 1.0f, 0.0f, true, false);
    ASSERT_TRUE(animator.IsAnimationPlaying(kOneFrame));
    EXPECT_EQ(animator.GetChannelPhase(4), 0.0f);
    EXPECT_EQ(animator.GetAnimationPhase(kOneFrame), 0.0f);
    EXPECT_EQ(animator.GetAnimationPhase(kLong), 1.0f) << "not playing";
    EXPECT_EQ(animator.GetAnimationTime(kLong), 1.0f);
}

} // namespace
} // namespace hxTest
