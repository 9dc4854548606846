#include "GameWindow.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/app/EntryPoint.h"
#include "hxcore/app/SdlMessagePump.h"
#include "hxcore/debug/DialogHandler.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"

#include <cstdio>

namespace {

// Built before main, like every static the engine registers.
VexaroonApp gApplication;

} // namespace

int main(int argc, char** argv)
{
    // Made first so that exit destroys them last, in the reverse order.
    ResourceManager::GetInstance();
    FileManager::GetInstance();

    if (!GameWindow::OpenDisplay()) {
        std::fprintf(stderr,
                     "vexaroon: no display to open a window on (%s).\n"
                     "Run it on a desktop session, or headless under xvfb-run.\n",
                     GameWindow::DisplayError());
        return 1;
    }
    MessageBoxDialogHandler messageBox;
    SetDialogHandler(&messageBox);

    // The audio manager exists before the application initialises it.
    hxAudio::AudioManager::GetInstance();
    hxCore::SdlMessagePump pump;
    const int result = hxCore::RunApplication(argc, argv, pump);

    SetDialogHandler(nullptr);
    GameWindow::CloseDisplay();
    return result;
}
