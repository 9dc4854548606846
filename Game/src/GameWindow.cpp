#include "GameWindow.h"

#include <SDL.h>

bool GameWindow::OpenDisplay()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // SDL falls back to drivers that show nothing; those count as a display only when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_SetError("no X11 or Wayland display, only the \"%s\" video driver", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The GL driver is loaded before the run, as the program's statics are made: its libraries build state on
    // loading that lives until the process ends, and their strings come from the program's own copy of the
    // string code, so from the engine heap. A failure here shows when the window is made.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

const char* GameWindow::DisplayError() { return SDL_GetError(); }

void GameWindow::CloseDisplay()
{
    SDL_GL_UnloadLibrary();
    SDL_Quit();
}
