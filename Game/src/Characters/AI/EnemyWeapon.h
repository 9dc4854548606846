#pragma once

#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>

class WeaponTemplate;

namespace EnemyWeapon {

// The gun an enemy carries, made from its "WeaponType" (a weapon template's class or object type) and
// named "<owner>_W_<type>". Nothing is made for type 0; a taken name, a type that makes nothing or one
// that is no weapon leave the enemy unarmed, logged.
hxGame::ObjectRef<WeaponTemplate> Create(const hxGame::Object& owner, uint32_t type);
// Destroys the gun, when there is one, and empties the reference.
void Destroy(hxGame::ObjectRef<WeaponTemplate>& weapon);

} // namespace EnemyWeapon
