#pragma once

#include "hxcore/maths/Matrix44.h"

#include <cstdint>
#include <cstring>

class Texture;

// Five words passed with a texture: addressing, minification and magnification filters, a word
// the device does not read, and the material extra-texture slot that also receives the texture.
struct SamplerSettings {
    SamplerSettings() = default;
    SamplerSettings(std::uint32_t address, std::uint32_t minFilter, std::uint32_t magFilter, std::uint32_t unused,
                    std::uint32_t slot)
        : words{address, minFilter, magFilter, unused, slot}
    {
    }
    std::uint32_t words[5] = {0, 1, 1, 0, 0};
};

enum EffectParamKind : std::uint32_t {
    eParamKind_Matrix,
    eParamKind_Floats,
    eParamKind_Bools,
    eParamKind_Ints,
    eParamKind_Texture,
};

constexpr std::uint32_t kMaxParamValues = 4;

// One typed value kept for a key (an effect parameter, or a shader constant in a pass's list).
template <typename Key>
struct EffectParamRecord {
    std::uint32_t kind = eParamKind_Floats;
    std::uint32_t count = 0;
    Key key{};
    Matrix44 matrix = Matrix44::Identity();
    Texture* texture = nullptr;
    SamplerSettings settings;
    union {
        float floats[kMaxParamValues];
        std::int32_t ints[kMaxParamValues] = {0, 0, 0, 0};
    } values;

    void SetMatrix(const Matrix44& m)
    {
        kind = eParamKind_Matrix;
        count = 1;
        matrix = m;
    }
    // Copies at most kMaxParamValues words; kind says how they are read.
    void SetWords(std::uint32_t newKind, const void* words, std::uint32_t n)
    {
        kind = newKind;
        count = n < kMaxParamValues ? n : kMaxParamValues;
        std::memcpy(values.ints, words, count * 4);
    }
    void SetTexture(Texture* t, const SamplerSettings& s)
    {
        kind = eParamKind_Texture;
        count = 1;
        texture = t;
        settings = s;
    }
};
