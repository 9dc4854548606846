#pragma once

#include <cstdint>

class ParticleAffector;
class ParticleEmitter;

// New, unloaded objects by record type (see PtlFormat::RecordType); null for any other number.
ParticleEmitter* CreateParticleEmitter(uint32_t type);
ParticleAffector* CreateParticleAffector(uint32_t type);
// Destroy one through its destructor; null is ignored.
void DeleteParticleEmitter(ParticleEmitter* emitter);
void DeleteParticleAffector(ParticleAffector* affector);
