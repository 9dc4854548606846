#pragma once

#include "Characters/AI/AICharacter.h"

#include <cstdint>

// What the enemies that patrol a platform share: a sphere body with a ghost sphere sensor, one
// collision sphere, a feeler on each side that looks for ground ahead, and the turn back at a wall
// or a ledge. Not a class of its own in the registry: each walker registers under AICharacter.
class AIWalker : public AICharacter {
public:
    // Walkers that scale their collision size take this width and height before the scale.
    static constexpr float kScaledWidth = 0.45f;
    static constexpr float kScaledHeight = 0.9f;
    static constexpr float kSensorScale = 0.99f;
    // How far ahead of the origin a feeler looks for ground, and how deep, in scale lengths.
    static constexpr float kFeelerAhead = 0.6f;
    static constexpr float kFeelerDepth = 1.0f;
    static constexpr float kTurnSpeed = kTwoPi;
    static constexpr float kBlendTime = 0.1f;

    void DebugRender(float dt) override;
    void OnCreate() override;
    void CreateBody() override;

    // The current state's name; null without one.
    virtual const char* GetStateName() const = 0;

    // The side probe on the facing side is blocked.
    bool IsWallAhead();
    // A wall on the facing side, or no ground under the feeler there.
    bool IsWayAheadBlocked();
    // Starts a timed turn to the other side, stands still and plays the animation once.
    void TurnBack(int32_t animation);

    // An entry of the level's positional sound table looping at a position, at the sound-effect
    // volume times the factor; its channel, -1 when nothing plays.
    static int32_t StartLoop(uint32_t sound, const Vector3& at, float volume = 1.0f);
    // Stops a loop started there and forgets its channel.
    static void StopLoop(int32_t& channel);

protected:
    // The collision sphere's radius and height above the origin, in scale lengths.
    AIWalker(float sphereRadius, float sphereHeight);
    ~AIWalker() override = default;

private:
    // The probes on the facing side: 0 on the left, 1 on the right.
    int32_t FacingSide() const { return mFacing == -1 ? 0 : 1; }

    float mSphereRadius;
    float mSphereHeight;
};
