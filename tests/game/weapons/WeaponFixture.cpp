/*
 * Arms a test level with gunners and lets a test fire their weapons and follow the projectiles by
 * name. StartWeapons loads the level and has to come first. A Gunner makes its weapon in OnCreate,
 * updates it and may fire it in Update, and destroys it in OnDestroy. Shoot bypasses that cycle
 * and has the weapon spawn a projectile at once, whose name FateOf then looks up.
 */
#include "WeaponFixture.h"

#include "Objects/Actor/GameObjects.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

#include <stdexcept>

namespace hxTest {

HX_REGISTER_CLASS(Gunner, MapObject, nullptr)
HX_REGISTER_PROPERTIES(Gunner)

void Gunner::DeclareProperties(hxGame::Serialiser<Gunner>& table)
{
    using T = Gunner;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_CLASSID<T>>("WeaponType", &T::WeaponType, "WeaponTemplate", "none"));
    table.Add(std::make_unique<Serialise_VECTOR3<T>>("Target", &T::Target, 0.0f, 0.0f, 0.0f, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Firing", &T::Firing, 1, "none"));
}

void Gunner::OnCreate()
{
    hxGame::Object::OnCreate();
    hxGame::GetObjectManager()->EnableUpdate(GetId(), 1);
    const std::string name = std::string(GetName()) + "_gun";
    mWeapon = hxGame::ObjectRef<WeaponTemplate>(static_cast<WeaponTemplate*>(
        GameObjects::CreateChecked(WeaponType, name.c_str(), WeaponTemplate::sClassId, *this, "WeaponType").Get()));
}

void Gunner::OnDestroy()
{
    hxGame::GetObjectManager()->DestroyObject(mWeapon);
    mWeapon.Reset();
    MapObject::OnDestroy();
}

void Gunner::Update(float dt)
{
    MapObject::Update(dt);
    mClock += dt;
    WeaponTemplate* weapon = GameObjects::Live(mWeapon);
    if (weapon == nullptr)
        return;
    weapon->Update(dt);
    // Only a shot that Fire reports as made is noted, so refusals leave no time behind. The clock
    // already includes this update's dt.
    if (Firing != 0 && weapon->Fire(Position, Target, GetParent()))
        mShotTimes.push_back(mClock);
}

WeaponTemplate& Gunner::Weapon()
{
    WeaponTemplate* weapon = GameObjects::Live(mWeapon);
    if (weapon == nullptr)
        throw std::runtime_error(std::string(GetName()) + " has no weapon");
    return *weapon;
}

void WeaponFixture::StartWeapons(const std::string& typesAndObjects)
{
    StartTestLevel(Level(typesAndObjects) + "box 4 3 4 0.5 tag=2\n");
    ASSERT_NE(GetPlayerCharacter(), nullptr);
}

hxGame::ObjectRef<Projectile> WeaponFixture::Shoot(const char* gunner, const Vector3& from, const Vector3& to)
{
    Gunner& owner = Get<Gunner>(gunner);
    Projectile* shot = owner.Weapon().SpawnProjectile(from, to, owner.GetParent());
    if (shot == nullptr)
        throw std::runtime_error(std::string(gunner) + " made no projectile");
    return hxGame::ObjectRef<Projectile>(shot);
}

WeaponFixture::Fate WeaponFixture::FateOf(const std::string& name)
{
    Projectile* shot = Find<Projectile>(name.c_str());
    // Two different questions: the base class's IsDead means gone as an object, while the
    // projectile's own IsDead, asked below, means dying.
    if (shot == nullptr || shot->hxGame::Object::IsDead())
        return Fate::kGone;
    return shot->IsDead() != 0 ? Fate::kDying : Fate::kFlying;
}

} // namespace hxTest
