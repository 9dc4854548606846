#pragma once

#include "Objects/Triggers/TriggerZone.h"

#include <cstdint>

// A zone that hands the player's follow camera a height offset, a horizontal offset and a zoom while
// the player is inside, and takes them back on exit; it messages no listeners. A zone used once sets
// the camera's unowned offsets; any other holds the focus override, owned by its id, so of two
// overlapping zones the one entered last holds it. Every camera trigger is in "CameraTriggers".
class CameraTrigger : public TriggerZone {
    HX_CLASS(CameraTrigger)

public:
    static constexpr const char* kListName = "CameraTriggers";

    static void DeclareProperties(hxGame::Serialiser<CameraTrigger>& table);

    // Placing the player (spawn, respawn, a door's room change): each camera trigger of the room
    // whose box holds the new position takes hold at once, without its activation delay.
    static void EnterZonesAt(const Vector3& position, uint32_t roomId);

    void Render() override {}
    void DebugRender(float seconds) override;
    void OnActivate() override;
    // Leaving the active set releases a focus override this zone holds.
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    // Without a player character both only clear the override flag.
    void OnEnter() override;
    void OnLeave() override;

private:
    float HeightOffset = 0.0f;
    float HorizontalOffset = 0.0f;
    float ZoomLevel = 0.0f;
    int32_t mOverrideActive = 0;
    // Stored for the schema; the camera is given speeds of 1.
    float MoveSpeed = 1.0f;
    float ZoomSpeed = 1.0f;
};
