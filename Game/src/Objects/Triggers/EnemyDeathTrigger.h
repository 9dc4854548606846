#pragma once

#include "Objects/Triggers/TriggerZone.h"
#include "hxcore/Hash.h"

#include <cstdint>

// A trigger zone that watches enemies instead of the hero: occupied while a live enemy (an AI
// character, a turret or an enemy generator) stands in its box, so its deactivation tells that the
// area has been cleared. The box reaches through the level's whole depth. It watches only once armed:
// at creation, or by "Open" from its ActivateTrigger's first activation.
class EnemyDeathTrigger : public TriggerZone {
    HX_CLASS(EnemyDeathTrigger)

public:
    static constexpr uint32_t kOpenMessage = CRC32String("Open");
    static constexpr uint32_t kTurretClassId = CRC32String("Turret");
    static constexpr float kDepth = 1000.0f;
    enum ArmedState : int32_t { kWaiting = 0, kArmed = 1 };

    static void DeclareProperties(hxGame::Serialiser<EnemyDeathTrigger>& table);

    void Render() override;
    void OnCreate() override;
    void OnDestroy() override;
    // "Open" arms a waiting zone; nothing else is heard.
    void ReceiveMessage(uint32_t messageId) override;
    // 0 while armed with a live enemy in the box, else 1.
    int32_t GetState() const override;

    bool IsArmed() const { return EnemyDeathTriggerState == kArmed; }

private:
    static bool IsEnemy(const hxGame::Object& object);
    // The first live enemy of the zone's room inside the box, or null.
    const MapObject* FindEnemyInside() const;
    void MarkEnemy(const MapObject& enemy) const;

    hxGame::ObjectRef<BaseTrigger> ActivateTrigger;
    int32_t EnemyDeathTriggerState = kWaiting;
};
