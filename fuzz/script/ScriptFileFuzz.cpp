// Loads arbitrary bytes as a script file, in the plain-text form or the headed form (the first byte
// chooses), and checks the runnable text the reader hands out against the file. Scripts are not run:
// arbitrary text may loop or allocate without end.
#include "HostFolder.h"
#include "Once.h"
#include "QuietRun.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Scripting/ScriptResource.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Setup {
    hxFuzz::QuietRun run;
    hxFuzz::HostFolder folder{"script"};

    Setup()
    {
        ResourceManager::GetInstance().RegisterHandler(
            "script", std::make_unique<hxCore::GenericResHandler<hxGame::ScriptResource>>());
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<Setup>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool plain = data[0] & 1;
    const char* name = plain ? "fuzz.lua" : "fuzz.bin";
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    hxFuzz::Once<Setup>().folder.Write(std::string("script/") + name, file, fileSize);

    ResourceManager& resources = ResourceManager::GetInstance();
    auto* script = static_cast<hxGame::ScriptResource*>(resources.Load("script", name));
    if (script == nullptr)
        return 0;
    // The runnable text is the file less its header (headed form) and its last byte.
    const size_t skip = plain ? 0 : hxGame::ScriptResource::kHeaderSize;
    if (fileSize < skip + 1 || script->GetSize() != fileSize - skip - 1 ||
        std::memcmp(script->GetData(), file + skip, script->GetSize()) != 0)
        __builtin_trap();
    resources.Release(script);
    return 0;
}
