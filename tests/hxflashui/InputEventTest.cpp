/*
 * Checks ConvertInputEvent on its own, with no player or kit behind it. One test runs a table of
 * engine events through it and compares every field of the kit event that comes out. The other
 * covers the character event and the inputs for which the conversion returns false.
 */
#include "hxflashui/Player/FUIInputEvent.h"

#include <gtest/gtest.h>

namespace {

using hxFlashUI::FUIInputEvent;
using hxUiKit::InputEvent;

struct Case {
    std::uint32_t kind, value;
    InputEvent::Type type;
    float x, y, wheel;
    std::uint32_t button, mouseIndex, key, character;
};

TEST(InputEventTest, EngineEventsBecomeKitEvents)
{
    // Mouse kinds read the position from the first two numbers. The wheel kind takes the third as
    // its amount, while kind 6 adds the last two as a movement: 100 + 10 = 110 and 50 - 5 = 45.
    const float numbers[4] = {100, 50, 10, -5};
    const hxFlashUI::FUIInputEventArgument argument{0, numbers};
    // Values outside a kind's key table still convert: kind 4 with value 7 gives the same key 38
    // as value 2, while kinds 7 and 9 give key 0. Characters 123 and 125 are the braces.
    const Case cases[] = {
        {0, 0, InputEvent::eMouseMove, 100, 50, 0, 0, 0, 0, 0},
        {1, 3, InputEvent::eMouseDown, 100, 50, 0, 1, 0, 0, 0},
        {2, 0, InputEvent::eMouseUp, 100, 50, 0, 0, 0, 0, 0},
        {3, 1, InputEvent::eMouseWheel, 100, 50, 10, 1, 1, 0, 0},
        {4, 0, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 37, 0},
        {4, 2, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 38, 0},
        {4, 7, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 38, 0},
        {5, 3, InputEvent::eKeyUp, 0, 0, 0, 0, 0, 40, 0},
        {6, 0, InputEvent::eMouseMove, 110, 45, 0, 0, 0, 0, 0},
        {7, 0, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 219, 123},
        {8, 1, InputEvent::eKeyUp, 0, 0, 0, 0, 0, 221, 125},
        {7, 2, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 0, 0},
        {9, 0, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 65, 65},
        {9, 7, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 86, 86},
        {10, 8, InputEvent::eKeyUp, 0, 0, 0, 0, 0, 13, 0},
        {9, 9, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 32, 0},
        {9, 10, InputEvent::eKeyDown, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const FUIInputEvent event{c.kind, c.value};
        // A fresh event for each case, so a field left over from the one before cannot pass as a
        // result.
        InputEvent out;
        ASSERT_TRUE(hxFlashUI::ConvertInputEvent(&event, &argument, out)) << c.kind;
        EXPECT_EQ(out.type, c.type) << c.kind << " " << c.value;
        EXPECT_EQ(out.x, c.x) << c.kind;
        EXPECT_EQ(out.y, c.y) << c.kind;
        EXPECT_EQ(out.wheel, c.wheel) << c.kind;
        EXPECT_EQ(out.button, c.button) << c.kind;
        EXPECT_EQ(out.mouseIndex, c.mouseIndex) << c.kind;
        EXPECT_EQ(out.key, c.key) << c.kind << " " << c.value;
        EXPECT_EQ(out.character, c.character) << c.kind << " " << c.value;
    }
}

TEST(InputEventTest, OtherKindsAndMissingNumbersReachNoMovie)
{
    // For kind 13 the argument points at one 32-bit character code instead of floats, so the
    // event's kind decides how the pointer is read.
    const std::uint32_t character = 0xE9;
    const hxFlashUI::FUIInputEventArgument charArgument{0, &character};
    InputEvent out;
    const FUIInputEvent charEvent{13, 0};
    ASSERT_TRUE(hxFlashUI::ConvertInputEvent(&charEvent, &charArgument, out));
    EXPECT_EQ(out.type, InputEvent::eChar);
    EXPECT_EQ(out.character, 0xE9u);
    for (std::uint32_t kind : {11u, 12u, 14u}) {
        const FUIInputEvent other{kind, 0};
        EXPECT_FALSE(hxFlashUI::ConvertInputEvent(&other, &charArgument, out)) << kind;
    }
    // A mouse event without its numbers and a missing event are both turned down before anything
    // is read through the null pointer.
    const FUIInputEvent mouse{0, 0};
    EXPECT_FALSE(hxFlashUI::ConvertInputEvent(&mouse, nullptr, out));
    EXPECT_FALSE(hxFlashUI::ConvertInputEvent(nullptr, &charArgument, out));
}

} // namespace
