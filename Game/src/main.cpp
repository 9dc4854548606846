#include "GameWindow.h"
#include "RunOptions.h"
#include "RunSignals.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/app/EntryPoint.h"
#include "hxcore/app/MessagePump.h"
#include "hxcore/app/SdlMessagePump.h"
#include "hxcore/debug/DialogHandler.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/platform/Timer.h"
#include "hxcore/resource/ResourceManager.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Built before main, like every static the engine registers.
VexaroonApp gApplication;

// The loop's timer when every frame lasts a fixed time: no waiting, no clock.
class FixedTimer : public Timer {
public:
    explicit FixedTimer(float seconds) : mStep(static_cast<std::uint64_t>(std::llround(seconds * 1e6))) {}
    void Reset() override { mElapsed = 0; }
    std::uint64_t GetElapsedMicroseconds() override { return mElapsed; }
    std::uint64_t GetDeltaMicroseconds() override
    {
        mElapsed += mStep;
        return mStep;
    }

private:
    std::uint64_t mStep;
    std::uint64_t mElapsed = 0;
};

// A headless run has nobody to answer a dialog: the check is logged and the run fails.
class HeadlessDialogHandler : public LogDialogHandler {
public:
    DialogChoice Show(const char* title, const char* text) override
    {
        gApplication.SetFailed();
        gApplication.RequestQuit();
        return LogDialogHandler::Show(title, text);
    }
};

} // namespace

int main(int argc, char** argv)
{
    RunSignals::Install();
    RunOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "vexaroon: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(GetRunOptionsHelp(), stdout);
        return 0;
    }
    gApplication.SetRunOptions(options);

    // Made first so that exit destroys them last, in the reverse order.
    ResourceManager::GetInstance();
    FileManager::GetInstance();

    MessageBoxDialogHandler messageBox;
    HeadlessDialogHandler headlessDialog;
    if (options.headless) {
        SetDialogHandler(&headlessDialog);
    } else {
        if (!GameWindow::OpenDisplay()) {
            std::fprintf(stderr,
                         "vexaroon: no display to open a window on (%s).\n"
                         "Run it on a desktop session, headless under xvfb-run, or with -headless.\n",
                         GameWindow::DisplayError());
            return 1;
        }
        SetDialogHandler(&messageBox);
    }

    // The audio manager exists before the application initialises it.
    hxAudio::AudioManager::GetInstance();
    // SDL's queue in both modes (closing the window is a quit); the stop signals are the frame's.
    hxCore::SdlMessagePump sdlPump;
    FixedTimer fixedTimer(options.fixedDt);
    const int result = hxCore::RunApplication(argc, argv, sdlPump, options.fixedDt > 0.0f ? &fixedTimer : nullptr);

    SetDialogHandler(nullptr);
    if (!options.headless)
        GameWindow::CloseDisplay();
    return result != 0 ? result : gApplication.GetExitStatus();
}
