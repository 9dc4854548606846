#pragma once

#include "platform/sound/SoundTypes.h"

#include <vector>

namespace hxSound {

struct Listener {
    Vector position;
    Vector velocity;
    Vector forward{0.0f, 0.0f, 1.0f};
    Vector up{0.0f, 1.0f, 0.0f};
};

struct Settings3D {
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f; // world units per metre
    float rolloffScale = 1.0f;
};

// What a 3D voice sounds like from the nearest listener.
struct Placement {
    float gain = 1.0f;
    float pan = 0.0f;   // -1 left .. 1 right
    float pitch = 1.0f; // doppler
};

// Distance gain of linear rolloff (silent at max) or logarithmic rolloff (min / distance).
float RolloffGain(float distance, float minDistance, float maxDistance, bool linear, float rolloffScale);

Placement Place(const Vector& position, const Vector& velocity, float minDistance, float maxDistance, bool linear,
                const std::vector<Listener>& listeners, const Settings3D& settings);

} // namespace hxSound
