#pragma once

#include "hxcore/maths/Vector4.h"

#include <cstdint>

// Stored alpha, blue, green, red from the lowest address: read as a little-endian word it is 0xRRGGBBAA.
struct Colour {
    std::uint8_t a, b, g, r;

    Colour() : a(255), b(255), g(255), r(255) {}
    Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : a(alpha), b(blue), g(green), r(red)
    {
    }

    // The nearest float to 1/255, so 255 maps to 1.0 and every byte survives the round trip.
    static constexpr float kByteToFloat = 0.003921569f;

    // Each channel times 255, truncated, low 8 bits kept: callers pass 0..1.
    static Colour FromFloats(float red, float green, float blue, float alpha)
    {
        return Colour(ToByte(red), ToByte(green), ToByte(blue), ToByte(alpha));
    }

    void ToVector4(Vector4& out) const
    {
        out = Vector4(r * kByteToFloat, g * kByteToFloat, b * kByteToFloat, a * kByteToFloat);
    }

private:
    static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(static_cast<int>(v * 255.0f) & 0xFF); }
};

static_assert(sizeof(Colour) == 4, "Colour is one 32-bit word");
