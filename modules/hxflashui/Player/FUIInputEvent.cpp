/*
 * Translates an engine input event into the kit's form. ConvertInputEvent clears the result,
 * fetches the numbers that the pointer kinds need and then switches on the kind, while key kinds
 * take their codes from small tables or fixed values.
 */
#include "hxflashui/Player/FUIInputEvent.h"

#include <cstring>

namespace hxFlashUI {

namespace {

// Actions 0 to 7 are the letters ASWEZXCV (key and character alike), 8 Return, 9 Space.
struct ActionKey {
    std::uint32_t key;
    // 0 where the action carries no character, as for Return and Space.
    std::uint32_t character;
};
constexpr ActionKey kActionKeys[] = {{65, 65}, {83, 83}, {87, 87}, {69, 69}, {90, 90},
                                     {88, 88}, {67, 67}, {86, 86}, {13, 0},  {32, 0}};

constexpr std::uint32_t kArrowKeys[] = {37, 39, 38, 40}; // left, right, up, down

// The event's numbers; null when the argument carries none.
const float* Numbers(const void* argument)
{
    const auto* record = static_cast<const FUIInputEventArgument*>(argument);
    return record ? static_cast<const float*>(record->numbers) : nullptr;
}

} // namespace

// A null event leaves out untouched; any later failure leaves it cleared.
bool ConvertInputEvent(const FUIInputEvent* event, const void* argument, hxUiKit::InputEvent& out)
{
    if (!event)
        return false;
    out = {};
    const std::uint32_t value = event->value;
    // These kinds read coordinates, so missing numbers refuse them before the switch. The array
    // must hold two floats, three for the wheel and four for kind 6.
    const bool pointer = event->kind <= 3 || event->kind == 6;
    const float* numbers = pointer ? Numbers(argument) : nullptr;
    if (pointer && !numbers)
        return false;
    switch (event->kind) {
    case 0:
        out.type = hxUiKit::InputEvent::eMouseMove;
        out.x = numbers[0];
        out.y = numbers[1];
        return true;
    case 1:
    case 2:
        out.type = event->kind == 1 ? hxUiKit::InputEvent::eMouseDown : hxUiKit::InputEvent::eMouseUp;
        out.x = numbers[0];
        out.y = numbers[1];
        out.button = value != 0 ? 1 : 0;
        return true;
    case 3:
        out.type = hxUiKit::InputEvent::eMouseWheel;
        out.x = numbers[0];
        out.y = numbers[1];
        out.wheel = numbers[2];
        out.button = out.mouseIndex = value != 0 ? 1 : 0;
        return true;
    case 4:
    case 5:
        out.type = event->kind == 4 ? hxUiKit::InputEvent::eKeyDown : hxUiKit::InputEvent::eKeyUp;
        // A value past the table falls back to up.
        out.key = value < 4 ? kArrowKeys[value] : 38;
        return true;
    case 6:
        out.type = hxUiKit::InputEvent::eMouseMove;
        // Position plus offset: 100, 50 with 3, -2 gives 103, 48.
        out.x = numbers[0] + numbers[2];
        out.y = numbers[1] + numbers[3];
        return true;
    case 7:
    case 8:
        out.type = event->kind == 7 ? hxUiKit::InputEvent::eKeyDown : hxUiKit::InputEvent::eKeyUp;
        // A value above 1 still yields an event, with key and character 0.
        out.key = value == 0 ? 219 : value == 1 ? 221 : 0;
        out.character = value == 0 ? 123 : value == 1 ? 125 : 0;
        return true;
    case 9:
    case 10:
        out.type = event->kind == 9 ? hxUiKit::InputEvent::eKeyDown : hxUiKit::InputEvent::eKeyUp;
        // From 10 on, the event goes out with no key set.
        if (value < std::size(kActionKeys)) {
            out.key = kActionKeys[value].key;
            out.character = kActionKeys[value].character;
        }
        return true;
    case 13: {
        const auto* record = static_cast<const FUIInputEventArgument*>(argument);
        if (!record || !record->numbers)
            return false;
        out.type = hxUiKit::InputEvent::eChar;
        // The pointer is untyped, so the code is copied as bytes and no alignment is assumed.
        std::memcpy(&out.character, record->numbers, sizeof(out.character));
        return true;
    }
    default: return false;
    }
}

} // namespace hxFlashUI
