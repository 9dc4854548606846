/*
 * Rebuilds an emitter's affectors from its record, deleting the old ones first and handing each
 * new one to the emitter, which then owns it.
 */
#include "hxrender/Particles/AttachedAffectors.h"

#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleEmitter.h"
#include "hxrender/Particles/ParticleFactory.h"

#include <cstring>

void LoadAttachedAffectors(ParticleEmitter& emitter, const std::uint8_t* body, std::uint32_t count,
                           std::uint32_t bodySize, std::uint32_t offset)
{
    emitter.DeleteAllAffectors();
    const std::uint8_t* record = body + offset;
    // Skipped types still advance the record: a bodySize of 60 steps 64 bytes.
    for (std::uint32_t i = 0; i < count; ++i, record += bodySize + 4) {
        std::uint32_t type;
        std::memcpy(&type, record, sizeof(type));
        if (ParticleAffector* affector = CreateParticleAffector(type)) {
            affector->Load(record + 4, nullptr);
            emitter.AttachAffector(affector);
        }
    }
}
