#include "GameWindow.h"

#include "hxcore/Application.h"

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
    return true;
}

const char* GameWindow::DisplayError() { return SDL_GetError(); }

void GameWindow::CloseDisplay() { SDL_Quit(); }

bool GameWindow::Create(const char* title, int width, int height)
{
    mWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    if (!mWindow)
        hxCore::Print("ERROR!  Cannot create the window (%s)\n", SDL_GetError());
    return mWindow != nullptr;
}

void GameWindow::Present()
{
    SDL_Surface* surface = mWindow ? SDL_GetWindowSurface(mWindow) : nullptr;
    if (!surface)
        return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(mWindow);
}

void GameWindow::Destroy()
{
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
}
