#pragma once

#include "hxcore/string/WideString.h"
#include "hxflashui/Player/FUIActionScriptListener.h"

namespace hxFlashUI {

// The player's first listener: lets every movie fetch localised text with "GetString" (a number key)
// and "GetStringFromLabel" (a key name). The answer stays valid until this listener's next call.
class FUIStringListener : public FUIActionScriptListener {
public:
    FUIStringListener() : FUIActionScriptListener(0) {}
    const FUIValue* OnCall(FUIMovie* movie, const char* method, const FUIValue* arguments,
                           std::uint32_t count) override;

private:
    WideString mText;
    FUIValue mResult;
};

} // namespace hxFlashUI
