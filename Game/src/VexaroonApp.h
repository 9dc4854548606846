#pragma once

#include "GameLog.h"
#include "hxgame/GameApp.h"

class DisplayDevice;
class SystemServices;

// The game's application object: for now it brings up the platform services and the display
// device and runs frames until the window is closed.
class VexaroonApp : public hxGame::GameApp {
public:
    int Update(float dt) override;
    void Render() override;
    void VPrint(const char* format, va_list args) override;

protected:
    void OnPreInitialise() override;
    void CreateDevice() override;
    int OnInitialise() override;
    void DestroyDevice() override;
    void UnregisterResourceHandlers() override;

private:
    GameLog mLog;
    DisplayDevice* mpDisplayDevice = nullptr;
    SystemServices* mpSystemServices = nullptr;
    bool mQuit = false;
};
