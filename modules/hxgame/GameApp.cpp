#include "hxgame/GameApp.h"

namespace hxGame {

int GameApp::Initialise()
{
    OnPreInitialise();
    CreateDevice();
    RegisterResourceHandlers();
    return OnInitialise();
}

void GameApp::Shutdown()
{
    OnShutdown();
    DestroyDevice();
    UnregisterResourceHandlers();
}

} // namespace hxGame
