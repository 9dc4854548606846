/*
 * Evaluates a blend tree to a single pose and turns that into world matrices, holding the poses in
 * a stack laid over the caller's scratch block. EvaluateBlendTree sets up the stack and runs
 * TreeEvaluation from the root: a leaf pushes its decoded pose, and a branch folds the poses of
 * its two operands into one. The tree's pose is then carried to world space in a second slot and
 * written out. A failed step returns false, which ends the whole evaluation.
 */
#include "hxrender/Animation/AnimEvaluation.h"

#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/EvalCheck.h"
#include "hxrender/Animation/KeyframeDecoder.h"
#include "hxrender/Animation/PoseBlend.h"
#include "hxrender/Animation/SkeletonBlock.h"

#include "hxcore/Application.h"

#include <algorithm>
#include <cstring>

namespace {

// Serves one evaluation, as its visit budget is spent and not refilled. It borrows the skeleton,
// stack, nodes and mirror records, which must outlive it.
class TreeEvaluation {
public:
    TreeEvaluation(const SkeletonBlock& skeleton, PoseStack& stack, const BlendBranch* branches, uint32_t branchCount,
                   const BlendLeaf* leaves, uint32_t leafCount, std::span<const MirrorRecord> mirrors)
        : mSkeleton(skeleton),
          mStack(stack),
          mBranches(branches),
          mBranchCount(branchCount),
          mLeaves(leaves),
          mLeafCount(leafCount),
          mMirrors(mirrors),
          mVisitsLeft(branchCount + leafCount)
    {
    }

    // Post-order: operands first, then the blend; each node leaves one pose on the stack.
    bool Run(uint16_t index)
    {
        // A well-formed tree visits each node once; more visits mean a shared node or a loop.
        if (!HX_EVAL_CHECK(mVisitsLeft > 0, "blend tree command list is full"))
            return false;
        // The budget also bounds the recursion: with one branch and two leaves it starts at 3, so
        // a branch naming itself as its first operand is stopped on the fourth visit.
        --mVisitsLeft;
        const bool isBranch = index & BlendBranch::kBranchIndex;
        const bool isLeaf = index & BlendBranch::kLeafIndex;
        const uint32_t at = index & BlendBranch::kIndexMask;
        // Exactly one kind bit must be set, and the position must lie inside the array that bit
        // selects, since it is the subscript below.
        if (!HX_EVAL_CHECK(isBranch != isLeaf && at < (isBranch ? mBranchCount : mLeafCount),
                           "malformed blend tree index 0x%04x", index))
            return false;
        uint16_t flags = 0;
        if (isLeaf) {
            flags = mLeaves[at].flags;
            if (!mStack.Push() || !EvaluateLeaf(mLeaves[at], mStack.At(0)))
                return false;
        } else {
            const BlendBranch& branch = mBranches[at];
            flags = branch.flags;
            // The first operand is evaluated first, so its pose ends up below the second's, the
            // order Blend relies on.
            if (!Run(branch.first) || !Run(branch.second) || !Blend(branch))
                return false;
        }
        // Mirroring comes last, so on a branch it acts on the blended result.
        if (flags & BlendBranch::kMirror)
            MirrorPose(mStack.At(0), mMirrors, mSkeleton.GetJointCount());
        return true;
    }

private:
    bool Blend(const BlendBranch& branch)
    {
        if (!HX_EVAL_CHECK(branch.operation <= kBlendSubtractiveSwapped, "blend operation %u", branch.operation))
            return false;
        const bool swapped = branch.operation == kBlendAdditiveScaledSwapped ||
                             branch.operation == kBlendAdditiveSwapped || branch.operation == kBlendSubtractiveSwapped;
        const Pose top = mStack.At(0);
        const Pose below = mStack.At(1);
        // The result goes into the lower slot, so that popping the upper one leaves it on top.
        // That slot is also an input in either order, so BlendPoses has to allow its output to be
        // one of its operands.
        BlendPoses(below, swapped ? top : below, swapped ? below : top, branch.operation, branch.factor, mSkeleton);
        return mStack.Pop();
    }

