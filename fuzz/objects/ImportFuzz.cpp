// Imports arbitrary bytes as a stream of object records, then runs a frame and writes the objects
// back. Records can name the sample classes, which cover every property kind.
#include "ObjectWorld.h"
#include "Once.h"
#include "hxcore/filesystem/Streams/MemStream.h"

#include <cstdint>
#include <vector>

namespace {

constexpr const char* kList = "Room";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<hxFuzz::ObjectWorld>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const hxFuzz::ObjectWorld& world = hxFuzz::Once<hxFuzz::ObjectWorld>();
    hxGame::ObjectManager& manager = world.Manager();
    std::vector<uint8_t> bytes(data, data + size);
    hxCore::MemStream in;
    in.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    manager.ImportObjects(in, manager.CreateList(kList));
    manager.Update(0.0f);
    std::vector<uint8_t> written(manager.WriteObjects(nullptr, nullptr));
    hxCore::MemStream out;
    if (!written.empty() && out.Open(written.data(), static_cast<uint32_t>(written.size()), 0))
        manager.WriteObjects(&out, nullptr);
    world.Clear(kList);
    return 0;
}
