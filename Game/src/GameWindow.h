#pragma once

// Whether there is a display to open the game's window on; the display device opens the window.
class GameWindow {
public:
    // Starts SDL video and loads the GL driver; false when there is no display to open a window on.
    static bool OpenDisplay();
    static const char* DisplayError();
    static void CloseDisplay();
};
