#pragma once

// The level's named managers ("ParticleMgr", "ExplosionMgr", "ChargeOrbMgr"), made by class name
// when a level loads and destroyed when it ends; others find them by name.
namespace LevelManagers {

void Create();
void Destroy();

} // namespace LevelManagers
