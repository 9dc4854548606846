/*
 * Turns the presence of enemies in a box into a trigger state. OnCreate deepens the box, then
 * either subscribes to ActivateTrigger or arms the zone by handing itself the open message. Once
 * armed, each GetState call walks the parent room's objects afresh and keeps no result, so the
 * answer follows enemies as they move, die or appear.
 */
#include "Objects/Triggers/EnemyDeathTrigger.h"

#include "Characters/AI/AICharacter.h"
#include "Level/LevelServices.h"
#include "Level/Room.h"
#include "Objects/MapObjects/EnemyGenerator.h"
#include "hxgame/Objects/ObjectList.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxrender/Fragment/DebugPrimFragment.h"

HX_REGISTER_CLASS(EnemyDeathTrigger, TriggerZone, "Visible")
HX_REGISTER_PROPERTIES(EnemyDeathTrigger)

void EnemyDeathTrigger::DeclareProperties(hxGame::Serialiser<EnemyDeathTrigger>& table)
{
    using T = EnemyDeathTrigger;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_OBJREF<T, BaseTrigger>>("ActivateTrigger", &T::ActivateTrigger, "BaseTrigger",
                                                                 "none"));
    table.Add(
        std::make_unique<Serialise_S32<T>>("EnemyDeathTriggerState", &T::EnemyDeathTriggerState, 0, 0, 2, "HIDDEN"));
}

void EnemyDeathTrigger::OnCreate()
{
    // Emptied before the base creation runs, so a mesh name from the record is not there for it to
    // use.
    MeshName[0] = '\0';
    TriggerZone::OnCreate();
    // Only the depth is replaced: a box of 4 by 3 by 2 becomes 4 by 3 by 1000.
    const Vector3 size = mZoneBox.GetSize();
    mZoneBox.SetSize(Vector3(size.x, size.y, kDepth));
    // A reference to no live trigger arms the zone at once.
    BaseTrigger* trigger = ResolveReference(ActivateTrigger, *this, "ActivateTrigger");
    // The qualified call runs Object's own IsDead, whatever a derived class may declare.
    if (trigger != nullptr && trigger->hxGame::Object::IsDead() == 0)
        trigger->AddListener(hxGame::ObjectRef<MapObject>(this), 1, kOpenMessage);
    else
        ReceiveMessage(kOpenMessage);
}

void EnemyDeathTrigger::OnDestroy()
{
    ActivateTrigger.Reset();
    TriggerZone::OnDestroy();
}

void EnemyDeathTrigger::ReceiveMessage(uint32_t messageId)
{
    // The state is also a serialised property with a range of 0 to 2. A zone loaded as 1 is armed
    // already, and one loaded as 2 is neither waiting nor armed, so the message leaves it alone.
    if (messageId == kOpenMessage && EnemyDeathTriggerState == kWaiting)
        EnemyDeathTriggerState = kArmed;
}

void EnemyDeathTrigger::Render()
{
    if (IsArmed())
        TriggerZone::Render();
}

int32_t EnemyDeathTrigger::GetState() const
{
    // An unarmed zone gives the same answer as an armed one with no enemy inside; callers that
    // need the difference must ask IsArmed.
    if (!IsArmed())
        return kDeactivated;
    const MapObject* enemy = FindEnemyInside();
    if (enemy == nullptr)
        return kDeactivated;
    MarkEnemy(*enemy);
    return kActivated;
}

bool EnemyDeathTrigger::IsEnemy(const hxGame::Object& object)
{
    // The MapObject test is what permits the static_cast in FindEnemyInside. Turrets are matched
    // by the hash of their class name.
    return (object.IsA(AICharacter::sClassId) != 0 || object.IsA(kTurretClassId) != 0 ||
            object.IsA(EnemyGenerator::sClassId) != 0) &&
           object.IsA(MapObject::sClassId) != 0;
}

const MapObject* EnemyDeathTrigger::FindEnemyInside() const
{
    Room* room = GetParent().Get();
    hxGame::ObjectList* objects = room != nullptr ? room->GetObjectList() : nullptr;
    const MapObject* found = nullptr;
    if (objects == nullptr)
        return found;
    objects->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        const hxGame::Object* object = entry.Get();
        // The callback has no way to end the walk, so once an enemy is found the remaining entries
        // are passed over here.
        if (found != nullptr || object == nullptr || object->IsUpdatable() == 0 || !IsEnemy(*object))
            return;
        const auto* enemy = static_cast<const MapObject*>(object);
        // Only the enemy's position counts: a body that overlaps the edge with its position
        // outside is not in the box.
        if (mZoneBox.ContainsPoint(enemy->GetPosition()))
            found = enemy;
    });
    return found;
}

void EnemyDeathTrigger::MarkEnemy(const MapObject& enemy) const
{
    if (!kDebugDraw)
        return;
    if (hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment) {
        const Vector3 noNormal(0.0f, 0.0f, 0.0f);
        fragment->AddCircle(enemy.GetPosition(), noNormal, 0.5f, Colour(255, 255, 255, 255), 10);
        fragment->AddCircle(Position, noNormal, 0.5f, Colour(0, 255, 0, 255), 10);
    }
}
