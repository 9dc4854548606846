/*
 * Gives placed objects what they share: following another object, belonging to a room and leaving
 * the world. Update takes over the followed object's position before it measures the distance from
 * the origin, so an object carried too far is removed in the same step. Removal runs through the
 * virtual OnKill, which a derived class can replace, to Kill.
 */
#include "Objects/MapObjects/MapObject.h"

#include "Level/Room.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

#include <algorithm>

HX_REGISTER_CLASS(MapObject, hxGame::Object, nullptr)
HX_REGISTER_PROPERTIES(MapObject)

void MapObject::DeclareProperties(hxGame::Serialiser<MapObject>& table)
{
    using T = MapObject;
    table.Add(std::make_unique<hxGame::Serialise_POSITION<T>>("Position", &T::Position, "none"));
    table.Add(std::make_unique<hxGame::Serialise_VECTOR3<T>>("Scale", &T::Scale, 1.0f, 1.0f, 1.0f, "none"));
    table.Add(std::make_unique<hxGame::Serialise_VECTOR3<T>>("Rotation", &T::Rotation, 0.0f, 0.0f, 0.0f, "none"));
}

void MapObject::Update(float seconds)
{
    hxGame::Object::Update(seconds);
    // Overwrites whatever position was set since the last step. Without a target the object stays
    // where it is.
    if (MapObject* target = mAttachTarget.Get())
        Position = target->GetPosition() + mAttachOffset;
    KillIfOutOfWorld();
}

void MapObject::OnDestroy()
{
    ReleaseParent();
    hxGame::Object::OnDestroy();
}

void MapObject::WriteState(hxCore::IOStream& out) const
{
    out.Printf("\t\t<Variable Name=\"Position\" Type=\"Vector3\" X=\"%f\" Y=\"%f\" Z=\"%f\" />\n", Position.x,
               Position.y, Position.z);
}

void MapObject::ReceiveMessage(uint32_t) {}

void MapObject::OnKill() { Kill(); }

void MapObject::OnChildDetached(uint32_t) {}

void MapObject::ReleaseParent()
{
    if (mParentRoom.GetId() != 0)
        mParentRoom.Reset();
}

void MapObject::DetachFromTarget()
{
    // The target is told while the reference still names it; resetting first would leave nobody to
    // tell.
    if (MapObject* target = mAttachTarget.Get())
        target->OnChildDetached(GetId());
    mAttachTarget.Reset();
}

void MapObject::SetGridCells(const int32_t* cells, uint32_t count)
{
    mGridCells.reset();
    if (cells == nullptr || count == 0)
        return;
    // The cells are copied, so the caller keeps its own array.
    mGridCells = std::make_unique<int32_t[]>(count);
    std::copy(cells, cells + count, mGridCells.get());
    mGridCellCount = count;
}

const int32_t* MapObject::GetGridCells(uint32_t* count) const
{
    if (count != nullptr)
        *count = mGridCellCount;
    return mGridCells.get();
}

void MapObject::Kill()
{
    // The ties to target and room are undone while the object still exists; destruction by id
    // comes last.
    DetachFromTarget();
    if (Room* room = mParentRoom.Get()) {
        room->RemoveObject(hxGame::ObjectRef<hxGame::Object>(this));
        mParentRoom.Reset();
    }
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->DestroyObjectById(GetId());
}

void MapObject::KillIfOutOfWorld()
{
    // Compares squares to avoid a root; the limit is a distance of 1000. At (800, 700, 0) the sum
    // is 1,130,000 and the object goes, at (600, 700, 0) it is 850,000 and it stays.
    if (LengthSquared(Position) > kWorldRadiusSquared)
        OnKill();
}
