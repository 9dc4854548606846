#pragma once

#include "Objects/MapObjects/MapObject.h"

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
