#pragma once

#include "hxcore/maths/Colour.h"
#include "hxcore/maths/Vector3.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>

class Projectile;
class Room;

// The tuning of one enemy gun and its firing cycle: bursts of BurstSize shots more than FireRate
// seconds apart, then a pause of more than BurstRate seconds (with BurstSize 0 the burst never
// ends). Its owner drives it: Update once a frame, Fire whenever it wants a shot.
class WeaponTemplate : public hxGame::Object {
    HX_CLASS(WeaponTemplate)

public:
    enum ProjectileType : int32_t {
        kLaser = 0,
        kLaserBeam = 1,
        kMissile = 2,
        kRocket = 3,
        kMortar = 4,
        // No record set a type: projectiles with no behaviour of their own.
        kNoType = 5,
    };

    static void DeclareProperties(hxGame::Serialiser<WeaponTemplate>& table);

    WeaponTemplate();

    // Advances the burst clock; not the object manager's update, which does nothing here.
    void Update(float dt);
    // One projectile from position toward target into room when the cycle allows; true when one
    // left. A shot that makes no projectile leaves the cycle as it was.
    bool Fire(const Vector3& position, const Vector3& target, hxGame::ObjectRef<Room> room);
    void Reset();
    // The projectile made, activated and in the room; null when no shot could be made (logged
    // once: a taken name skips the shot, a class that makes no projectile ends the firing).
    Projectile* SpawnProjectile(const Vector3& position, const Vector3& target, hxGame::ObjectRef<Room> room);
    int32_t GetProjectileType() const { return ProjectileType; }

private:
    // The light that follows a projectile, when the tuning asks for one and its name is free.
    void AttachProjectileLight(Projectile& projectile);

    int32_t BurstSize = 0;
    float BurstRate = 0.0f;
    float FireRate = 0.0f;
    int32_t ProjectileType = kNoType;
    float ProjectileSpeed = 0.0f;
    float ProjectileDamage = 0.0f;
    float DeflectionSpeedMultiplier = 1.5f;
    int32_t mShotsInBurst = 0;
    int32_t mProjectileCounter = 0;
    float mTimer = 0.0f;
    Colour LightColour{255, 255, 255, 255};
    float LightRange = 0.0f;
    float LightAttenuation = 1.0f;
    int32_t mReady = 0;
    char ProjectileMeshName[64] = {};
    char ProjectileAnimName[64] = {};
    Vector3 PositionInEditor{0.0f, 0.0f, 0.0f};
    bool mTakenNameLogged = false;
    // Names only grow with the counter and a class refuses every shot alike: once refused, for good.
    bool mCannotFire = false;
    bool mCannotLight = false;
};
