/*
 * Lets game code talk to movies through one method per value type on top of a few shared workers.
 * A public method names a movie and a path and passes through Enter into Get, Set or Invoke, which
 * work in scratch memory belonging to the player. SetPlayer has to come first, since without a
 * player every call is refused. Results are lent, not given, so copy whatever must outlive the
 * next call.
 */
#pragma once

#include "hxflashui/Player/FUIPlayer.h"
#include "hxflashui/Player/FUIValue.h"
#include "platform/uikit/kit/Kit.h"

#include <cstdint>

class WideStringRef;

namespace hxFlashUI {

// Game code's calls into movies: invoking their functions and reading and writing their variables
// by path. The set type (0 normal, 1 sticky, 2 permanent) is passed on as 0 by this kit. Typed
// getters answer 0 and leave the out value alone when the movie holds another type; results and
// strings read live in the player's scratch until the next call at the same depth.
class FUIActionScriptInterface {
public:
    // The limit on the values of one call, be they arguments or array elements. It also sizes
    // local arrays in Get and InvokeFormat, so raising it costs stack there, and the scratch
    // arrays must hold at least as many.
    static constexpr std::uint32_t kMaxValues = 16;

    virtual ~FUIActionScriptInterface() = default;

    // Builds the argument list and hands it to Invoke, so the result has the same lifetime.
    // Nothing checks the variadic arguments against the letters in format, and a mismatch is
    // undefined behaviour.
    virtual const FUIValue* InvokeFormat(FUIMovie* movie, const char* method, const char* format, ...);
    // Arguments may be null when count is 0. The caller must not delete the returned value; null
    // means the call was refused or failed.
    virtual const FUIValue* Invoke(FUIMovie* movie, const char* method, const FUIValue* arguments, std::uint32_t count);
    // The setters answer 1 when the kit took the value, and 0 when it did not or when movie or
    // path is null.
    virtual std::int32_t SetVariableWide(FUIMovie* movie, const char* path, const WideStringRef* value,
                                         std::int32_t setType);
    virtual std::int32_t SetVariableString(FUIMovie* movie, const char* path, const char* value, std::int32_t setType);
    virtual std::int32_t SetVariableDouble(FUIMovie* movie, const char* path, double value, std::int32_t setType);
    virtual std::int32_t SetVariableFloat(FUIMovie* movie, const char* path, float value, std::int32_t setType);
    virtual std::int32_t SetVariableInt(FUIMovie* movie, const char* path, std::int32_t value, std::int32_t setType);
    virtual std::int32_t SetVariableBool(FUIMovie* movie, const char* path, bool value, std::int32_t setType);
    virtual std::int32_t SetVariable(FUIMovie* movie, const char* path, const FUIValue* value, std::int32_t setType);
    // Writes elements 0 to count - 1. More than kMaxValues are refused as a whole, so the rest of
    // a longer array needs the setters that take an index.
    virtual std::int32_t SetVariableArrayString(FUIMovie* movie, const char* path, const char* const* values,
                                                std::uint32_t count, std::int32_t setType);
    virtual std::int32_t SetVariableArrayDouble(FUIMovie* movie, const char* path, const double* values,
                                                std::uint32_t count, std::int32_t setType);
    virtual std::int32_t SetVariableArrayFloat(FUIMovie* movie, const char* path, const float* values,
                                               std::uint32_t count, std::int32_t setType);
    virtual std::int32_t SetVariableArrayInt(FUIMovie* movie, const char* path, const std::int32_t* values,
                                             std::uint32_t count, std::int32_t setType);
    virtual std::int32_t SetVariableArray(FUIMovie* movie, const char* path, const FUIValue* values,
                                          std::uint32_t count, std::int32_t setType);
    virtual std::int32_t SetArrayElementWide(FUIMovie* movie, const char* path, std::uint32_t index,
                                             const WideStringRef* value, std::int32_t setType);
    virtual std::int32_t SetArrayElementString(FUIMovie* movie, const char* path, std::uint32_t index,
                                               const char* value, std::int32_t setType);
    virtual std::int32_t SetArrayElementDouble(FUIMovie* movie, const char* path, std::uint32_t index, double value,
                                               std::int32_t setType);
    virtual std::int32_t SetArrayElementFloat(FUIMovie* movie, const char* path, std::uint32_t index, float value,
                                              std::int32_t setType);
    virtual std::int32_t SetArrayElementInt(FUIMovie* movie, const char* path, std::uint32_t index, std::int32_t value,
                                            std::int32_t setType);
    virtual std::int32_t SetArrayElement(FUIMovie* movie, const char* path, std::uint32_t index, const FUIValue* value,
                                         std::int32_t setType);
    // The getters take out before path, unlike the setters, where the path comes first. A null out
    // is refused with 0.
    virtual std::int32_t GetVariableWide(FUIMovie* movie, WideStringRef* out, const char* path);
    // The pointer stored in out belongs to the scratch and must not be freed.
    virtual std::int32_t GetVariableString(FUIMovie* movie, const char** out, const char* path);
    virtual std::int32_t GetVariableDouble(FUIMovie* movie, double* out, const char* path);
    virtual std::int32_t GetVariableFloat(FUIMovie* movie, float* out, const char* path);
    virtual std::int32_t GetVariableInt(FUIMovie* movie, std::int32_t* out, const char* path);
    virtual std::int32_t GetVariableBool(FUIMovie* movie, bool* out, const char* path);
    virtual std::int32_t GetVariable(FUIMovie* movie, FUIValue* out, const char* path);
    // There must be room for count elements in out. One element of the wrong type fails the whole
    // read, and then none are written.
    virtual std::int32_t GetVariableArrayString(FUIMovie* movie, const char** out, std::uint32_t count,
                                                const char* path);
    virtual std::int32_t GetVariableArrayDouble(FUIMovie* movie, double* out, std::uint32_t count, const char* path);
    virtual std::int32_t GetVariableArrayFloat(FUIMovie* movie, float* out, std::uint32_t count, const char* path);
    virtual std::int32_t GetVariableArrayInt(FUIMovie* movie, std::int32_t* out, std::uint32_t count, const char* path);
    virtual std::int32_t GetVariableArray(FUIMovie* movie, FUIValue* out, std::uint32_t count, const char* path);
    virtual std::int32_t GetArrayElementWide(FUIMovie* movie, WideStringRef* out, std::uint32_t index,
                                             const char* path);
    virtual std::int32_t GetArrayElementString(FUIMovie* movie, const char** out, std::uint32_t index,
                                               const char* path);
    virtual std::int32_t GetArrayElementDouble(FUIMovie* movie, double* out, std::uint32_t index, const char* path);
    virtual std::int32_t GetArrayElementFloat(FUIMovie* movie, float* out, std::uint32_t index, const char* path);
    virtual std::int32_t GetArrayElementInt(FUIMovie* movie, std::int32_t* out, std::uint32_t index, const char* path);
    virtual std::int32_t GetArrayElement(FUIMovie* movie, FUIValue* out, std::uint32_t index, const char* path);
    // The player is borrowed, so it must outlive its use here. FUIPlayer::Initialise passes itself
    // in.
    virtual void SetPlayer(FUIPlayer* player) { mpPlayer = player; }

private:
    // The scratch of a call on the movie's path with count values; null (logged when too many) when
    // the call cannot be made.
    FUIPlayer::Scratch* Enter(FUIMovie* movie, const char* path, std::uint32_t count);
    // The array flag chooses between a run of elements from index and a plain variable. Convert
    // receives a kit value, the place for the result and a wide string to work in, and answers
    // false to refuse the type. The template is defined in the source file, so it can be
    // instantiated only there.
    template <class T, class Convert>
    std::int32_t Get(FUIMovie* movie, T* out, std::uint32_t index, std::uint32_t count, const char* path, bool array,
                     Convert convert);
    // Convert takes one T and returns the kit value. Unlike the converters of Get, it has no way
    // to refuse.
    template <class T, class Convert>
    std::int32_t Set(FUIMovie* movie, const char* path, std::uint32_t index, const T* values, std::uint32_t count,
                     bool array, Convert convert);

    // Not owned. Enter refuses calls while it is null.
    FUIPlayer* mpPlayer = nullptr;
};

} // namespace hxFlashUI
