#pragma once

#include <cstdint>

namespace hxUiKit {
struct Value;
}

namespace hxFlashUI {

// A value crossing between the game and a movie: a type and a payload. Strings are not owned: they
// must stay valid until the call that carries them has returned, and strings a movie hands over live
// only until the next call through the same scratch.
class FUIValue {
public:
    enum Type : std::int32_t { eUndefined = 0, eBool = 1, eInt = 2, eFloat = 3, eString = 4, eWideString = 5 };

    FUIValue() = default;
    FUIValue(const char* text) { SetString(text); }
    explicit FUIValue(float number) { SetFloat(number); }

    FUIValue& SetUndefined();
    FUIValue& SetBool(bool flag);
    FUIValue& SetInt(std::int32_t number);
    FUIValue& SetNumber(std::int32_t number) { return SetInt(number); }
    FUIValue& SetFloat(float number);
    FUIValue& SetString(const char* text);
    FUIValue& SetWideString(const char16_t* text);

    Type GetType() const { return mType; }
    bool GetBool() const { return mType == eBool && mBool; }
    std::int32_t GetInt() const { return mType == eInt ? mInt : 0; }
    float GetFloat() const { return mType == eFloat ? mFloat : 0.0f; }
    // Null unless the value holds that kind of string.
    const char* GetString() const { return mType == eString ? mText : nullptr; }
    const char16_t* GetWideString() const { return mType == eWideString ? mWide : nullptr; }

    // The kit's form: undefined goes as null; wide text as UTF-8.
    hxUiKit::Value ToKitValue() const;
    // Converts at most capacity values; objects, arrays and display objects arrive undefined. Answers
    // the count converted. Strings point into the kit values.
    static std::uint32_t FromKitValues(const hxUiKit::Value* values, std::uint32_t count, FUIValue* out,
                                       std::uint32_t capacity);

private:
    Type mType = eUndefined;
    union {
        bool mBool;
        std::int32_t mInt;
        float mFloat;
        const char* mText;
        const char16_t* mWide = nullptr;
    };
};

} // namespace hxFlashUI
