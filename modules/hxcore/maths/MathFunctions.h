#pragma once

#include <cmath>

// Single-precision wrappers that go through the double-precision library functions.
inline float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
inline float Abs(float a) { return static_cast<float>(std::fabs(static_cast<double>(a))); }
inline float ATan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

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
