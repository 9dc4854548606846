/*
 * Lays out poses in raw memory and keeps a stack of them in a ring of scratch slots that spills
 * into optional external storage. Between calls the newest poses, up to the slot count, are in the
 * ring; older ones lie in the external block, ordered by depth. The context records only
 * addresses, so the storage has to outlive the stacks that use it.
 */
#include "hxrender/Animation/PoseStack.h"

#include "hxrender/Animation/EvalCheck.h"

#include <cstring>

namespace {

constexpr size_t RoundUp(size_t value, size_t multiple) { return (value + multiple - 1) / multiple * multiple; }

} // namespace

size_t InitAnimEvalContext(AnimEvalContext& context, uint32_t unitCount, uint32_t unitMask, size_t sizePerUnit,
                           void* storage)
{
    // Cleared first, so a failed check leaves no old slots behind.
    ReleaseAnimEvalContext(context);
    const bool anySet = unitMask != 0 || sizePerUnit != 0 || storage != nullptr;
    const bool allSet = unitMask != 0 && sizePerUnit != 0 && storage != nullptr;
    if (!HX_EVAL_CHECK(unitCount <= AnimEvalContext::kUnitCount, "too many evaluation units (%u)", unitCount) ||
        !HX_EVAL_CHECK(anySet == allSet, "evaluation storage needs a unit mask, a size and a block") ||
        !HX_EVAL_CHECK(reinterpret_cast<uintptr_t>(storage) % 16 == 0, "evaluation storage is not 16-byte aligned"))
        return 0;
    const size_t rounded = RoundUp(sizePerUnit, 16);
    uint8_t* next = static_cast<uint8_t*>(storage);
    for (uint32_t unit = 0; unit < unitCount; ++unit) {
        if (!(unitMask & (1u << unit)))
            continue;
        // Selected units are packed without gaps: with mask 101 in binary and size 100, unit 0
        // gets the start and unit 2 gets start + 112.
        context.slots[unit] = AnimEvalContext::Slot{rounded, next};
        next += rounded;
    }
    return rounded;
}

void ReleaseAnimEvalContext(AnimEvalContext& context)
{
    for (AnimEvalContext::Slot& slot : context.slots)
        slot = AnimEvalContext::Slot{};
}

size_t GetExternalPoseStorageSize(uint32_t unitCount, uint32_t unitMask, size_t sizePerUnit)
{
    size_t total = 0;
    for (uint32_t unit = 0; unit < unitCount && unit < AnimEvalContext::kUnitCount; ++unit)
        if (unitMask & (1u << unit))
            total += RoundUp(sizePerUnit, 16);
    return total;
}

PoseLayout::PoseLayout(uint32_t joints, uint32_t users) : jointCount(joints), userCount(users)
{
    // Each part starts on a multiple of 16 bytes. With 5 joints and 3 user channels, the user
    // values start at 48 x 8 = 384, the flags at 400 and the weights at 416, and a pose takes 432
    // bytes.
    userOffset = sizeof(JointPose) * RoundUp(jointCount + 1, 4);
    flagsOffset = userOffset + sizeof(float) * RoundUp(userCount + 1, 4);
    weightOffset = flagsOffset + 16;
    weightBytes = RoundUp(RoundUp(jointCount, 4) + RoundUp(userCount, 4), 16);
    bytes = weightOffset + weightBytes;
}

Pose PoseLayout::View(uint8_t* slot) const
{
    uint8_t* weights = slot + weightOffset;
    return Pose{reinterpret_cast<JointPose*>(slot), reinterpret_cast<float*>(slot + userOffset),
                reinterpret_cast<uint32_t*>(slot + flagsOffset), weights, weights + RoundUp(jointCount, 4)};
}

uint32_t PoseLayout::SlotsIn(size_t scratchSize) const
{
    // The test keeps the unsigned subtraction from wrapping.
    return scratchSize < kAnimFetchReserve ? 0 : static_cast<uint32_t>((scratchSize - kAnimFetchReserve) / bytes);
}

bool PoseStack::Init(const PoseLayout& layout, uint8_t* scratch, size_t scratchSize, const AnimEvalContext& context,
                     uint32_t unit)
{
    mLayout = &layout;
    mSlotCount = layout.SlotsIn(scratchSize);
    if (!HX_EVAL_CHECK(mSlotCount >= kMinPoseSlots, "skeleton too large for the evaluation block (%u pose slots)",
                       mSlotCount))
        return false;
    mSlots = scratch + kAnimFetchReserve;
    // One slot before the start of the ring, so the first Push lands on slot 0.
    mTop = mSlotCount - 1;
    mDepth = 0;
    mExternal = nullptr;
    mExternalCount = 0;
    if (unit < AnimEvalContext::kUnitCount && context.slots[unit].address) {
        mExternal = context.slots[unit].address;
        mExternalCount = static_cast<uint32_t>(context.slots[unit].size / layout.bytes);
    }
    return true;
}

bool PoseStack::Push()
{
    if (!HX_EVAL_CHECK(mDepth < mSlotCount + mExternalCount, "pose stack overflow"))
        return false;
    mTop = (mTop + 1) % mSlotCount;
    // With 3 slots, the fourth Push returns to slot 0 and saves its pose as External(0). The new
    // top is not cleared.
    ++mDepth;
    // The slot now reused holds the oldest pose still on the stack.
    if (mDepth > mSlotCount)
        std::memcpy(External(mDepth - mSlotCount - 1), Slot(mTop), mLayout->bytes);
    return true;
}

bool PoseStack::Pop()
{
    if (!HX_EVAL_CHECK(mDepth > 0, "pose stack underflow"))
        return false;
    // Reverses the copy in Push, so it needs mDepth and mTop before they step back.
    if (mDepth > mSlotCount)
        std::memcpy(Slot(mTop), External(mDepth - mSlotCount - 1), mLayout->bytes);
    --mDepth;
    mTop = (mTop + mSlotCount - 1) % mSlotCount;
    return true;
}

// k counts down from the top and has to stay below both the depth and the slot count; adding
// mSlotCount avoids unsigned wrap.
Pose PoseStack::At(uint32_t k) const { return mLayout->View(Slot((mTop + mSlotCount - k) % mSlotCount)); }
