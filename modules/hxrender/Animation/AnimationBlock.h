#pragma once

#include "hxrender/Animation/BlockReader.h"

#include <cstddef>
#include <cstdint>

// The four kinds of channel, in the order every table and section of an animation block uses.
enum class AnimKind : uint32_t { Rotation, Translation, Scale, User };
constexpr uint32_t kAnimKindCount = 4;

// Read-only view of an animation data block ("30AE", ".ani" and ".aani"). Offsets stay as stored and are
// resolved here against the block's base; a view is only made over a block that passed CheckAnimationBlock.
class AnimationBlock {
public:
    static constexpr uint32_t kTag = 0x45413033;
    static constexpr uint32_t kFixedHeaderSize = 96;
    static constexpr uint32_t kMaxHeaderSize = 8448;
    static constexpr uint32_t kMaxIntraFrames = 128;
    static constexpr uint32_t kFrameSetHeadSize = 16;

    struct FrameSetTransfer {
        uint16_t size;
        uint32_t offset; // from the start of the block
    };
    struct FrameSetInfo {
        uint16_t firstFrame;
        uint16_t intraCount;
    };

    explicit AnimationBlock(const void* block);

    const uint8_t* GetBase() const { return mBase; }
    uint32_t GetTag() const { return hxAnimBlock::ReadU32(mBase); }
    float GetDuration() const { return hxAnimBlock::ReadF32(mBase + 4); }
    float GetSampleRate() const { return hxAnimBlock::ReadF32(mBase + 8); }
    uint16_t GetHeaderSize() const { return hxAnimBlock::ReadU16(mBase + 12); }
    uint16_t GetHeaderWord16() const { return hxAnimBlock::ReadU16(mBase + 16); }
    uint32_t GetFrameSetCount() const { return hxAnimBlock::ReadU16(mBase + 18); }
    uint32_t GetConstantCount(AnimKind kind) const { return hxAnimBlock::ReadU16(mBase + 22 + 2 * Index(kind)); }
    uint32_t GetAnimatedCount(AnimKind kind) const { return hxAnimBlock::ReadU16(mBase + 30 + 2 * Index(kind)); }
    uint32_t GetAnimatedTotal() const;

    // Per-joint weights (0 when the animation has none), copied over a pose's weight bytes.
    uint32_t GetWeightArraySize() const { return hxAnimBlock::ReadU32(mBase + 40); }
    uint32_t GetWeightArrayOffset() const { return hxAnimBlock::ReadU32(mBase + 48); }
    const uint8_t* GetWeightArray() const { return mBase + GetWeightArrayOffset(); }

    FrameSetTransfer GetTransfer(uint32_t set) const;
    FrameSetInfo GetInfo(uint32_t set) const;
    uint32_t GetTransferTableOffset() const { return 52 + hxAnimBlock::ReadU32(mBase + 52); }
    uint32_t GetInfoTableOffset() const { return 56 + hxAnimBlock::ReadU32(mBase + 56); }
    uint32_t GetConstantDataOffset(AnimKind kind) const;
    const uint8_t* GetConstantData(AnimKind kind) const { return mBase + GetConstantDataOffset(kind); }

    // Without pack codes keys use the fixed records.
    bool IsPacked() const { return hxAnimBlock::ReadU32(mBase + 76) != 0; }
    uint32_t GetPackCodeTableOffset() const { return 76 + hxAnimBlock::ReadU32(mBase + 76); }
    uint32_t GetPackCodeCount() const { return kAnimKindCount + GetAnimatedTotal(); }
    uint32_t GetConstantPackCode(AnimKind kind) const { return PackCode(mPackCodeBase[Index(kind)]); }
    uint32_t GetAnimatedPackCode(AnimKind kind, uint32_t channel) const
    {
        return PackCode(mPackCodeBase[Index(kind)] + 1 + channel);
    }

    // Target joint (or user-channel) index of each channel.
    uint16_t GetConstantTarget(AnimKind kind, uint32_t channel) const
    {
        return hxAnimBlock::ReadU16(mBase + mTargetTable[Index(kind)] + 2 * channel);
    }
    uint16_t GetAnimatedTarget(AnimKind kind, uint32_t channel) const
    {
        return hxAnimBlock::ReadU16(mBase + mTargetTable[kAnimKindCount + Index(kind)] + 2 * channel);
    }
    // One past the last target table: where the rest of the header may start.
    uint32_t GetTargetTablesEnd() const { return mTargetTablesEnd; }

    // Bits of one key of the kind: the sum of the pack code's nine counts, or the fixed record's size.
    uint32_t KeyBits(AnimKind kind, uint32_t packCode) const;

    static uint32_t Index(AnimKind kind) { return static_cast<uint32_t>(kind); }

private:
    uint32_t PackCode(uint32_t index) const
    {
        return hxAnimBlock::ReadU32(mBase + GetPackCodeTableOffset() + 4 * index);
    }

    const uint8_t* mBase;
    uint32_t mTargetTable[2 * kAnimKindCount]; // constant tables, then animated tables
    uint32_t mTargetTablesEnd;
    uint32_t mPackCodeBase[kAnimKindCount];
};

// One field of a pack code: sign, exponent and mantissa bit counts of a component.
struct PackedComponent {
    uint32_t sign, exponent, mantissa;
    uint32_t Bits() const { return sign + exponent + mantissa; }
};

inline PackedComponent GetPackedComponent(uint32_t packCode, uint32_t component)
{
    const uint32_t field = (packCode >> (22 - 10 * component)) & 0x3FF;
    return PackedComponent{field >> 9, (field >> 5) & 0xF, field & 0x1F};
}

// Where the sections of one frame-set block lie, in bytes from the start of the set's block.
struct FrameSetLayout {
    uint32_t initial[kAnimKindCount];
    uint32_t masks;
    uint32_t intra[kAnimKindCount];
    uint32_t finalHead;
    uint32_t final[kAnimKindCount];
    uint16_t initialSize[kAnimKindCount];
    uint16_t intraSize[kAnimKindCount];
    uint16_t finalSize[kAnimKindCount - 1]; // the user section's size is not stored
};

// Locates every section but the final ones, which need the final head: LocateFinalSections reads it.
FrameSetLayout LocateFrameSet(const AnimationBlock& animation, uint32_t set);
void LocateFinalSections(const AnimationBlock& animation, uint32_t set, FrameSetLayout& layout);

// Every count, offset, table and frame-set block of a block of `size` bytes, and that each section is
// large enough for the keys it must hold. Logs an "ERROR!  " line and answers false otherwise.
bool CheckAnimationBlock(const void* block, size_t size);
