// Loads arbitrary bytes as an object-type file (".omt") and creates an object from every type id the
// file could hold, so both the loader and creation through chains of types see the bytes. Records can
// name the sample classes, which cover every property kind.
#include "HostFolder.h"
#include "ObjectWorld.h"
#include "Once.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kFile = "fuzz.omt";

struct Setup {
    hxFuzz::ObjectWorld world;
    hxFuzz::HostFolder folder{"object_types"};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<Setup>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Setup& setup = hxFuzz::Once<Setup>();
    setup.folder.Write(kFile, data, size);
    hxGame::ObjectManager& manager = setup.world.Manager();
    manager.LoadMetaTypes(kFile);
    for (size_t at = 0; at + 4 <= size; at += 4) {
        uint32_t typeId = 0;
        std::memcpy(&typeId, data + at, sizeof typeId);
        manager.CreateObject(typeId, static_cast<uint32_t>(at + 1), 0);
    }
    manager.Update(0.0f);
    setup.world.Clear(nullptr);
    return 0;
}
