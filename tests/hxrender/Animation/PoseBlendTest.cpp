/*
 * Blends and mirrors hand-made poses directly, without animation blocks or a blend tree, and
 * compares joints, weights and user channels with values worked out by hand. Fill writes both
 * source poses, BlendPoses combines them with the skeleton's channel flags, and the result lands
 * in the first source. Because that input is overwritten, both poses have to be filled again
 * before each blend that needs known values.
 */
#include "AnimFixtures.h"

#include "hxrender/Animation/PoseBlend.h"

#include <gtest/gtest.h>

namespace {

// One pose slot of its own, for blending hand-made poses.
struct PoseBuffer {
    // Both kinds of weight are marked valid from the start, so the values that Fill writes count.
    // With the flags cleared, a source is treated as fully weighted whatever its weights say.
    PoseBuffer(uint32_t joints, uint32_t users)
        : layout(joints, users), bytes(MakeAlignedBytes(layout.bytes)), pose(layout.View(bytes.get()))
    {
        *pose.flags = Pose::kJointWeightsValid | Pose::kUserWeightsValid;
    }

    // The order of these three matters: members are initialized as declared, the size of the bytes
    // comes from the layout, and the pose is a view into the bytes.
    PoseLayout layout;
    AlignedBytes bytes;
    Pose pose;
};

// One joint and three user channels: plain, "take the extreme", clamped to 0..1.
class PoseBlend : public ::testing::Test {
protected:
    PoseBlend()
    {
        hxTools::SkeletonSource source = hxTest::ChainSkeleton(1);
        source.userChannels = {{"n", "plain", 0},
                               {"n", "extreme", SkeletonBlock::kAdditiveTakesExtreme},
                               {"n", "clamped", SkeletonBlock::kClampToUnit}};
        skeletonBytes = hxTools::WriteSkeleton(source);
    }

    // The returned object reads from skeletonBytes, which the fixture keeps for the whole test.
    SkeletonBlock Skeleton() const { return SkeletonBlock(skeletonBytes.data()); }

    // Gives the joint and the three channels the same weight and leaves the flags as they are. It
    // expects a buffer with at least one joint and three channels.
    void Fill(PoseBuffer& buffer, const JointPose& joint, uint8_t weight, float user)
    {
        buffer.pose.joints[0] = joint;
        buffer.pose.jointWeights[0] = weight;
        for (uint32_t u = 0; u < 3; ++u) {
            buffer.pose.user[u] = user;
            buffer.pose.userWeights[u] = weight;
        }
    }

    std::vector<uint8_t> skeletonBytes;
    PoseBuffer first{1, 3};
    PoseBuffer second{1, 3};
};

} // namespace

TEST_F(PoseBlend, LinearBlendWeighsTheSources)
{
    struct Case {
        uint8_t wa, wb;
        float factor;
        float share; // of the second source
        uint8_t weight;
    };
    // Equal weights leave the factor as it is. Otherwise the lighter source's part shrinks by the
    // ratio of the weights: for 51 and 204 the first source keeps 0.5 * 51 / 204 = 0.125, so the
    // second gets 0.875. The resulting weight mixes both by these shares: 51 * 0.125 + 204 * 0.875
    // = 184.875, rounded to 185.
    const Case cases[] = {
        {255, 255, 0.25f, 0.25f, 255}, {255, 0, 0.7f, 0.0f, 255},    {0, 255, 0.7f, 1.0f, 255},
        {51, 204, 0.5f, 0.875f, 185},  {204, 51, 0.5f, 0.125f, 185},
    };
    for (const Case& c : cases) {
        // The casts make the weights print as numbers, because a uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << int(c.wa) << " " << int(c.wb) << " " << c.factor);
        Fill(first, hxTest::MakePose(Vector4::UnitW(), 0, 0, 0, 1), c.wa, 0.0f);
        // Each component runs over a known range, so one share predicts them all: a share of 0.25
        // means an angle of 0.25, x = 2.5, a scale of 1.5 and a channel value of 0.25.
        Fill(second, hxTest::MakePose(hxTest::AxisAngle(0, 0, 1, 1.0f), 10, 0, 0, 3), c.wb, 1.0f);
        BlendPoses(first.pose, first.pose, second.pose, kBlendLinear, c.factor, Skeleton());
        const JointPose& out = first.pose.joints[0];
        hxTest::ExpectSameRotation(out.rotation, hxTest::AxisAngle(0, 0, 1, c.share), 1e-5f);
        hxTest::ExpectNear3(out.translation, 10 * c.share, 0, 0, 1e-5f);
        EXPECT_NEAR(out.scale.x, 1 + 2 * c.share, 1e-5f);
        EXPECT_EQ(first.pose.jointWeights[0], c.weight);
        EXPECT_NEAR(first.pose.user[0], c.share, 1e-5f);
    }
}

