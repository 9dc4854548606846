/*
 * Reads and writes settings inside the emitter's record, finding each field through mLayout, so
 * the same methods serve record layouts that differ.
 */
#include "hxrender/Particles/ParticleEmitter.h"

namespace {

uint32_t RangeOffset(const EmitterLayout& layout, uint32_t range)
{
    switch (range) {
    case ParticleEmitter::eRange_Interval: return layout.interval;
    case ParticleEmitter::eRange_Lifetime: return layout.lifetime;
    case ParticleEmitter::eRange_Speed: return layout.speed;
    case ParticleEmitter::eRange_Rotation: return layout.rotation;
    case ParticleEmitter::eRange_Size: return layout.size;
    default: return 0;
    }
}

} // namespace

// Stores min and max as neighbouring floats, neither ordered nor clamped. A range the layout
// lacks, such as rotation in kMesh, is ignored here and read back by GetRange as 0 and 0.
void ParticleEmitter::SetRange(uint32_t range, float min, float max)
{
    if (const uint32_t offset = RangeOffset(mLayout, range)) {
        WriteF32(offset, min);
        WriteF32(offset + 4, max);
    }
}

void ParticleEmitter::GetRange(uint32_t range, float& min, float& max) const
{
    const uint32_t offset = RangeOffset(mLayout, range);
    min = offset ? ReadF32(offset) : 0.0f;
    max = offset ? ReadF32(offset + 4) : 0.0f;
}

void ParticleEmitter::SetBurstRange(int32_t min, int32_t max)
{
    // The cast keeps the bits, so -1 is stored as 0xFFFFFFFF and is -1 again when read as signed.
    WriteU32(mLayout.burst, static_cast<uint32_t>(min));
    WriteU32(mLayout.burst + 4, static_cast<uint32_t>(max));
}

void ParticleEmitter::SetSizeMultiplier(float multiplier) { WriteF32(mLayout.sizeMultiplier, multiplier); }

void ParticleEmitter::SetRandomRotation(uint32_t flag)
{
    if (mLayout.randomRotation)
        WriteU32(mLayout.randomRotation, flag);
}

void ParticleEmitter::SetUseEffectAffectors(uint32_t flag)
{
    if (mLayout.useEffectAffectors)
        WriteU32(mLayout.useEffectAffectors, flag);
}

bool ParticleEmitter::ResizePool(uint32_t capacity)
{
    // The same capacity keeps the pool and its particles; any other one resets them.
    if (capacity == mCapacity)
        return false;
    AllocateParticles(capacity);
    WriteU32(mLayout.capacity, capacity);
    ResetParticles();
    return true;
}
