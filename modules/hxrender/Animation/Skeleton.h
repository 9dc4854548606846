#pragma once

#include "hxrender/Animation/AlignedBuffer.h"

#include "hxcore/maths/Matrix44.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One joint in the tree BuildJoints makes; all nodes of a skeleton live in one array.
struct JointNode {
    JointNode* parent = nullptr;
    std::vector<JointNode*> children; // in joint order
    int32_t index = 0;
    uint32_t nameHash = 0;
    Matrix44 bind; // row-vector form: the inverse of the joint's inverse bind matrix
};

// The skeleton of an animated model: its own checked copy of the skeleton block inside the model data.
class ISkeleton {
public:
    virtual ~ISkeleton() = default;

    // Copies and checks the block; returns the copy's inverse bind matrices, or null (nothing kept)
    // for a block that fails its checks.
    virtual const void* SetData(const void* block, size_t size) = 0;
    virtual void Release() = 0;
    virtual uint32_t GetJointCount() const = 0;
    // The checked copy of the block, null when none.
    virtual const uint8_t* GetData() const = 0;
    // Null when there are no joints; FreeJoints takes the first node back.
    virtual JointNode* BuildJoints() const = 0;
    virtual void FreeJoints(JointNode* first) const = 0;
    // Depth-first, pre-order from node; null when no node has the index.
    virtual JointNode* FindJointNode(JointNode* node, int32_t index) const = 0;
};

class Skeleton : public ISkeleton {
public:
    const void* SetData(const void* block, size_t size) override;
    void Release() override;
    uint32_t GetJointCount() const override;
    const uint8_t* GetData() const override { return mData.get(); }
    JointNode* BuildJoints() const override;
    void FreeJoints(JointNode* first) const override;
    JointNode* FindJointNode(JointNode* node, int32_t index) const override;

private:
    AlignedBytes mData;
    const uint8_t* mInverseBindMatrices = nullptr;
};

ISkeleton* NewSkeleton();

// Lookups over a checked skeleton block by AnimNameHash of names; -1 when nothing matches. A null or
// misaligned block, a wrong tag or a null name is a fatal assertion (answered with -1).
int32_t FindJointIndex(const void* block, uint32_t nameHash);
int32_t FindJointIndexByName(const void* block, const char* name);
int32_t FindUserChannelIndex(const void* block, uint32_t nodeHash, uint32_t channelHash);
int32_t FindUserChannelIndexByName(const void* block, const char* nodeName, const char* channelName);
