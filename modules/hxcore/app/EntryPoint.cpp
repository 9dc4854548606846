#include "hxcore/app/EntryPoint.h"

#include "hxcore/Application.h"
#include "hxcore/app/FrameLoop.h"
#include "hxcore/memory/MemTrack.h"
#include "hxcore/memory/Memory.h"
#include "hxcore/platform/CommandLine.h"
#include "hxcore/platform/Timer.h"

#include <cstdio>

namespace hxCore {

int RunApplication(int argc, const char* const* argv, MessagePump& pump, Timer* frameTimer)
{
    Application* app = Application::GetInstance();
    if (!app) {
        std::fprintf(stderr, "ERROR!  No application object to run\n");
        return 1;
    }
    // Blocks made before the run (static registrations, the singletons main made first) are released
    // by the exit processing after the report; the report counts what the run left behind.
    const std::size_t madeBeforeRun = Memory::GetTotalBytes(0) - Memory::GetFreeBytes(0);
    MemTrack::Enable(0);
    CommandLine::GetInstance().Set(argc, argv);
    app->Initialise();
    app->Start();

    Timer* timer = frameTimer ? frameTimer : Timer::Create();
    if (timer)
        RunFrameLoop(*app, *timer, pump);
    else
        app->Print("ERROR!  Cannot create the frame timer\n");

    app->Shutdown();
    if (!frameTimer)
        Timer::Destroy(timer);
    Memory::PrintReport();
    Memory::PrintLeaks(madeBeforeRun);
    MemTrack::Disable();
    MemTrack::PrintReport();
    return timer ? 0 : 1;
}

} // namespace hxCore
