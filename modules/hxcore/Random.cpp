/*
 * Every draw comes from one Mersenne Twister state, gState, shared by all the methods. Plain
 * seeding fills its 624 words and marks them used up, so the next draw calls Regenerate and then
 * tempers one word. The unit and range functions draw through Next, so an extra draw anywhere
 * shifts what later callers get.
 */
#include "hxcore/Random.h"

#include <algorithm>

namespace {

constexpr int kWords = 624;
constexpr int kMiddle = 397;
constexpr std::int32_t kBadRange = -2147483647 - 1;

struct TwisterState {
    std::uint32_t words[kWords];
    // Next word to hand out; kWords means the block is used up and Next must regenerate first.
    int index;
    // RangeInt's rejection limit for the last range size asked for.
    std::uint32_t cachedSize;
    std::uint32_t cachedLimit;
};

constexpr void SeedState(TwisterState& s, std::uint32_t seed)
{
    s.words[0] = seed;
    for (int i = 1; i < kWords; ++i)
        s.words[i] = 1812433253u * (s.words[i - 1] ^ (s.words[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    s.index = kWords;
}

constexpr TwisterState MakeDefaultState()
{
    TwisterState s{};
    SeedState(s, 5489u);
    return s;
}

// Seeded before any static initialiser can draw from it.
constinit TwisterState gState = MakeDefaultState();

void Regenerate()
{
    auto mix = [](std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
        const std::uint32_t y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
        return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    };
    // Updated in place: from i = 227 on, the far word is one already renewed in this pass (227 +
    // 397 = 624, index 0), so the loop order is part of the sequence.
    std::uint32_t* w = gState.words;
    for (int i = 0; i < kWords; ++i)
        w[i] = mix(w[i], w[(i + 1) % kWords], w[(i + kMiddle) % kWords]);
    gState.index = 0;
}

} // namespace

void Random::Seed(std::uint32_t seed) { SeedState(gState, seed); }

std::uint32_t Random::SeedAndWarm(std::uint32_t seed)
{
    Seed(seed);
    std::uint32_t last = 0;
    for (int i = 0; i < 37; ++i)
        last = Next();
    return last;
}

void Random::SeedByArray(const std::uint32_t* key, std::int32_t count)
{
    Seed(19650218u);
    if (count <= 0)
        return;
    std::uint32_t* w = gState.words;
    int i = 1;
    std::int32_t j = 0;
    auto wrap = [&] {
        if (++i >= kWords) {
            w[0] = w[kWords - 1];
            i = 1;
        }
    };
    // Runs max(624, count) times, so each state word from 1 up and each key word is used at least
    // once; a shorter key repeats.
    for (int k = std::max(kWords, static_cast<int>(count)); k > 0; --k) {
        w[i] = (w[i] ^ ((w[i - 1] ^ (w[i - 1] >> 30)) * 1664525u)) + key[j] + static_cast<std::uint32_t>(j);
        wrap();
        if (++j >= count)
            j = 0;
    }
    for (int k = kWords - 1; k > 0; --k) {
        w[i] = (w[i] ^ ((w[i - 1] ^ (w[i - 1] >> 30)) * 1566083941u)) - static_cast<std::uint32_t>(i);
        wrap();
    }
    // Regenerate takes just the top bit of this word; setting it keeps the state from being all
    // zeros, which would yield zeros for ever.
    w[0] = 0x80000000u;
    // The mixed words themselves are delivered (and discarded) before the first regeneration.
    gState.index = 0;
    for (int n = 0; n < 625; ++n)
        Next();
}

std::uint32_t Random::Next()
{
    if (gState.index >= kWords)
        Regenerate();
    std::uint32_t y = gState.words[gState.index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// The float results go through extended precision, so the rounding matches the values in use.
float Random::NextUnit() { return static_cast<float>(static_cast<long double>(Next()) * 0x1p-32L); }

float Random::RangeFloat(float min, float max)
{
    const long double span = static_cast<long double>(max) - min;
    const long double v = min + static_cast<long double>(Next()) * span * 0x1p-32L;
    return v > max ? max : static_cast<float>(v);
}

std::int32_t Random::RangeIntScaled(std::int32_t min, std::int32_t max)
{
    // Equal or inverted bounds return without a draw, so they leave the sequence where it was.
    if (min == max)
        return min;
    if (min > max)
        return kBadRange;
    const std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min + 1);
    // For 1 to 6, a draw of 0x80000000 gives 0.5 * 6 + 1 = 4.
    const long double r = static_cast<long double>(Next()) * n * 0x1p-32L + min;
    return std::min(static_cast<std::int32_t>(r), max);
}

std::int32_t Random::RangeInt(std::int32_t min, std::int32_t max)
{
    if (min == max)
        return min;
    if (min > max)
        return kBadRange;
    const std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min + 1);
    if (n != gState.cachedSize) {
        gState.cachedSize = n;
        // n = 10 gives 429496729 * 10 - 1 = 4294967289. The accepted low words then span a
        // multiple of n, so each result is reached by the same number of draws, 429496729.
        gState.cachedLimit = static_cast<std::uint32_t>((0x100000000ull / n) * n - 1);
    }
    std::uint64_t p;
    do
        p = static_cast<std::uint64_t>(Next()) * n;
    while (static_cast<std::uint32_t>(p) > gState.cachedLimit);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(p >> 32));
}
