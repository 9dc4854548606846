#pragma once

#include "Fail.h"
#include "QuietRun.h"
#include "hxgame/Objects/ObjectManager.h"

#include <cstdint>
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

    // Destroys every object but the one kept (id 0: none), the named list and the object types: the
    // next input starts with only the kept object, unless the input's objects destroyed it too.
    void Clear(const char* list, std::uint32_t kept = 0) const
    {
        hxGame::ObjectManager& manager = Manager();
        std::vector<hxGame::ObjectRef<hxGame::Object>> objects;
        objects.reserve(manager.GetObjectMap().size());
        for (const auto& [id, object] : manager.GetObjectMap())
            if (id != kept)
                objects.emplace_back(object);
        for (const hxGame::ObjectRef<hxGame::Object>& object : objects)
            manager.DestroyObject(object);
        objects.clear();
        manager.PurgeDeadObjects();
        if (list)
            manager.DeleteList(list);
        manager.UnloadMetaTypes();
        // An object that outlives its destruction would leak and leak into the next input.
        const int survivors = kept != 0 && manager.GetObjectMap().count(kept) != 0 ? 1 : 0;
        if (manager.GetNumObjects() != survivors)
            Fail("objects survive their destruction", std::to_string(manager.GetNumObjects()).c_str());
    }

private:
    QuietRun mRun;
};

} // namespace hxFuzz
