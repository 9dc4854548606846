#include "hxrender/Particles/OverLife.h"

#include <algorithm>
#include <cmath>

namespace {

// Key index and fraction for t; false for an empty table.
bool Locate(uint32_t count, float t, uint32_t& i, uint32_t& j, float& fraction)
{
    if (count == 0)
        return false;
    const float last = static_cast<float>(count - 1);
    float x = t * last;
    if (!(x >= 0.0f))
        x = 0.0f;
    if (x > last)
        x = last;
    // From 16,777,220 keys, count - 1 as a float can round up to count: hold the index on the table.
    i = std::min(static_cast<uint32_t>(std::floor(x)), count - 1);
    j = i + 1 < count ? i + 1 : i;
    fraction = x - static_cast<float>(i);
    return true;
}

} // namespace

float SampleKeys(const float* keys, uint32_t count, float t, float fallback)
{
    uint32_t i, j;
    float f;
    if (!Locate(count, t, i, j, f))
        return fallback;
    return keys[i] + (keys[j] - keys[i]) * f;
}

Vector4 SampleKeys(const Vector4* keys, uint32_t count, float t, const Vector4& fallback)
{
    uint32_t i, j;
    float f;
    if (!Locate(count, t, i, j, f))
        return fallback;
    const Vector4& a = keys[i];
    const Vector4& b = keys[j];
    return Vector4(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f);
}
