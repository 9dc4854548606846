#pragma once

#include "Objects/MapObjects/MapObject.h"

#include <cstdint>

// An invisible box that limits the player camera while its room is active: activation puts the
// box in force and remembers the bounds it replaced; deactivation brings those back. Boxes in
// force at once stack: whatever order they leave in, the bounds come back in reverse order of
// application. Without a player character nothing is applied.
class CameraBounds : public MapObject {
    HX_CLASS(CameraBounds)

public:
    // The boxes in force, in the order they were applied.
    static constexpr const char* kAppliedList = "CameraBounds::Applied";

    static void DeclareProperties(hxGame::Serialiser<CameraBounds>& table);

    void OnActivate() override;
    void OnDeactivate() override;

    Vector3 GetMin() const { return Position - BoundsWDH * 0.5f; }
    Vector3 GetMax() const { return Position + BoundsWDH * 0.5f; }
    void Apply();
    void Restore();
    bool IsApplied() const { return mApplied != 0; }

private:
    // The box applied right after this one and still in force; null when none is.
    CameraBounds* FindAppliedAfter() const;

    Vector3 BoundsWDH{2000.0f, 2000.0f, 2000.0f};
    int32_t ActivateImmediately = 1;
    int32_t mApplied = 0;
    Vector3 mSavedMin{0.0f, 0.0f, 0.0f};
    Vector3 mSavedMax{0.0f, 0.0f, 0.0f};
};
