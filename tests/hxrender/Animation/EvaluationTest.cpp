/*
 * Builds small skeleton and animation blocks in memory, runs blend trees over them through
 * EvaluateBlendTree and checks the resulting world matrices, mostly by the x translation of a
 * joint. The fixture holds the skeleton, scratch block, root pose and output matrices. A test
 * makes its animation blocks, wraps them as leaves, joins them with branches and calls Evaluate,
 * which writes into the shared output. Leaves carry raw pointers, so the blocks must outlive the
 * last Evaluate that uses them. Broken trees and short scratch blocks must return false with one
 * dialog.
 */
#include "AnimFixtures.h"
#include "RecordingApp.h"
#include "RecordingDialog.h"

#include "hxrender/Animation/AnimEvaluation.h"
#include "hxrender/Animation/SkeletonBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// A branch operand is one of these flags ORed with an index: kLeaf | 1 is leaf 1, kBranch | 1 is
// branch 1. An operand carrying both flags is refused, as a case in the last test shows.
constexpr uint16_t kLeaf = BlendBranch::kLeafIndex;
constexpr uint16_t kBranch = BlendBranch::kBranchIndex;

// An animation that holds joint 0 at a constant translation, with an optional weight array.
std::vector<uint8_t> HoldJoint0(float x, std::vector<uint8_t> weights = {})
{
    hxTools::AnimSource source;
    hxTools::AnimChannelSource channel;
    channel.kind = AnimKind::Translation;
    channel.samples.push_back(Vector4(x, 0, 0, 0));
    source.channels.push_back(channel);
    source.weights = std::move(weights);
    return hxTools::WriteAnimation(source);
}

BlendLeaf Leaf(const hxTest::AlignedBlock& block)
{
    // The header size is read from the block itself. The leaf only borrows the block's memory, so
    // the AlignedBlock has to stay in scope for as long as the leaf is used.
    return BlendLeaf{block.get(), AnimationBlock(block.get()).GetHeaderSize(), 0, 0.0f};
}

// A leaf without animation data evaluates to the skeleton's base pose.
constexpr BlendLeaf kBasePoseLeaf{nullptr, 0, 0, 0.0f};

class Evaluation : public ::testing::Test {
protected:
    Evaluation() : scratch(MakeAlignedBytes(kAnimScratchSize)) { UseSkeleton(hxTest::ChainSkeleton(2)); }

    void UseSkeleton(const hxTools::SkeletonSource& source)
    {
        // Evaluate passes the skeleton on as a raw pointer, so the fixture keeps the block. A
        // later call replaces the two-joint chain that the constructor set up.
        skeleton = std::make_unique<hxTest::AlignedBlock>(hxTools::WriteSkeleton(source));
        ASSERT_TRUE(CheckSkeletonBlock(skeleton->get(), skeleton->size));
        // One matrix per joint, since the evaluation writes through out.data() and X() indexes by
        // joint.
        out.assign(source.joints.size(), Matrix34{});
    }

    // An empty branch list makes the single leaf the whole tree. The scratch size is only what the
    // evaluation is told: tests pass less than the fixture's real allocation to provoke a
    // shortage.
    bool Evaluate(const std::vector<BlendBranch>& branches, const std::vector<BlendLeaf>& leaves,
                  size_t scratchSize = kAnimScratchSize, const AnimEvalContext& context = AnimEvalContext{})
    {
        return EvaluateBlendTree(out.data(), context, 0, skeleton->get(), branches.data(),
                                 static_cast<uint32_t>(branches.size()), leaves.data(),
                                 static_cast<uint32_t>(leaves.size()), root, scratch.get(), scratchSize);
    }

    // Row 0, column 3 holds the x translation of a world matrix.
    float X(uint32_t joint) const { return out[joint].m[0][3]; }

    std::unique_ptr<hxTest::AlignedBlock> skeleton;
    AlignedBytes scratch;
    JointPose root = JointPose::Identity();
    std::vector<Matrix34> out;
};

} // namespace

TEST_F(Evaluation, WorldMatricesFollowTheHierarchy)
{
    // Joint 0 turned 90 degrees about z and scaled by 2; joint 1 inherits; joint 2 keeps its own scale
    // but its offset still grows with its parent's scale.
    hxTools::SkeletonSource source = hxTest::ChainSkeleton(3);
    source.joints[0].base = hxTest::MakePose(hxTest::AxisAngle(0, 0, 1, 1.5707964f), 0, 0, 0, 2);
    source.joints[2].keepOwnScale = true;
    UseSkeleton(source);
    root = hxTest::MakePose(Vector4::UnitW(), 10, 0, 0);
    ASSERT_TRUE(Evaluate({}, {kBasePoseLeaf}));

    // Two rows per joint, x and y. The chain's offset of 1 along x turns into y and doubles, so
    // joint 1 sits at y = 2 and joint 2 at y = 4. Joint 2's own axes have length 1 again, while
    // its offset was still scaled by 2.
    const float expected[3][2][4] = {
        {{0, -2, 0, 10}, {2, 0, 0, 0}}, {{0, -2, 0, 10}, {2, 0, 0, 2}}, {{0, -1, 0, 10}, {1, 0, 0, 4}}};
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(out[j].m[r][c], expected[j][r][c], 1e-5f) << j << " " << r << " " << c;
}

