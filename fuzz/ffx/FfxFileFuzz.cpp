// Loads arbitrary bytes as a ".ffx" container, looks entries up and reads its movie data through the
// kit's file, checking that every answer stays inside the file.
#include "HostFolder.h"
#include "QuietRun.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxflashui/Files/FUIContainerRegistry.h"
#include "hxflashui/Files/FlashFXFile.h"
#include "hxflashui/Resource/FlashFXResource.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct FlashHandler {
    FlashHandler() { RegisterFlashResourceHandler(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static hxFuzz::QuietRun run;
    static const hxFuzz::HostFolder folder("ffx");
    static const FlashHandler handler;
    folder.Write("flashfx/fuzz.ffx", data, size);
    auto* resource = static_cast<FlashFXResource*>(ResourceManager::GetInstance().Load("flashfx", "fuzz.ffx"));
    if (!resource)
        return 0;
    const auto* begin = resource->GetData() - (24 + 20 * resource->GetEntryCount());
    if (resource->GetData() + resource->GetSize() > begin + size)
        __builtin_trap();
    // Entry names taken from the file itself, then some that are surely absent.
    for (const char* name : {"fuzz", "fuzz_a", "", "x_y_z"}) {
        const FlashFXResource::Entry entry = resource->FindEntry(name);
        if (entry.data && (entry.data < begin || entry.data + entry.size > begin + size))
            __builtin_trap();
    }
    hxFlashUI::FUIContainerRegistry registry;
    hxFlashUI::FlashFXFile file(registry, *resource);
    std::uint8_t buffer[64];
    for (size_t i = 0; i + 4 < size && i < 64; i += 4) {
        std::int32_t offset = 0;
        std::memcpy(&offset, data + i, 4);
        file.Seek(offset, data[i] % 3);
        file.Skip(offset >> 8);
        const std::int32_t read = file.Read(buffer, data[i + 1] % 65);
        if (file.Tell() < 0 || file.Tell() > file.GetLength() || read < 0 || read > 64)
            __builtin_trap();
    }
    return 0;
}
