#pragma once

#include <cstdint>

class ParticleEmitter;

// Replaces the emitter's attached affectors with those of its record: count records of a type word
// and bodySize bytes, from body + offset (a checked record). Unknown types are skipped.
void LoadAttachedAffectors(ParticleEmitter& emitter, const std::uint8_t* body, std::uint32_t count,
                           std::uint32_t bodySize, std::uint32_t offset);
