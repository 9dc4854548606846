#pragma once

#include "platform/uikit/kit/Kit.h"

#include <cstdint>

namespace hxFlashUI {

// An engine-side input event for movies: 0 mouse move, 1 button down, 2 button up, 3 wheel, 4/5
// arrow key down/up, 6 mouse move by an offset, 7/8 page key down/up, 9/10 action key down/up,
// 13 character.
struct FUIInputEvent {
    std::uint32_t kind = 0;
    std::uint32_t value = 0;
};

// The argument next to an event: its second word points at the event's numbers (x, y and a wheel
// delta or an offset as floats, or a u32 character code).
struct FUIInputEventArgument {
    std::uint32_t unused = 0;
    const void* numbers = nullptr;
};

// The kit event for an engine event; false for a kind movies are not given (or missing numbers).
bool ConvertInputEvent(const FUIInputEvent* event, const void* argument, hxUiKit::InputEvent& out);

} // namespace hxFlashUI
