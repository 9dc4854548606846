#pragma once

struct SDL_Window;

// Stand-in for the display device: SDL video and one plain window. Kept apart so the real
// display device and main window can replace it whole.
class GameWindow {
public:
    // Starts SDL video; false when there is no display to open a window on.
    static bool OpenDisplay();
    static const char* DisplayError();
    static void CloseDisplay();

    bool Create(const char* title, int width, int height);
    void Present();
    void Destroy();

private:
    SDL_Window* mWindow = nullptr;
};
