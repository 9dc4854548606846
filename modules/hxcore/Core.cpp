/*
 * Holds the built-in pack behind a reference count, both in one shared state object. AddRef and
 * Release must be paired, and a pointer from GetPackFile is good until the last Release.
 */
#include "hxcore/Core.h"

#include "hxcore/Application.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/filesystem/EmbeddedImage.h"
#include "hxcore/filesystem/PackFile.h"

#include <memory>

namespace {

struct CoreState {
    int count = 0;
    std::unique_ptr<PackFile> pack;
};

CoreState& State()
{
    // A function-local static, so it is ready even when another static initialiser calls in first.
    static CoreState state;
    return state;
}

} // namespace

void CoreModule::Create()
{
    CoreState& state = State();
    if (state.pack) {
        HX_ASSERT_MESSAGE(false, "ERROR!  Already created..");
        return;
    }
    const EmbeddedImage image = hxCore::GetCorePackImage();
    state.pack = PackFile::Create(image.data, image.size, PackFile::kResident, 0);
    if (!state.pack)
        hxCore::Print("ERROR!  The built-in core pack is damaged\n");
}

void CoreModule::AddRef()
{
    CoreState& state = State();
    // A pack already made by a direct Create is kept, which avoids the assert there.
    if (state.count++ == 0 && !state.pack)
        Create();
}

void CoreModule::Release()
{
    CoreState& state = State();
    // The zero test comes first so that the count cannot go negative.
    if (state.count == 0 || --state.count > 0)
        return;
    if (!state.pack)
        HX_ASSERT_MESSAGE(false, "ERROR!  Already deleted..");
    state.pack.reset();
}

PackFile* CoreModule::GetPackFile() { return State().pack.get(); }
