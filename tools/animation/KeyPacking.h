#pragma once

#include "hxcore/maths/Vector4.h"

#include <cstdint>
#include <vector>

namespace hxTools {

// Bits written most significant first, as the packed key sections are read.
class BitWriter {
public:
    void Put(uint32_t value, uint32_t count);
    uint64_t GetBitCount() const { return mBits; }
    const std::vector<uint8_t>& GetBytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
    uint64_t mBits = 0;
};

// One component field of a pack code: sign, exponent and mantissa bit counts.
struct PackingField {
    uint32_t sign = 0;
    uint32_t exponent = 0;
    uint32_t mantissa = 0;
};

// Three fields from the top (bits 31-22, 21-12, 11-2) and, for rotations, the missing component's index.
uint32_t MakePackCode(PackingField c0, PackingField c1, PackingField c2, uint32_t missing = 0);
PackingField GetPackingField(uint32_t packCode, uint32_t component);

// The nearest code of the value the field can hold (clamped to its range).
uint32_t EncodeComponent(float value, PackingField field);

// The 6-byte fixed rotation of a unit quaternion.
void PutFixedRotation(std::vector<uint8_t>& out, const Vector4& q);

} // namespace hxTools
