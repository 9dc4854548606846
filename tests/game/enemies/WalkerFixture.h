#pragma once

#include "ActorMoves.h"
#include "GameFixture.h"

#include "Characters/AI/AICharacterGrunt.h"
#include "Characters/AI/AICharacterRhino.h"
#include "Characters/Player/PlayerCharacter.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace hxTest {

// Mites and rhinos on the test level (floor top y 0 from x -20 to 20, the wall from x 18, the ledge
// block over x -10..-6 with its top at y 3, the barrels at x 7 and 9), wearing a two-joint figure
// with still animations of their names, so that each animation plays for its set length.
class WalkerFixture : public GameFixture {
protected:
    static constexpr float kTurnLength = 0.5f;
    static constexpr float kHitLength = 0.5f;
    static constexpr float kSpotLength = 0.5f;
    static constexpr float kCollideLength = 0.4f;
    static constexpr std::int32_t kRight = 1;
    static constexpr std::int32_t kLeft = -1;

    // "test_mite" and "test_rhino" over the two classes, with the pick-ups every enemy carries.
    static std::string Types();
    // The test level with the objects and tones for the walkers' sounds; the walkers put on their
    // figure and animations, and the given frames pass for them to land.
    void StartWith(const std::string& objects, int settleFrames = 60);

    template <class T>
    T& Get(const char* name)
    {
        T* found = Find<T>(name);
        EXPECT_NE(found, nullptr) << name;
        if (found == nullptr)
            throw std::runtime_error(name);
        return *found;
    }
    AICharacterGrunt& Mite(const char* name) { return Get<AICharacterGrunt>(name); }
    AICharacterRhino& Rhino(const char* name) { return Get<AICharacterRhino>(name); }
    PlayerCharacter& Hero() { return *GetPlayerCharacter(); }
    // The hero standing on the floor (or on whatever top is at y) at x.
    void PutHero(float x, float floorY = 0.0f);
    bool Plays(std::uint32_t sound) const { return PositionalSoundChannel(sound).first >= 0; }

    static void Damage(Actor& target, float amount, std::int32_t kind);
    // Frames until the test holds, at most limit; answers how many ran, or -1 when it never held.
    template <class Test>
    int FramesUntil(Test test, int limit)
    {
        for (int frame = 0; frame <= limit; ++frame) {
            if (test())
                return frame;
            Frame();
        }
        return -1;
    }
};

} // namespace hxTest
