// Imports arbitrary bytes as a stream of object records into a fresh object manager, then runs a
// frame and writes the objects back. Records can name the sample classes,
// which cover every property kind.
#include "QuietRun.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/Objects/ObjectManager.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static hxFuzz::QuietRun run;

    std::vector<uint8_t> bytes(data, data + size);
    hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
    hxGame::ObjectManager& manager = *hxGame::ObjectManager::GetInstance();
    hxCore::MemStream in;
    in.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    manager.ImportObjects(in, manager.CreateList("Room"));
    manager.Update(0.0f);
    std::vector<uint8_t> written(manager.WriteObjects(nullptr, nullptr));
    hxCore::MemStream out;
    if (!written.empty() && out.Open(written.data(), static_cast<uint32_t>(written.size()), 0))
        manager.WriteObjects(&out, nullptr);
    hxGame::ObjectManager::Shutdown();
    return 0;
}
