/*
 * Replaces an emitter's affectors with those read from a packed table of records, skipping records
 * whose type the factory does not know.
 */
#include "hxrender/particles/AttachedAffectors.h"

#include "hxrender/particles/ParticleAffector.h"
#include "hxrender/particles/ParticleEmitter.h"
#include "hxrender/particles/ParticleFactory.h"

#include <cstring>

void LoadAttachedAffectors(ParticleEmitter& emitter, const std::uint8_t* body, std::uint32_t count,
                           std::uint32_t bodySize, std::uint32_t offset)
{
    emitter.DeleteAllAffectors();
    const std::uint8_t* record = body + offset;
    // Each record is a 4-byte type and then bodySize bytes, so a bodySize of 28 puts records 32
    // bytes apart.
    for (std::uint32_t i = 0; i < count; ++i, record += bodySize + 4) {
        std::uint32_t type;
        std::memcpy(&type, record, sizeof(type));
        if (ParticleAffector* affector = CreateParticleAffector(type)) {
            affector->Load(record + 4, nullptr);
            emitter.AttachAffector(affector);
        }
    }
}
