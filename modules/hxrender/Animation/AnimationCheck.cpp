/*
 * Walks an animation block from the outside in and answers whether its stored counts and offsets
 * hold together: the header and its tables first, then the frame sets. Order matters throughout,
 * because later steps read tables and sizes that earlier steps have bounded. A new check therefore
 * belongs after the ones whose values it uses. The first failure logs its reason and ends the walk
 * with false, and the block itself is never changed.
 */
#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/KeyframeDecoder.h"

#include "hxcore/Application.h"

#include <cmath>

using hxAnimBlock::RangeFits;
using hxAnimBlock::ReadU32;

namespace {

// Returns false so that a check can log and fail in one return statement; value carries the index,
// size or tag at fault.
bool Refuse(const char* why, uint32_t value = 0)
{
    hxCore::Print("ERROR!  animation block refused: %s (%u)\n", why, value);
    return false;
}

// Rounds up to whole bytes: 90 bits take 12 bytes, 0 bits take none.
uint32_t Bytes(uint64_t bits) { return static_cast<uint32_t>((bits + 7) / 8); }

// An unpacked block must not reach the table lookup: its stored offset of 0 would resolve to byte
// 76 and header fields would be read as codes.
uint32_t PackCodeOf(const AnimationBlock& animation, AnimKind kind, uint32_t channel)
{
    return animation.IsPacked() ? animation.GetAnimatedPackCode(kind, channel) : 0;
}

// A header table located by an offset field must lie inside the header; 0 only for an empty table.
bool HeaderTableFits(const AnimationBlock& animation, uint32_t field, uint32_t start, uint64_t length)
{
    // The raw field is tested because the resolved start has the field's own position added, so a
    // stored 0 does not show in it.
    if (ReadU32(animation.GetBase() + field) == 0)
        return length == 0;
    // The lower bound keeps a table from overlapping the channel target tables.
    return start >= animation.GetTargetTablesEnd() && RangeFits(start, length, animation.GetHeaderSize());
}

bool PackCodesAreReadable(const AnimationBlock& animation)
{
    if (!animation.IsPacked())
        return true;
    // The table itself must lie in the header before the loop reads a code from it.
    if (!HeaderTableFits(animation, 76, animation.GetPackCodeTableOffset(), 4ull * animation.GetPackCodeCount()))
        return Refuse("pack codes outside the header");
    for (uint32_t i = 0; i < animation.GetPackCodeCount(); ++i) {
        const uint32_t packCode = ReadU32(animation.GetBase() + animation.GetPackCodeTableOffset() + 4 * i);
        for (uint32_t c = 0; c < 3; ++c) {
            const PackedComponent field = GetPackedComponent(packCode, c);
            // A field can express up to 1 + 15 + 31 bits, more than is accepted here. Sign 1,
            // exponent 10 and mantissa 20 make 31 bits and pass; one more mantissa bit is refused.
            if (field.exponent > 10 || field.Bits() > 31)
                return Refuse("pack code the decoder does not cover", i);
        }
    }
    return true;
}

bool ConstantsFit(const AnimationBlock& animation)
{
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        const auto kind = static_cast<AnimKind>(k);
        const uint32_t packCode = animation.IsPacked() ? animation.GetConstantPackCode(kind) : 0;
        // All constant channels of a kind share one pack code, so the size is a plain product: 3
        // channels with 30-bit keys need 90 bits.
        const uint64_t bits = uint64_t{animation.GetConstantCount(kind)} * animation.KeyBits(kind, packCode);
        if (!HeaderTableFits(animation, 60 + 4 * k, animation.GetConstantDataOffset(kind), Bytes(bits)))
            return Refuse("constant keys outside the header", k);
    }
    return true;
}

// Bits of one key of every animated channel of the kind, and of all their intra keys in the set.
struct KindNeeds {
    // Sizes the initial and the final section alike, since both hold one key for each channel.
    uint64_t keyBits = 0;
    // Counts only the keys that the channels' masks announce, not one per intra frame.
    uint64_t intraBits = 0;
};

