#pragma once

#include "Characters/AI/AICharacterDropship.h"

#include <cstdint>

// Waits, its body fixed where it stands.
class DropshipStateIdle : public AICharacterDropship::StateMachine::BaseState {
public:
    void Enter() override;
    void Exit() override;
    void Update(float) override {}
};

// Flies the path from its first node and drops its enemies over the drop node: moving and dropping
// take turns, each with its own sound loop.
class DropshipStateFollowingPath : public AICharacterDropship::StateMachine::BaseState {
public:
    // The guide point's speed along the path.
    static constexpr float kGuideSpeed = 8.0f;
    // A dropped enemy leaves the squeeze this far in at its normal speed.
    static constexpr float kDropTime = 0.6f;
    static constexpr float kFlightLoopVolume = 1.2f;

    void Enter() override;
    void Exit() override;
    void Update(float dt) override;
    // Stops both sound loops; the next update starts the one its mode needs again.
    void StopLoops();

private:
    AICharacterDropship& Owner() { return *mpOwner; }
    void FlyAlongPath(float dt);
    void AdvanceNode();
    void DropEnemies(float dt);
    // Plays a sound of the positional table at the dropship, once or looping; its channel, or -1.
    int32_t PlaySound(uint32_t index, bool loop, float volume = 1.0f);
    float BodySpeed();
    void StopBody();

    bool mMoving = false;
    bool mDropping = false;
    bool mSeekingNode = false;
    float mDropTimer = 0.0f;
    float mSpawnCountdown = 0.0f;
    Vector3 mGuidePoint{0.0f, 0.0f, 0.0f};
    int32_t mMoveSoundChannel = -1;
    int32_t mHoverSoundChannel = -1;
    bool mSwitchSound = false;
};
