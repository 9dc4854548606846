/*
 * Keeps one loaded model per name in a map keyed by the name's CRC32. Get loads a model on the
 * first request, and Clear unloads and deletes them all, so pointers from Get must not be used
 * after it.
 */
#include "Level/ModelCache.h"

#include "hxcore/Hash.h"
#include "hxrender/Model/Model.h"

#include <unordered_map>

namespace {

std::unordered_map<uint32_t, Model*>& Cache()
{
    static std::unordered_map<uint32_t, Model*> cache;
    return cache;
}

} // namespace

namespace ModelCache {

Model* Get(DisplayDevice* device, const char* name)
{
    if (device == nullptr || name == nullptr)
        return nullptr;
    // Indexing inserts a null slot for a new name, and the reference lets the new model be stored
    // without a second lookup.
    Model*& slot = Cache()[CRC32String(name)];
    if (slot == nullptr) {
        slot = NewModel();
        slot->Load(device, name);
    }
    return slot;
}

void Clear()
{
    for (auto& [id, model] : Cache()) {
        model->Unload();
        DeleteModel(model);
    }
    Cache().clear();
}

unsigned GetCount() { return static_cast<unsigned>(Cache().size()); }

} // namespace ModelCache
