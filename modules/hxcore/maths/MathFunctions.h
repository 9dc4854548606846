#pragma once

#include <cmath>

namespace hxCore {

// Single-precision wrappers that go through the double-precision library functions, so
// results match on every compiler whatever its float intrinsics do.
inline float cosf(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
inline float sinf(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
inline float tanf(float a) { return static_cast<float>(std::tan(static_cast<double>(a))); }
inline float atan2f(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float sqrtf(float a) { return static_cast<float>(std::sqrt(static_cast<double>(a))); }
inline float fabsf(float a) { return static_cast<float>(std::fabs(static_cast<double>(a))); }
inline float floorf(float a) { return static_cast<float>(std::floor(static_cast<double>(a))); }
inline float ceilf(float a) { return static_cast<float>(std::ceil(static_cast<double>(a))); }

inline float Sin(float a) { return sinf(a); }
inline float Abs(float a) { return fabsf(a); }
inline float ATan2(float y, float x) { return atan2f(y, x); }

// By value: returning a reference to an argument dangles when the caller passes a temporary.
template <typename T>
T Clamp(const T& v, const T& lo, const T& hi)
{
    if (hi < v)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

// Equal arguments give b.
template <typename T>
T Min(const T& a, const T& b)
{
    return a < b ? a : b;
}

// |a - b| <= eps, bound included.
template <typename T>
bool ApproxEqual(const T& a, const T& b, const T& eps)
{
    if (b >= a)
        return a >= b - eps;
    return a <= b + eps;
}

} // namespace hxCore
