/*
 * Answers two movie calls with localised text, one looking it up by number and the other by name,
 * both in the language the system info reports. The text is fetched into a member and the returned
 * value points at it, so each successful call overwrites the answer before it. Other methods and
 * unusable arguments yield null.
 */
#include "hxflashui/Player/FUIStringListener.h"

#include "hxcore/Application.h"
#include "hxcore/platform/PCSystemInfo.h"
#include "hxcore/string/StringManager.h"

#include <cmath>
#include <cstring>

namespace hxFlashUI {

const FUIValue* FUIStringListener::OnCall(FUIMovie*, const char* method, const FUIValue* arguments, std::uint32_t count)
{
    const bool byKey = std::strcmp(method, "GetString") == 0;
    if (!byKey && std::strcmp(method, "GetStringFromLabel") != 0)
        return nullptr;
    if (!arguments || count == 0) {
        hxCore::Print("Error pArgs cannot be NULL/argCount must be > 0\n");
        return nullptr;
    }
    const FUIValue& argument = arguments[0];
    const std::int32_t language = hxCore::PCSystemInfo::GetInstance().GetLanguageId(-1);
    StringManager& strings = StringManager::GetInstance();
    if (byKey) {
        // A movie's numbers arrive as floats; the key is the number cut toward zero.
        double number = argument.GetType() == FUIValue::eFloat ? argument.GetFloat()
                        : argument.GetType() == FUIValue::eInt ? argument.GetInt()
                                                               : NAN;
        // NaN, which stands for an argument of another type, fails both comparisons and so ends up
        // here too. The bounds admit signed and unsigned 32-bit keys.
        if (!(number > -2147483649.0 && number < 4294967296.0)) {
            hxCore::Print("Error!  GetString wants a number key\n");
            return nullptr;
        }
        // Going through a signed 64-bit integer keeps negatives defined: -1.0 becomes key
        // 0xFFFFFFFF, and 7.9 becomes 7.
        const auto key = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(number)));
        strings.GetStringByKey(mText, key, language);
    } else {
        if (!argument.GetString()) {
            hxCore::Print("Error!  GetStringFromLabel wants a key name\n");
            return nullptr;
        }
        strings.GetString(mText, argument.GetString(), language);
    }
    mResult.SetWideString(mText.GetBuffer() ? mText.GetBuffer() : u"");
    return &mResult;
}

} // namespace hxFlashUI