bool FrameSetIsSound(const AnimationBlock& animation, uint32_t set, size_t size)
{
    const AnimationBlock::FrameSetTransfer transfer = animation.GetTransfer(set);
    const uint32_t intraCount = animation.GetInfo(set).intraCount;
    if (!RangeFits(transfer.offset, transfer.size, size) || transfer.size < AnimationBlock::kFrameSetHeadSize)
        return Refuse("frame-set block outside the file", set);
    // The block must fit the fetch buffer it is placed in over the header's frame-set tables.
    if (animation.GetTransferTableOffset() + uint32_t{transfer.size} > AnimationBlock::kMaxHeaderSize)
        return Refuse("frame-set block too large", set);
    if (intraCount > AnimationBlock::kMaxIntraFrames)
        return Refuse("too many intra frames", set);

    FrameSetLayout layout = LocateFrameSet(animation, set);
    const uint8_t* block = animation.GetBase() + transfer.offset;
    // One bit per channel and intra frame, with no padding between channels: 10 channels over 12
    // frames take 120 bits, or 15 bytes.
    const uint64_t maskBits = uint64_t{animation.GetAnimatedTotal()} * intraCount;
    if (!RangeFits(layout.masks, Bytes(maskBits), transfer.size))
        return Refuse("key masks outside the frame-set block", set);
    KindNeeds needs[kAnimKindCount];
    // Runs on across the kinds without a reset: with 12 intra frames, the fourth animated
    // channel's mask starts at bit 36 whatever its kind.
    uint64_t maskBit = 0;
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        const auto kind = static_cast<AnimKind>(k);
        for (uint32_t c = 0; c < animation.GetAnimatedCount(kind); ++c) {
            const uint32_t bits = animation.KeyBits(kind, PackCodeOf(animation, kind, c));
            const uint32_t keys = hxKeys::CountKeys(hxKeys::ReadMask(block + layout.masks, maskBit, intraCount));
            needs[k].keyBits += bits;
            // A channel with 30-bit keys and 5 keys in its mask adds 30 to keyBits and 150 here.
            needs[k].intraBits += uint64_t{keys} * bits;
            maskBit += intraCount;
        }
    }
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        if (layout.initialSize[k] < Bytes(needs[k].keyBits) || layout.intraSize[k] < Bytes(needs[k].intraBits))
            return Refuse("key section smaller than its keys", set);
    }
    if (!RangeFits(layout.finalHead, AnimationBlock::kFrameSetHeadSize, transfer.size))
        return Refuse("final keys outside the frame-set block", set);
    // Reads the final head, so it has to follow the range check above.
    LocateFinalSections(animation, set, layout);
    for (uint32_t k = 0; k + 1 < kAnimKindCount; ++k)
        if (layout.finalSize[k] < Bytes(needs[k].keyBits))
            return Refuse("key section smaller than its keys", set);
    // The user section has no stored size to compare, so its need is measured against the end of
    // the block instead.
    const uint32_t user = AnimationBlock::Index(AnimKind::User);
    if (!RangeFits(layout.final[user], Bytes(needs[user].keyBits), transfer.size))
        return Refuse("final keys outside the frame-set block", set);
    return true;
}

bool HeaderIsSound(const AnimationBlock& animation, size_t size)
{
    const uint32_t headerSize = animation.GetHeaderSize();
    if (headerSize > size || headerSize > AnimationBlock::kMaxHeaderSize)
        return Refuse("header larger than the file or the fetch buffer", headerSize);
    if (animation.GetTargetTablesEnd() > headerSize)
        return Refuse("channel tables outside the header", headerSize);
    const float duration = animation.GetDuration();
    const float rate = animation.GetSampleRate();
    // A NaN compares false with 0 and would pass the range tests alone, hence isfinite. A duration
    // or rate of 0 is accepted.
    if (!std::isfinite(duration) || duration < 0.0f || !std::isfinite(rate) || rate < 0.0f)
        return Refuse("duration or sample rate is not a finite positive number");
    const uint32_t sets = animation.GetFrameSetCount();
    if (sets == 0)
        return Refuse("no frame-set entry");
    // The last entry is never selected, so a single entry leaves no set to play and suits only a
    // block without animated channels.
    if (sets < 2 && animation.GetAnimatedTotal() != 0)
        return Refuse("animated channels without frame sets", animation.GetAnimatedTotal());
    if (!HeaderTableFits(animation, 52, animation.GetTransferTableOffset(), 8ull * sets) ||
        !HeaderTableFits(animation, 56, animation.GetInfoTableOffset(), 4ull * sets))
        return Refuse("frame-set tables outside the header", sets);
    // Unlike the tables, the weight array may lie beyond the header, so it is held against the
    // whole size.
    if (animation.GetWeightArraySize() != 0 &&
        !RangeFits(animation.GetWeightArrayOffset(), animation.GetWeightArraySize(), size))
        return Refuse("weight array outside the file", animation.GetWeightArrayOffset());
    // Pack codes come first because the constant keys' sizes are computed from them.
    return PackCodesAreReadable(animation) && ConstantsFit(animation);
}

} // namespace

bool CheckAnimationBlock(const void* block, size_t size)
{
    // The fixed header must be present before the view is made, as its accessors read without
    // checking.
    if (!block || size < AnimationBlock::kFixedHeaderSize)
        return Refuse("shorter than its header", static_cast<uint32_t>(size));
    const AnimationBlock animation(block);
    if (animation.GetTag() != AnimationBlock::kTag)
        return Refuse("wrong tag", animation.GetTag());
    if (!HeaderIsSound(animation, size))
        return false;
    // The last entry is never selected and its block never read.
    const uint32_t sets = animation.GetFrameSetCount();
    // With 4 entries, sets 0, 1 and 2 are checked.
    for (uint32_t set = 0; sets >= 2 && set + 1 < sets; ++set)
        if (!FrameSetIsSound(animation, set, size))
            return false;
    return true;
}
