#pragma once

// Writes the fuzz input as the file a static level object names and runs that object through its
// life on the recording display device: creation (loads and builds), activation, deactivation and
// destruction. Include it from the target's one source file: it holds the target's set-up.
#include "HostFolder.h"
#include "NullDisplay.h"
#include "Once.h"
#include "QuietRun.h"

#include "Level/LevelServices.h"
#include "Level/Static/StaticResources.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "tools/objects/ObjectWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace hxFuzz {

// The handlers, the object manager and the host folder a static object needs, made once per run.
struct StaticObjectSetup {
    QuietRun run;
    HostFolder host{"level"};

    StaticObjectSetup()
    {
        RegisterRenderResourceHandlers(NullDisplayDevice());
        RegisterTextureResourceHandler(NullDisplayDevice());
        RegisterStaticResourceHandlers();
        hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
        GetLevelServices().mpDisplayDevice = NullDisplayDevice();
    }
    // Ahead of the file manager, which would otherwise delete the render module's pack under it.
    ~StaticObjectSetup()
    {
        hxGame::ObjectManager::Shutdown();
        UnregisterStaticResourceHandlers();
        UnregisterTextureResourceHandler();
        UnregisterRenderResourceHandlers();
    }
    StaticObjectSetup(const StaticObjectSetup&) = delete;
    StaticObjectSetup& operator=(const StaticObjectSetup&) = delete;
};

inline void RunStaticObject(std::uint32_t classId, const char* property, const std::string& folder,
                            const std::uint8_t* data, std::size_t size)
{
    Once<StaticObjectSetup>().host.Write(folder + "/fuzz.bin", data, size);
    hxTools::PropertyWriter properties;
    properties.Text(property, "fuzz.bin", 64);
    hxTools::RecordFileWriter records;
    const std::uint32_t id = hxTools::NameId("fuzzed");
    records.Add(classId, id, properties);
    std::vector<std::uint8_t> bytes = records.Bytes();
    hxCore::MemStream stream;
    stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0);
    hxGame::ObjectManager& manager = *hxGame::ObjectManager::GetInstance();
    manager.ImportObjects(stream, nullptr);
    if (hxGame::Object* object = manager.FindObject(id).GetPointer()) {
        object->SetActive(1);
        object->Update(1.0f / 60.0f);
        object->SetActive(0);
    }
    manager.DestroyObjectById(id);
    manager.PurgeDeadObjects();
    EndInput(NullDisplayDevice());
}

} // namespace hxFuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<hxFuzz::StaticObjectSetup>();
    return 0;
}
