#pragma once

#include "Objects/MapObjects/MapObject.h"

#include <cstdint>
#include <vector>

// Where the player starts a level. The first one created publishes itself in
// "PlayerSpawnPointList", through which the level finds its start room; when activated while the
// player is still inactive it places and activates the player, stores its first checkpoint and lets
// the camera triggers around it take hold.
class PlayerSpawnPoint : public MapObject {
    HX_CLASS(PlayerSpawnPoint)

public:
    static constexpr const char* kListName = "PlayerSpawnPointList";

    void OnActivate() override;
    void OnCreate() override;
    void OnDestroy() override;
};

// Creates one object of its "ObjectType" (an object type or a class of map objects) at its place on
// every activation, and destroys all it created when it is destroyed. A type that makes no map
// object is refused for good, logged once; an object of another class is destroyed at once.
class SpawnPoint : public MapObject {
    HX_CLASS(SpawnPoint)

public:
    static constexpr uint32_t kTypeSize = 32;

    // Numbers the names of the objects every spawn point creates ("%s%4d" with the type).
    static int32_t sSpawnCounter;

    static void DeclareProperties(hxGame::Serialiser<SpawnPoint>& table);

    void OnActivate() override;
    void OnDestroy() override;

    const std::vector<hxGame::ObjectRef<MapObject>>& GetSpawned() const { return mSpawned; }

private:
    char ObjectType[kTypeSize] = {};
    // Stored for the editor; nothing reads them.
    float SpawnRate = 0.0f;
    int32_t NumberToSpawn = 0;
    std::vector<hxGame::ObjectRef<MapObject>> mSpawned;
    bool mTypeRefused = false;
};