TEST_F(Evaluation, SingleLeafIgnoresItsWeights)
{
    // Sixteen zero weights would drop the animation from a blend. With no branch there is nothing
    // to blend with, so joint 0 still gets x = 5, and joint 1 hangs 1 further along at 6.
    const hxTest::AlignedBlock held(HoldJoint0(5, std::vector<uint8_t>(16, 0)));
    ASSERT_TRUE(Evaluate({}, {Leaf(held)}));
    EXPECT_FLOAT_EQ(X(0), 5.0f);
    EXPECT_FLOAT_EQ(X(1), 6.0f);
}

TEST_F(Evaluation, WeightArrayKeepsJointsOutOfABlend)
{
    // Joint 0 has weight 0 in the second animation: the blend takes it from the first alone.
    const hxTest::AlignedBlock first(HoldJoint0(2));
    const hxTest::AlignedBlock second(HoldJoint0(8, std::vector<uint8_t>(16, 0)));
    ASSERT_TRUE(Evaluate({{kBlendLinear, kLeaf | 0, kLeaf | 1, 0, 0.5f}}, {Leaf(first), Leaf(second)}));
    EXPECT_FLOAT_EQ(X(0), 2.0f);
    // The same value without a weight array counts fully: halfway between 2 and 8 is 5. This shows
    // that the 2 above came from the weights and not from the factor.
    const hxTest::AlignedBlock even(HoldJoint0(8));
    ASSERT_TRUE(Evaluate({{kBlendLinear, kLeaf | 0, kLeaf | 1, 0, 0.5f}}, {Leaf(first), Leaf(even)}));
    EXPECT_FLOAT_EQ(X(0), 5.0f);
}

TEST_F(Evaluation, SwappedOperationsExchangeTheSources)
{
    const hxTest::AlignedBlock base(HoldJoint0(2));
    const hxTest::AlignedBlock layer(HoldJoint0(3));
    const std::vector<BlendLeaf> leaves = {Leaf(base), Leaf(layer)};
    const std::pair<uint16_t, uint16_t> pairs[] = {{kBlendAdditiveScaled, kBlendAdditiveScaledSwapped},
                                                   {kBlendAdditive, kBlendAdditiveSwapped},
                                                   {kBlendSubtractive, kBlendSubtractiveSwapped}};
    for (const auto& [plain, swapped] : pairs) {
        // The plain form takes base then layer, and the swapped form gets the operands in reverse
        // order, so both must give the same x. The second Evaluate overwrites the output, hence
        // the copy in between.
        ASSERT_TRUE(Evaluate({{plain, kLeaf | 0, kLeaf | 1, 0, 0.5f}}, leaves));
        const float expected = X(0);
        ASSERT_TRUE(Evaluate({{swapped, kLeaf | 1, kLeaf | 0, 0, 0.5f}}, leaves));
        EXPECT_FLOAT_EQ(X(0), expected) << plain;
    }
    EXPECT_FLOAT_EQ(X(0), -1.0f); // subtractive: 2 - 3
}

TEST_F(Evaluation, MirrorFlagRunsTheMirrorPass)
{
    const hxTest::AlignedBlock held(HoldJoint0(5));
    // Pairs joints 0 and 1. The 8 at bit 24 is what negates the translation's x here.
    const MirrorRecord mirrors[] = {{0, 1, 0x8u << 24 | 1u << 16 | 2u << 8 | 3u << 4 | 2u << 12 | 1u << 20}};
    const BlendLeaf leaf{held.get(), AnimationBlock(held.get()).GetHeaderSize(), BlendLeaf::kMirror, 0.0f};
    const BlendBranch none{};
    ASSERT_TRUE(EvaluateBlendTree(out.data(), AnimEvalContext{}, 0, skeleton->get(), &none, 0, &leaf, 1, root,
                                  scratch.get(), kAnimScratchSize, mirrors));
    // Joint 0 takes joint 1's x (1) negated, joint 1 takes joint 0's x (5) negated; 1 hangs below 0.
    EXPECT_FLOAT_EQ(X(0), -1.0f);
    // Joint 1's local x becomes -5, and its parent now stands at -1, which gives -6.
    EXPECT_FLOAT_EQ(X(1), -6.0f);
}

