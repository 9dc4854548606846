#pragma once

#include <cstdint>
#include <vector>

// The player's and the level's counters at a restart point or checkpoint; a respawn puts them back.
struct CheckpointState {
    int32_t charge = 0;
    int32_t levelCredits = 0;
    int32_t abilities[6] = {};
    int32_t coins = 0;
    int32_t greenRechargers = 0;
    int32_t goldRechargers = 0;
    int32_t enemiesKilled = 0;
    int32_t enemiesKilledTotal = 0;
    int32_t trophyCounter = 0;
    std::vector<uint32_t> sparkulesFound;
    std::vector<uint32_t> goldRechargersFound;
};
