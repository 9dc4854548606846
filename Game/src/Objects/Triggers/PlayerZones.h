#pragma once

#include "Objects/Triggers/TriggerZone.h"

#include <cstdint>

// Zones acting on the player character while it is inside them. Each keeps the zone's own
// activation (Fire on entry, Release on exit), so each can also drive listeners.

// Pushes the player by a fixed speed change in every update while it is inside: its update makes
// every such update a fresh entry. The push is per update, not per second.
class ForceZone : public TriggerZone {
    HX_CLASS(ForceZone)

public:
    static void DeclareProperties(hxGame::Serialiser<ForceZone>& table);

    void Update(float seconds) override;
    void Render() override;
    void OnEnter() override;

private:
    Vector3 ForcePerFrame{0.0f, 0.0f, 0.0f}; // x to the horizontal speed, y to the vertical one
};

// Fires once on entry and then switches itself off.
class PlayerCheckPoint : public TriggerZone {
    HX_CLASS(PlayerCheckPoint)

public:
    void OnEnter() override;
};

// Kills the player on entry.
class PlayerDeathZone : public TriggerZone {
    HX_CLASS(PlayerDeathZone)

public:
    void OnEnter() override;
};

// Holds the player's explosion level while it is inside and frees it on exit.
class PlayerFudgeBox : public TriggerZone {
    HX_CLASS(PlayerFudgeBox)

public:
    static void DeclareProperties(hxGame::Serialiser<PlayerFudgeBox>& table);

    void DebugRender(float seconds) override;
    void OnEnter() override;
    void OnLeave() override;

private:
    int32_t ExplosionLevel = 0;
};
