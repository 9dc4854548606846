/*
 * Encodes animation keys as bits: single components in a layout given by a pack code, and whole
 * rotations in six bytes. MakePackCode and GetPackingField convert between field widths and the
 * 32-bit code, EncodeComponent turns a float into a code of those widths, and BitWriter appends
 * codes without byte alignment.
 */
#include "tools/animation/KeyPacking.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace hxTools {

// A byte is added when its first bit is due, so unused low bits of the last byte stay zero. Bits
// of value above count are ignored. Value 5 with count 3 on an empty writer gives 0xA0.
void BitWriter::Put(uint32_t value, uint32_t count)
{
    for (uint32_t i = count; i-- > 0; ++mBits) {
        if (mBits % 8 == 0)
            mBytes.push_back(0);
        if ((value >> i) & 1)
            mBytes.back() |= static_cast<uint8_t>(0x80 >> (mBits % 8));
    }
}

uint32_t MakePackCode(PackingField c0, PackingField c1, PackingField c2, uint32_t missing)
{
    const auto field = [](PackingField f) { return f.sign << 9 | f.exponent << 5 | f.mantissa; };
    return field(c0) << 22 | field(c1) << 12 | field(c2) << 2 | (missing & 3);
}

PackingField GetPackingField(uint32_t packCode, uint32_t component)
{
    // The component must be 0 to 2, which gives shifts of 22, 12 and 2.
    const uint32_t field = (packCode >> (22 - 10 * component)) & 0x3FF;
    return PackingField{field >> 9, (field >> 5) & 0xF, field & 0x1F};
}

namespace {

uint32_t EncodeFixedPoint(float value, PackingField field)
{
    const double scale = static_cast<double>((uint64_t{1} << field.mantissa) - 1);
    if (!field.sign)
        return static_cast<uint32_t>(std::lround(std::clamp<double>(value, 0.0, 1.0) * scale));
    const int64_t n = std::lround(std::clamp<double>(value, -1.0, 1.0) * scale);
    // Keeps mantissa + 1 bits of the two's complement: with 15 mantissa bits, -1 becomes -32767
    // and is stored as 0x8001.
    return static_cast<uint32_t>(static_cast<uint64_t>(n) & ((uint64_t{1} << (field.mantissa + 1)) - 1));
}

uint32_t EncodeFloat(float value, PackingField field)
{
    const uint32_t e = field.exponent;
    const uint32_t m = field.mantissa;
    // Rebases the float's exponent to the field: with 5 exponent bits the bias is 112, so 1.0
    // (exponent 127) gets code 15.
    const int32_t bias = 128 - (1 << (e - 1));
    // Exponent codes that decode to a finite number: e + bias stays at most 254.
    const int32_t maxCode = std::min<int32_t>((1 << e) - 1, 254 - bias);
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t sign = field.sign ? bits >> 31 : 0;
    if ((!field.sign && value < 0.0f) || value == 0.0f)
        return 0; // zero, or the smallest magnitude when zero cannot be held
    int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF);
    uint64_t mantissa = bits & 0x7FFFFF;
    if (m < 23) {
        mantissa = (mantissa + (uint64_t{1} << (22 - m))) >> (23 - m);
        // Rounding can carry out of the mantissa: 1.9375 with 2 mantissa bits rounds to 2.0, so
        // the mantissa restarts at zero and the exponent goes up.
        if (mantissa >> m) {
            mantissa = 0;
            ++exponent;
        }
    } else {
        mantissa <<= (m - 23);
    }
    int32_t code = exponent - bias;
    if (code < 0) {
        code = 0;
        mantissa = 0;
    } else if (code > maxCode) {
        code = maxCode;
        mantissa = (uint64_t{1} << m) - 1;
    }
    return sign << (e + m) | static_cast<uint32_t>(code) << m | static_cast<uint32_t>(mantissa);
}

} // namespace

uint32_t EncodeComponent(float value, PackingField field)
{
    if (field.exponent > 0)
        return EncodeFloat(value, field);
    if (field.mantissa == 0)
        return 0;
    return EncodeFixedPoint(value, field);
}

void PutFixedRotation(std::vector<uint8_t>& out, const Vector4& q)
{
    uint32_t missing = 0;
    for (uint32_t i = 1; i < 4; ++i)
        if (std::fabs(q[static_cast<int>(i)]) > std::fabs(q[static_cast<int>(missing)]))
            missing = i;
    // The rebuilt component is never negative: store -q when it is.
    const float sign = q[static_cast<int>(missing)] < 0.0f ? -1.0f : 1.0f;
    uint32_t stored[3];
    for (uint32_t i = 0, n = 0; i < 4; ++i) {
        if (i == missing)
            continue;
        // With the largest component left out, the others lie within 0.7071 of zero, and this
        // scale maps that span onto 0 to 32767, zero becoming 16384. The clamp catches input
        // slightly off unit length.
        const long code = std::lround(sign * q[static_cast<int>(i)] * 23169.768 + 16383.5);
        stored[n++] = static_cast<uint32_t>(std::clamp(code, 0L, 32767L));
    }
    const uint32_t a = stored[0];
    const uint32_t b = stored[1] << 17 | stored[2] << 2 | missing;
    const uint8_t bytes[6] = {static_cast<uint8_t>(a >> 8),  static_cast<uint8_t>(a),
                              static_cast<uint8_t>(b >> 24), static_cast<uint8_t>(b >> 16),
                              static_cast<uint8_t>(b >> 8),  static_cast<uint8_t>(b)};
    out.insert(out.end(), bytes, bytes + 6);
}

} // namespace hxTools
