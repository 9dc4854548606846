/*
 * Times a gun's shots and builds each projectile. Update adds frame time to mTimer and ends the
 * pause between bursts; Fire tests the same timer, asks SpawnProjectile for a shot and zeroes the
 * timer only when one was made. SpawnProjectile names, creates and sets up the projectile, puts it
 * in the room and then tries to give it a light. mCannotFire and mCannotLight, once set, stay set
 * here and stop further attempts of their kind.
 */
#include "Objects/Weapons/WeaponTemplate.h"

#include "Level/Room.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/Light/Light.h"
#include "Objects/Weapons/Projectile.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(WeaponTemplate, hxGame::Object, "Visible")
HX_REGISTER_PROPERTIES(WeaponTemplate)

void WeaponTemplate::DeclareProperties(hxGame::Serialiser<WeaponTemplate>& table)
{
    using T = WeaponTemplate;
    using namespace hxGame;
    // The numbers in this list must stay in step with the enum, kLaser 0 to kMortar 4; kNoType, 5,
    // has no entry.
    table.Add(std::make_unique<Serialise_ENUM<T>>(
        "ProjectileType", &T::ProjectileType, "Laser", "none",
        "Laser,0,Turret_LaserBeam,1,Turret_Missile,2,Turret_Rocket,3,Turret_Mortar,4,"));
    table.Add(std::make_unique<Serialise_S32<T>>("BurstSize", &T::BurstSize, 3, 0, 60, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("BurstRate", &T::BurstRate, 1.5f, 0.0f, 60.0f, ""));
    table.Add(std::make_unique<Serialise_F32<T>>("FireRate", &T::FireRate, 0.33333334f, 0.0f, 60.0f, ""));
    table.Add(std::make_unique<Serialise_F32<T>>("ProjectileSpeed", &T::ProjectileSpeed, 5.0f, 0.0f, 100.0f, ""));
    table.Add(std::make_unique<Serialise_F32<T>>("ProjectileDamage", &T::ProjectileDamage, 10.0f, 0.0f, 1000.0f, ""));
    table.Add(std::make_unique<Serialise_ASSET<T>>("ProjectileMeshName", &T::ProjectileMeshName, "", ""));
    table.Add(std::make_unique<Serialise_ASSET<T>>("ProjectileAnimName", &T::ProjectileAnimName, "", ""));
    table.Add(std::make_unique<Serialise_COLOUR<T>>("LightColour", &T::LightColour, 1.0f, 1.0f, 1.0f, 1.0f, ""));
    table.Add(std::make_unique<Serialise_F32<T>>("LightRange", &T::LightRange, 0.0f, 0.0f, 100.0f, ""));
    table.Add(std::make_unique<Serialise_F32<T>>("LightAttenuation", &T::LightAttenuation, 1.0f, 0.0f, 100.0f, ""));
    table.Add(std::make_unique<Serialise_F32<T>>("DeflectionSpeedMultiplier", &T::DeflectionSpeedMultiplier, 1.5f, 0.1f,
                                                 100.0f, ""));
    table.Add(std::make_unique<Serialise_POSITION<T>>("PositionInEditor", &T::PositionInEditor, "HIDDEN"));
}

WeaponTemplate::WeaponTemplate() = default;

void WeaponTemplate::Update(float dt)
{
    // The pause is measured before this frame's time is added.
    if (mReady == 0 && BurstRate < mTimer)
        mReady = 1;
    // With BurstRate 1.5 and frames of 0.5 seconds after a burst's last shot, the fourth update
    // starts with the timer at exactly 1.5, which is not enough; the fifth sees 2.0 and sets
    // mReady.
    mTimer += dt;
}

bool WeaponTemplate::Fire(const Vector3& position, const Vector3& target, hxGame::ObjectRef<Room> room)
{
    // Both limits read one timer, so the first shot after a pause has to wait out FireRate as well
    // as BurstRate.
    if (mReady != 1 || !(FireRate < mTimer))
        return false;
    if (SpawnProjectile(position, target, room) == nullptr)
        return false;
    if (++mShotsInBurst == BurstSize) {
        mShotsInBurst = 0;
        mReady = 0;
    }
    mTimer = 0.0f;
    return true;
}

// Starts the cycle in its pause, so the next shot has to wait for more than BurstRate seconds of
// updates.
void WeaponTemplate::Reset()
{
    mTimer = 0.0f;
    mReady = 0;
}

Projectile* WeaponTemplate::SpawnProjectile(const Vector3& position, const Vector3& target,
                                            hxGame::ObjectRef<Room> room)
{
    // A shot at its own start has no direction to fly in.
    if (mCannotFire || LengthSquared(target - position) == 0.0f)
        return nullptr;
    char name[kNameSize];
    // A gun named Gun makes Gun_p_0, then Gun_p_1. The counter moves on even if the name proves
    // taken, so the next attempt tries a new one.
    if (!GameObjects::FormatName(name, "%s%s%d", GetName(), "_p_", mProjectileCounter++)) {
        // Logged; the counter only grows, so every later name would be refused too.
        mCannotFire = true;
        return nullptr;
    }
    if (!GameObjects::IsNameFree(name, *this, mTakenNameLogged))
        return nullptr;
    hxGame::ObjectRef<hxGame::Object> made =
        GameObjects::CreateChecked(Projectile::sClassId, name, Projectile::sClassId, *this, "Projectile");
    auto* projectile = static_cast<Projectile*>(made.Get());
    if (projectile == nullptr) {
        // Logged as it was refused; the class would refuse every later shot the same way.
        mCannotFire = true;
        return nullptr;
    }
    if (ProjectileMeshName[0] != '\0')
        projectile->SetModelName(ProjectileMeshName, 0);
    if (ProjectileAnimName[0] != '\0')
        projectile->SetAnimationName(ProjectileAnimName);
    projectile->SetPosition(position);
    // Receives the target point itself, not the difference from position.
    projectile->SetDirection(target);
    projectile->SetSpeed(ProjectileSpeed);
    projectile->SetDeflectionSpeedMultiplier(DeflectionSpeedMultiplier);
    projectile->SetProjectileType(ProjectileType);
    projectile->SetDamage(ProjectileDamage);
    Room* parent = GameObjects::Live(room);
    // When Live gives null, the projectile gets an empty parent reference and joins no room, but
    // is still activated and returned.
    projectile->SetParent(parent != nullptr ? room : hxGame::ObjectRef<Room>());
    projectile->SetActive(1);
    if (parent != nullptr)
        parent->AddObject(made);
    AttachProjectileLight(*projectile);
    return projectile;
}

void WeaponTemplate::AttachProjectileLight(Projectile& projectile)
{
    // Written as a negated test so that a NaN range also means no light.
    if (!(LightRange > 0.0f) || mCannotLight)
        return;
    char name[kNameSize];
    if (!GameObjects::FormatName(name, "%sL", projectile.GetName())) {
        // Ends only the lights: the projectile is already made, and the gun goes on firing without
        // them.
        mCannotLight = true;
        return;
    }
    if (!GameObjects::IsNameFree(name, *this, mTakenNameLogged))
        return;
    hxGame::ObjectRef<hxGame::Object> made =
        GameObjects::CreateChecked(Light::sClassId, name, Light::sClassId, *this, "Light");
    auto* light = static_cast<Light*>(made.Get());
    if (light == nullptr)
        return;
    light->SetColour(hxGame::SerialiseDetail::WordFromColour(LightColour));
    light->SetRange(LightRange);
    light->SetAttenuation(LightAttenuation);
    projectile.AttachLight(hxGame::ObjectRef<Light>(light));
}
