#pragma once

#include <cstddef>
#include <cstdint>

// Checks a whole ".ptl" image before anything reads it in place: the header, every emitter and
// affector record with its type, and everything a record points at (ramps, key tables, model
// names, affector records, texture-animation keys, particle snapshots). Logs the first fault as
// an "ERROR!  " line naming the file and answers false.
bool CheckParticleFile(const uint8_t* image, size_t size, const char* name);

// Particles per emitter the reader accepts; more would only ask for a pool nobody can hold.
constexpr uint32_t kMaxParticleCapacity = 1u << 16;

// Particle pool bytes (capacity x particle size over all emitters) one effect may ask for; the
// shipped effects need a few kilobytes, and every emitter of an effect holds its pool at once.
constexpr uint64_t kMaxEffectParticleBytes = uint64_t{64} << 20;
