/*
 * Tests the animator from its channels to the final matrices, using short clips that hold a
 * constant pose so that expected positions can be worked out by hand. The fixture binds a
 * two-joint chain; a test starts channels, calls Update and then reads the results. Update
 * advances the channel times, gathers the contributing channels as leaves, joins them with
 * branches and fills the joint and skinning matrices. An Update with a step of 0 therefore
 * evaluates the blend without moving time, which most blending tests use.
 */
#include "AnimFixtures.h"
#include "RecordingDialog.h"

#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/Animator.h"

#include "tools/animation/MemoryAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// One second long; joint 0 held at (x, 0, 0), or turned about z when an angle is given.
std::vector<uint8_t> Hold(float x, float angle = 0.0f)
{
    // Both channels are constant and name no target, so they drive joint 0 and leave joint 1 at
    // its base pose. With the default angle of 0 the rotation is the identity.
    hxTools::AnimSource source;
    source.duration = 1.0f;
    hxTools::AnimChannelSource translation;
    translation.kind = AnimKind::Translation;
    translation.samples.push_back(Vector4(x, 0, 0, 0));
    hxTools::AnimChannelSource rotation;
    rotation.kind = AnimKind::Rotation;
    rotation.samples.push_back(hxTest::AxisAngle(0, 0, 1, angle));
    source.channels = {translation, rotation};
    return hxTools::WriteAnimation(source);
}

