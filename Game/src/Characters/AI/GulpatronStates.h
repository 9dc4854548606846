#pragma once

#include "Characters/AI/AICharacterGulpatron.h"
#include "hxphysics/HitResult.h"

#include <cstdint>

class Actor;
class CutscenePlayer;

// The base of the boss's states: the boss they drive.
class GulpatronState : public AICharacterGulpatron::StateMachine::BaseState {
protected:
    AICharacterGulpatron& Boss() const { return *mpOwner; }
    // A pending hit asks for "Hit", then a close hero for "Blade": the later request wins.
    void WatchHitThenPlayer() const;
};

// Waits, turning toward the hero, and picks the next attack once its time is up; before the fight
// starts its time never runs out.
class GulpatronStateHover : public GulpatronState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override;

private:
    float mTimer = 0.0f;
    int32_t mSound = -1;
};

// Out at the current place, in at a node of the teleport path.
class GulpatronStateTeleport : public GulpatronState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override;

private:
    int32_t mPhase = 0;
};

// A taunt, then a teleport.
class GulpatronStateLaugh : public GulpatronState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override {}

private:
    float mElapsed = 0.0f;
};

// The pull of the attract attack: the hero against gravity, loose actors by impulses.
class GulpatronAttractionField {
public:
    void Set(float radius, float acceleration, float maxSpeed);
    void SetActive(bool active) { mActive = active ? 1 : 0; }
    bool IsActive() const { return mActive != 0; }
    void Update(const Vector3& centre, float dt);

private:
    void PullPlayer(float dt) const;
    void PullActor(Actor& actor, float dt) const;

    int32_t mActive = 0;
    float mRadius = 1.0f;
    float mAcceleration = 1.0f;
    float mMaxSpeed = 0.0f;
    Vector3 mCentre{0.0f, 0.0f, 0.0f};
};

// Pulls the hero and loose objects in and eats what comes within reach.
class GulpatronStateAttract : public GulpatronState {
public:
    static constexpr const char* kParticle = "ad_gulpatron_attraction.ptl";

    void Enter() override;
    void Update(float dt) override;
    void Exit() override;
    const GulpatronAttractionField& GetField() const { return mField; }

private:
    int32_t mPhase = 0;
    GulpatronAttractionField mField;
    float mTimer = 0.0f;
    uint32_t mParticle = 0;
    int32_t mSound = -1;
};

// A beam from the boss's hand that turns toward the hero, hurting what it touches.
class GulpatronStateBeam : public GulpatronState {
public:
    static constexpr const char* kShaftType = "Gulpatron_beam_shaft";
    static constexpr const char* kContactType = "Gulpatron_beam_contact";
    static constexpr const char* kHandType = "Gulpatron_beam_hand";
    static constexpr float kLength = 60.0f;
    static constexpr float kSightInterval = 0.25f;
    static constexpr uint16_t kRayGroup = 8192;
    static constexpr uint16_t kRayMask = 3199;

    void Enter() override;
    void Update(float dt) override;
    void Exit() override;
    float GetAngle() const { return mAngle; }
    const Vector3& GetEnd() const { return mEnd; }

    // The angle the beam turns to by one step: the shorter way round, never past the target.
    static float Turn(float angle, float target, float step);

private:
    enum Prop { kShaft = 0, kContact = 1, kHand = 2, kPropCount = 3 };

    void CreateProps();
    Vector3 Aim(const Vector3& origin, float dt);
    void Fire(const Vector3& origin, const Vector3& target, float dt);
    void Strike(Actor& actor, float dt);
    void PlaceProps(const Vector3& origin) const;
    Actor* GetProp(int32_t prop) const;

    int32_t mPhase = 1;
    float mAngle = 0.0f;
    Vector3 mHandOffset{-0.05f, 0.05f, 0.0f};
    Vector3 mEnd{0.0f, 0.0f, 0.0f};
    float mTimer = 0.0f;
    float mOrbShare = 0.0f;
    uint32_t mProps[kPropCount] = {};
    int32_t mAimAtBody = 0;
    float mSightTimer = -1.0f;
    int32_t mSound = -1;
    bool mPropNameLogged = false;
};

// The close strike that throws the hero away, 0.18 s in.
class GulpatronStateBlade : public GulpatronState {
public:
    static constexpr float kStrikeTime = 0.18f;
    static constexpr float kPutAwayTime = 1.6f;

    void Enter() override;
    void Update(float dt) override;
    void Exit() override;

private:
    void Strike() const;

    float mElapsed = 0.0f;
    int32_t mStruck = 0;
    int32_t mEffectPending = 0;
};

// The flinch of a counted hit; enough of them knock the boss down.
class GulpatronStateHit : public GulpatronState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override;

private:
    float mElapsed = 0.0f;
    float mLength = 0.0f;
};

// Drops to the floor on the box body.
class GulpatronStateFall : public GulpatronState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override;

private:
    int32_t mPhase = 0;
};

// Lies on the floor, the only time the hero's hits take health; on the last level a defeat here
// plays the final cutscene.
class GulpatronStateStunned : public GulpatronState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override;

private:
    // Starts the final cutscene; false when no cutscene player could be made.
    bool StartFinalCutscene();
    void EndFinalCutscene();

    float mTimer = 0.0f;
    hxGame::ObjectRef<CutscenePlayer> mCutscene;
    bool mNameLogged = false;
};

// Gets up, back on the capsule body.
class GulpatronStateRecover : public GulpatronState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override;
};

// The scripted end of the fight: the ability pick-up, the conversations, the doors and the death.
class GulpatronStateDefeated : public GulpatronState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override {}
    int32_t GetStage() const { return mStage; }

private:
    int32_t mStage = 0;
    float mWait = 0.0f;
    uint32_t mPickUpId = 0;
    int32_t mReplay = 0;
};
