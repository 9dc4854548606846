// Loads arbitrary bytes as an object-type file (".omt") and creates an object from every type id the
// file could hold, so both the loader and creation through chains of types see the bytes. Records can
// name the sample classes, which cover every property kind.
#include "QuietRun.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxgame/Objects/ObjectManager.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A folder of this process's own that serves as the "host" device, removed at exit.
class TypeFileFolder {
public:
    TypeFileFolder() : mPath("/tmp/hx_fuzz_object_types_" + std::to_string(::getpid()))
    {
        std::filesystem::create_directories(mPath);
        FileManager::GetInstance().SetDeviceRoot("host", mPath.c_str());
    }
    ~TypeFileFolder() { std::filesystem::remove_all(mPath); }

    void Write(const uint8_t* data, size_t size) const
    {
        std::ofstream(mPath + "/fuzz.omt", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    std::string mPath;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static hxFuzz::QuietRun run;
    static TypeFileFolder folder;
    folder.Write(data, size);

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
