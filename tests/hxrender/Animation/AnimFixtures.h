/*
 * Builds the inputs and comparisons that the animation tests share. AxisAngle and MakePose produce
 * rotations and poses, ChainSkeleton uses MakePose to describe a simple hierarchy, and
 * AlignedBlock holds written bytes where the block readers can use them in place. The two Expect
 * helpers compare results within a tolerance.
 */
#pragma once

#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/JointPose.h"

#include "tools/animation/AnimationWriter.h"
#include "tools/animation/SkeletonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace hxTest {

// Blocks are read in place from 16-byte aligned memory, as loaded files are.
struct AlignedBlock {
    explicit AlignedBlock(const std::vector<uint8_t>& bytes) : data(MakeAlignedBytes(bytes.size())), size(bytes.size())
    {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    const uint8_t* get() const { return data.get(); }

    AlignedBytes data;
    size_t size;
};

// The axis may have any length except zero, because it is divided by its length: (0, 0, 2) gives
// the same rotation as (0, 0, 1).
inline Vector4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle / 2);
    const float length = std::sqrt(x * x + y * y + z * z);
    return Vector4(x / length * s, y / length * s, z / length * s, std::cos(angle / 2));
}

inline JointPose MakePose(const Vector4& rotation, float tx, float ty, float tz, float scale = 1.0f)
{
    return JointPose{rotation, Vector4(tx, ty, tz, 0.0f), Vector4(scale, scale, scale, 1.0f)};
}

// The same rotation when q and -q are taken as equal.
inline void ExpectSameRotation(const Vector4& a, const Vector4& b, float eps)
{
    // A negative dot product means the two lie in opposite hemispheres, so b is negated before the
    // components are compared.
    const float sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, eps);
    EXPECT_NEAR(a.y, sign * b.y, eps);
    EXPECT_NEAR(a.z, sign * b.z, eps);
    EXPECT_NEAR(a.w, sign * b.w, eps);
}

inline void ExpectNear3(const Vector4& a, float x, float y, float z, float eps)
{
    EXPECT_NEAR(a.x, x, eps);
    EXPECT_NEAR(a.y, y, eps);
    EXPECT_NEAR(a.z, z, eps);
}

// A chain of joints, each one unit along x from its parent.
inline hxTools::SkeletonSource ChainSkeleton(int joints)
{
    hxTools::SkeletonSource source;
    for (int j = 0; j < joints; ++j) {
        hxTools::SkeletonJointSource joint;
        joint.name = "joint" + std::to_string(j);
        // Joint 0 gets parent -1, which makes it the root; parents precede their children.
        joint.parent = j - 1;
        joint.base = MakePose(Vector4::UnitW(), j == 0 ? 0.0f : 1.0f, 0.0f, 0.0f);
        source.joints.push_back(joint);
    }
    return source;
}

} // namespace hxTest
