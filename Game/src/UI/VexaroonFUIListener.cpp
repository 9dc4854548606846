/*
 * Answers movies' calls by method name: a language request is answered through mResult, which the
 * next such request overwrites, while the input switches and unknown names get null.
 */
#include "UI/VexaroonFUIListener.h"

#include "hxcore/platform/PCSystemInfo.h"

#include <cstring>

const hxFlashUI::FUIValue* VexaroonFUIListener::OnCall(hxFlashUI::FUIMovie*, const char* method,
                                                       const hxFlashUI::FUIValue*, std::uint32_t)
{
    if (std::strcmp(method, "GetLanguage") == 0) {
        mResult.SetInt(hxCore::PCSystemInfo::GetInstance().GetLanguageId(-1));
        return &mResult;
    }
    if (std::strcmp(method, "DisableInput") == 0)
        DisableInput();
    else if (std::strcmp(method, "EnableInput") == 0)
        EnableInput();
    return nullptr;
}