TEST_F(PoseBlend, LinearBlendOfUnweightedSourcesKeepsTheJointAndClearsChannels)
{
    Fill(first, hxTest::MakePose(Vector4::UnitW(), 4, 0, 0), 0, 0.5f);
    Fill(second, hxTest::MakePose(Vector4::UnitW(), 8, 0, 0), 0, 0.5f);
    BlendPoses(first.pose, first.pose, second.pose, kBlendLinear, 0.5f, Skeleton());
    // With no weight on either side the joint is not written, so the 4 is what the first source
    // already held in the shared buffer. Channels are treated differently and set to 0.
    EXPECT_EQ(first.pose.joints[0].translation.x, 4.0f);
    EXPECT_EQ(first.pose.jointWeights[0], 0);
    EXPECT_EQ(first.pose.user[0], 0.0f);
    // Sources without weight flags count as fully weighted.
    Fill(first, hxTest::MakePose(Vector4::UnitW(), 4, 0, 0), 0, 0.0f);
    *first.pose.flags = 0;
    *second.pose.flags = 0;
    BlendPoses(first.pose, first.pose, second.pose, kBlendLinear, 0.5f, Skeleton());
    // The weights are still 0 here, but with the flags cleared they are ignored, so x is the plain
    // average of 4 and 8. The blend then sets both flags on the result.
    EXPECT_EQ(first.pose.joints[0].translation.x, 6.0f);
    EXPECT_EQ(*first.pose.flags, Pose::kJointWeightsValid | Pose::kUserWeightsValid);
}

