#pragma once

#include "GameLog.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxgame/GameApp.h"


class DisplayDevice;
class SystemServices;
namespace hxBMFont {
class BMFontData;
}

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
    void RegisterResourceHandlers() override;
    int OnInitialise() override;
    void OnShutdown() override;
    void DestroyDevice() override;
    void UnregisterResourceHandlers() override;

private:
    GameLog mLog;
    DisplayDevice* mpDisplayDevice = nullptr;
    SystemServices* mpSystemServices = nullptr;
    PackFile* mFontPack = nullptr; // the built-in fonts, mounted (and owned by the file manager) while the handlers are registered
    hxBMFont::BMFontData* mpFont = nullptr;
    bool mQuit = false;
};
