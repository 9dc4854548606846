#pragma once

#include "hxcore/maths/Vector4.h"
#include "hxrender/Particles/OverLife.h"

#include <cstdint>
#include <cstring>
#include <vector>

// An over-life table an emitter owns: evenly spaced keys (floats, or colours as Vector4).
template <class T>
class ParticleKeyTable {
public:
    // count keys from body + offset (a checked record).
    void Assign(const std::uint8_t* body, std::uint32_t count, std::uint32_t offset)
    {
        mKeys.resize(count);
        if (count)
            std::memcpy(mKeys.data(), body + offset, count * sizeof(T));
    }
    void Fill(std::uint32_t count, const T& value) { mKeys.assign(count, value); }
    // Keeps the first keys; new ones repeat the last old key (or take the fallback when there was none).
    void SetCount(std::uint32_t count, const T& fallback)
    {
        const T last = mKeys.empty() ? fallback : mKeys.back();
        mKeys.resize(count, last);
    }
    void Clear() { mKeys.clear(); }

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(mKeys.size()); }
    // Out-of-range indices are ignored (set) or give the fallback (get).
    void Set(std::uint32_t i, const T& value)
    {
        if (i < mKeys.size())
            mKeys[i] = value;
    }
    T Get(std::uint32_t i, const T& fallback) const { return i < mKeys.size() ? mKeys[i] : fallback; }
    T Sample(float t, const T& fallback) const { return SampleKeys(mKeys.data(), GetCount(), t, fallback); }

private:
    std::vector<T> mKeys;
};

// The three float tables lit and mesh emitters share, numbered as their table arguments.
class ParticleKeyTables {
public:
    enum Table : std::uint32_t { eKeys_SizeScale = 1, eKeys_Acceleration = 2, eKeys_RotationSpeed = 3 };

    // Null for any other number.
    ParticleKeyTable<float>* Find(std::uint32_t table);
    const ParticleKeyTable<float>* Find(std::uint32_t table) const;
    void SetKeyCount(std::uint32_t table, std::uint32_t count);
    // Size-scale key i of n: (1 - i / n) x 0.6 + 0.4; the others 0.
    void ResetKeys(std::uint32_t table);
    std::uint32_t GetKeyCount(std::uint32_t table) const;
    void SetKey(std::uint32_t table, std::uint32_t i, float value);
    float GetKey(std::uint32_t table, std::uint32_t i) const;
    void Clear();

    ParticleKeyTable<float> sizeScale, acceleration, rotationSpeed;
};

// A constant acceleration (gravity) that code can add to.
struct ParticleGravity {
    Vector3 value{0.0f, 0.0f, 0.0f};

    void Add(float x, float y, float z) { value = value + Vector3(x, y, z); }
    void AddAll(const Vector4* accelerations, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            Add(accelerations[i].x, accelerations[i].y, accelerations[i].z);
    }
    void Clear() { value = Vector3(0.0f, 0.0f, 0.0f); }
};
