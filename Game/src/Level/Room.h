#pragma once

#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>
#include <memory>

struct PakPair;
namespace hxGame {
class ObjectList;
}
namespace hxPhysics {
class PhysicsWorld;
}

// One room of a level: owns the objects of its two object files in a list named like the room,
// mounts its packs while active, and keeps a snapshot of its objects to be rebuilt from.
class Room : public hxGame::Object {
    HX_CLASS(Room)

public:
    static constexpr uint32_t kPakNameSize = 64;
    static constexpr uint32_t kGroupNameSize = 256;

    Room() = default;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    void Load(bool fromSnapshot);
    void LoadObjectFile(const char* path);
    void SnapshotObjects();
    void RestoreObjects();

    void AddObject(const hxGame::ObjectRefBase& object);
    void RemoveObject(const hxGame::ObjectRefBase& object);

    // Keeps at most 63 characters.
    void SetPakName(const char* name);
    const char* GetPakName() const { return mPakName; }
    hxGame::ObjectList* GetObjectList() const { return mpObjectList; }
    // The list of the room's switches, "%sSwitchObjects" with the room's name; empty until it loads.
    const char* GetSwitchGroupName() const { return mSwitchGroupName; }
    const PakPair* GetPakPair() const { return mpPakPair; }
    uint32_t GetSnapshotSize() const { return mSnapshotSize; }

protected:
    ~Room() override;

private:
    void DropNamedRooms();

    hxPhysics::PhysicsWorld* mpPhysicsWorld = nullptr;
    hxGame::ObjectList* mpObjectList = nullptr;
    char mPakName[kPakNameSize] = {};
    char mExplosionProofGroupName[kGroupNameSize] = {};
    char mSwitchGroupName[kGroupNameSize] = {};
    PakPair* mpPakPair = nullptr;
    std::unique_ptr<uint8_t[]> mpSnapshot;
    uint32_t mSnapshotSize = 0;
    bool mMadeByRecord = false; // loaded while another room imported its object files
};
