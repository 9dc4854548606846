#include "Level/LevelServices.h"

#include "Level/LevelSounds.h"

LevelServices& GetLevelServices()
{
    static LevelServices services;
    return services;
}

int32_t PlayLevelSound(uint32_t index)
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return sounds != nullptr ? sounds->PlaySound(index) : -1;
}
