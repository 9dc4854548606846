#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>
#include <utility>

// Orders whole particle records by distance to the eye, farthest first, with a bubble sort that sweeps
// both ways and gives up after the given number of forward-and-backward passes (false: unfinished).
// Nearly sorted arrays, as particles are from one frame to the next, cost one or two sweeps.
template <typename Particle>
bool SortParticlesBackToFront(Particle* particles, std::uint32_t count, const Vector3& eye, std::uint32_t passes)
{
    if (count < 2)
        return true;
    const auto fartherAt = [&](std::uint32_t k) {
        return LengthSquared(particles[k + 1].position - eye) > LengthSquared(particles[k].position - eye);
    };
    std::uint32_t low = 0, high = count - 1;
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        bool swapped = false;
        for (std::uint32_t k = low; k < high; ++k)
            if (fartherAt(k)) {
                std::swap(particles[k], particles[k + 1]);
                swapped = true;
            }
        if (!swapped)
            return true;
        --high;
        for (std::uint32_t k = high; k-- > low;)
            if (fartherAt(k))
                std::swap(particles[k], particles[k + 1]);
        ++low;
    }
    return false;
}
