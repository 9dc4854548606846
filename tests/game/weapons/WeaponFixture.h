#pragma once

#include "../levelobjects/TriggerFixture.h"

#include "Objects/Weapons/Projectile.h"
#include "Objects/Weapons/WeaponTemplate.h"

#include <string>
#include <vector>

namespace hxTest {

// A placed stand-in for an armed enemy: it makes its weapon from "WeaponType" (a weapon template's class
// or object type) as "<name>_gun", drives it every frame, fires at "Target" while "Firing" is set and
// notes when each shot left, in seconds of its own updates.
class Gunner : public MapObject {
    HX_CLASS(Gunner)

public:
    static void DeclareProperties(hxGame::Serialiser<Gunner>& table);

    void OnCreate() override;
    void OnDestroy() override;
    void Update(float dt) override;

    WeaponTemplate& Weapon();
    const std::vector<float>& GetShotTimes() const { return mShotTimes; }
    void SetTarget(const Vector3& target) { Target = target; }

private:
    uint32_t WeaponType = 0;
    Vector3 Target{0.0f, 0.0f, 0.0f};
    std::int32_t Firing = 1;
    hxGame::ObjectRef<WeaponTemplate> mWeapon;
    float mClock = 0.0f;
    std::vector<float> mShotTimes;
};

// The level of TriggerFixture with gunners and a one-way platform (x 2..6, top y 3.25).
class WeaponFixture : public TriggerFixture {
protected:
    void StartWeapons(const std::string& typesAndObjects);

    // A projectile of the gunner's weapon from one point toward another, made at once; the handle
    // keeps it readable after it is gone.
    hxGame::ObjectRef<Projectile> Shoot(const char* gunner, const Vector3& from, const Vector3& to);
    // Where a projectile is now: flying, dying (it ends in its next update) or gone.
    enum class Fate { kFlying, kDying, kGone };
    Fate FateOf(const std::string& name);
};

} // namespace hxTest
