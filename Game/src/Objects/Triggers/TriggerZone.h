#pragma once

#include "Objects/Triggers/BaseTrigger.h"
#include "hxcore/geometry/AABB.h"
#include "hxcore/maths/Colour.h"

#include <cstdint>

// A trigger watching a box for the player character. The player entering starts the activation
// delay, after which OnEnter runs (Fire by default); leaving starts the deactivation delay, after
// which OnLeave runs (Release by default). A zone set to trigger once is spent after its first
// OnLeave. It has no physical presence: its body is built without collision and kept out of the world.
class TriggerZone : public BaseTrigger {
    HX_CLASS(TriggerZone)

public:
    static void DeclareProperties(hxGame::Serialiser<TriggerZone>& table);

    void Update(float seconds) override;
    void Render() override;
    void OnActivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void WriteState(hxCore::IOStream& out) const override;
    // 0 while the player character stands in the box (faces included), else 1; 1 without a player.
    int32_t GetState() const override;

    virtual void OnEnter() { Fire(); }
    virtual void OnLeave() { Release(); }

    // The box as it was fixed at creation: later moves of the zone do not move it.
    AABB GetZoneBox() const { return mZoneBox; }
    bool IsSpent() const { return TriggerOnce != 0 && TriggeredUsed != 0; }

protected:
    // The box's outline in the debug fragment.
    void DrawOutline(const Colour& colour) const;

    Vector3 BoundsWDH{2.0f, 2.0f, 2.0f};
    int32_t TriggerOnce = 0;
    float ActivationDelay = 0.0f;
    float DeactivationDelay = 0.0f;
    AABB mZoneBox;
    int32_t TriggerOldState = kDeactivated;
    int32_t TriggeredUsed = 0;
    float mTimer = 0.0f;
    int32_t mTimerRunning = 0;
    int32_t mDebugPhase = 0;

private:
    void CheckEnter();
    void CheckLeave();
};
