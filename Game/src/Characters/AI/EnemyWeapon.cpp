/*
 * Makes and removes the weapon object an enemy carries; the name is built and checked before
 * anything is created, so a refused name leaves no object behind.
 */
#include "Characters/AI/EnemyWeapon.h"

#include "Objects/Actor/GameObjects.h"
#include "Objects/Weapons/WeaponTemplate.h"

namespace EnemyWeapon {

hxGame::ObjectRef<WeaponTemplate> Create(const hxGame::Object& owner, uint32_t type)
{
    if (type == 0)
        return {};
    char name[hxGame::Object::kNameSize];
    bool nameLogged = false;
    if (!GameObjects::FormatName(name, "%s_W_%d", owner.GetName(), static_cast<int32_t>(type)) ||
        !GameObjects::IsNameFree(name, owner, nameLogged))
        return {};
    hxGame::ObjectRef<hxGame::Object> made =
        GameObjects::CreateChecked(type, name, WeaponTemplate::sClassId, owner, "WeaponType");
    // The creation was asked to check for WeaponTemplate's class, which the cast relies on; a null
    // result stays null.
    return hxGame::ObjectRef<WeaponTemplate>(static_cast<WeaponTemplate*>(made.Get()));
}

void Destroy(hxGame::ObjectRef<WeaponTemplate>& weapon)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (manager != nullptr)
        manager->DestroyObject(weapon);
    weapon.Reset();
}

} // namespace EnemyWeapon
