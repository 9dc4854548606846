/*
 * Keeps a private copy of a skeleton block that has passed its checks and turns it into a linked
 * joint tree on request. SetData has to succeed before BuildJoints has anything to build; the
 * nodes hold copied values and links to one another, so they stay usable after Release. The
 * lookups work apart from the class, scanning a block the caller passes in for matching name
 * hashes.
 */
#include "hxrender/Animation/Skeleton.h"

#include "hxrender/Animation/EvalCheck.h"
#include "hxrender/Animation/SkeletonBlock.h"

#include "hxcore/Hash.h"

#include <cstring>

const void* Skeleton::SetData(const void* block, size_t size)
{
    // The old copy goes first, so a refused block leaves the skeleton empty; the new block must
    // not lie inside that copy.
    Release();
    if (!CheckSkeletonBlock(block, size))
        return nullptr;
    mData = MakeAlignedBytes(size);
    std::memcpy(mData.get(), block, size);
    mInverseBindMatrices = SkeletonBlock(mData.get()).GetInverseBindMatrices();
    return mInverseBindMatrices;
}

void Skeleton::Release()
{
    mData.reset();
    mInverseBindMatrices = nullptr;
}

uint32_t Skeleton::GetJointCount() const { return mData ? SkeletonBlock(mData.get()).GetJointCount() : 0; }

JointNode* Skeleton::BuildJoints() const
{
    const uint32_t count = GetJointCount();
    if (count == 0)
        return nullptr;
    const SkeletonBlock skeleton(mData.get());
    JointNode* nodes = new JointNode[count];
    for (uint32_t i = 0; i < count; ++i) {
        JointNode& node = nodes[i];
        node.index = static_cast<int32_t>(i);
        node.nameHash = skeleton.GetJointNameHash(i);
        // The stored matrix maps column vectors; its transpose is the row-vector form.
        const Matrix34 inverseBind = skeleton.GetInverseBindMatrix(i);
        // A stored translation column (0, -2, 0) becomes row 3, (0, -2, 0, 1); with no rotation
        // the inverse then has (0, 2, 0, 1) there.
        Matrix44 rowForm;
        for (int c = 0; c < 4; ++c)
            rowForm.SetRow(
                c, Vector4(inverseBind.m[0][c], inverseBind.m[1][c], inverseBind.m[2][c], c == 3 ? 1.0f : 0.0f));
        node.bind = Matrix44::Inverse(rowForm);
        const uint16_t parent = skeleton.GetParent(i);
        if (parent != SkeletonBlock::kNoParent) {
            // The array is already at its full size, so this link holds even when the parent's
            // index is higher and its node is not filled in yet.
            node.parent = &nodes[parent];
            nodes[parent].children.push_back(&node);
        }
    }
    return nodes;
}

void Skeleton::FreeJoints(JointNode* first) const
{
    // delete[] needs the start of the array, which is the node of joint 0; given that node, the
    // search returns at once.
    if (first)
        delete[] FindJointNode(first, 0);
}

JointNode* Skeleton::FindJointNode(JointNode* node, int32_t index) const
{
    if (!node || node->index == index)
        return node;
    for (JointNode* child : node->children)
        if (JointNode* found = FindJointNode(child, index))
            return found;
    return nullptr;
}

ISkeleton* NewSkeleton() { return new Skeleton(); }

namespace {

bool IsSkeletonBlock(const void* block)
{
    return HX_EVAL_CHECK(block && reinterpret_cast<uintptr_t>(block) % 16 == 0 &&
                             hxAnimBlock::ReadU32(static_cast<const uint8_t*>(block)) == SkeletonBlock::kTag,
                         "not a skeleton block");
}

} // namespace

// A linear scan in which the lowest index wins if hashes repeat. The block's size is not known
// here, so table offsets are followed as stored.
int32_t FindJointIndex(const void* block, uint32_t nameHash)
{
    if (!IsSkeletonBlock(block))
        return -1;
    const SkeletonBlock skeleton(block);
    for (uint32_t i = 0; i < skeleton.GetJointCount(); ++i)
        if (skeleton.GetJointNameHash(i) == nameHash)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t FindJointIndexByName(const void* block, const char* name)
{
    if (!HX_EVAL_CHECK(name, "joint name is null"))
        return -1;
    return FindJointIndex(block, AnimNameHash(name));
}

int32_t FindUserChannelIndex(const void* block, uint32_t nodeHash, uint32_t channelHash)
{
    if (!IsSkeletonBlock(block))
        return -1;
    const SkeletonBlock skeleton(block);
    // Both hashes must match, so channels of the same name on different nodes stay distinct.
    for (uint32_t i = 0; i < skeleton.GetUserChannelCount(); ++i)
        if (skeleton.GetUserChannelNodeHash(i) == nodeHash && skeleton.GetUserChannelNameHash(i) == channelHash)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t FindUserChannelIndexByName(const void* block, const char* nodeName, const char* channelName)
{
    if (!HX_EVAL_CHECK(nodeName && channelName, "user channel name is null"))
        return -1;
    return FindUserChannelIndex(block, AnimNameHash(nodeName), AnimNameHash(channelName));
}