TEST_F(Evaluation, DeepTreesSpillToExternalStorage)
{
    // A right-leaning tree keeps one pose per level on the stack: five leaves need five poses.
    std::vector<hxTest::AlignedBlock> blocks;
    // Powers of two (1, 2, 4, 8, 16) give each leaf a distinct contribution, so a lost or doubled
    // pose changes the sum.
    for (int i = 0; i < 5; ++i)
        blocks.emplace_back(HoldJoint0(static_cast<float>(1 << i)));
    std::vector<BlendLeaf> leaves;
    for (const hxTest::AlignedBlock& block : blocks)
        leaves.push_back(Leaf(block));
    std::vector<BlendBranch> branches;
    // Branch k blends leaf k with branch k + 1, and branch 3 ends the chain with leaves 3 and 4.
    // From the bottom up, x is 12, 8, 5 and finally 3.
    for (uint16_t k = 0; k < 4; ++k)
        branches.push_back({kBlendLinear, static_cast<uint16_t>(kLeaf | k),
                            static_cast<uint16_t>(k == 3 ? kLeaf | 4 : kBranch | (k + 1)), 0, 0.5f});
    ASSERT_TRUE(Evaluate(branches, leaves));
    const float expected = X(0);
    EXPECT_FLOAT_EQ(expected, 1 / 2.0f + 2 / 4.0f + 4 / 8.0f + (8 + 16) / 16.0f);

    // Room for three poses beside the fetch reserve, where this tree needs five. Without external
    // storage the evaluation has to fail.
    const size_t threeSlots = kAnimFetchReserve + 3 * PoseLayout(2, 0).bytes;
    hxTest::RecordingDialog dialog;
    EXPECT_FALSE(Evaluate(branches, leaves, threeSlots));
    EXPECT_EQ(dialog.mTexts.size(), 1u);

    AnimEvalContext context;
    AlignedBytes storage = MakeAlignedBytes(GetExternalPoseStorageSize(1, 1, 3 * PoseLayout(2, 0).bytes));
    InitAnimEvalContext(context, 1, 1, 3 * PoseLayout(2, 0).bytes, storage.get());
    // Clears the result of the first run, so the comparison below can only pass if this evaluation
    // wrote the matrices.
    out.assign(2, Matrix34{});
    ASSERT_TRUE(Evaluate(branches, leaves, threeSlots, context));
    EXPECT_FLOAT_EQ(X(0), expected);
    // Released while the storage that the context was given is still alive.
    ReleaseAnimEvalContext(context);
}

TEST_F(Evaluation, BrokenTreesStopWithoutTouchingTheOutput)
{
    const hxTest::AlignedBlock held(HoldJoint0(5));
    std::vector<uint8_t> wrongTag = HoldJoint0(5);
    wrongTag[0] ^= 0xFF;
    const hxTest::AlignedBlock badTag(wrongTag);
    struct Case {
        const char* name;
        std::vector<BlendBranch> branches;
        std::vector<BlendLeaf> leaves;
        size_t scratchSize;
    };
    // Each row breaks one thing. With two leaves the valid indices are 0 and 1, so kLeaf | 2 is
    // the first one past the end.
    const Case cases[] = {
        {"no leaf", {}, {}, kAnimScratchSize},
        {"operation above 6", {{7, kLeaf | 0, kLeaf | 1, 0, 1}}, {Leaf(held), Leaf(held)}, kAnimScratchSize},
        {"operand with both flags",
         {{0, kLeaf | kBranch, kLeaf | 1, 0, 1}},
         {Leaf(held), Leaf(held)},
         kAnimScratchSize},
        {"operand past the leaves", {{0, kLeaf | 0, kLeaf | 2, 0, 1}}, {Leaf(held), Leaf(held)}, kAnimScratchSize},
        {"branch that contains itself",
         {{0, kBranch | 0, kLeaf | 1, 0, 1}},
         {Leaf(held), Leaf(held)},
         kAnimScratchSize},
        {"wrong animation tag", {}, {Leaf(badTag)}, kAnimScratchSize},
        {"header larger than a fetch buffer", {}, {BlendLeaf{held.get(), 9000, 0, 0}}, kAnimScratchSize},
        {"scratch block too small", {}, {Leaf(held)}, kAnimFetchReserve + 2 * PoseLayout(2, 0).bytes},
    };
    for (const Case& c : cases) {
        // Fresh recorders for each case keep the dialog count and the log from carrying over into
        // the next one.
        hxTest::RecordingDialog dialog;
        hxTest::RecordingApp app;
        out.assign(2, Matrix34::Identity());
        // A marker that no case would produce: the animations hold x = 5, so 42 survives only if
        // the output was left alone.
        out[0].m[0][3] = 42;
        EXPECT_FALSE(Evaluate(c.branches, c.leaves, c.scratchSize)) << c.name;
        EXPECT_EQ(X(0), 42.0f) << c.name;
        EXPECT_EQ(dialog.mTexts.size(), 1u) << c.name;
        if (std::string(c.name) == "wrong animation tag") {
            EXPECT_TRUE(app.Logged("lumoAnim: unexpected animation tag\n"));
        }
    }
}
