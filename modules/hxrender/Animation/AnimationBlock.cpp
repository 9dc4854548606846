/*
 * Finds the parts of an animation block in place, by adding up counts and sizes read from it. The
 * constructor walks the target tables once and keeps their offsets beside a plain pointer, so the
 * block must outlive the object. For a frame set, LocateFrameSet works out the offsets up to the
 * final head, and LocateFinalSections must come after it with the same layout, as it starts from
 * that head.
 */
#include "hxrender/Animation/AnimationBlock.h"

using hxAnimBlock::ReadU16;
using hxAnimBlock::ReadU32;
using hxAnimBlock::RoundUp;

namespace {

constexpr uint32_t kFixedKeyBytes[kAnimKindCount] = {6, 12, 12, 4};

} // namespace

AnimationBlock::AnimationBlock(const void* block) : mBase(static_cast<const uint8_t*>(block))
{
    // Constant rotation targets are padded to 8 entries, every other table to 4.
    uint32_t at = kFixedHeaderSize;
    for (uint32_t table = 0; table < 2 * kAnimKindCount; ++table) {
        mTargetTable[table] = at;
        const uint32_t kind = table % kAnimKindCount;
        // The tables come in two runs, with the 16-bit counts of the first from byte 22 and of the
        // second from byte 30; kind 1 has its counts at 24 and 32.
        const uint32_t count = ReadU16(mBase + (table < kAnimKindCount ? 22 : 30) + 2 * kind);
        // Entries are 2 bytes each: a count of 3 takes 16 bytes in table 0 and 8 in another.
        at += 2 * RoundUp(count, table == 0 ? 8 : 4);
    }
    mTargetTablesEnd = at;
    uint32_t packCode = 0;
    for (uint32_t kind = 0; kind < kAnimKindCount; ++kind) {
        mPackCodeBase[kind] = packCode;
        // A kind takes one code more than its animated count, even when that is zero: counts of 2,
        // 0 and 3 give bases 0, 3 and 4.
        packCode += 1 + GetAnimatedCount(static_cast<AnimKind>(kind));
    }
}

uint32_t AnimationBlock::GetAnimatedTotal() const
{
    uint32_t total = 0;
    for (uint32_t kind = 0; kind < kAnimKindCount; ++kind)
        total += GetAnimatedCount(static_cast<AnimKind>(kind));
    return total;
}

AnimationBlock::FrameSetTransfer AnimationBlock::GetTransfer(uint32_t set) const
{
    const uint8_t* entry = mBase + GetTransferTableOffset() + 8 * set;
    return FrameSetTransfer{ReadU16(entry + 2), ReadU32(entry + 4)};
}

AnimationBlock::FrameSetInfo AnimationBlock::GetInfo(uint32_t set) const
{
    const uint8_t* entry = mBase + GetInfoTableOffset() + 4 * set;
    return FrameSetInfo{ReadU16(entry), ReadU16(entry + 2)};
}

uint32_t AnimationBlock::GetConstantDataOffset(AnimKind kind) const
{
    const uint32_t field = 60 + 4 * Index(kind);
    // The stored offset counts from its own field: for kind 1 the field is at 64, and a value of
    // 200 there gives 264.
    return field + ReadU32(mBase + field);
}

uint32_t AnimationBlock::KeyBits(AnimKind kind, uint32_t packCode) const
{
    if (!IsPacked())
        return 8 * kFixedKeyBytes[Index(kind)];
    uint32_t bits = 0;
    for (uint32_t component = 0; component < 3; ++component)
        bits += GetPackedComponent(packCode, component).Bits();
    return bits;
}

FrameSetLayout LocateFrameSet(const AnimationBlock& animation, uint32_t set)
{
    const uint8_t* block = animation.GetBase() + animation.GetTransfer(set).offset;
    const uint32_t fileOffset = animation.GetTransfer(set).offset;
    FrameSetLayout layout{};
    uint32_t at = AnimationBlock::kFrameSetHeadSize;
    for (uint32_t kind = 0; kind < kAnimKindCount; ++kind) {
        layout.initialSize[kind] = ReadU16(block + 2 * kind);
        layout.intraSize[kind] = ReadU16(block + 8 + 2 * kind);
        layout.initial[kind] = at;
        at += layout.initialSize[kind];
    }
    layout.masks = at;
    // The masks hold one bit per animated target for each of the intraCount steps: 10 targets and
    // a count of 3 make 30 bits, stored in 4 bytes.
    const uint32_t maskBits = animation.GetAnimatedTotal() * animation.GetInfo(set).intraCount;
    at += (maskBits + 7) / 8;
    for (uint32_t kind = 0; kind < kAnimKindCount; ++kind) {
        // User keys start on a file offset that is a multiple of 4, the final head on one of 16.
        if (kind == AnimationBlock::Index(AnimKind::User))
            at = RoundUp(fileOffset + at, 4) - fileOffset;
        layout.intra[kind] = at;
        at += layout.intraSize[kind];
    }
    layout.finalHead = RoundUp(fileOffset + at, 16) - fileOffset;
    return layout;
}

void LocateFinalSections(const AnimationBlock& animation, uint32_t set, FrameSetLayout& layout)
{
    const uint8_t* head = animation.GetBase() + animation.GetTransfer(set).offset + layout.finalHead;
    uint32_t at = layout.finalHead + AnimationBlock::kFrameSetHeadSize;
    for (uint32_t kind = 0; kind < kAnimKindCount; ++kind) {
        layout.final[kind] = at;
        // The last kind's size is not read, so its finalSize keeps the zero that LocateFrameSet
        // gave it.
        if (kind + 1 < kAnimKindCount) {
            layout.finalSize[kind] = ReadU16(head + 2 * kind);
            at += layout.finalSize[kind];
        }
    }
}
