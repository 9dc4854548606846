/*
 * Decides whether a raw skeleton block can be read through the view, and copies its larger records
 * out by value. The check moves from the header to the table ranges and then to the joint links,
 * each stage keeping the reads of the next inside the block. The first failure is logged and ends
 * the check.
 */
#include "hxrender/Animation/SkeletonBlock.h"

#include "hxrender/Animation/PoseStack.h"

#include "hxcore/Application.h"

#include <cstring>
#include <vector>

using hxAnimBlock::RangeFits;
using hxAnimBlock::ReadU16;
using hxAnimBlock::ReadU32;

JointPose SkeletonBlock::GetBasePose(uint32_t joint) const
{
    JointPose pose;
    // Copied bytewise because the check tests a table's range but not its alignment.
    std::memcpy(&pose, Table(20) + sizeof(JointPose) * joint, sizeof(pose));
    return pose;
}

Matrix34 SkeletonBlock::GetInverseBindMatrix(uint32_t joint) const
{
    Matrix34 matrix;
    std::memcpy(&matrix, Table(44) + sizeof(Matrix34) * joint, sizeof(matrix));
    return matrix;
}

namespace {

bool Refuse(const char* why, uint32_t value = 0)
{
    hxCore::Print("ERROR!  skeleton block refused: %s (%u)\n", why, value);
    return false;
}

// A table offset counts from its field; 0 is allowed only for an empty table.
bool TableFits(const uint8_t* block, size_t size, uint32_t field, uint32_t elementSize, uint32_t count)
{
    const uint32_t offset = ReadU32(block + field);
    if (offset == 0 && count != 0)
        return false;
    // Summed in 64 bits: field 44 with offset 0xFFFFFFF0 would wrap to 28 in 32 bits and could
    // pass as in range.
    return RangeFits(uint64_t{field} + offset, uint64_t{elementSize} * count, size);
}

// Climbs from each joint until a joint without a parent; several such roots are accepted. With two
// joints that name each other, the third move has steps == 2 and is refused, while a sound chain
// needs at most one move.
bool ParentsAreATree(const SkeletonBlock& skeleton)
{
    const uint32_t joints = skeleton.GetJointCount();
    for (uint32_t joint = 0; joint < joints; ++joint) {
        uint32_t at = joint;
        // A chain longer than the joint count has come round again.
        for (uint32_t steps = 0; skeleton.GetParent(at) != SkeletonBlock::kNoParent; ++steps) {
            at = skeleton.GetParent(at);
            // Must come before the loop condition reads the parent table at this index.
            if (at >= joints)
                return Refuse("parent index out of range", joint);
            if (steps >= joints)
                return Refuse("parent chain loops", joint);
        }
    }
    return true;
}

// Every entry names a joint and a parent already placed; every joint is placed at least once.
bool HierarchyIsSound(const SkeletonBlock& skeleton)
{
    const uint32_t joints = skeleton.GetJointCount();
    std::vector<bool> placed(joints, false);
    // The entry count is a multiple of four, so five joints need at least eight entries and some
    // joints repeat; repeats are accepted.
    for (uint32_t i = 0; i < skeleton.GetHierarchyEntryCount(); ++i) {
        const SkeletonBlock::HierarchyEntry entry = skeleton.GetHierarchyEntry(i);
        if (entry.joint >= joints)
            return Refuse("hierarchy entry names no joint", i);
        if (!(entry.parentWord & SkeletonBlock::kParentIsRoot)) {
            // The mask drops the keep-scale bit: 0x8003 names parent 3.
            const uint32_t parent = entry.parentWord & SkeletonBlock::kParentIndexMask;
            if (parent >= joints || !placed[parent])
                return Refuse("hierarchy entry's parent is not placed before it", i);
        }
        // Marked after the parent test, so a joint's first entry cannot name the joint itself as
        // parent.
        placed[entry.joint] = true;
    }
    for (uint32_t joint = 0; joint < joints; ++joint)
        if (!placed[joint])
            return Refuse("joint missing from the hierarchy", joint);
    return true;
}

} // namespace

bool CheckSkeletonBlock(const void* block, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(block);
    // Has to precede the other reads: the tag, the counts and the table offset fields all lie in
    // these 48 bytes.
    if (!bytes || size < SkeletonBlock::kFixedSize)
        return Refuse("shorter than its header", static_cast<uint32_t>(size));
    if (ReadU32(bytes) != SkeletonBlock::kTag)
        return Refuse("wrong tag", ReadU32(bytes));
    const SkeletonBlock skeleton(bytes);
    const uint32_t joints = skeleton.GetJointCount();
    const uint32_t users = skeleton.GetUserChannelCount();
    // Entries follow the header directly at 4 bytes apiece: 48 of them need a block of at least
    // 240 bytes.
    if (!RangeFits(SkeletonBlock::kFixedSize, 4ull * skeleton.GetHierarchyEntryCount(), size))
        return Refuse("hierarchy runs past the end", skeleton.GetHierarchyEntryCount());
    struct Table {
        uint32_t field, elementSize, count;
    };
    const Table tables[] = {{20, sizeof(JointPose), joints},
                            {24, 2, joints},
                            {28, 4, joints},
                            {32, 4, users},
                            {36, 4, users},
                            {40, 1, users},
                            {44, sizeof(Matrix34), joints}};
    for (const Table& table : tables)
        if (!TableFits(bytes, size, table.field, table.elementSize, table.count))
            return Refuse("table outside the block", table.field);
    // A well-formed block can still be too big to evaluate; refusing it here catches that before
    // PoseStack::Init would.
    if (PoseLayout(joints, users).SlotsIn(kAnimScratchSize) < kMinPoseSlots)
        return Refuse("too many joints and channels for the evaluation block", joints);
    return ParentsAreATree(skeleton) && HierarchyIsSound(skeleton);
}
