#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

class ExplosionMeter;
class OrbitCamera;

// The follow camera: a focus that chases the hero with a look-ahead along its travel, a right-stick
// look around, a zoom that grows with the explosion level, camera triggers and a bounds box from the
// level, and a short shake on every detonation. Each step it sets the game camera's distance and
// target. Owned by the hero, which passes what the camera follows into every update.
class PlayerCamera {
public:
    // What the camera follows, read from the hero each step.
    struct Target {
        Vector3 position;
        float horizontalSpeed = 0.0f;
        float verticalSpeed = 0.0f;
        std::int32_t facing = 1;
        bool debugState = false; // the hero is in its "Debug" state
    };

    static constexpr float kShakeAmplitude = 0.05f;

    PlayerCamera(const ExplosionMeter* meter, const Target& target);

    void Update(float dt, const Target& target);
    // Snaps the focus to the hero and lets the zoom snap again; the trigger offsets go.
    void Reset(const Target& target);
    void StartShake();

    void SetBounds(const Vector3& min, const Vector3& max, bool enabled);
    void GetBounds(Vector3& min, Vector3& max) const;
    void DisableBounds();
    void SetTriggerFocus(float height, float horizontal, float zoom, std::uint32_t owner, float offsetSpeed,
                         float zoomSpeed);
    void ReleaseTrigger(std::uint32_t owner);
    void SetTriggerOffsets(float height, float horizontal, float zoom, float offsetSpeed, float zoomSpeed);
    void ClearOffsets();
    bool HasOffsets() const { return mTriggerOffsets.height != 0.0f || mTriggerOffsets.zoom != 0.0f; }
    // The id of the trigger holding the focus override; 0 when none does.
    std::uint32_t GetTriggerOwner() const { return mTriggerOwner; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

    float GetZoom() const { return mZoom; }
    Vector3 GetFocus() const { return {mFocusX, mFocusY, 0.0f}; }
    float GetLookOffsetX() const { return mLookOffsetX; }
    float GetLookOffsetY() const { return mLookOffsetY; }
    bool IsVerticalLookActive() const { return mVerticalLookActive; }
    Vector3 GetShakeOffset() const { return mShakeOffset; }

private:
    struct TriggerValues {
        float height = 0.0f;
        float horizontal = 0.0f;
        float offsetSpeed = 0.0f;
        float zoom = 0.0f;
        float zoomSpeed = 0.0f;
    };
    struct SmoothedOffset {
        float current = 0.0f;
        float target = 0.0f;
        float speed = 1.0f;
        // Toward the offsets' value when set, else the focus trigger's, else 0.
        void Step(float dt, float offsets, float offsetsSpeed, float focus, float focusSpeed);
    };

    void UpdateHorizontalLook(float dt, const Target& target, float lookX, float lookAhead);
    void UpdateVerticalLook(float dt, const Target& target, float lookX, float lookY, float range);
    void ResetVerticalLook(float y);
    void Chase(float dt, const Target& target, float lookAhead, float range);
    void ClampToBounds(OrbitCamera& camera, const Target& target, float heightOffset, float horizontalOffset);
    void UpdateShake(float dt);
    void ApplyToGameCamera(OrbitCamera& camera) const;

    const ExplosionMeter* mpMeter;
    float mZoom = 1.0f;
    float mLookOffsetX = 0.0f;
    float mLookOffsetY = 0.0f;
    float mVelocityX = 0.0f;
    float mVelocityY = 0.0f;
    float mHorizontalLimit = 1.5f;
    float mVerticalLimit = 3.5f;
    std::int32_t mLookDirection;
    float mFocusX, mFocusY;
    float mPreviousFocusX, mPreviousFocusY;
    bool mLookAheadHeld = false;
    bool mVerticalLookActive = false;
    Vector3 mBoundsMin{-1000.0f, -1000.0f, -1000.0f};
    Vector3 mBoundsMax{1000.0f, 1000.0f, 1000.0f};
    float mHalfWidth = 0.0f;
    float mHalfHeight = 0.0f;
    float mVerticalLookIdle = 0.0f;
    float mReferenceHeight;
    TriggerValues mTriggerFocus;
    std::uint32_t mTriggerOwner = 0;
    TriggerValues mTriggerOffsets;
    bool mBoundsEnabled = false;
    float mBoundsZoom = 0.0f;
    bool mZoomInitialised = false;
    float mShakeAmplitudeX = 0.0f, mShakeAmplitudeY = 0.0f;
    float mShakePhaseX = 0.0f, mShakePhaseY = 0.0f;
    Vector3 mShakeOffset{0.0f, 0.0f, 0.0f};
    SmoothedOffset mHeightOffset;
    SmoothedOffset mHorizontalOffset;
    bool mEnabled = true;
};
