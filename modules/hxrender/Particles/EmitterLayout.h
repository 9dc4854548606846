#pragma once

#include "hxrender/Particles/PtlFormat.h"

#include <cstdint>

// Every emitter body starts with a reserved word and the emitter id.
constexpr uint32_t kEmitterIdOffset = 4;

// Where one emitter class keeps the settings every emitter shares inside its record body.
// An offset of 0 marks a field the class does not have (offset 0 is reserved in every body).
struct EmitterLayout {
    uint32_t recordSize;
    uint32_t particleSize;
    uint32_t sortIndex;
    uint32_t capacity;
    uint32_t emissionMode;
    uint32_t shapeKind; // 0: the emitter type is the shape and the bound kind
    uint32_t position;
    uint32_t emissionTime;
    uint32_t delay;
    uint32_t lifetime; // min, max
    uint32_t interval; // min, max
    uint32_t speed;    // min, max
    uint32_t burst;    // s32 min, max
    uint32_t rotation; // initial rotation min, max
    uint32_t size;     // min, max
    uint32_t sizeMultiplier;
    uint32_t randomRotation;
    uint32_t tint;
    uint32_t useEffectAffectors;
    uint32_t localSpace;
    uint32_t snapshot;
    uint32_t shapeBlock;
    bool snapshotZeroIsNone;
    bool randomRadiusExact; // lit: only exactly 1.0 draws a random radius; else any value from 1.0 up
};

namespace EmitterLayouts {

namespace Q = PtlFormat::Quad;
namespace L = PtlFormat::Lit;
namespace M = PtlFormat::Mesh;

constexpr EmitterLayout kQuad{Q::kSize,
                              Q::kParticleSize,
                              0,
                              Q::kCapacity,
                              Q::kEmissionMode,
                              Q::kShapeKind,
                              Q::kPosition,
                              Q::kEmissionTime,
                              Q::kDelay,
                              Q::kLifetime,
                              Q::kInterval,
                              Q::kSpeed,
                              Q::kBurst,
                              Q::kRotation,
                              Q::kParticleScale,
                              Q::kSizeMultiplier,
                              Q::kRandomRotation,
                              Q::kTint,
                              0,
                              Q::kLocalSpace,
                              Q::kSnapshot,
                              Q::kShapeBlock,
                              false,
                              false};

constexpr EmitterLayout kLit{L::kSize,
                             L::kParticleSize,
                             L::kSortIndex,
                             L::kCapacity,
                             L::kEmissionMode,
                             0,
                             L::kPosition,
                             L::kEmissionTime,
                             L::kDelay,
                             L::kLifetime,
                             L::kInterval,
                             L::kSpeed,
                             L::kBurst,
                             L::kRotation,
                             L::kParticleScale,
                             L::kSizeMultiplier,
                             L::kRandomRotation,
                             L::kTint,
                             L::kUseEffectAffectors,
                             L::kLocalSpace,
                             L::kSnapshot,
                             L::kShapeBlock,
                             true,
                             true};

constexpr EmitterLayout kMesh{M::kSize,
                              M::kParticleSize,
                              M::kSortIndex,
                              M::kCapacity,
                              M::kEmissionMode,
                              M::kShapeKind,
                              M::kPosition,
                              M::kEmissionTime,
                              M::kDelay,
                              M::kLifetime,
                              M::kInterval,
                              M::kSpeed,
                              M::kBurst,
                              0,
                              M::kParticleScale,
                              M::kSizeMultiplier,
                              0,
                              0,
                              M::kUseEffectAffectors,
                              M::kLocalSpace,
                              M::kSnapshot,
                              M::kShapeBlock,
                              true,
                              false};

} // namespace EmitterLayouts
