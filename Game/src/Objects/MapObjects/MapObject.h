#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>
#include <memory>

namespace hxCore {
class IOStream;
}
class Room;

// The base of every object placed in a room: a position, scale and rotation, the room that owns
// it, an optional object it follows, the scene-grid cells it occupies and trigger messages.
class MapObject : public hxGame::Object {
    HX_CLASS(MapObject)

public:
    static void DeclareProperties(hxGame::Serialiser<MapObject>& table);

    // Objects further than this from the origin have left the world.
    static constexpr float kWorldRadiusSquared = 1000000.0f;

    void Update(float seconds) override;
    void OnDestroy() override;

    virtual void WriteState(hxCore::IOStream& out) const;
    virtual void ReceiveMessage(uint32_t messageId);
    virtual void OnKill();
    virtual void OnChildDetached(uint32_t childId);

    const Vector3& GetPosition() const { return Position; }
    void SetPosition(const Vector3& position) { Position = position; }
    const Vector3& GetScale() const { return Scale; }
    void SetScale(const Vector3& scale) { Scale = scale; }
    const Vector3& GetRotation() const { return Rotation; }
    void SetRotation(const Vector3& rotation) { Rotation = rotation; }

    void SetParent(const hxGame::ObjectRef<Room>& room) { mParentRoom = room; }
    hxGame::ObjectRef<Room> GetParent() const { return mParentRoom; }
    void ReleaseParent();

    void SetAttachTarget(const hxGame::ObjectRef<MapObject>& target) { mAttachTarget = target; }
    hxGame::ObjectRef<MapObject> GetAttachTarget() const { return mAttachTarget; }
    void SetAttachOffset(const Vector3& offset) { mAttachOffset = offset; }
    void ClearAttachOffset() { mAttachOffset = Vector3(0.0f, 0.0f, 0.0f); }
    void DetachFromTarget();

    // A null pointer or a count of 0 leaves no cells (the count itself is then kept).
    void SetGridCells(const int32_t* cells, uint32_t count);
    const int32_t* GetGridCells(uint32_t* count = nullptr) const;

    void Kill();
    void KillIfOutOfWorld();

protected:
    Vector3 Position{0.0f, 0.0f, 0.0f};
    Vector3 Scale{1.0f, 1.0f, 1.0f};
    Vector3 Rotation{0.0f, 0.0f, 0.0f};

private:
    hxGame::ObjectRef<Room> mParentRoom;
    hxGame::ObjectRef<MapObject> mAttachTarget;
    Vector3 mAttachOffset{0.0f, 0.0f, 0.0f};
    std::unique_ptr<int32_t[]> mGridCells;
    uint32_t mGridCellCount = 0;
};
