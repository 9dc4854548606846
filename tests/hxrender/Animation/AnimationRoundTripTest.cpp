/*
 * Writes an animation with known curves, decodes it at chosen times and compares the pose with the
 * curves themselves. The parameter selects fixed or packed keys, so both forms run through the
 * same expectations. Source builds the channels, the fixture writes them into a block once per
 * test, and DecodeAt refills the pose before each decode. A separate test sends single constant
 * rotations through both forms.
 */
#include "AnimFixtures.h"

#include "hxrender/Animation/KeyframeDecoder.h"

#include <gtest/gtest.h>

#include <vector>

using hxTools::AnimChannelSource;
using hxTools::AnimSource;

namespace {

constexpr uint32_t kFrames = 50;
constexpr float kRate = 30.0f;
constexpr uint32_t kJoints = 4;
constexpr uint32_t kUsers = 2;

// Every animated channel moves so that interpolating between any two of its keys gives its samples back:
// rotations turn at a constant rate about one axis, the rest move linearly.
Vector4 Rotation(float frame) { return hxTest::AxisAngle(1, 2, 3, 0.4f + 0.05f * frame); }
Vector4 Translation(float frame) { return Vector4(1 + 0.1f * frame, -2 + 0.05f * frame, 0.3f * frame, 0); }
Vector4 Scale(float frame) { return Vector4(1 + 0.02f * frame, 2 - 0.01f * frame, 0.5f, 0); }
float User(float frame) { return 0.01f * frame - 0.2f; }

// A half angle of -1 gives a negative y component and a positive w, so the sign of a component has
// to survive the round trip.
const Vector4 kConstantRotation = hxTest::AxisAngle(0, 1, 0, -2.0f);

// Samples the curve at every frame and marks every keyEvery-th one as a key: 3 marks frames 0, 3,
// 6 and so on up to 48. With 0 no frame is marked, and the test on keyEvery comes first so that
// the remainder is not taken by zero.
AnimChannelSource Animated(AnimKind kind, uint16_t target, Vector4 (*curve)(float), int keyEvery)
{
    AnimChannelSource channel;
    channel.kind = kind;
    channel.target = target;
    for (uint32_t f = 0; f < kFrames; ++f) {
        channel.samples.push_back(curve(static_cast<float>(f)));
        channel.keyed.push_back(keyEvery > 0 && f % keyEvery == 0);
    }
    return channel;
}

// A single sample is what makes a channel constant, whatever the frame count of its source.
AnimChannelSource Constant(AnimKind kind, uint16_t target, const Vector4& value)
{
    AnimChannelSource channel;
    channel.kind = kind;
    channel.target = target;
    channel.samples.push_back(value);
    return channel;
}

// Mixes animated and constant channels over separate targets, leaving some joint parts without a
// channel. The limit of 7 intra frames splits the 50 frames into several sets, so decoding has to
// cross set edges. Target 9 lies beyond the 4 joints of the pose and must be skipped rather than
// written.
AnimSource Source(bool packed)
{
    AnimSource source;
    source.frameCount = kFrames;
    source.sampleRate = kRate;
    source.packed = packed;
    source.maxIntraFrames = 7;
    source.channels = {
        Animated(AnimKind::Rotation, 1, Rotation, 3),
        Animated(AnimKind::Translation, 2, Translation, 0), // keys only at the edges of frame sets
        Animated(AnimKind::Scale, 3, Scale, 1),
        Animated(
            AnimKind::User, 0, [](float f) { return Vector4(User(f), 0, 0, 0); }, 2),
        Constant(AnimKind::Rotation, 0, kConstantRotation),
        Constant(AnimKind::Translation, 3, Vector4(7, 8, 9, 0)),
        Constant(AnimKind::Scale, 1, Vector4(3, 3, 3, 0)),
        Constant(AnimKind::User, 1, Vector4(0.625f, 0, 0, 0)),
        Constant(AnimKind::Translation, 9, Vector4(1, 1, 1, 0)), // a joint this skeleton lacks
    };
    return source;
}

struct Tolerance {
    float rotation;
    float vector;
};

// The parameter is true for packed keys and false for fixed ones.
class AnimationRoundTrip : public ::testing::TestWithParam<bool> {
protected:
    AnimationRoundTrip() : block(hxTools::WriteAnimation(Source(GetParam()))) {}

