/*
 * Writes skeletons into byte blocks with hxTools, loads them through ISkeleton and checks the
 * joint tree, the name lookups and the refusal of damaged blocks. TwoRoots supplies the skeleton
 * that most tests use, and the refusal test patches bytes of its written form at fixed offsets.
 * Those offsets mirror the block's layout, so a change to the layout has to be followed here.
 * SetData comes first in each ISkeleton test, because the joint count, the tree and the data
 * pointer depend on it.
 */
#include "AnimFixtures.h"
#include "RecordingApp.h"
#include "RecordingDialog.h"

#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Animation/SkeletonBlock.h"

#include "hxcore/Hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using hxTools::SkeletonSource;

namespace {

// Copying bytes allows offsets that are not aligned for the type. The patches count on
// little-endian order, with the low half of a 32-bit value first.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) { std::memcpy(&bytes[at], &value, 2); }
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Two roots; joint 2 hangs below joint 0, joint 3 below joint 2; one user channel.
SkeletonSource TwoRoots()
{
    // The chain links each joint to the one before it. Joints 1 and 2 are relinked below, and
    // joint 3 keeps joint 2 as its parent.
    SkeletonSource source = hxTest::ChainSkeleton(4);
    source.joints[1].parent = -1;
    source.joints[2].parent = 0;
    source.joints[3].name = "joint0"; // shares joint 0's name
    source.joints[2].inverseBind = Matrix34{{{2, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}};
    source.userChannels.push_back({"face", "blink", 1});
    source.userChannels.push_back({"face", "smile", 0});
    return source;
}

struct SkeletonDeleter {
    void operator()(ISkeleton* skeleton) const { delete skeleton; }
};
using SkeletonPtr = std::unique_ptr<ISkeleton, SkeletonDeleter>;

} // namespace

TEST(Skeleton, BuildsTheJointTree)
{
    const std::vector<uint8_t> bytes = hxTools::WriteSkeleton(TwoRoots());
    SkeletonPtr skeleton(NewSkeleton());
    ASSERT_NE(skeleton->SetData(bytes.data(), bytes.size()), nullptr);
    ASSERT_EQ(skeleton->GetJointCount(), 4u);

    // The nodes form an array indexed by joint. It is a raw pointer that has to go back through
    // FreeJoints.
    JointNode* nodes = skeleton->BuildJoints();
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes[0].parent, nullptr);
    EXPECT_EQ(nodes[1].parent, nullptr);
    ASSERT_EQ(nodes[0].children.size(), 1u);
    EXPECT_EQ(nodes[0].children[0], &nodes[2]);
    EXPECT_EQ(nodes[3].parent, &nodes[2]);
    EXPECT_EQ(nodes[2].nameHash, AnimNameHash("joint2"));
    // The bind matrix undoes the inverse bind: scale x by 1/2 after moving back by (1, 2, 3).
    Vector4 point;
    // The inverse bind maps x to 2x + 1, y to y + 2 and z to z + 3. Undoing that for (3, 2, 3)
    // gives ((3 - 1) / 2, 0, 0) = (1, 0, 0).
    nodes[2].bind.TransformPoint(point, Vector3(3, 2, 3));
    EXPECT_NEAR(point.x, 1.0f, 1e-6f);
    EXPECT_NEAR(point.y, 0.0f, 1e-6f);
    EXPECT_NEAR(point.z, 0.0f, 1e-6f);

    // The search covers only the tree below the given node: joint 3 is reached through joint 2,
    // while joint 1 is a root of its own.
    EXPECT_EQ(skeleton->FindJointNode(&nodes[0], 3), &nodes[3]);
    EXPECT_EQ(skeleton->FindJointNode(&nodes[0], 1), nullptr); // another root
    skeleton->FreeJoints(nodes);
}

TEST(Skeleton, LookupsByNameHash)
{
    const std::vector<uint8_t> bytes = hxTools::WriteSkeleton(TwoRoots());
    SkeletonPtr skeleton(NewSkeleton());
    skeleton->SetData(bytes.data(), bytes.size());
    const uint8_t* block = skeleton->GetData();
    EXPECT_EQ(FindJointIndexByName(block, "joint0"), 0); // shared by joint 3: the lower index
    EXPECT_EQ(FindJointIndexByName(block, "joint2"), 2);
    EXPECT_EQ(FindJointIndexByName(block, "elbow"), -1);
    EXPECT_EQ(FindUserChannelIndexByName(block, "face", "smile"), 1);
    // Both names have to match: the channel "smile" exists, but only under "face".
    EXPECT_EQ(FindUserChannelIndexByName(block, "body", "smile"), -1);

    // Created only now, so it counts just the two misuses below. A null name and a pointer that
    // does not start at the block's tag each raise a dialog as well as returning -1.
    hxTest::RecordingDialog dialog;
    EXPECT_EQ(FindJointIndexByName(block, nullptr), -1);
    EXPECT_EQ(FindJointIndex(block + 4, 0), -1);
    EXPECT_EQ(dialog.mTexts.size(), 2u);
}

