#pragma once

#include "Objects/Actor/Actor.h"

#include <cstdint>
#include <utility>

// An invisible box at a room's edge that takes the player into the room of its partner door
// ("TargetDoor"). The player arrives just outside the partner, on the partner's exit side, as high
// above its bottom edge as he stood above this door's. A checkpoint door also makes itself the
// restart point, once. Doors answer no trigger messages.
class Door : public Actor {
    HX_CLASS(Door)

public:
    enum Side : int32_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

    static void DeclareProperties(hxGame::Serialiser<Door>& table);

    Door();

    void Update(float seconds) override;
    void Render() override {}
    void OnActivate() override;
    void OnCreate() override;

    int32_t GetExitSide() const { return ExitSide; }
    const Vector3& GetDimensions() const { return Dimensions; }
    // The door's position moved by its size towards its exit side.
    Vector3 GetExitPosition() const { return TowardsExit(Position); }
    // The partner door; empty, and logged once, when its id names no door.
    hxGame::ObjectRef<Door> GetTargetDoor();

    // Every physics step: notes the player standing inside the box.
    void CheckPlayerInside(float seconds);
    // The push a player arriving through this door gets, when the door gives one.
    void ApplyExitSettings();
    // Moves the player into the partner's room. Refused (false, logged once) before anything
    // changes when there is no player, or no partner door in a room.
    bool ChangeRoom();

private:
    Vector3 TowardsExit(Vector3 position) const;
    // True for the door's first refusal only: later ones would log the same every use.
    bool FirstRefusal() { return !std::exchange(mRefusalLogged, true); }

    Vector3 Dimensions{0.0f, 0.0f, 0.0f};
    hxGame::ObjectRef<Door> TargetDoor;
    uint32_t mTargetDoorId = 0;
    int32_t ExitSide = kRight;
    int32_t OverridePlayerVar = 1;
    float HoriPlayerSpeed = 0.0f;
    float VertPlayerSpeed = 0.0f;
    float ControlDelay = 0.0f;
    int32_t Checkpoint = 0;
    int32_t mEntered = 0;
    bool mRefusalLogged = false;
};
