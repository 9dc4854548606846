#pragma once

#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>

class Actor;
namespace hxGame {
class ObjectList;
}

// Pauses listed actors far outside the game camera's view and resumes them as they come near.
// The culling switch is off in play: the list is kept, but nothing is paused by it.
class ObjectCuller {
public:
    static constexpr const char* kListName = "CulledObjects";
    static constexpr int32_t kCullingSwitch = 0;
    static constexpr float kRestoreScale = 1.2f;
    static constexpr float kCullMargin = 0.1f;

    ObjectCuller();
    ~ObjectCuller();
    ObjectCuller(const ObjectCuller&) = delete;
    ObjectCuller& operator=(const ObjectCuller&) = delete;

    void AddObject(const hxGame::ObjectRef<Actor>& actor);
    // Resumes the actor first when it is paused.
    void RemoveObject(hxGame::ObjectRef<Actor> actor);
    // Turning culling off resumes every paused actor of the list.
    void SetEnabled(int32_t enabled);
    int32_t IsEnabled() const { return mEnabled; }
    bool Contains(uint32_t id) const;
    void Update();

private:
    hxGame::ObjectList* mpList = nullptr; // owned by the object manager
    int32_t mEnabled = 0;
};
