/*
 * Checks that CheckAnimationBlock accepts well-formed blocks and refuses damaged ones with a
 * logged error. One valid packed animation is written, then each table entry damages its own copy,
 * which is moved into aligned memory and checked. Offsets inside the tables are looked up through
 * an AnimationBlock over an intact copy, so the damage cannot mislead the lookup.
 */
#include "AnimFixtures.h"
#include "RecordingApp.h"

#include "hxrender/Animation/AnimationBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// The Put helpers copy bytes because a field in a byte vector has no guaranteed alignment. They do
// not check the range: the whole value must fit between at and the end of the vector.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) { std::memcpy(&bytes[at], &value, 2); }
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
void PutF32(std::vector<uint8_t>& bytes, size_t at, float value) { std::memcpy(&bytes[at], &value, 4); }

// Two animated channels over several frame sets, plus a constant one, in the packed form.
std::vector<uint8_t> ValidAnimation()
{
    hxTools::AnimSource source;
    source.packed = true;
    source.frameCount = 20;
    // With 20 frames and at most 5 intra frames per set, the keys cannot fit one frame set, which
    // the cases about later transfer entries depend on.
    source.maxIntraFrames = 5;
    hxTools::AnimChannelSource rotation;
    rotation.kind = AnimKind::Rotation;
    hxTools::AnimChannelSource user;
    user.kind = AnimKind::User;
    for (uint32_t f = 0; f < 20; ++f) {
        rotation.samples.push_back(hxTest::AxisAngle(0, 0, 1, 0.1f * f));
        user.samples.push_back(Vector4(0.1f * f, 0, 0, 0));
    }
    hxTools::AnimChannelSource constant;
    constant.kind = AnimKind::Translation;
    constant.samples.push_back(Vector4(1, 2, 3, 0));
    source.channels = {rotation, user, constant};
    source.weights.assign(16, 255);
    source.weightJointCount = 1;
    return hxTools::WriteAnimation(source);
}

// The name is printed when an expectation fails. The function edits the bytes and receives a view
// of the undamaged block for finding table offsets.
struct Corruption {
    const char* name;
    std::function<void(std::vector<uint8_t>&, const AnimationBlock&)> apply;
};

} // namespace

TEST(AnimationCheck, RefusesEveryBrokenCountAndOffset)
{
    const std::vector<uint8_t> valid = ValidAnimation();
    {
        // The undamaged block has to pass first, or the refusals below would prove nothing about
        // the damage.
        const hxTest::AlignedBlock block(valid);
        ASSERT_TRUE(CheckAnimationBlock(block.get(), block.size));
    }
    // Fixed header fields are patched at literal offsets: 4 for the duration, 8 for the sample
    // rate, 12 for the header size and 18 for the number of frame-set entries. Some values sit
    // right at a limit, such as 95 bytes against a 96-byte fixed header, or a weight array that
    // starts inside the file, 8 bytes before its end.
    const Corruption corruptions[] = {
        {"shorter than the fixed header", [](auto& b, auto&) { b.resize(95); }},
        {"wrong tag", [](auto& b, auto&) { b[0] ^= 1; }},
        {"header larger than the file", [](auto& b, auto&) { PutU16(b, 12, static_cast<uint16_t>(b.size() + 16)); }},
        {"header larger than a fetch buffer",
         [](auto& b, auto&) {
             // The file grows to 9000 bytes so that a header of 8464 still lies inside it;
             // otherwise the check on file size could refuse the block first.
             b.resize(9000);
             PutU16(b, 12, 8464);
         }},
        {"header cut before its channel tables", [](auto& b, auto&) { PutU16(b, 12, 96); }},
        {"no frame-set entry", [](auto& b, auto&) { PutU16(b, 18, 0); }},
        {"animated channels with one frame-set entry", [](auto& b, auto&) { PutU16(b, 18, 1); }},
        {"more frame-set entries than the tables hold", [](auto& b, auto&) { PutU16(b, 18, 900); }},
        {"transfer table outside the header", [](auto& b, auto&) { PutU32(b, 52, 60000); }},
        {"info table absent", [](auto& b, auto&) { PutU32(b, 56, 0); }},
        {"constant keys absent", [](auto& b, auto&) { PutU32(b, 64, 0); }},
        {"pack codes outside the header", [](auto& b, auto&) { PutU32(b, 76, 0xFFFFFF00u); }},
        {"exponent field the decoder does not cover",
         [](auto& b, auto& a) { PutU32(b, a.GetPackCodeTableOffset(), 11u << 27); }},
        {"component wider than 31 bits", [](auto& b, auto& a) { PutU32(b, a.GetPackCodeTableOffset(), 0x3FFu << 22); }},
        {"weight array outside the file", [](auto& b, auto&) { PutU32(b, 48, static_cast<uint32_t>(b.size() - 8)); }},
        {"frame-set block outside the file",
         [](auto& b, auto& a) { PutU32(b, a.GetTransferTableOffset() + 4, static_cast<uint32_t>(b.size())); }},
        {"frame-set block too small for its keys",
         [](auto& b, auto& a) { PutU16(b, a.GetTransferTableOffset() + 2, 16); }},
        {"key section smaller than its keys", [](auto& b, auto& a) { b[a.GetTransfer(0).offset] = 1; }},
        {"too many intra frames", [](auto& b, auto& a) { PutU16(b, a.GetInfoTableOffset() + 2, 129); }},
        {"last frame set cut off", [](auto& b, auto&) { b.resize(b.size() - 16); }},
        {"negative duration", [](auto& b, auto&) { PutF32(b, 4, -1.0f); }},
        {"sample rate not a number", [](auto& b, auto&) { PutF32(b, 8, std::numeric_limits<float>::quiet_NaN()); }},
    };
    for (const Corruption& corruption : corruptions) {
        std::vector<uint8_t> bytes = valid;
        // This copy must outlive the call below, since the AnimationBlock reads from its memory.
        const hxTest::AlignedBlock original(valid);
        corruption.apply(bytes, AnimationBlock(original.get()));
        const hxTest::AlignedBlock block(bytes);
        // A new recorder for each case keeps the message of an earlier refusal from satisfying
        // this one.
        hxTest::RecordingApp app;
        EXPECT_FALSE(CheckAnimationBlock(block.get(), block.size)) << corruption.name;
        EXPECT_TRUE(app.Logged("ERROR!  animation block refused")) << corruption.name;
    }
}

TEST(AnimationCheck, ConstantOnlyAnimationNeedsNoFrameSet)
{
    hxTools::AnimSource source;
    hxTools::AnimChannelSource constant;
    constant.kind = AnimKind::Scale;
    constant.samples.push_back(Vector4(2, 2, 2, 0));
    source.channels.push_back(constant);
    const hxTest::AlignedBlock block(hxTools::WriteAnimation(source));
    EXPECT_TRUE(CheckAnimationBlock(block.get(), block.size));
    // One entry is still written although nothing is animated; a count of 0 is among the refused
    // cases above.
    EXPECT_EQ(AnimationBlock(block.get()).GetFrameSetCount(), 1u);
}
