#pragma once

#include "hxrender/Animation/BlendTree.h"
#include "hxrender/Animation/JointPose.h"
#include "hxrender/Animation/PoseStack.h"

#include <cstddef>
#include <span>

// Turns a blend tree into one world matrix per joint of the skeleton, entirely inside the caller's
// scratch block (16-byte aligned, normally kAnimScratchSize bytes). Leaves must name checked animation
// blocks (or null for the base pose) and the skeleton block must have passed its checks. Every failed
// check is a fatal assertion; the output is then left as it was and the result is false.
bool EvaluateBlendTree(Matrix34* out, const AnimEvalContext& context, uint32_t unit, const void* skeleton,
                       const BlendBranch* branches, uint32_t branchCount, const BlendLeaf* leaves, uint32_t leafCount,
                       const JointPose& root, void* scratch, size_t scratchSize,
                       std::span<const MirrorRecord> mirrors = {});
