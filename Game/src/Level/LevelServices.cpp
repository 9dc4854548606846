#include "Level/LevelServices.h"

LevelServices& GetLevelServices()
{
    static LevelServices services;
    return services;
}
