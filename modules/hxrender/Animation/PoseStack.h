#pragma once

#include "hxrender/Animation/JointPose.h"

#include <cstddef>
#include <cstdint>

// Where the evaluation keeps its poses: a stack of pose slots inside the caller's scratch block,
// spilling to the caller's external storage (if any) once the slots run out.

constexpr size_t kAnimScratchSize = 0x20000;
// Poses get what is left after three fetch buffers of 8,448 bytes; that reserve fixes the pose
// capacity data is built against (48 slots for 40 joints, at most 715 joints).
constexpr size_t kAnimFetchBufferSize = 8448;
constexpr size_t kAnimFetchReserve = 3 * kAnimFetchBufferSize;
constexpr uint32_t kMinPoseSlots = 3;

// One evaluation unit's external pose storage; the animator uses none.
struct AnimEvalContext {
    static constexpr uint32_t kUnitCount = 6;
    struct Slot {
        size_t size = 0;
        uint8_t* address = nullptr;
    };
    Slot slots[kUnitCount];
};

// Gives each unit in the mask a slot of sizePerUnit (rounded up to 16) carved from storage in turn;
// returns the rounded size. Mask, size and storage are all zero or all set; storage is 16-aligned.
size_t InitAnimEvalContext(AnimEvalContext& context, uint32_t unitCount, uint32_t unitMask, size_t sizePerUnit,
                           void* storage);
void ReleaseAnimEvalContext(AnimEvalContext& context);
size_t GetExternalPoseStorageSize(uint32_t unitCount, uint32_t unitMask, size_t sizePerUnit);

// A view of one pose slot.
struct Pose {
    static constexpr uint32_t kJointWeightsValid = 1;
    static constexpr uint32_t kUserWeightsValid = 2;

    JointPose* joints;
    float* user;
    uint32_t* flags;
    uint8_t* jointWeights; // when the flag is clear every weight counts as 255
    uint8_t* userWeights;

    uint8_t JointWeight(uint32_t joint) const { return (*flags & kJointWeightsValid) ? jointWeights[joint] : 255; }
    uint8_t UserWeight(uint32_t channel) const { return (*flags & kUserWeightsValid) ? userWeights[channel] : 255; }
};

// Sizes of a pose for J joints and U user channels.
struct PoseLayout {
    PoseLayout(uint32_t jointCount, uint32_t userCount);

    uint32_t jointCount;
    uint32_t userCount;
    size_t userOffset;
    size_t flagsOffset;
    size_t weightOffset;
    size_t weightBytes; // joint weights (r4(J)) then user weights (r4(U)), padded to 16
    size_t bytes;

    Pose View(uint8_t* slot) const;
    // Pose slots that fit in a scratch block of this size beside the fetch reserve.
    uint32_t SlotsIn(size_t scratchSize) const;
};

class PoseStack {
public:
    // False (after a fatal check) when fewer than kMinPoseSlots fit.
    bool Init(const PoseLayout& layout, uint8_t* scratch, size_t scratchSize, const AnimEvalContext& context,
              uint32_t unit);

    bool Push();
    bool Pop();
    uint32_t GetDepth() const { return mDepth; }
    // The pose k places below the top (k below the depth).
    Pose At(uint32_t k) const;
    const PoseLayout& GetLayout() const { return *mLayout; }

private:
    uint8_t* Slot(uint32_t index) const { return mSlots + index * mLayout->bytes; }
    uint8_t* External(uint32_t index) const { return mExternal + index * mLayout->bytes; }

    const PoseLayout* mLayout = nullptr;
    uint8_t* mSlots = nullptr;
    uint32_t mSlotCount = 0;
    uint32_t mTop = 0;
    uint32_t mDepth = 0;
    uint8_t* mExternal = nullptr;
    uint32_t mExternalCount = 0;
};
