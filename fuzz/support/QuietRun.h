#pragma once

#include "hxcore/Application.h"
#include "hxcore/debug/DialogHandler.h"

namespace hxFuzz {

// Refusals are expected by the thousand; keep their log lines and check dialogs off the terminal.
class QuietRun : public hxCore::Application {
public:
    QuietRun() { SetDialogHandler(&mDialog); }
    int Start() override { return 0; }
    int Initialise() override { return 0; }
    void Shutdown() override {}
    int Update(float) override { return 0; }
    void Render() override {}
    void VPrint(const char*, va_list) override {}

private:
    class QuietDialog : public DialogHandler {
    public:
        DialogChoice Show(const char*, const char*) override { return DialogChoice::Ignore; }
    };
    QuietDialog mDialog;
};

} // namespace hxFuzz
