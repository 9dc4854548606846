#pragma once

#include "hxrender/Animation/JointPose.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hxTools {

struct SkeletonJointSource {
    std::string name;
    int parent = -1; // joint index, -1 for a joint placed on the animator's root transform
    JointPose base = JointPose::Identity();
    Matrix34 inverseBind = Matrix34::Identity();
    bool keepOwnScale = false; // does not inherit the parent's scale
};

struct SkeletonUserChannelSource {
    std::string node;
    std::string name;
    uint8_t flags = 0;
};

struct SkeletonSource {
    std::vector<SkeletonJointSource> joints;
    std::vector<SkeletonUserChannelSource> userChannels;
};

// A skeleton block ("10SE"); the hierarchy lists parents before children. Throws std::invalid_argument
// for a parent that names no joint or a loop.
std::vector<uint8_t> WriteSkeleton(const SkeletonSource& source);

} // namespace hxTools
