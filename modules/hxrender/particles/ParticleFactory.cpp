/*
 * Turns a type number into a new particle object and deletes such objects again. An unknown type
 * gives null, so callers must test the result.
 */
#include "hxrender/particles/ParticleFactory.h"

#include "hxrender/particles/ParticleAffector.h"
#include "hxrender/particles/ParticleEmitter.h"

ParticleEmitter* CreateParticleEmitter(uint32_t type)
{
    // Each emitter class adds its case here once it exists.
    switch (type) {
    default:
        return nullptr;
    }
}

// A new affector type needs its case here, or loaders that test for null will pass over its
// records.
ParticleAffector* CreateParticleAffector(uint32_t type)
{
    switch (type) {
    case PtlFormat::kAttractorAffector:
        return NewAttractorAffector();
    case PtlFormat::kRepulsorAffector:
        return NewRepulsorAffector();
    case PtlFormat::kDragAffector:
        return NewDragAffector();
    case PtlFormat::kTurbulenceAffector:
        return NewTurbulenceAffector();
    default:
        return nullptr;
    }
}

void DeleteParticleEmitter(ParticleEmitter* emitter) { delete emitter; }

void DeleteParticleAffector(ParticleAffector* affector) { delete affector; }
