#pragma once

#include "hxcore/maths/Vector3.h"

struct Matrix33;

// A homogeneous point, a matrix row, or a quaternion (x, y, z vector part, w scalar part).
struct Vector4 {
    float x, y, z, w;

    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static Vector4 UnitX() { return Vector4(1.0f, 0.0f, 0.0f, 0.0f); }
    static Vector4 UnitY() { return Vector4(0.0f, 1.0f, 0.0f, 0.0f); }
    static Vector4 UnitZ() { return Vector4(0.0f, 0.0f, 1.0f, 0.0f); }
    static Vector4 UnitW() { return Vector4(0.0f, 0.0f, 0.0f, 1.0f); }

    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    float GetW() const { return w; }
    void SetW(float v) { w = v; }

    // i in 0..3, unchecked: anything above 2 means w.
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    void Set(int i, float v) { (i == 0 ? x : i == 1 ? y : i == 2 ? z : w) = v; }

    Vector3 GetVector3() const { return Vector3(x, y, z); }
    void SetVector3(const Vector3& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
    }

    void Add(Vector4& out, const Vector4& o) const { out = Vector4(x + o.x, y + o.y, z + o.z, w + o.w); }
    void Sub(Vector4& out, const Vector4& o) const { out = Vector4(x - o.x, y - o.y, z - o.z, w - o.w); }
    void Scale(Vector4& out, float s) const { out = Vector4(x * s, y * s, z * s, w * s); }

    // This becomes the quaternion of the rotation m.
    void SetFromRotation(const Matrix33& m);
};

inline void Scale(Vector4& out, float s, const Vector4& v) { v.Scale(out, s); }

// q (v, 0) q* without normalising q; for a unit q made from R this equals v x R.
void RotateByQuaternion(Vector3& out, const Vector4& q, const Vector3& v);
