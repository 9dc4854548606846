#pragma once

#include "hxrender/Animation/BlendTree.h"
#include "hxrender/Animation/PoseStack.h"
#include "hxrender/Animation/SkeletonBlock.h"

#include <span>

// Per-pose steps of the evaluation. Weights of a source whose flag is clear count as 255.

// Blends first and second with the operation into out, which may be either source; out gets both flags.
void BlendPoses(const Pose& out, const Pose& first, const Pose& second, uint16_t operation, float factor,
                const SkeletonBlock& skeleton);
void MirrorPose(const Pose& pose, std::span<const MirrorRecord> mirrors, uint32_t jointCount);
// World transforms of every joint along the skeleton's hierarchy list.
void LocalToWorld(const Pose& world, const Pose& local, const SkeletonBlock& skeleton, const JointPose& root);
void PoseToMatrices(Matrix34* out, const Pose& pose, uint32_t jointCount);