    bool EvaluateLeaf(const BlendLeaf& leaf, const Pose& pose)
    {
        const uint32_t joints = mSkeleton.GetJointCount();
        const uint32_t users = mSkeleton.GetUserChannelCount();
        // Slots are reused after a pop, so joints, user channels and flags are set afresh. A leaf
        // without data stays at the base pose with no weight flags.
        for (uint32_t j = 0; j < joints; ++j)
            pose.joints[j] = mSkeleton.GetBasePose(j);
        std::fill_n(pose.user, users, 0.0f);
        *pose.flags = 0;
        if (!leaf.data)
            return true;

        const AnimationBlock animation(leaf.data);
        if (animation.GetTag() != AnimationBlock::kTag) {
            hxCore::Print("lumoAnim: unexpected animation tag\n");
            return HX_EVAL_CHECK(false, "unexpected animation tag 0x%08x", animation.GetTag());
        }
        if (!HX_EVAL_CHECK(leaf.headerSize <= AnimationBlock::kMaxHeaderSize, "animation header of %u bytes",
                           leaf.headerSize))
            return false;
        // A weight array longer than the pose's weights is cut; joints it does not reach take no part.
        const size_t weightBytes = std::min<size_t>(animation.GetWeightArraySize(), mStack.GetLayout().weightBytes);
        // With room for 64 bytes, an array of 48 is followed by 16 zero bytes and one of 80 is cut
        // to 64. Without an array the weights keep whatever the slot held, so the flags must be
        // tested before they are read.
        if (weightBytes != 0) {
            *pose.flags = Pose::kJointWeightsValid | Pose::kUserWeightsValid;
            std::memcpy(pose.jointWeights, animation.GetWeightArray(), weightBytes);
            std::memset(pose.jointWeights + weightBytes, 0, mStack.GetLayout().weightBytes - weightBytes);
        }
        DecodeAnimationAt(PoseTarget{pose.joints, pose.user, joints, users}, animation, leaf.time);
        return true;
    }

    const SkeletonBlock& mSkeleton;
    PoseStack& mStack;
    const BlendBranch* mBranches;
    uint32_t mBranchCount;
    const BlendLeaf* mLeaves;
    uint32_t mLeafCount;
    std::span<const MirrorRecord> mMirrors;
    uint32_t mVisitsLeft;
};

} // namespace

bool EvaluateBlendTree(Matrix34* out, const AnimEvalContext& context, uint32_t unit, const void* skeletonBlock,
                       const BlendBranch* branches, uint32_t branchCount, const BlendLeaf* leaves, uint32_t leafCount,
                       const JointPose& root, void* scratch, size_t scratchSize, std::span<const MirrorRecord> mirrors)
{
    if (!HX_EVAL_CHECK(skeletonBlock && scratch && reinterpret_cast<uintptr_t>(scratch) % 16 == 0,
                       "evaluation needs a skeleton and a 16-byte aligned scratch block"))
        return false;
    const SkeletonBlock skeleton(skeletonBlock);
    const PoseLayout layout(skeleton.GetJointCount(), skeleton.GetUserChannelCount());
    PoseStack stack;
    if (!stack.Init(layout, static_cast<uint8_t*>(scratch), scratchSize, context, unit))
        return false;
    // The root is entry 0 of the branches, or of the leaves when there are no branches. With
    // neither, the visit budget is 0 and Run refuses at once.
    const uint16_t rootIndex = branchCount != 0 ? BlendBranch::kBranchIndex : BlendBranch::kLeafIndex;
    TreeEvaluation tree(skeleton, stack, branches, branchCount, leaves, leafCount, mirrors);
    if (!tree.Run(rootIndex) || !HX_EVAL_CHECK(stack.GetDepth() == 1, "blend tree left %u poses", stack.GetDepth()))
        return false;
    // The world pose needs a slot of its own, so even a single leaf takes two; after the push the
    // tree's pose is At(1). This is the last step that can fail, and out is written after it.
    if (!stack.Push())
        return false;
    LocalToWorld(stack.At(0), stack.At(1), skeleton, root);
    PoseToMatrices(out, stack.At(0), skeleton.GetJointCount());
    return true;
}
