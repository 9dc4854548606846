/*
 * Works out how loud, how far left or right and at what pitch a 3D sound is heard by its nearest
 * listener. Place finds that listener, takes the level from RolloffGain, then uses the direction
 * to the source for both pan and doppler. Nothing is kept between calls, so the result depends on
 * the arguments alone.
 */
#include "platform/sound/Spatial.h"

#include <algorithm>
#include <cmath>

namespace hxSound {
namespace {

Vector Sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr float kSpeedOfSound = 340.0f; // metres per second

} // namespace

float RolloffGain(float distance, float minDistance, float maxDistance, bool linear, float rolloffScale)
{
    // The floor keeps a zero minimum from making the logarithmic division 0/0 when rolloffScale is
    // zero as well.
    minDistance = std::max(minDistance, 1e-6f);
    maxDistance = std::max(maxDistance, minDistance);
    if (distance <= minDistance)
        return 1.0f;
    if (linear)
        return distance >= maxDistance ? 0.0f : (maxDistance - distance) / (maxDistance - minDistance);
    // Past the maximum distance the level holds instead of falling further.
    distance = std::min(distance, maxDistance);
    // With a minimum of 1 and a scale of 1, distance 4 gives 1 / (1 + 3) = 0.25; a scale of 0
    // keeps full level everywhere.
    return minDistance / (minDistance + rolloffScale * (distance - minDistance));
}

Placement Place(const Vector& position, const Vector& velocity, float minDistance, float maxDistance, bool linear,
                const std::vector<Listener>& listeners, const Settings3D& settings)
{
    Placement placement;
    if (listeners.empty())
        return placement;
    const Listener* nearest = &listeners.front();
    float nearestDistance = INFINITY;
    for (const Listener& listener : listeners) {
        const Vector offset = Sub(position, listener.position);
        const float distance = std::sqrt(Dot(offset, offset));
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &listener;
        }
    }
    placement.gain = RolloffGain(nearestDistance, minDistance, maxDistance, linear, settings.rolloffScale);
    // At the listener's own position there is no direction to divide out, so pan stays centred and
    // pitch stays 1.
    if (nearestDistance <= 1e-6f)
        return placement;

    const Vector offset = Sub(position, nearest->position);
    const Vector direction{offset.x / nearestDistance, offset.y / nearestDistance, offset.z / nearestDistance};
    // The default up (0,1,0) and forward (0,0,1) give (1,0,0), so +x is heard on the right.
    // Parallel vectors give no axis and leave the pan centred.
    const Vector right = Cross(nearest->up, nearest->forward);
    const float rightLength = std::sqrt(Dot(right, right));
    if (rightLength > 1e-6f)
        placement.pan = std::clamp(Dot(direction, right) / rightLength, -1.0f, 1.0f);

    const float speed = kSpeedOfSound * settings.distanceFactor;
    const float towardsSource = Dot(nearest->velocity, direction) * settings.dopplerScale;
    const float awayFromListener = Dot(velocity, direction) * settings.dopplerScale;
    // At speed 340, a source receding at 34 gives 340 / 374, about 0.91. One approaching at 340 or
    // faster meets the 1e-3 floor, which keeps the divisor positive, and ends at the limit of 10.
    if (speed > 0.0f)
        placement.pitch = std::clamp((speed + towardsSource) / std::max(speed + awayFromListener, 1e-3f), 0.1f, 10.0f);
    return placement;
}

} // namespace hxSound
