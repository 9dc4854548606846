/*
 * Checks SortParticlesBackToFront, which orders particles by distance from the eye, farthest
 * first, within a limited number of passes. It returns true when the order is complete and false
 * when the passes run out, leaving a partly sorted array that another call can finish.
 */
#include "hxrender/Particles/ParticleSort.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A minimal particle: the sort needs the position, and the id shows where an element went.
struct Dot {
    Vector3 position;
    int id;
};

std::vector<int> Ids(const std::vector<Dot>& dots)
{
    std::vector<int> ids;
    for (const Dot& d : dots)
        ids.push_back(d.id);
    return ids;
}

TEST(ParticleSort, FarthestFirstWithTheEyeInsideTheCloud)
{
    std::vector<Dot> dots = {{Vector3(1, 0, 0), 0},
                             {Vector3(-5, 0, 0), 1},
                             {Vector3(0, 3, 0), 2},
                             {Vector3(0, 0, -2), 3},
                             {Vector3(0, 0, 9), 4}};
    EXPECT_TRUE(SortParticlesBackToFront(dots.data(), 5, Vector3(0, 0, 0), 256));
    // The distances of ids 0 to 4 are 1, 5, 3, 2 and 9; direction plays no part.
    EXPECT_EQ(Ids(dots), (std::vector<int>{4, 1, 2, 3, 0}));
}

TEST(ParticleSort, StopsUnfinishedAfterItsPasses)
{
    std::vector<Dot> dots;
    for (int i = 0; i < 8; ++i)
        dots.push_back({Vector3(static_cast<float>(i), 0, 0), i});
    EXPECT_FALSE(SortParticlesBackToFront(dots.data(), 8, Vector3(0, 0, 0), 1));
    EXPECT_EQ(dots.front().id, 7); // the backward sweep carries the farthest to the front
    EXPECT_TRUE(SortParticlesBackToFront(dots.data(), 8, Vector3(0, 0, 0), 256));
    EXPECT_EQ(Ids(dots), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_TRUE(SortParticlesBackToFront(dots.data(), 0, Vector3(0, 0, 0), 256));
    // A single particle is in order already, so even zero passes count as finished.
    EXPECT_TRUE(SortParticlesBackToFront(dots.data(), 1, Vector3(0, 0, 0), 0));
}

} // namespace
