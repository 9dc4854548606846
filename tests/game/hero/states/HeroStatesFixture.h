#pragma once

#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "SaveGame/Progress.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace hxTest {

// The test level with the hero in it, driven by the scripted pad.
class HeroStatesTest : public GameFixture {
protected:
    static constexpr float kStandingY = 0.75f; // the hero's centre standing on the floor

    // The test level with the spawn point moved and, unless asked for, without the two barrels.
    static std::string LevelAt(float spawnX, float spawnY, bool barrels = false)
    {
        std::string level = kTestLevel;
        const std::string spawn = "test_spawn Position=0,1,0";
        level.replace(level.find(spawn), spawn.size(),
                      "test_spawn Position=" + std::to_string(spawnX) + "," + std::to_string(spawnY) + ",0");
        if (!barrels) {
            for (const char* name : {"object Actor test_barrel_1", "object Actor test_barrel_2"}) {
                const std::size_t start = level.find(name);
                level.erase(start, level.find('\n', start) + 1 - start);
            }
        }
        return level;
    }

    // A fresh game on the level, and the hero standing still on the floor (or wherever it lands).
    void StartOnFloor(const std::string& level = kTestLevel)
    {
        TearDown();
        StartTestLevel(level);
        ASSERT_NE(GetPlayerCharacter(), nullptr);
        Settle();
    }

    // Until the hero stands: a landing stops a skin's width short and settles over a few frames.
    void Settle()
    {
        RunUntil("Idle", 180);
        Frame(30);
    }

    PlayerCharacter& Hero() { return *GetPlayerCharacter(); }
    // The abilities the level grants, as the shop and the level start hand them over.
    PlayerProgress& Progress() { return *app->GetPlayerProgress(); }
    std::string State() { return Hero().GetStateName() != nullptr ? Hero().GetStateName() : ""; }
    float X() { return Hero().GetPosition().x; }
    float Y() { return Hero().GetPosition().y; }

    // Frames until the hero is in the state, at most `limit`; answers whether it got there.
    bool RunUntil(const char* state, int limit)
    {
        for (int i = 0; i < limit && State() != state; ++i)
            Frame();
        return State() == state;
    }

    // Plays the script, then frames with the pad released; answers the highest centre reached.
    float Apex(std::initializer_list<PadStep> steps, int after)
    {
        float top = Y();
        for (const PadStep& step : steps) {
            Pad().Set(step.buttons, step.leftX, step.leftY);
            for (int i = 0; i < step.frames; ++i) {
                Frame();
                top = std::max(top, Y());
            }
        }
        Pad().Set(0);
        for (int i = 0; i < after; ++i) {
            Frame();
            top = std::max(top, Y());
        }
        return top;
    }

    // Waits, with the pad released, for the gauge to refill so a detonation can go off.
    void WaitForFullGauge()
    {
        Pad().Set(0);
        for (int i = 0; i < 600 && Hero().GetGaugeFill() < 1.0f; ++i)
            Frame();
        ASSERT_GE(Hero().GetGaugeFill(), 1.0f);
    }
};

} // namespace hxTest
