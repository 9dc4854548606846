/*
 * Small helpers for character code: stepping a value toward a target, listing effect parameter
 * names and finding a slide direction.
 */
#include "Characters/CharacterUtils.h"

#include "Objects/Actor/Actor.h"

#include <algorithm>
#include <iterator>

void ApproachValue(float target, float& value, float maxStep)
{
    const float d = target - value;
    if (d > maxStep)
        value += maxStep;
    else if (d < -maxStep)
        value -= maxStep;
    else
        value = target;
}

int32_t GetModelEffectParamNames(const char* names[4])
{
    std::copy(std::begin(Actor::kEffectParamNames), std::end(Actor::kEffectParamNames), names);
    return static_cast<int32_t>(std::size(Actor::kEffectParamNames));
}

Vector3 SlideDirection(const Vector3& motion, const Vector3& normal)
{
    // The normal must have unit length. Motion (3, -4, 0) on normal (0, 1, 0) reflects to (3, 4,
    // 0), scales to (0.6, 0.8, 0) and returns (0.6, 0, 0), so the result is usually shorter than
    // 1.
    Vector3 s = motion - normal * (2.0f * Dot(motion, normal));
    const float length = Length(s);
    if (!(length > 0.0f))
        return Vector3(0.0f, 0.0f, 0.0f);
    s = s * (1.0f / length);
    return s - normal * Dot(s, normal);
}
