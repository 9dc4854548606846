#pragma once

// Writes the fuzz input as the file a static level object names and runs that object through its
// life on the recording display device: creation (loads and builds), activation, deactivation and
// destruction.
#include "HostFolder.h"
#include "NullDisplay.h"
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

inline void RunStaticObject(std::uint32_t classId, const char* property, const std::string& folder,
                            const std::uint8_t* data, std::size_t size)
{
    static QuietRun run;
    static HostFolder host("level");
    static const bool ready = [] {
        RegisterRenderResourceHandlers(NullDisplayDevice());
        RegisterTextureResourceHandler(NullDisplayDevice());
        RegisterStaticResourceHandlers();
        hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
        GetLevelServices().mpDisplayDevice = NullDisplayDevice();
        // Before the file manager's own exit, which would otherwise free the render module's pack under it.
        std::atexit([] {
            hxGame::ObjectManager::Shutdown();
            UnregisterStaticResourceHandlers();
            UnregisterTextureResourceHandler();
            UnregisterRenderResourceHandlers();
        });
        return true;
    }();
    (void)ready;
    if (!host.Write(folder + "/fuzz.bin", data, size))
        return;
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
}

} // namespace hxFuzz