TEST(Skeleton, NoJointsBuildsNoTree)
{
    const std::vector<uint8_t> bytes = hxTools::WriteSkeleton(SkeletonSource{});
    SkeletonPtr skeleton(NewSkeleton());
    ASSERT_NE(skeleton->SetData(bytes.data(), bytes.size()), nullptr);
    // An empty skeleton is valid data, so the null here means that there is nothing to build.
    // FreeJoints has to accept that null.
    EXPECT_EQ(skeleton->BuildJoints(), nullptr);
    skeleton->FreeJoints(nullptr);
}

TEST(Skeleton, RefusesBrokenHierarchiesAndTables)
{
    const std::vector<uint8_t> valid = hxTools::WriteSkeleton(TwoRoots());
    // The value stored at byte 24 is relative to its own position, hence the added 24. The table
    // it leads to has one 16-bit parent per joint.
    const size_t parents = 24 + GetU32(valid, 24);
    struct Corruption {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // Hierarchy entries start at byte 48 and take four bytes, the joint in the low half and its
    // parent in the high half. Byte 58 is therefore the parent in entry 2. Giving joint 0 the
    // parent 3 closes the loop 0, 3, 2, 0. The last row sets an offset at byte 40 to size - 41,
    // which leads to the final byte of the block, too short for the flags of two channels.
    const Corruption corruptions[] = {
        {"shorter than the header", [](auto& b) { b.resize(40); }},
        {"wrong tag", [](auto& b) { b[3] = 0; }},
        {"hierarchy past the end", [](auto& b) { PutU16(b, 16, 4000); }},
        {"parent index out of range", [&](auto& b) { PutU16(b, parents + 2, 7); }},
        {"parents in a loop", [&](auto& b) { PutU16(b, parents, 3); }},
        {"hierarchy entry names no joint", [](auto& b) { PutU16(b, 48, 9); }},
        {"hierarchy parent out of range", [](auto& b) { PutU16(b, 58, 0x3FF0); }},
        // Entry 2 (joint 2, child of 0) moved ahead of joint 0's entry.
        {"child before its parent", [](auto& b) { PutU32(b, 48, 2u | (0u << 16)); }},
        {"joint missing from the hierarchy", [](auto& b) { PutU32(b, 60, 0u | (0x4000u << 16)); }},
        {"base pose past the end", [](auto& b) { PutU32(b, 20, static_cast<uint32_t>(b.size())); }},
        {"inverse binds absent", [](auto& b) { PutU32(b, 44, 0); }},
        {"user flags past the end", [](auto& b) { PutU32(b, 40, static_cast<uint32_t>(b.size()) - 41); }},
    };
    for (const Corruption& corruption : corruptions) {
        // Each case damages its own copy, so the faults do not add up.
        std::vector<uint8_t> bytes = valid;
        corruption.apply(bytes);
        hxTest::RecordingApp app;
        SkeletonPtr skeleton(NewSkeleton());
        EXPECT_EQ(skeleton->SetData(bytes.data(), bytes.size()), nullptr) << corruption.name;
        // A refused block must leave the object as if no data had been set.
        EXPECT_EQ(skeleton->GetData(), nullptr) << corruption.name;
        EXPECT_EQ(skeleton->GetJointCount(), 0u) << corruption.name;
        EXPECT_TRUE(app.Logged("ERROR!  skeleton block refused")) << corruption.name;
    }
}

TEST(Skeleton, LargestSkeletonTheEvaluationHolds)
{
    // The two sizes stand on either side of the limit: 715 joints are accepted, 716 are refused.
    for (int joints : {715, 716}) {
        const std::vector<uint8_t> bytes = hxTools::WriteSkeleton(hxTest::ChainSkeleton(joints));
        hxTest::RecordingApp app;
        EXPECT_EQ(CheckSkeletonBlock(bytes.data(), bytes.size()), joints == 715) << joints;
    }
}
