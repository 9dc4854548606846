// Feeds arbitrary bytes to the animation and skeleton readers; whatever they accept is decoded and
// evaluated, so every offset the checks let through is also read.
#include "QuietStart.h"

#include "hxrender/Animation/AnimEvaluation.h"
#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/KeyframeDecoder.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Animation/SkeletonBlock.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Joints and channels fewer than many animations name, so out-of-range targets are exercised too.
constexpr uint32_t kJoints = 6;
constexpr uint32_t kUsers = 2;

void DecodeAnimation(const AlignedBytes& block, size_t size)
{
    if (!CheckAnimationBlock(block.get(), size))
        return;
    const AnimationBlock animation(block.get());
    std::vector<JointPose> joints(kJoints, JointPose::Identity());
    std::vector<float> users(kUsers, 0.0f);
    const float duration = animation.GetDuration();
    for (float time : {-1.0f, 0.0f, 0.37f * duration, duration, 2.0f * duration + 1.0f})
        DecodeAnimationAt(PoseTarget{joints.data(), users.data(), kJoints, kUsers}, animation, time);
}

void EvaluateSkeleton(const AlignedBytes& block, size_t size)
{
    Skeleton skeleton;
    if (!skeleton.SetData(block.get(), size))
        return;
    JointNode* nodes = skeleton.BuildJoints();
    if (nodes)
        skeleton.FindJointNode(nodes, static_cast<int32_t>(skeleton.GetJointCount()) - 1);
    skeleton.FreeJoints(nodes);
    FindJointIndex(skeleton.GetData(), 0x12345678u);
    FindUserChannelIndex(skeleton.GetData(), 1u, 2u);

    const BlendLeaf leaf{nullptr, 0, 0, 0.0f};
    std::vector<Matrix34> out(skeleton.GetJointCount());
    AlignedBytes scratch = MakeAlignedBytes(kAnimScratchSize);
    EvaluateBlendTree(out.data(), AnimEvalContext{}, 0, skeleton.GetData(), nullptr, 0, &leaf, 1, JointPose::Identity(),
                      scratch.get(), kAnimScratchSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Blocks are read in place from 16-byte aligned memory, exactly as large as the file.
    AlignedBytes block = MakeAlignedBytes(size == 0 ? 1 : size);
    if (size != 0)
        std::memcpy(block.get(), data, size);
    DecodeAnimation(block, size);
    EvaluateSkeleton(block, size);
    return 0;
}
