#pragma once

#include "Level/Room.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>
#include <vector>

class LevelInfo;

// The rooms of a running level in the order of its information file, and the one that is active.
class LevelRooms {
public:
    // One room per entry of the file, each created inside its pak's search path; rooms load their
    // object files as they are created.
    void Create(const LevelInfo& info);
    // Destroys every room object in room order and forgets them.
    void Destroy();

    uint32_t GetRoomCount() const { return static_cast<uint32_t>(mRooms.size()); }
    // An index past the end is a fatal error and gives an empty reference.
    hxGame::ObjectRef<Room> GetRoom(uint32_t index) const;
    hxGame::ObjectRef<Room> GetCurrentRoom() const { return mCurrentRoom; }
    void SetCurrentRoom(const hxGame::ObjectRef<Room>& room) { mCurrentRoom = room; }
    // Deactivates the current room, then makes the given one current and activates it.
    void ChangeRoom(const hxGame::ObjectRef<Room>& room);

    // The index of the room that holds the first listed player spawn point; -1 (reported) when none.
    int32_t FindSpawnRoomIndex() const;
    void SnapshotRooms();
    // Rebuilds every room from its last snapshot.
    void ReloadRooms();

private:
    std::vector<hxGame::ObjectRef<Room>> mRooms;
    hxGame::ObjectRef<Room> mCurrentRoom;
};
