/*
 * Turns a record's type number into a new emitter or affector and destroys such objects again;
 * ParticleFX::Build uses the first half and ParticleFX::Unload the second.
 */
#include "hxrender/Particles/ParticleFactory.h"

#include "hxrender/Particles/LitParticleEmitter.h"
#include "hxrender/Particles/MeshParticleEmitter.h"
#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/QuadParticleEmitter.h"

// The caller owns the result and must still call Load on it. Build takes null as a reason to give
// up on the whole effect.
ParticleEmitter* CreateParticleEmitter(uint32_t type)
{
    switch (type) {
    case PtlFormat::kUnboundedEmitter: return new UnboundedEmitter();
    case PtlFormat::kPlaneBoundedEmitter: return new PlaneBoundedEmitter();
    case PtlFormat::kSphereDirectedEmitter: return new SphereDirectedEmitter();
    case PtlFormat::kSphereBoundedEmitter: return new SphereBoundedEmitter();
    case PtlFormat::kMeshEmitter: return new MeshParticleEmitter();
    case PtlFormat::kQuadEmitter: return new QuadParticleEmitter();
    default: return nullptr;
    }
}

ParticleAffector* CreateParticleAffector(uint32_t type)
{
    switch (type) {
    case PtlFormat::kAttractorAffector: return NewAttractorAffector();
    case PtlFormat::kRepulsorAffector: return NewRepulsorAffector();
    case PtlFormat::kDragAffector: return NewDragAffector();
    case PtlFormat::kTurbulenceAffector: return NewTurbulenceAffector();
    default: return nullptr;
    }
}

// The delete sits here, where the class is complete, so callers that only have the forward
// declaration still get the destructor run.
void DeleteParticleEmitter(ParticleEmitter* emitter) { delete emitter; }

void DeleteParticleAffector(ParticleAffector* affector) { delete affector; }
