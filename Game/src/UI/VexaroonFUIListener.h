#pragma once

#include "hxflashui/Player/FUIActionScriptListener.h"

// The game's listener for every movie: answers "GetLanguage" and switches the menus' input with
// "DisableInput" and "EnableInput".
class VexaroonFUIListener : public hxFlashUI::FUIActionScriptListener {
public:
    VexaroonFUIListener() : FUIActionScriptListener(0) {}
    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::uint32_t count) override;

    std::int32_t IsInputEnabled() const { return mInputEnabled; }
    void DisableInput() { mInputEnabled = 0; }
    void EnableInput() { mInputEnabled = 1; }

private:
    hxFlashUI::FUIValue mResult;
    std::int32_t mInputEnabled = 1;
};
