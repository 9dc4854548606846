#pragma once

#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "SaveGame/Progress.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"

namespace hxTest {

// The test level with its hero standing on the floor at the spawn point.
class HeroFixture : public GameFixture {
protected:
    void SetUp() override
    {
        StartTestLevel();
        mpHero = GetPlayerCharacter();
        ASSERT_NE(mpHero, nullptr);
        Frame(60);
    }

    PlayerCharacter& Hero() { return *mpHero; }
    ExplosionMeter& Meter() { return *mpHero->GetExplosionMeter(); }
    ExplosionGauge& Gauge() { return *mpHero->GetExplosionGauge(); }

    PlayerCharacter* mpHero = nullptr;
};

} // namespace hxTest
