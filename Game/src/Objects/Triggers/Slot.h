#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Triggers/BaseTrigger.h"

#include <cstdint>

class Crate;

// A receptacle for crates of one object type: it takes the first such crate to come within reach,
// guides it in (straight, or through a point beside the slot), seats it at its own position and
// fires once. From then on it holds the crate in place; it never releases.
class Slot : public BaseTrigger {
    HX_CLASS(Slot)

public:
    enum Approach : int32_t { kDirect = 0, kFromAbove = 1, kFromBelow = 2, kFromRight = 3, kFromLeft = 4 };

    static constexpr uint32_t kPlacementSound = 55;
    // A crate this near (squared) to the approach point has reached it, this near to the slot is in.
    static constexpr float kApproachReachedSq = 0.01f;
    static constexpr float kSeatedSq = 0.1f;
    // The share of the way left that an approaching crate moves in each update.
    static constexpr float kApproachStep = 0.1f;

    static void DeclareProperties(hxGame::Serialiser<Slot>& table);
    // Cuts a four-character extension from an asset name and tells whether the rest names something:
    // not empty, not "default" and shorter than the field.
    static bool TrimAssetName(char (&name)[64]);

    void Update(float seconds) override;
    void Render() override { Actor::Render(); }
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void WriteState(hxCore::IOStream& out) const override;

private:
    void CatchCrate();
    void SeatCrate(Crate& crate);
    Vector3 ApproachPoint() const;
    void PrepareActivationParticle();
    static void MoveBody(Crate& crate, const Vector3& position);

    uint32_t AcceptsCrateType = 0;
    float CrateRange = 1.0f;
    float CrateSpeedThreshold = 10.0f; // published in the schema; nothing reads it
    int32_t mActivated = 0;
    hxGame::ObjectRef<Crate> mCrate;
    int32_t ApproachDirection = kDirect;
    int32_t mReachedApproachPoint = 0;
    float mLastDistanceSq = 0.0f;
    CharacterAnimator mAnimator;
    char AnimName[64] = {};
    int32_t mHasAnimation = 0;
    char ParticleActivationEffect[64] = {};
    uint32_t mActivationParticle = 0;
};
