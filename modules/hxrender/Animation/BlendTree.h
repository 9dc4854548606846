#pragma once

#include <cstdint>

// The records of a blend tree: leaves name an animation and a time, branches combine two sub-results.
// Operand indices carry kBranchIndex or kLeafIndex; the root is branch 0, or leaf 0 without branches.

struct BlendLeaf {
    static constexpr uint16_t kMirror = 1; // mirror pass after the leaf

    const uint8_t* data; // a checked animation block; null stands for the skeleton's base pose
    uint16_t headerSize;
    uint16_t flags;
    float time; // seconds
};

struct BlendBranch {
    static constexpr uint16_t kBranchIndex = 0x4000;
    static constexpr uint16_t kLeafIndex = 0x8000;
    static constexpr uint16_t kIndexMask = 0x3FFF;
    static constexpr uint16_t kMirror = 1; // mirror pass after the branch

    uint16_t operation; // BlendOperation
    uint16_t first;
    uint16_t second;
    uint16_t flags;
    float factor;
};

// 2, 4 and 6 are 1, 3 and 5 with the two sources exchanged.
enum BlendOperation : uint16_t {
    kBlendLinear = 0,
    kBlendAdditiveScaled = 1,
    kBlendAdditiveScaledSwapped = 2,
    kBlendAdditive = 3,
    kBlendAdditiveSwapped = 4,
    kBlendSubtractive = 5,
    kBlendSubtractiveSwapped = 6,
};

// Exchanges the rotations and translations of two joints. Seven 4-bit fields from the top of the flags:
// rotation x, translation x, rotation y, translation y, rotation z, translation z, rotation w; in each,
// bit 3 negates and bits 1-0 pick the other joint's source component.
struct MirrorRecord {
    uint16_t jointA;
    uint16_t jointB;
    uint32_t flags;
};
