/*
 * Reads and writes movie variables and calls movie functions for game code, turning C++ values
 * into kit values and back. The typed setters and getters are thin: each picks a converter and
 * hands over to Set or Get, while InvokeFormat packs its arguments for Invoke. These three workers
 * share one path: Enter checks the call and borrows a scratch from the player, a CallScope
 * surrounds the kit call, and LeaveScratch gives the depth back. The player has to be set first,
 * and a refused or failed call answers 0 or null.
 */
#include "hxflashui/Player/FUIActionScriptInterface.h"

#include "hxcore/Application.h"
#include "hxcore/string/WideString.h"
#include "hxflashui/Player/FUIPlayer.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>

namespace hxFlashUI {

namespace {

void RefuseTooMany()
{
    hxCore::Print("Error!  trying to pass too many arguments.. try increasing gcDefaultMaxNumArgVariants\n");
}

// A missing reference, or one without a buffer, becomes an empty string, so a null wide text still
// writes the variable instead of refusing the call.
hxUiKit::Value FromWide(const WideStringRef* text)
{
    FUIValue value;
    value.SetWideString(text && text->GetBuffer() ? text->GetBuffer() : u"");
    return value.ToKitValue();
}

// Only a kit number passes: booleans and numeric strings are refused, not converted, and out then
// keeps its value.
bool ToNumber(const hxUiKit::Value& value, double& out)
{
    if (value.type != hxUiKit::Value::Type::Number)
        return false;
    out = value.number;
    return true;
}

// The converters of the typed getters: each refuses a value of another type.
const auto kToDouble = [](const hxUiKit::Value& v, double& out, WideString&) { return ToNumber(v, out); };
// Narrowing rounds to the nearest float, so a movie's 0.1 is read as about 0.100000001.
const auto kToFloat = [](const hxUiKit::Value& v, float& out, WideString&) {
    double number = 0.0;
    return ToNumber(v, number) ? (out = static_cast<float>(number), true) : false;
};
const auto kToInt = [](const hxUiKit::Value& v, std::int32_t& out, WideString&) {
    double number = 0.0;
    // The bounds lie one beyond the int range on each side and are exclusive, because the cast
    // cuts off the fraction: 2147483647.9 passes and becomes 2147483647, while 2147483648.0 is
    // refused. NaN fails both comparisons, so the cast never sees a number that an int32 cannot
    // hold.
    if (!ToNumber(v, number) || !(number > -2147483649.0 && number < 2147483648.0))
        return false;
    out = static_cast<std::int32_t>(number);
    return true;
};
const auto kToBool = [](const hxUiKit::Value& v, bool& out, WideString&) {
    return v.type == hxUiKit::Value::Type::Boolean ? (out = v.boolean, true) : false;
};
// Hands out a pointer into the kit value's own text, not a copy, so it lasts only while that
// scratch slot keeps the value.
const auto kToString = [](const hxUiKit::Value& v, const char*& out, WideString&) {
    return v.type == hxUiKit::Value::Type::String ? (out = v.text.c_str(), true) : false;
};
// The text goes into the scratch's wide string first and the reference is set from there. Each
// index has its own wide string, so the elements of one read do not overwrite one another.
const auto kToWide = [](const hxUiKit::Value& v, WideStringRef& out, WideString& wide) {
    if (v.type != hxUiKit::Value::Type::String)
        return false;
    wide.Assign(v.text.c_str());
    out.Set(wide);
    return true;
};
// Takes a kit value of any type, so the untyped getters fail only when the call is refused or the
// read itself fails.
const auto kToValue = [](const hxUiKit::Value& v, FUIValue& out, WideString&) {
    FUIValue::FromKitValues(&v, 1, &out, 1);
    return true;
};

const auto kFromValue = [](const FUIValue& v) { return v.ToKitValue(); };
// A null string is written as an empty one, as in FromWide.
const auto kFromString = [](const char* const& v) { return hxUiKit::Value::String(v ? v : ""); };
// Kit numbers are doubles, so every int32 and every float goes in without loss.
template <class T>
hxUiKit::Value FromNumber(const T& v)
{
    return hxUiKit::Value::Number(static_cast<double>(v));
}

} // namespace

// The common gate of Get, Set and Invoke. After a null return nothing is borrowed and LeaveScratch
// must not be called; a scratch that is returned needs exactly one LeaveScratch. 16 values are
// accepted and 17 refused, and this is the only check before the scratch arrays are indexed up to
// count. EnterScratch can refuse as well, when calls are nested too deeply.
FUIPlayer::Scratch* FUIActionScriptInterface::Enter(FUIMovie* movie, const char* path, std::uint32_t count)
{
    if (!movie || !path || !mpPlayer)
        return nullptr;
    if (count > kMaxValues) {
        RefuseTooMany();
        return nullptr;
    }
    return mpPlayer->EnterScratch();
}

// Fills out with all count values or none: they are converted into a local array and copied only
// when every one had the right type. Reading three ints from an array that holds 1, 2 and a string
// answers 0 and leaves out as it was. A plain variable ignores index and is read into slot 0, so
// its callers pass a count of 1.
template <class T, class Convert>
std::int32_t FUIActionScriptInterface::Get(FUIMovie* movie, T* out, std::uint32_t index, std::uint32_t count,
                                           const char* path, bool array, Convert convert)
{
    FUIPlayer::Scratch* scratch = out ? Enter(movie, path, count) : nullptr;
    if (!scratch)
        return 0;
    bool read = false;
    {
        // Keeps a movie that is destroyed during the kit call allocated until the call is over.
        // Nothing after this block may touch movie, since closing the outermost scope can delete
        // it.
        FUIPlayer::CallScope scope(*mpPlayer);
        hxUiKit::View& view = movie->GetView();
        read = array ? view.GetArrayElements(path, index, scratch->kitValues.data(), count)
                     : view.GetVariable(path, &scratch->kitValues[0]);
    }
    // Leaving gives back only the depth. The values stay until another call enters at the same
    // depth, which is why they can still be converted below and why strings handed out outlive
    // this call.
    mpPlayer->LeaveScratch();
    if (!read)
        return 0;
    std::array<T, kMaxValues> converted{};
    for (std::uint32_t i = 0; i < count; ++i)
        if (!convert(scratch->kitValues[i], converted[i], scratch->wide[i]))
            return 0;
    std::copy(converted.begin(), converted.begin() + count, out);
    return 1;
}

// Converts the values into the scratch and writes them with one kit call. A plain variable ignores
// index and takes slot 0 alone.
template <class T, class Convert>
std::int32_t FUIActionScriptInterface::Set(FUIMovie* movie, const char* path, std::uint32_t index, const T* values,
                                           std::uint32_t count, bool array, Convert convert)
{
    // Null values are accepted only with a count of 0, where nothing is read from them.
    FUIPlayer::Scratch* scratch = count == 0 || values ? Enter(movie, path, count) : nullptr;
    if (!scratch)
        return 0;
    for (std::uint32_t i = 0; i < count; ++i)
        scratch->kitValues[i] = convert(values[i]);
    bool set = false;
    {
        FUIPlayer::CallScope scope(*mpPlayer);
        hxUiKit::View& view = movie->GetView();
        set = array ? view.SetArrayElements(path, index, scratch->kitValues.data(), count)
                    : view.SetVariable(path, scratch->kitValues[0], 0);
    }
    mpPlayer->LeaveScratch();
    return set ? 1 : 0;
}

// The arguments are converted before the call and the scratch's values are written only after it,
// so the result of an earlier Invoke can be passed straight in as an argument even though the new
// result will overwrite it.
const FUIValue* FUIActionScriptInterface::Invoke(FUIMovie* movie, const char* method, const FUIValue* arguments,
                                                 std::uint32_t count)
{
    FUIPlayer::Scratch* scratch = count == 0 || arguments ? Enter(movie, method, count) : nullptr;
    if (!scratch)
        return nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
        scratch->kitValues[i] = arguments[i].ToKitValue();
    bool called = false;
    {
        FUIPlayer::CallScope scope(*mpPlayer);
        called = movie->GetView().Invoke(method, scratch->kitValues.data(), count, &scratch->kitResult);
    }
    mpPlayer->LeaveScratch();
    if (!called)
        return nullptr;
    FUIValue::FromKitValues(&scratch->kitResult, 1, scratch->values.data(), 1);
    return scratch->values.data();
}

// Arguments as the format says: d/i int, f double, s string, b bool (as int), others end the list.
const FUIValue* FUIActionScriptInterface::InvokeFormat(FUIMovie* movie, const char* method, const char* format, ...)
{
    FUIValue arguments[kMaxValues];
    std::uint32_t count = 0;
    va_list list;
    va_start(list, format);
    // Text outside the percent codes is skipped, so "%d, %s" and "%d%s" pass the same two
    // arguments. A null format means no arguments.
    for (const char* at = format ? format : ""; *at; ++at) {
        if (*at != '%')
            continue;
        // Checked before the letter is looked at: the percent sign after the sixteenth argument
        // refuses the whole call, and no shortened list is sent.
        if (count == kMaxValues) {
            va_end(list);
            RefuseTooMany();
            return nullptr;
        }
        switch (*++at) {
        case 'd':
        case 'i': arguments[count++].SetInt(va_arg(list, int)); break;
        // A float reaches a variadic function as a double, and a bool as an int, so they must be
        // fetched as those types.
        case 'f': arguments[count++].SetFloat(static_cast<float>(va_arg(list, double))); break;
        case 's': arguments[count++].SetString(va_arg(list, const char*)); break;
        case 'b': arguments[count++].SetBool(va_arg(list, int) != 0); break;
        // An unknown letter takes no argument and the scan goes on after it, so widths are not
        // understood: in "%5d" the 5 is passed over and the d is plain text. After a percent sign
        // at the very end, at steps back by one so that the loop's increment lands on the
        // terminator and not past it.
        default: at = *at ? at : at - 1; break;
        }
    }
    va_end(list);
    return Invoke(movie, method, arguments, count);
}

// The text is converted before Set is entered, so the converter given to Set only passes the ready
// value through. The set type has no name in the setters because it has no effect.
std::int32_t FUIActionScriptInterface::SetVariableWide(FUIMovie* m, const char* p, const WideStringRef* v, std::int32_t)
{
    const hxUiKit::Value value = FromWide(v);
    return Set(m, p, 0, &value, 1, false, [](const hxUiKit::Value& kit) { return kit; });
}
// Passes the address of the parameter as an array of one. That address is never null, so a null v
// is written as an empty string and not refused.
std::int32_t FUIActionScriptInterface::SetVariableString(FUIMovie* m, const char* p, const char* v, std::int32_t)
{
    return Set(m, p, 0, &v, 1, false, kFromString);
}
std::int32_t FUIActionScriptInterface::SetVariableDouble(FUIMovie* m, const char* p, double v, std::int32_t)
{
    return Set(m, p, 0, &v, 1, false, FromNumber<double>);
}
std::int32_t FUIActionScriptInterface::SetVariableFloat(FUIMovie* m, const char* p, float v, std::int32_t)
{
    return Set(m, p, 0, &v, 1, false, FromNumber<float>);
}
std::int32_t FUIActionScriptInterface::SetVariableInt(FUIMovie* m, const char* p, std::int32_t v, std::int32_t)
{
    return Set(m, p, 0, &v, 1, false, FromNumber<std::int32_t>);
}
std::int32_t FUIActionScriptInterface::SetVariableBool(FUIMovie* m, const char* p, bool v, std::int32_t)
{
    return Set(m, p, 0, &v, 1, false, [](const bool& b) { return hxUiKit::Value::Bool(b); });
}
// Here v itself serves as the array of one, so a null value makes the call answer 0.
std::int32_t FUIActionScriptInterface::SetVariable(FUIMovie* m, const char* p, const FUIValue* v, std::int32_t)
{
    return Set(m, p, 0, v, 1, false, kFromValue);
}
// The array setters start at element 0 and write n elements in one kit call. A null entry becomes
// an empty string.
std::int32_t FUIActionScriptInterface::SetVariableArrayString(FUIMovie* m, const char* p, const char* const* v,
                                                              std::uint32_t n, std::int32_t)
{
    return Set(m, p, 0, v, n, true, kFromString);
}
std::int32_t FUIActionScriptInterface::SetVariableArrayDouble(FUIMovie* m, const char* p, const double* v,
                                                              std::uint32_t n, std::int32_t)
{
    return Set(m, p, 0, v, n, true, FromNumber<double>);
}
std::int32_t FUIActionScriptInterface::SetVariableArrayFloat(FUIMovie* m, const char* p, const float* v,
                                                             std::uint32_t n, std::int32_t)
{
    return Set(m, p, 0, v, n, true, FromNumber<float>);
}
std::int32_t FUIActionScriptInterface::SetVariableArrayInt(FUIMovie* m, const char* p, const std::int32_t* v,
                                                           std::uint32_t n, std::int32_t)
{
    return Set(m, p, 0, v, n, true, FromNumber<std::int32_t>);
}
std::int32_t FUIActionScriptInterface::SetVariableArray(FUIMovie* m, const char* p, const FUIValue* v, std::uint32_t n,
                                                        std::int32_t)
{
    return Set(m, p, 0, v, n, true, kFromValue);
}
// A single element is written as a run of one starting at i. The index is not checked here but
// left to the kit.
std::int32_t FUIActionScriptInterface::SetArrayElementWide(FUIMovie* m, const char* p, std::uint32_t i,
                                                           const WideStringRef* v, std::int32_t)
{
    const hxUiKit::Value value = FromWide(v);
    return Set(m, p, i, &value, 1, true, [](const hxUiKit::Value& kit) { return kit; });
}
std::int32_t FUIActionScriptInterface::SetArrayElementString(FUIMovie* m, const char* p, std::uint32_t i, const char* v,
                                                             std::int32_t)
{
    return Set(m, p, i, &v, 1, true, kFromString);
}
std::int32_t FUIActionScriptInterface::SetArrayElementDouble(FUIMovie* m, const char* p, std::uint32_t i, double v,
                                                             std::int32_t)
{
    return Set(m, p, i, &v, 1, true, FromNumber<double>);
}
std::int32_t FUIActionScriptInterface::SetArrayElementFloat(FUIMovie* m, const char* p, std::uint32_t i, float v,
                                                            std::int32_t)
{
    return Set(m, p, i, &v, 1, true, FromNumber<float>);
}
std::int32_t FUIActionScriptInterface::SetArrayElementInt(FUIMovie* m, const char* p, std::uint32_t i, std::int32_t v,
                                                          std::int32_t)
{
    return Set(m, p, i, &v, 1, true, FromNumber<std::int32_t>);
}
std::int32_t FUIActionScriptInterface::SetArrayElement(FUIMovie* m, const char* p, std::uint32_t i, const FUIValue* v,
                                                       std::int32_t)
{
    return Set(m, p, i, v, 1, true, kFromValue);
}

std::int32_t FUIActionScriptInterface::GetVariableWide(FUIMovie* m, WideStringRef* o, const char* p)
{
    return Get(m, o, 0, 1, p, false, kToWide);
}
std::int32_t FUIActionScriptInterface::GetVariableString(FUIMovie* m, const char** o, const char* p)
{
    return Get(m, o, 0, 1, p, false, kToString);
}
std::int32_t FUIActionScriptInterface::GetVariableDouble(FUIMovie* m, double* o, const char* p)
{
    return Get(m, o, 0, 1, p, false, kToDouble);
}
std::int32_t FUIActionScriptInterface::GetVariableFloat(FUIMovie* m, float* o, const char* p)
{
    return Get(m, o, 0, 1, p, false, kToFloat);
}
// A fraction is cut toward zero, not rounded: 2.9 is read as 2 and -2.9 as -2.
std::int32_t FUIActionScriptInterface::GetVariableInt(FUIMovie* m, std::int32_t* o, const char* p)
{
    return Get(m, o, 0, 1, p, false, kToInt);
}
// A number is refused here, even 0 or 1.
std::int32_t FUIActionScriptInterface::GetVariableBool(FUIMovie* m, bool* o, const char* p)
{
    return Get(m, o, 0, 1, p, false, kToBool);
}
std::int32_t FUIActionScriptInterface::GetVariable(FUIMovie* m, FUIValue* o, const char* p)
{
    return Get(m, o, 0, 1, p, false, kToValue);
}
// Each pointer refers to its own kit value, so all n strings are valid together until the scratch
// is used again.
std::int32_t FUIActionScriptInterface::GetVariableArrayString(FUIMovie* m, const char** o, std::uint32_t n,
                                                              const char* p)
{
    return Get(m, o, 0, n, p, true, kToString);
}
std::int32_t FUIActionScriptInterface::GetVariableArrayDouble(FUIMovie* m, double* o, std::uint32_t n, const char* p)
{
    return Get(m, o, 0, n, p, true, kToDouble);
}
std::int32_t FUIActionScriptInterface::GetVariableArrayFloat(FUIMovie* m, float* o, std::uint32_t n, const char* p)
{
    return Get(m, o, 0, n, p, true, kToFloat);
}
std::int32_t FUIActionScriptInterface::GetVariableArrayInt(FUIMovie* m, std::int32_t* o, std::uint32_t n, const char* p)
{
    return Get(m, o, 0, n, p, true, kToInt);
}
std::int32_t FUIActionScriptInterface::GetVariableArray(FUIMovie* m, FUIValue* o, std::uint32_t n, const char* p)
{
    return Get(m, o, 0, n, p, true, kToValue);
}
std::int32_t FUIActionScriptInterface::GetArrayElementWide(FUIMovie* m, WideStringRef* o, std::uint32_t i,
                                                           const char* p)
{
    return Get(m, o, i, 1, p, true, kToWide);
}
std::int32_t FUIActionScriptInterface::GetArrayElementString(FUIMovie* m, const char** o, std::uint32_t i,
                                                             const char* p)
{
    return Get(m, o, i, 1, p, true, kToString);
}
std::int32_t FUIActionScriptInterface::GetArrayElementDouble(FUIMovie* m, double* o, std::uint32_t i, const char* p)
{
    return Get(m, o, i, 1, p, true, kToDouble);
}
std::int32_t FUIActionScriptInterface::GetArrayElementFloat(FUIMovie* m, float* o, std::uint32_t i, const char* p)
{
    return Get(m, o, i, 1, p, true, kToFloat);
}
std::int32_t FUIActionScriptInterface::GetArrayElementInt(FUIMovie* m, std::int32_t* o, std::uint32_t i, const char* p)
{
    return Get(m, o, i, 1, p, true, kToInt);
}
// Accepts whatever type the element has, so the caller has to look at the FUIValue to learn which
// it is.
std::int32_t FUIActionScriptInterface::GetArrayElement(FUIMovie* m, FUIValue* o, std::uint32_t i, const char* p)
{
    return Get(m, o, i, 1, p, true, kToValue);
}

} // namespace hxFlashUI
