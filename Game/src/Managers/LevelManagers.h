#pragma once

// The level's named managers ("ConversationMgr", "ExplosionMgr", "ChargeOrbMgr", "ParticleMgr"), made by class name
// when a level loads and destroyed when it ends; others find them by name. The player character is
// made with them when there is none yet.
namespace LevelManagers {

void Create();
void Destroy();
// The player goes after the rooms; the next level makes it anew.
void DestroyPlayer();

} // namespace LevelManagers
