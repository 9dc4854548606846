#pragma once

#include "hxrender/Animation/BlockReader.h"
#include "hxrender/Animation/JointPose.h"

#include <cstddef>
#include <cstdint>

// Read-only view of a skeleton data block ("10SE"). Table offsets are kept as stored and resolved
// here against the block's base; a view is only made over a block that passed CheckSkeletonBlock.
class SkeletonBlock {
public:
    static constexpr uint32_t kTag = 0x45533031;
    static constexpr uint32_t kFixedSize = 48;
    static constexpr uint16_t kNoParent = 0xFFFF;
    // Parent word of a hierarchy entry.
    static constexpr uint16_t kParentIsRoot = 0x4000;
    static constexpr uint16_t kKeepOwnScale = 0x8000;
    static constexpr uint16_t kParentIndexMask = 0x3FFF;
    // User-channel flags.
    static constexpr uint8_t kClampToUnit = 1;
    static constexpr uint8_t kAdditiveTakesExtreme = 2;

    struct HierarchyEntry {
        uint16_t joint;
        uint16_t parentWord;
    };

    explicit SkeletonBlock(const void* block) : mBase(static_cast<const uint8_t*>(block)) {}

    const uint8_t* GetBase() const { return mBase; }
    uint32_t GetJointCount() const { return hxAnimBlock::ReadU16(mBase + 12); }
    uint32_t GetUserChannelCount() const { return hxAnimBlock::ReadU16(mBase + 14); }
    uint32_t GetHierarchyEntryCount() const { return 4u * hxAnimBlock::ReadU16(mBase + 16); }

    JointPose GetBasePose(uint32_t joint) const;
    uint16_t GetParent(uint32_t joint) const { return hxAnimBlock::ReadU16(Table(24) + 2 * joint); }
    uint32_t GetJointNameHash(uint32_t joint) const { return hxAnimBlock::ReadU32(Table(28) + 4 * joint); }
    uint32_t GetUserChannelNameHash(uint32_t channel) const { return hxAnimBlock::ReadU32(Table(32) + 4 * channel); }
    uint32_t GetUserChannelNodeHash(uint32_t channel) const { return hxAnimBlock::ReadU32(Table(36) + 4 * channel); }
    uint8_t GetUserChannelFlags(uint32_t channel) const { return Table(40)[channel]; }
    Matrix34 GetInverseBindMatrix(uint32_t joint) const;
    const uint8_t* GetInverseBindMatrices() const { return Table(44); }
    HierarchyEntry GetHierarchyEntry(uint32_t index) const
    {
        const uint8_t* at = mBase + kFixedSize + 4 * index;
        return HierarchyEntry{hxAnimBlock::ReadU16(at), hxAnimBlock::ReadU16(at + 2)};
    }

private:
    // Each table offset counts from its own field.
    const uint8_t* Table(uint32_t field) const { return mBase + field + hxAnimBlock::ReadU32(mBase + field); }

    const uint8_t* mBase;
};

// Every count, table offset, parent index and hierarchy entry of the block against its size; also
// that the evaluation can hold poses of this size. Logs an "ERROR!  " line and answers false otherwise.
bool CheckSkeletonBlock(const void* block, size_t size);
