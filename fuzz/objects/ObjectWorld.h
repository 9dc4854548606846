#pragma once

#include "Fail.h"
#include "QuietRun.h"
#include "hxgame/Objects/ObjectManager.h"

#include <string>
#include <vector>

namespace hxFuzz {

// One object manager for the whole run: making one declares every class, which costs far more than
// what most inputs reach. Each input hands it back empty.
class ObjectWorld {
public:
    ObjectWorld() { hxGame::ObjectManager::Initialise(new hxGame::ObjectManager); }
    ~ObjectWorld() { hxGame::ObjectManager::Shutdown(); }
    ObjectWorld(const ObjectWorld&) = delete;
    ObjectWorld& operator=(const ObjectWorld&) = delete;

    hxGame::ObjectManager& Manager() const { return *hxGame::ObjectManager::GetInstance(); }

    // Destroys every object, the named list and the object types: the next input starts empty.
    void Clear(const char* list) const
    {
        hxGame::ObjectManager& manager = Manager();
        std::vector<hxGame::ObjectRef<hxGame::Object>> objects;
        objects.reserve(manager.GetObjectMap().size());
        for (const auto& [id, object] : manager.GetObjectMap())
            objects.emplace_back(object);
        for (const hxGame::ObjectRef<hxGame::Object>& object : objects)
            manager.DestroyObject(object);
        objects.clear();
        manager.PurgeDeadObjects();
        if (list)
            manager.DeleteList(list);
        manager.UnloadMetaTypes();
        // An object that outlives its destruction would leak and leak into the next input.
        if (manager.GetNumObjects() != 0)
            Fail("objects survive their destruction", std::to_string(manager.GetNumObjects()).c_str());
    }

private:
    QuietRun mRun;
};

} // namespace hxFuzz