    // Decodes into a pose of exactly the skeleton's size, so a stray write shows under the sanitizer.
    void DecodeAt(float time)
    {
        // Values are reset on each call so that nothing carries over from an earlier time. A
        // channel that is wrongly skipped then shows up as the identity pose or as a user value of
        // -1.
        joints.assign(kJoints, hxTest::MakePose(Vector4::UnitW(), 0, 0, 0));
        users.assign(kUsers, -1.0f);
        DecodeAnimationAt(PoseTarget{joints.data(), users.data(), kJoints, kUsers}, AnimationBlock(block.get()), time);
    }

    // Packed keys are allowed twice the error of fixed ones.
    Tolerance Limits() const { return GetParam() ? Tolerance{2e-4f, 2e-5f} : Tolerance{1e-4f, 1e-5f}; }

    hxTest::AlignedBlock block;
    std::vector<JointPose> joints;
    std::vector<float> users;
};

} // namespace

TEST_P(AnimationRoundTrip, BlockPassesItsChecks) { EXPECT_TRUE(CheckAnimationBlock(block.get(), block.size)); }

TEST_P(AnimationRoundTrip, DecodesEveryChannelAcrossFrameSets)
{
    const Tolerance eps = Limits();
    // Key frames, frames between sparse keys, set edges, and times past both ends.
    const float frames[] = {-3.0f, 0.0f, 0.25f, 1.0f,    2.5f,  3.0f,  7.9f,
                            8.0f,  8.5f, 17.3f, 33.333f, 48.6f, 49.0f, 60.0f};
    for (float frame : frames) {
        SCOPED_TRACE(frame);
        DecodeAt(frame / kRate);
        // Times outside the clip must give its end frames: -3 is compared with frame 0, and 60
        // with frame 49.
        const float f = std::clamp(frame, 0.0f, static_cast<float>(kFrames - 1));
        hxTest::ExpectSameRotation(joints[1].rotation, Rotation(f), eps.rotation);
        const Vector4 t = Translation(f);
        // Translation reaches 14.7 at frame 49 while scale stays below 2.1, so its absolute error
        // may be ten times larger.
        hxTest::ExpectNear3(joints[2].translation, t.x, t.y, t.z, eps.vector * 10);
        const Vector4 s = Scale(f);
        hxTest::ExpectNear3(joints[3].scale, s.x, s.y, s.z, eps.vector);
        // The scale samples carry 0 in w, but the pose must still hold 1 there.
        EXPECT_EQ(joints[3].scale.w, 1.0f);
        EXPECT_NEAR(users[0], User(f), eps.vector);

        hxTest::ExpectSameRotation(joints[0].rotation, kConstantRotation, eps.rotation);
        // A tolerance of 0 demands exact values: constant vectors have to come back unchanged in
        // both forms.
        hxTest::ExpectNear3(joints[3].translation, 7, 8, 9, 0);
        hxTest::ExpectNear3(joints[1].scale, 3, 3, 3, 0);
        EXPECT_EQ(users[1], 0.625f);
        // Channels the animation does not have keep the pose's values.
        hxTest::ExpectNear3(joints[0].translation, 0, 0, 0, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKeyForms, AnimationRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Packed" : "Fixed"; });

TEST(AnimationRoundTripRotations, SignFlipsAndEveryMissingComponent)
{
    // Keys near each axis, and keys whose sign flips between frames, in both forms.
    const Vector4 keys[] = {hxTest::AxisAngle(1, 0, 0, 3.0f), hxTest::AxisAngle(0, 1, 0, 3.0f),
                            hxTest::AxisAngle(0, 0, 1, 3.0f), hxTest::AxisAngle(1, 1, 1, 0.2f),
                            Vector4(-0.5f, -0.5f, -0.5f, -0.5f)};
    for (bool packed : {false, true}) {
        // At an angle of 3 the half-angle sine is about 0.997, so the first three keys have x, y
        // and z as their largest component in turn, while the small angle of the fourth makes w
        // the largest. The last has four equal negative components, which ties the choice and lets
        // the result come back negated.
        for (const Vector4& key : keys) {
            AnimSource source;
            source.packed = packed;
            source.channels.push_back(Constant(AnimKind::Rotation, 0, key));
            const hxTest::AlignedBlock block(hxTools::WriteAnimation(source));
            ASSERT_TRUE(CheckAnimationBlock(block.get(), block.size));
            JointPose joint = JointPose::Identity();
            // No user values are passed, so the pointer is null and its count is 0.
            DecodeAnimationAt(PoseTarget{&joint, nullptr, 1, 0}, AnimationBlock(block.get()), 0.0f);
            hxTest::ExpectSameRotation(joint.rotation, key, 2e-4f);
        }
    }
}
