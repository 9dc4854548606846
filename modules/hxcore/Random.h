#pragma once

#include <cstdint>

// The engine's one random generator (MT19937). Its state is process-wide and used from the main
// thread only; start-up seeds it with a fixed value so every run draws the same sequence.
class Random {
public:
    Random() = delete;

    static void Seed(std::uint32_t seed);
    // Seeds, then discards 37 draws; returns the last one discarded.
    static std::uint32_t SeedAndWarm(std::uint32_t seed);
    static void SeedByArray(const std::uint32_t* key, std::int32_t count);

    static std::uint32_t Next();
    // [0, 1], both ends included.
    static float NextUnit();
    // [min, max], never above max.
    static float RangeFloat(float min, float max);
    // Scales one draw onto [min, max]; -2147483648 when min > max.
    static std::int32_t RangeIntScaled(std::int32_t min, std::int32_t max);
    // Unbiased [min, max] by rejection; -2147483648 when min > max.
    static std::int32_t RangeInt(std::int32_t min, std::int32_t max);
};
