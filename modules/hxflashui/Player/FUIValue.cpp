/*
 * Sets tagged values and converts them to and from the kit's own values. A setter writes the type
 * together with the payload, because the payload members share storage and the type alone tells
 * which one may be read. Going to the kit, text is handed over as a kit string; coming back,
 * strings are only pointed at, so the kit values must outlive the result.
 */
#include "hxflashui/Player/FUIValue.h"

#include "hxcore/Application.h"
#include "hxcore/string/WideString.h"
#include "platform/uikit/kit/Kit.h"

namespace hxFlashUI {

FUIValue& FUIValue::SetUndefined()
{
    mType = eUndefined;
    mWide = nullptr;
    return *this;
}

FUIValue& FUIValue::SetBool(bool flag)
{
    mType = eBool;
    mBool = flag;
    return *this;
}

FUIValue& FUIValue::SetInt(std::int32_t number)
{
    mType = eInt;
    mInt = number;
    return *this;
}

FUIValue& FUIValue::SetFloat(float number)
{
    mType = eFloat;
    mFloat = number;
    return *this;
}

FUIValue& FUIValue::SetString(const char* text)
{
    mType = eString;
    mText = text;
    return *this;
}

FUIValue& FUIValue::SetWideString(const char16_t* text)
{
    mType = eWideString;
    mWide = text;
    return *this;
}

hxUiKit::Value FUIValue::ToKitValue() const
{
    switch (mType) {
    case eUndefined: return hxUiKit::Value::Null();
    case eBool: return hxUiKit::Value::Bool(mBool);
    case eInt: return hxUiKit::Value::Number(mInt);
    case eFloat: return hxUiKit::Value::Number(mFloat);
    case eString: return hxUiKit::Value::String(mText ? mText : "");
    case eWideString: {
        const WideString wide(mWide ? mWide : u"");
        // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair four for its two
        // units, so three per unit plus a terminator is enough. The string is then cut to the
        // length the conversion returns.
        std::string utf8(wide.GetLength() * 3 + 1, '\0');
        utf8.resize(wide.ToUTF8(utf8.data(), static_cast<std::uint32_t>(utf8.size())));
        return hxUiKit::Value::String(std::move(utf8));
    }
    }
    return hxUiKit::Value();
}

std::uint32_t FUIValue::FromKitValues(const hxUiKit::Value* values, std::uint32_t count, FUIValue* out,
                                      std::uint32_t capacity)
{
    if (!out && count > 0) {
        hxCore::Print("Error! pOutArgVars should not be NULL if count > 0\n");
        return 0;
    }
    if (count > capacity) {
        hxCore::Print("Warning! pOutArgVars is too small for count. Consider increasing the buffer size!\n");
        count = capacity;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const hxUiKit::Value& value = values[i];
        switch (value.type) {
        case hxUiKit::Value::Type::Boolean: out[i].SetBool(value.boolean); break;
        // Kit numbers arrive as floats, never as ints, so whole numbers beyond 16777216 may be
        // rounded.
        case hxUiKit::Value::Type::Number: out[i].SetFloat(static_cast<float>(value.number)); break;
        case hxUiKit::Value::Type::String: out[i].SetString(value.text.c_str()); break;
        default: out[i].SetUndefined(); break;
        }
    }
    return count;
}

} // namespace hxFlashUI
