#pragma once

#include "Characters/Player/States/PlayerStates.h"
#include "Level/QuadSprite.h"

#include <array>
#include <cstdint>
#include <memory>

class Actor;
namespace hxPhysics {
class PhysicsObject;
}

// The hero stands or crouches and moves the detonation's centre with the aim stick. A guide shows
// the blast's reach, and ghost copies of the nearest target show where a blast would throw it.
class CCAimMode : public PlayerCharacter::BasePlayerState {
public:
    static constexpr int kPreviewCount = 16;
    static constexpr float kPreviewLife = 1.0f;
    static constexpr float kPreviewInterval = 0.25f;
    static constexpr float kKeyAimRate = 8.0f;
    static constexpr float kCapsuleMarkerScale = 2.1f;
    static constexpr const char* kUpdatedList = "ObjMgr::UpdatedObjects";

    CCAimMode();
    ~CCAimMode() override;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;
    void Render() override;

    const Vector3& GetAimPoint() const { return mAimPoint; }

private:
    struct AimPreview {
        std::unique_ptr<hxPhysics::PhysicsObject> ghost;
        Vector3 size{0.0f, 0.0f, 0.0f};
        float life = -1.0f;
        std::uint32_t particle = 0;
    };
    enum Sprite { kOuterRim, kInnerRim, kBoxMarker, kCircleMarker, kCapsuleMarker, kSpriteCount };

    void UpdateAim(float dt);
    void UpdateGuide(float dt);
    // The id of the aimable actor nearest the aim point, strictly inside the guide; 0 when none is.
    std::uint32_t FindTarget() const;
    void PreviewTarget(Actor& target);
    void UpdatePreviews(float dt);
    void ReleasePreview(AimPreview& preview);
    void ReleaseAllPreviews();
    void CreateBlockerBody();
    void DestroyBlockerBody();
    void CreateSprites();
    void DestroySprites();
    void DrawPreviewMarkers();

    Vector3 mAimPoint{0.0f, 0.0f, 0.0f};
    float mGuideRadius = 0.0f;
    float mPreviewTimer = 0.0f;
    bool mCrouchedAim = true;
    std::array<AimPreview, kPreviewCount> mPreviews;
    std::unique_ptr<hxPhysics::PhysicsObject> mpBlocker;
    std::array<std::unique_ptr<QuadSprite>, kSpriteCount> mSprites;
    float mSpin = 0.0f;
    float mAimX = 0.0f;
    float mAimY = 0.0f;
};
