/*
 * Compiles small text tables of poses and keys against a two-joint skeleton and checks the sampled
 * channels that come out. The good table is followed through to the written animation block, and
 * each bad table must fail with its own message and leave no animations behind.
 */
#include "tools/animation/AnimationTable.h"

#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/AnimationBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using hxTools::NamedAnimation;

// A root one unit up and an arm on it.
const hxTools::TableSkeleton kSkeleton{{"root", "arm"}, {Vector4(0, 1, 0, 0), Vector4(0.5f, 0, 0, 0)}};

// A key's number is the seconds until the next key, and the key without one ends the animation.
// "swing" thus lasts 0.5 + 0.5 = 1 s, and "still" has only its closing key.
const char kTable[] = R"(# an arm that swings and a body that rises
pose rest
pose bent arm=0,0,90
pose raised from=bent offset=0,0.5,0
anim swing
key rest 0.5
key bent 0.5
key rest
anim lift rate=10
key rest 1
key raised
anim still
key rest
)";

// Expects a turn about z alone. The signs are compared too, so the negated quaternion, although
// the same rotation, would not pass.
void ExpectRotationZ(const Vector4& q, float degrees)
{
    // A quaternion holds half the angle, hence 360 in place of 180: 90 degrees gives 0.785
    // radians, and z and w are both about 0.707.
    const float half = degrees * 3.14159265f / 360.0f;
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.y, 0.0f, 1e-5f);
    EXPECT_NEAR(q.z, std::sin(half), 1e-5f);
    EXPECT_NEAR(q.w, std::cos(half), 1e-5f);
}

TEST(AnimationTable, KeysAreSampledBlendedAndWritable)
{
    std::vector<NamedAnimation> animations;
    std::string error;
    ASSERT_TRUE(hxTools::CompileAnimationTable(kTable, kSkeleton, animations, error)) << error;
    ASSERT_EQ(animations.size(), 3u);

    // Only the turned joint is sampled, at 30 a second, out and back across 1 s.
    const hxTools::AnimSource& swing = animations[0].source;
    EXPECT_EQ(animations[0].name, "swing");
    EXPECT_FLOAT_EQ(swing.duration, 1.0f);
    // Both ends are sampled: 1 s at 30 a second is 30 steps and 31 frames, which puts the "bent"
    // key, at 0.5 s, on sample 15.
    EXPECT_EQ(swing.frameCount, 31u);
    ASSERT_EQ(swing.channels.size(), 1u);
    EXPECT_EQ(swing.channels[0].kind, AnimKind::Rotation);
    EXPECT_EQ(swing.channels[0].target, 1u);
    ExpectRotationZ(swing.channels[0].samples[0], 0.0f);
    ExpectRotationZ(swing.channels[0].samples[15], 90.0f);
    ExpectRotationZ(swing.channels[0].samples[30], 0.0f);

    // An offset moves the first joint from its bind position; "from" keeps the earlier pose's turns.
    const hxTools::AnimSource& lift = animations[1].source;
    EXPECT_EQ(lift.frameCount, 11u);
    ASSERT_EQ(lift.channels.size(), 2u);
    EXPECT_EQ(lift.channels[1].kind, AnimKind::Translation);
    EXPECT_EQ(lift.channels[1].target, 0u);
    EXPECT_FLOAT_EQ(lift.channels[1].samples[0].y, 1.0f);
    // Sample 5 of 10 lies halfway, so half of the 0.5 offset is added to the bind height: 1 +
    // 0.25.
    EXPECT_FLOAT_EQ(lift.channels[1].samples[5].y, 1.25f);
    EXPECT_FLOAT_EQ(lift.channels[1].samples[10].y, 1.5f);
    ExpectRotationZ(lift.channels[0].samples[10], 90.0f);

    // One key: a single frame that lasts nothing.
    EXPECT_EQ(animations[2].source.frameCount, 1u);
    EXPECT_FLOAT_EQ(animations[2].source.duration, 0.0f);
    EXPECT_TRUE(animations[2].source.channels.empty());

    for (const NamedAnimation& animation : animations) {
        const std::vector<uint8_t> bytes = hxTools::WriteAnimation(animation.source);
        // A byte vector promises no particular alignment, so the written bytes are copied into an
        // aligned block before the check reads them.
        const AlignedBytes block = MakeAlignedBytes(bytes.size());
        std::memcpy(block.get(), bytes.data(), bytes.size());
        EXPECT_TRUE(CheckAnimationBlock(block.get(), bytes.size())) << animation.name;
    }
}

TEST(AnimationTable, RefusesBadTablesWithTheLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Faults found in a statement carry its line, while those of a whole animation, such as having
    // no key or lasting 61 s, carry its name. The number 1e40 is well formed but too large for a
    // float.
    const Case cases[] = {
        {"pose a leg=0,0,1\n", "line 1: pose a turns unknown joint leg"},
        {"pose a arm=0,1\n", "line 1: expected three numbers in 0,1"},
        {"pose a arm=0,x,1\n", "line 1: "},
        {"pose a arm=0,1e40,1\n", "line 1: "},
        {"pose a\npose a\n", "line 2: pose a is named twice"},
        {"pose a from=b\n", "line 1: unknown pose b"},
        {"key a 1\n", "line 1: key before any anim"},
        {"pose a\nanim w\nkey b 1\n", "line 3: unknown pose b"},
        {"pose a\nanim w\nkey a\nkey a\n", "line 4: key after the last key"},
        {"pose a\nanim w\nkey a 0\n", "line 3: seconds must be above 0"},
        {"pose a\nanim w\nkey a nan\n", "line 3: "},
        {"anim w rate=0\n", "line 1: rate outside 1 to 120"},
        {"anim w speed=2\n", "line 1: unknown option speed"},
        {"pose a\nanim w\nkey a\nanim w\n", "line 4: animation w is named twice"},
        {"anim w\n", "animation w has no key"},
        {"pose a\nanim w\nkey a 61\nkey a\n", "animation w lasts over 60 s"},
        {"wobble\n", "line 1: cannot read 'wobble' statement"},
    };
    for (const Case& c : cases) {
        std::vector<NamedAnimation> animations;
        std::string error;
        EXPECT_FALSE(hxTools::CompileAnimationTable(c.text, kSkeleton, animations, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
        EXPECT_TRUE(animations.empty());
    }
}

} // namespace
