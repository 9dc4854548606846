#pragma once

#include "hxcore/maths/MathFunctions.h"

#include <cstdint>
#include <type_traits>

// x, y, z padded to 16 bytes so arrays keep a 16-byte stride. Copying moves x, y, z only and
// never touches the destination's fourth word; the default constructor leaves x, y, z unset.
// Not trivially copyable because of that: copy arrays element by element, not with memcpy.
struct Vector3 {
    float x, y, z;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_), mUnused(0) {}
    Vector3(const Vector3& o) : x(o.x), y(o.y), z(o.z), mUnused(0) {}
    Vector3& operator=(const Vector3& o)
    {
        x = o.x;
        y = o.y;
        z = o.z;
        return *this;
    }

    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    void SetX(float v) { x = v; }
    void SetY(float v) { y = v; }
    void SetZ(float v) { z = v; }

    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    void CopyTo(Vector3& out) const { out = *this; }

    // Stride padding that no operation reads; public so the type stays standard-layout.
    std::uint32_t mUnused;
};

static_assert(sizeof(Vector3) == 16, "Vector3 keeps a 16-byte stride");
static_assert(std::is_standard_layout_v<Vector3>, "records holding a Vector3 can use offsetof");

inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float LengthSquared(const Vector3& v) { return Dot(v, v); }
inline float Length(const Vector3& v) { return std::sqrt(LengthSquared(v)); }

// No zero-length test: the zero vector gives non-finite components.
inline Vector3 Normalise(const Vector3& v) { return v * (1.0f / Length(v)); }

// The factor comes first and is not clamped.
inline Vector3 Lerp(float t, const Vector3& a, const Vector3& b) { return a + (b - a) * t; }
