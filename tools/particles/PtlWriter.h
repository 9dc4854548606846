#pragma once

#include "hxrender/Particles/EmitterLayout.h"
#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/TextureAnimation.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes ".ptl" particle-effect files: fixed records first, then the variable data they point at.
namespace PtlWriter {

struct Affector {
    uint32_t type = PtlFormat::kDragAffector;
    AffectorRecord record{}; // rampCount and rampOffset are filled in from ramp
    std::vector<float> ramp{1.0f};
};

struct TextureAnimationBlock {
    uint32_t id = 0;
    float framesPerSecond = 24.0f;
    std::vector<TextureAnimation::Key> keys;
};

struct Snapshot {
    uint32_t emitterId = 0;
    uint32_t liveCount = 0;
    std::vector<uint8_t> particles; // records of the emitter's particle layout
};

// One emitter record: the fixed body, edited through the setters, and its variable data.
struct Emitter {
    uint32_t type = PtlFormat::kQuadEmitter;
    std::vector<uint8_t> body;
    std::vector<float> colourKeys; // four floats per key (lit emitters)
    std::vector<float> sizeKeys{1.0f};
    std::vector<float> accelerationKeys{0.0f};
    std::vector<float> rotationKeys{0.0f};
    std::vector<Affector> affectors;
    std::vector<TextureAnimationBlock> textureAnimation; // none or one
    std::vector<std::string> modelNames;                 // mesh emitters
    std::vector<Snapshot> snapshot;                      // none or one

    void SetU32(uint32_t offset, uint32_t value);
    void SetF32(uint32_t offset, float value);
    void SetVector3(uint32_t offset, float x, float y, float z);
    void SetText(uint32_t offset, const std::string& text);
    const EmitterLayout& Layout() const;
};

// An emitter of that type with the defaults a new emitter gets (10 s emission, lifetimes 0.6-2 s,
// intervals 0.001-0.1 s, speeds 20-60, bursts of the capacity, size 1, no snapshot, white colour keys).
Emitter MakeEmitter(uint32_t type, uint32_t id, uint32_t capacity);
// An affector with the defaults of SetDefaults: strength 6, 10 s cycles, restitution 0.4, unlimited reach.
Affector MakeAffector(uint32_t type, uint32_t id);

struct Effect {
    uint32_t id = 0;
    float duration = 10.0f;
    float delay = 0.0f;
    uint32_t loopMode = 0;
    std::vector<Emitter> emitters;
    std::vector<Affector> affectors;
};

std::vector<uint8_t> Write(const Effect& effect);

} // namespace PtlWriter
