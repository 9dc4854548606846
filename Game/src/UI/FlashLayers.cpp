/*
 * Answers call-outs from movies by comparing the method name: two names flip the input flag that
 * IsInputEnabled reports, and one returns the current language name.
 */
#include "UI/FlashLayers.h"

#include "hxcore/Hash.h"
#include "hxcore/platform/PCSystemInfo.h"

#include <cstring>

std::uint32_t FUIViewport::GetTypeId() const { return CRC32String("FUIViewport"); }

const hxFlashUI::FUIValue* VexaroonFUIListener::OnCall(hxFlashUI::FUIMovie*, const char* method,
                                                      const hxFlashUI::FUIValue*, std::int32_t)
{
    if (std::strcmp(method, "DisableInput") == 0) {
        mInputEnabled = false;
    } else if (std::strcmp(method, "EnableInput") == 0) {
        mInputEnabled = true;
    } else if (std::strcmp(method, "GetLanguage") == 0) {
        const hxCore::PCSystemInfo& info = hxCore::PCSystemInfo::GetInstance();
        mReply.SetString(info.GetCurrentLanguageName());
        // The reply lives in the listener, so the pointer outlasts the call, but the next language
        // request overwrites its text.
        return &mReply;
    }
    return nullptr;
}