TEST_F(PoseBlend, LayerOperations)
{
    const JointPose base = JointPose{hxTest::AxisAngle(0, 0, 1, 0.5f), Vector4(1, 2, 3, 0), Vector4(2, 2, 2, 1)};
    const JointPose layer = JointPose{hxTest::AxisAngle(0, 0, 1, 0.3f), Vector4(10, 0, 0, 0), Vector4(3, 1, 1, 1)};
    struct Case {
        const char* name;
        uint16_t operation;
        uint8_t wa, wb;
        float angle, tx, sx;
        uint8_t weight;
        float users[3]; // plain, extreme, clamped from base 0.4 and layer 0.9
    };
    // The layer's weight of 128 as a fraction, about 0.502. Only the scaled operation uses it.
    const float d = 128.0f / 255.0f;
    // Rotations and translations add, scales multiply. Scaled by d, the layer's scale of 3 counts
    // as 1 + 2d, and times 2 that makes 2 + 4d. The full operation ignores the 128 and gives 2 * 3
    // = 6. Subtracting gives 0.5 - 0.3 for the angle, 1 - 10 for x and 2 / 3 for the scale. The
    // clamped channel stops at 1 when 0.4 + 0.9 exceeds it, and at 0 when 0.4 - 0.9 falls below.
    const Case cases[] = {
        {"scaled by the layer's weight",
         kBlendAdditiveScaled,
         255,
         128,
         0.5f + 0.3f * d,
         1 + 10 * d,
         2 + 4 * d,
         255,
         {0.4f + 0.9f * d, 0.9f, 0.4f + 0.9f * d}},
        {"full", kBlendAdditive, 255, 128, 0.8f, 11, 6, 255, {1.3f, 0.9f, 1.0f}},
        {"subtractive", kBlendSubtractive, 200, 100, 0.2f, -9, 2.0f / 3, 255, {-0.5f, 0.4f, 0.0f}},
        {"additive, base alone", kBlendAdditiveScaled, 255, 0, 0.5f, 1, 2, 255, {0.4f, 0.4f, 0.4f}},
        {"full, layer alone", kBlendAdditive, 0, 90, 0.3f, 10, 3, 90, {0.9f, 0.9f, 0.9f}},
        // Weight 0: the joint is not written (it keeps the base held there), channels become 0.
        {"subtractive, base alone", kBlendSubtractive, 255, 0, 0.5f, 1, 2, 0, {0, 0, 0}},
        {"subtractive, layer alone", kBlendSubtractive, 0, 255, 0.5f, 1, 2, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(first, base, c.wa, 0.4f);
        Fill(second, layer, c.wb, 0.9f);
        BlendPoses(first.pose, first.pose, second.pose, c.operation, 1.0f, Skeleton());
        const JointPose& out = first.pose.joints[0];
        hxTest::ExpectSameRotation(out.rotation, hxTest::AxisAngle(0, 0, 1, c.angle), 1e-5f);
        EXPECT_NEAR(out.translation.x, c.tx, 1e-5f);
        EXPECT_NEAR(out.scale.x, c.sx, 1e-5f);
        EXPECT_EQ(first.pose.jointWeights[0], c.weight);
        for (int u = 0; u < 3; ++u)
            EXPECT_NEAR(first.pose.user[u], c.users[u], 1e-5f) << u;
    }
}

TEST_F(PoseBlend, MirrorExchangesAndNegatesComponents)
{
    PoseBuffer buffer(2, 0);
    Pose& pose = buffer.pose;
    pose.joints[0] = JointPose{Vector4(0.1f, 0.2f, 0.3f, 0.9f), Vector4(1, 2, 3, 0), Vector4(5, 5, 5, 1)};
    pose.joints[1] = JointPose{Vector4(0.4f, 0.5f, 0.6f, 0.7f), Vector4(4, 5, 6, 0), Vector4(7, 7, 7, 1)};
    // x negated from x, y from y, z from z, w from w; then a record for a joint the pose lacks.
    const uint32_t flags = 0x8u << 28 | 0x8u << 24 | 1u << 20 | 1u << 16 | 2u << 12 | 2u << 8 | 3u << 4;
    // The pose has only joints 0 and 1, so the second record must be skipped as a whole. If it
    // were half applied, joint 0 would no longer match.
    const MirrorRecord mirrors[] = {{0, 1, flags}, {0, 5, flags}};
    MirrorPose(pose, mirrors, 2);
    // A tolerance of 0 works because components are only moved and have their sign flipped, never
    // recomputed.
    hxTest::ExpectSameRotation(pose.joints[0].rotation, Vector4(-0.4f, 0.5f, 0.6f, 0.7f), 0);
    hxTest::ExpectNear3(pose.joints[0].translation, -4, 5, 6, 0);
    hxTest::ExpectSameRotation(pose.joints[1].rotation, Vector4(-0.1f, 0.2f, 0.3f, 0.9f), 0);
    hxTest::ExpectNear3(pose.joints[1].translation, -1, 2, 3, 0);
    // Scales stay with their own joint and are not exchanged.
    EXPECT_EQ(pose.joints[0].scale.x, 5.0f);
    EXPECT_EQ(pose.joints[1].scale.x, 7.0f);
}
