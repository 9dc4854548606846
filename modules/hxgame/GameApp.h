#pragma once

#include "hxcore/Application.h"

namespace hxGame {

// The engine's application: start-up and shut-down in fixed steps that a game fills in.
class GameApp : public hxCore::Application {
public:
    // OnPreInitialise, CreateDevice, RegisterResourceHandlers, OnInitialise; OnInitialise's result.
    int Initialise() override;
    int Start() override { return 0; }
    // OnShutdown, DestroyDevice, UnregisterResourceHandlers.
    void Shutdown() override;
    // The engine's own application keeps no log.
    void VPrint(const char*, va_list) override {}

protected:
    virtual void OnPreInitialise() {}
    virtual void CreateDevice() {}
    virtual void RegisterResourceHandlers() {}
    virtual int OnInitialise() { return 0; }
    virtual void OnShutdown() {}
    virtual void DestroyDevice() {}
    virtual void UnregisterResourceHandlers() {}
};

} // namespace hxGame