// Shutdown has to come before deletion, so the deleter does both and a test that ends early still
// cleans up in that order.
struct AnimatorDeleter {
    void operator()(IAnimator* animator) const
    {
        animator->Shutdown();
        DeleteAnimator(animator);
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    // The cast to the concrete class gives the tests access to leaves, branches and matrices.
    AnimatorTest() : animator(static_cast<Animator*>(NewAnimator()))
    {
        hxTools::SkeletonSource source = hxTest::ChainSkeleton(2);
        // Joint 1 rests one unit along x: its inverse bind moves it back to the origin.
        source.joints[1].inverseBind = Matrix34{{{1, 0, 0, -1}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
        const std::vector<uint8_t> bytes = hxTools::WriteSkeleton(source);
        skeleton.SetData(bytes.data(), bytes.size());
        animator->Initialise(nullptr, 7);
        animator->SetSkeleton(&skeleton);
    }

    // Starts a looping, forward channel at time 0 and normal speed. The animation is passed by
    // address, so it must stay alive for the updates that use it.
    void Play(uint32_t channel, const IAnimationData& animation, float weight, int32_t additive = 0)
    {
        animator->SetChannel(channel, &animation, weight, 1.0f, AnimChannel::kLoop, AnimChannel::kForward, 0.0f,
                             additive);
    }

    // Translation is in the last row of the matrix, as points are multiplied as row vectors.
    float X(uint32_t joint) const { return animator->GetJointMatrices()[joint].rows[3].x; }

    // Declared before the animator, so it is destroyed after it; the animator is given its
    // address.
    Skeleton skeleton;
    std::unique_ptr<Animator, AnimatorDeleter> animator;
};

} // namespace

TEST_F(AnimatorTest, ChannelsAdvanceByModeAndDirection)
{
    const hxTools::MemoryAnimation animation(Hold(1));
    struct Case {
        const char* name;
        int32_t mode, direction;
        float start, speed;
        bool paused;
        float time;
        bool playing;
    };
    // The step is 0.1 on a clip one second long. From 0.95 a forward loop reaches 1.05 and
    // restarts at 0, dropping the 0.05 left over. At speed 2 the step doubles, so 0.2 becomes 0.4.
    // A channel that plays once keeps the time that went past the edge, such as 1.05 or -0.05, and
    // stops.
    const Case cases[] = {
        {"loop restarts at 0, not 0.05", AnimChannel::kLoop, AnimChannel::kForward, 0.95f, 1, false, 0.0f, true},
        {"loop backwards restarts at the end", AnimChannel::kLoop, AnimChannel::kBackward, 0.05f, 1, false, 1.0f, true},
        {"speed scales the step", AnimChannel::kLoop, AnimChannel::kForward, 0.2f, 2, false, 0.4f, true},
        {"play once stops past the end", AnimChannel::kPlayOnce, AnimChannel::kForward, 0.95f, 1, false, 1.05f, false},
        {"play once stops before the start", AnimChannel::kPlayOnce, AnimChannel::kBackward, 0.05f, 1, false, -0.05f,
         false},
        {"unknown mode keeps its time", 3, AnimChannel::kForward, 0.5f, 1, false, 0.5f, true},
        {"unknown direction keeps its time", AnimChannel::kLoop, 2, 0.5f, 1, false, 0.5f, true},
        {"paused keeps its time", AnimChannel::kLoop, AnimChannel::kForward, 0.5f, 1, true, 0.5f, true},
    };
    for (const Case& c : cases) {
        // Setting channel 0 again replaces what the previous case left there, including a stopped
        // channel.
        animator->SetChannel(0, &animation, 1.0f, c.speed, c.mode, c.direction, c.start, 0);
        if (c.paused)
            animator->PauseChannel(0);
        animator->Update(0.1f);
        EXPECT_NEAR(animator->GetChannelTime(0), c.time, 1e-6f) << c.name;
        EXPECT_EQ(animator->IsChannelPlaying(0), c.playing) << c.name;
        // A stopped channel gives up its animation although its last time can still be read. A
        // paused one keeps its animation and still counts as playing.
        EXPECT_EQ(animator->GetChannelAnimation(0) != nullptr, c.playing) << c.name;
        // A channel that stopped this frame is not part of its blend.
        EXPECT_EQ(animator->GetLeafCount(), c.playing && !c.paused ? 1u : 0u) << c.name;
    }
}

TEST_F(AnimatorTest, NormalChannelsCrossFadeByWeight)
{
    const hxTools::MemoryAnimation four(Hold(4));
    const hxTools::MemoryAnimation eight(Hold(8));
    Play(0, four, 3.0f);
    Play(1, eight, 1.0f);
    animator->Update(0.0f);
    // Two leaves need one branch. The assertion stops the test before a missing branch could be
    // indexed.
    ASSERT_EQ(animator->GetBranchCount(), 1u);
    const BlendBranch& branch = animator->GetBranches()[0];
    EXPECT_EQ(branch.operation, kBlendLinear);
    // The flag marks an operand as a leaf rather than the result of another branch. The later
    // channel is the first operand, and the factor is the share of the second: 3 / (3 + 1) = 0.75.
    EXPECT_EQ(branch.first, BlendBranch::kLeafIndex | 1);
    EXPECT_EQ(branch.second, BlendBranch::kLeafIndex | 0);
    EXPECT_FLOAT_EQ(branch.factor, 0.75f);
    // Blending from 8 towards 4 by 0.75 gives 5, the same as the weighted average (3 * 4 + 1 * 8)
    // / 4.
    EXPECT_FLOAT_EQ(X(0), 5.0f);

    // Weight 0 and a paused channel take no part.
    animator->SetChannelWeight(1, 0.0f);
    animator->Update(0.0f);
    EXPECT_EQ(animator->GetLeafCount(), 1u);
    EXPECT_FLOAT_EQ(X(0), 4.0f);
    animator->SetChannelWeight(1, 1.0f);
    animator->PauseChannel(0);
    animator->Update(0.0f);
    EXPECT_FLOAT_EQ(X(0), 8.0f);
}

TEST_F(AnimatorTest, AdditiveChannelsAddOnTopOfTheAverage)
{
    const hxTools::MemoryAnimation zero(Hold(0)), four(Hold(4)), eight(Hold(8)), one(Hold(1)), two(Hold(2));
    Play(0, zero, 1.0f);
    Play(1, four, 1.0f);
    Play(2, eight, 2.0f);
    Play(3, one, 0.5f, 1); // additive layers count at full strength whatever their weight
    Play(4, two, 1.0f, 1);
    animator->Update(0.0f);
    // Five leaves are joined pairwise, which takes four branches.
    EXPECT_EQ(animator->GetBranchCount(), 4u);
    // The normal channels average to 20 / 4 = 5, and the additive ones bring the sum to 8. Had the
    // weight of 0.5 counted, it would be 7.5.
    EXPECT_FLOAT_EQ(X(0), (0 + 4 + 16) / 4.0f + 1 + 2);

    // With one normal channel the last branch lays the last additive leaf on it.
    animator->StopChannel(1);
    animator->StopChannel(2);
    animator->Update(0.0f);
    // Three leaves remain, so there are two branches and index 1 is the last.
    EXPECT_EQ(animator->GetBranches()[1].operation, kBlendAdditiveScaled);
    EXPECT_FLOAT_EQ(X(0), 0 + 1 + 2);
}

TEST_F(AnimatorTest, AdditiveChannelsAloneGoOnTheBasePose)
{
    const hxTools::MemoryAnimation two(Hold(2, 0.5f));
    Play(5, two, 1.0f, 1);
    animator->Update(0.0f);
    const Matrix44& joint0 = animator->GetJointMatrices()[0];
    EXPECT_FLOAT_EQ(joint0.rows[3].x, 2.0f); // the base pose sits at the origin
    // The sine sits in the y of the first row because of the row-vector layout, where a turn about
    // z takes the x axis to (cos, sin, 0).
    EXPECT_NEAR(joint0.rows[0].y, std::sin(0.5f), 1e-4f);
    // The layer's own joint 1 rests at its base offset too, and adds it once more.
    EXPECT_NEAR(X(1), 2.0f + 2.0f * std::cos(0.5f), 1e-4f);
}

TEST_F(AnimatorTest, AnimationsWithoutDataAreSkipped)
{
    // Constructed without bytes, this stands for an animation that failed to load.
    const hxTools::MemoryAnimation failed;
    const hxTools::MemoryAnimation four(Hold(4));
    Play(0, failed, 1.0f);
    animator->Update(0.5f);
    EXPECT_EQ(animator->GetLeafCount(), 0u);
    // In the base pose joint 1 would be at x = 1, so 0 shows that the matrices were not built from
    // it.
    EXPECT_FLOAT_EQ(X(1), 0.0f); // nothing evaluated: identity
    // Channel 0 still holds the animation without data, which must not keep channel 1 from being
    // evaluated.
    Play(1, four, 1.0f);
    animator->Update(0.5f);
    EXPECT_EQ(animator->GetLeafCount(), 1u);
    EXPECT_FLOAT_EQ(X(0), 4.0f);
}

TEST_F(AnimatorTest, SkinningMatricesApplyTheInverseBindFirst)
{
    const Matrix44& before = animator->GetSkinningMatrices()[1];
    // The w of the translation row tells the two states apart: it is 1 before the first Update and
    // 0 afterwards, even when no channel is playing.
    EXPECT_EQ(before.rows[3].w, 1.0f);
    animator->Update(0.0f);
    EXPECT_EQ(animator->GetSkinningMatrices()[1].rows[3].w, 0.0f);
    EXPECT_EQ(animator->GetSkinningMatrices()[1].rows[0].x, 1.0f);

    const hxTools::MemoryAnimation turn(Hold(0, 1.5707964f));
    Play(0, turn, 1.0f);
    animator->Update(0.0f);
    // Joint 1 ends up at (0, 1, 0) turned a quarter about z; a vertex one unit past it follows.
    const Matrix44& joint1 = animator->GetJointMatrices()[1];
    // The quarter turn of joint 0 carries the offset (1, 0, 0) of joint 1 to (0, 1, 0).
    hxTest::ExpectNear3(joint1.rows[3], 0, 1, 0, 1e-5f);
    EXPECT_EQ(joint1.rows[3].w, 0.0f);
    Vector4 vertex;
    // The inverse bind takes (2, 0, 0) to (1, 0, 0), the turn makes that (0, 1, 0), and the
    // joint's position adds another unit to give (0, 2, 0). In the opposite order the result would
    // be (-1, 3, 0).
    animator->GetSkinningMatrices()[1].TransformPoint(vertex, Vector3(2, 0, 0));
    hxTest::ExpectNear3(vertex, 0, 2, 0, 1e-5f);
}

TEST_F(AnimatorTest, ChannelIndexOutsideTheChannelsIsRefused)
{
    hxTest::RecordingDialog dialog;
    const hxTools::MemoryAnimation four(Hold(4));
    // The fixture initialised the animator with 7, so 6 is the last valid index and 7 the first
    // refused one.
    Play(7, four, 1.0f);
    EXPECT_FALSE(animator->IsChannelPlaying(7));
    EXPECT_EQ(animator->GetChannelTime(9), 0.0f);
    // One dialog for each of the three calls; the queries also answer false and 0 instead of
    // reading outside the channels.
    EXPECT_EQ(dialog.mTexts.size(), 3u);
}

TEST_F(AnimatorTest, StepsBackwardsInTimeWrapOrEndAtTheEdgeTheyPass)
{
    const hxTools::MemoryAnimation animation(Hold(1));
    struct Case {
        const char* name;
        int32_t mode, direction;
        float start, speed, dt;
        float time; // after the first step, which passes an edge
        bool playing;
    };
    // Direction, speed and dt each contribute a sign, and their product decides which edge is
    // passed. Forward at speed -1 goes from 0.05 to -0.05 and wraps to 1.0, while backward at
    // speed -1 goes from 0.95 to 1.05 and wraps to 0. A channel that plays once ends at either
    // edge and keeps the time beyond it.
    const Case cases[] = {
        {"loop, negative speed", AnimChannel::kLoop, AnimChannel::kForward, 0.05f, -1, 0.1f, 1.0f, true},
        {"loop, negative dt", AnimChannel::kLoop, AnimChannel::kForward, 0.05f, 1, -0.1f, 1.0f, true},
        {"loop backwards, negative speed", AnimChannel::kLoop, AnimChannel::kBackward, 0.95f, -1, 0.1f, 0.0f, true},
        {"loop backwards, negative dt", AnimChannel::kLoop, AnimChannel::kBackward, 0.95f, 1, -0.1f, 0.0f, true},
        {"play once, negative speed", AnimChannel::kPlayOnce, AnimChannel::kForward, 0.05f, -1, 0.1f, -0.05f, false},
        {"play once, negative dt", AnimChannel::kPlayOnce, AnimChannel::kForward, 0.05f, 1, -0.1f, -0.05f, false},
        {"play once backwards, negative speed", AnimChannel::kPlayOnce, AnimChannel::kBackward, 0.95f, -1, 0.1f, 1.05f,
         false},
        {"play once backwards, negative dt", AnimChannel::kPlayOnce, AnimChannel::kBackward, 0.95f, 1, -0.1f, 1.05f,
         false},
    };
    for (const Case& c : cases) {
        animator->SetChannel(0, &animation, 1.0f, c.speed, c.mode, c.direction, c.start, 0);
        animator->Update(c.dt);
        EXPECT_NEAR(animator->GetChannelTime(0), c.time, 1e-6f) << c.name;
        EXPECT_EQ(animator->IsChannelPlaying(0), c.playing) << c.name;
        // A loop keeps wrapping within the clip.
        for (int i = 0; i < 25 && c.playing; ++i) {
            // 25 more steps of 0.1 cover 2.5 seconds, so the one-second loop passes its edge
            // repeatedly. Cases that play once skip this loop because they have already stopped.
            animator->Update(c.dt);
            ASSERT_GE(animator->GetChannelTime(0), 0.0f) << c.name << " step " << i;
            ASSERT_LE(animator->GetChannelTime(0), 1.0f) << c.name << " step " << i;
        }
    }
}

TEST_F(AnimatorTest, ASkeletonGivenOtherJointsAfterBindingGetsAMatrixForEach)
{
    const hxTools::MemoryAnimation four(Hold(4));
    Play(0, four, 1.0f);
    // The counts grow from the bound 2 to 30, drop to 1 and rise to 3, without another SetSkeleton
    // call. Update has to follow the skeleton's current count each time.
    for (int joints : {30, 1, 3}) {
        const std::vector<uint8_t> bytes = hxTools::WriteSkeleton(hxTest::ChainSkeleton(joints));
        ASSERT_NE(skeleton.SetData(bytes.data(), bytes.size()), nullptr) << joints;
        animator->Update(0.0f);
        // Each joint one unit past its parent, the first held at x = 4.
        const uint32_t last = static_cast<uint32_t>(joints - 1);
        // With 30 joints the last is number 29 and sits at 4 + 29 = 33; with a single joint it is
        // joint 0 itself, at 4.
        EXPECT_FLOAT_EQ(X(last), 4.0f + static_cast<float>(last)) << joints;
        EXPECT_EQ(animator->GetSkinningMatrices()[last].rows[3].w, 0.0f) << joints;
    }
}
