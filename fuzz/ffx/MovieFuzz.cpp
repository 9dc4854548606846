// Loads arbitrary bytes as a movie through the Lua kit and plays its first frames: whatever the
// script does, the sandbox must stop it and the program must go on.
#include "QuietRun.h"
#include "platform/uikit/kit/KitSupport.h"
#include "platform/uikit/lua/LuaKit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Plays all three host roles the kit asks for, so one object feeds it the input, swallows its
// drawing and answers its calls. It only borrows the input bytes.
struct Host final : hxUiKit::FileOpener, hxUiKit::Canvas, hxUiKit::ExternalInterface {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::unique_ptr<hxUiKit::File> OpenFile(const char*, std::int32_t, std::int32_t) override
    {
        // The requested name is ignored: whatever the movie opens, it gets the whole input again.
        return std::make_unique<hxUiKit::MemoryFile>(data, size);
    }
    void DrawRect(const hxUiKit::Transform&, float, float, std::uint32_t) override {}
    void DrawImage(const hxUiKit::Transform&, float, float, const hxUiKit::ImageInfo&, float) override {}
    void DrawText(const hxUiKit::Transform&, const char*, const char*, std::uint32_t) override {}
    // The comma operator makes this return true after both sizes are set to 1.
    bool MeasureText(const char*, const char*, float* w, float* h) override { return *w = *h = 1.0f, true; }
    void Callback(hxUiKit::View& view, const char*, const hxUiKit::Value*, std::uint32_t) override
    {
        view.SetExternalInterfaceReturnValue(hxUiKit::Value::Number(1));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static hxFuzz::QuietRun run;
    Host host;
    host.data = data;
    host.size = size;
    // Declared after the host, so it is destroyed first and its pointers to the host stay valid
    // throughout.
    hxUiKit::LuaKit kit;
    kit.SetFileOpener(&host);
    kit.SetCanvas(&host);
    kit.SetExternalInterface(&host);
    std::shared_ptr<hxUiKit::MovieDef> def = kit.CreateMovie("fuzz.ffx", 0);
    if (!def)
        return 0;
    std::unique_ptr<hxUiKit::View> view = def->CreateView(true);
    view->SetPlaying(true);
    for (int frame = 0; frame < 3; ++frame) {
        view->Advance(1.0f / 30.0f, 0);
        view->Display();
    }
    // Sent after three frames, so handlers the script has set up by then are in place.
    const hxUiKit::InputEvent click{hxUiKit::InputEvent::eMouseDown, 10, 10, 0, 1, 0, 0, 0};
    view->HandleEvent(click);
    hxUiKit::Value value;
    view->GetVariable("_root", &value);
    // The same Value is both the single argument and the place for the result.
    view->Invoke("OnCreate", &value, 1, &value);
    return 0;
}
