// Loads arbitrary bytes as an object-type file (".omt") and creates an object from every type id the
// file could hold, so both the loader and creation through chains of types see the bytes. Records can
// name the sample classes, which cover every property kind.
#include "HostFolder.h"
#include "QuietRun.h"
#include "hxgame/Objects/ObjectManager.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static hxFuzz::QuietRun run;
    static const hxFuzz::HostFolder folder("object_types");
    folder.Write("fuzz.omt", data, size);

    hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
    hxGame::ObjectManager& manager = *hxGame::ObjectManager::GetInstance();
    manager.LoadMetaTypes("fuzz.omt");
    for (size_t at = 0; at + 4 <= size; at += 4) {
        uint32_t typeId = 0;
        std::memcpy(&typeId, data + at, sizeof typeId);
        manager.CreateObject(typeId, static_cast<uint32_t>(at + 1), 0);
    }
    manager.Update(0.0f);
    hxGame::ObjectManager::Shutdown();
    return 0;
}
