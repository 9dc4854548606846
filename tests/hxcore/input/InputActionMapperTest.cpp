/*
 * Checks how actions are resolved from device buttons: an action id has numbered binding sets,
 * each holding one device and button, and a query combines them if its focus is accepted. The
 * fixture puts real pad and keyboard devices on top of table-fed sources, so a test sets raw input
 * with Poll and then asks the mapper. Press, hold and release come from comparing successive
 * polls, so the order of Poll calls within a test matters.
 */
#include "FakeInputSources.h"

#include "hxcore/input/InputActionMapper.h"
#include "hxcore/input/KeyboardDevice.h"
#include "hxcore/input/XInputPadDevice.h"

#include <gtest/gtest.h>

using hxCore::InputActionMapper;

namespace {

// Action ids are arbitrary numbers to the mapper. The key code is the engine's own for Space, not
// the virtual key VK_SPACE that the source reports.
constexpr std::uint32_t kJump = 7;
constexpr std::uint32_t kMove = 8;
constexpr std::uint32_t kCodeSpace = 17;

// A pad and a keyboard fed by tables, bound the way the game binds them: pad in set 0, keys in set 1.
class MapperFixture : public testing::Test {
protected:
    MapperFixture()
    {
        pad.SetUserIndex(0);
        mapper.AddBinding(kJump, &pad, XInputPadDevice::A, 0);
        mapper.AddBinding(kJump, &keyboard, kCodeSpace, 1);
        mapper.AddBinding(kMove, &pad, XInputPadDevice::LeftStickX, 0);
        mapper.AddBinding(kMove, &keyboard, kCodeSpace, 1);
        mapper.SetFocus(1);
    }

    // Replaces the tables with a single frame and rewinds them, so one call is exactly one frame
    // for both devices. The packet number rises each time, marking the pad state as new.
    void Poll(std::uint16_t buttons, std::vector<std::uint8_t> keysDown, std::int16_t stickX = 0)
    {
        PadState s = hxTest::Pad(++packet, buttons);
        s.thumbLX = stickX;
        padSource.frames[0] = {s};
        padSource.nextFrame[0] = 0;
        keySource.frames = {keysDown};
        keySource.next = 0;
        pad.Poll();
        keyboard.Poll();
    }

    // Declaration order matters: the devices are built on the sources, and the mapper holds
    // pointers to the devices, so each must be constructed before its user and destroyed after it.
    hxTest::FakePadSource padSource;
    hxTest::FakeKeySource keySource;
    XInputPadDevice pad{padSource};
    KeyboardDevice keyboard{keySource};
    InputActionMapper mapper;
    std::uint32_t packet = 0;
};

} // namespace

TEST_F(MapperFixture, FocusDecidesWhichQueriesAreAnswered)
{
    // One poll serves the whole table; only the focus changes between rows, so a different answer
    // can't come from the devices.
    Poll(0, {VK_SPACE});
    struct Case {
        std::uint32_t mapperFocus, queryFocus;
        bool answered;
    };
    // A query with focus 0 is answered under focus 0 or 1 but not under exclusive focus. A nonzero
    // query is refused when the mapper's focus is 0 or a different plain value.
    const Case cases[] = {
        {1, 1, true},
        {1, 0, true},
        {1, 4, false},
        {0, 0, true},
        {0, 1, false},
        {InputActionMapper::kExclusiveFocus, 0, false},
        {InputActionMapper::kExclusiveFocus, 0x8A8A8A8A, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapper.SetFocus(c.mapperFocus), c.mapperFocus);
        EXPECT_EQ(mapper.IsPressed(kJump, c.queryFocus), c.answered) << c.mapperFocus << " asked with " << c.queryFocus;
    }
}

TEST_F(MapperFixture, AnyBindingPressesTheActionAcrossFrames)
{
    Poll(kPadA, {});
    EXPECT_TRUE(mapper.IsPressed(kJump, 1));
    // The states of the bindings are combined, so the action is pressed through the key and held
    // through the pad in the same frame.
    Poll(kPadA, {VK_SPACE}); // pad held, key pressed
    EXPECT_TRUE(mapper.IsPressed(kJump, 1));
    EXPECT_TRUE(mapper.IsHeld(kJump, 1));
    // Letting go of A releases the action although Space is still down: one released binding is
    // enough.
    Poll(0, {VK_SPACE});
    EXPECT_FALSE(mapper.IsPressed(kJump, 1));
    EXPECT_TRUE(mapper.IsReleased(kJump, 1));
    EXPECT_FALSE(mapper.IsPressed(99, 1)) << "an unbound action is never pressed";
}

TEST_F(MapperFixture, ValuesFallThroughSetsAndIgnoreTinyOnes)
{
    Poll(0, {});
    EXPECT_EQ(mapper.GetValue(kMove, 1), 0.0f); // resting stick, then the keyboard's 0
    // 16384 / 32768 = 0.5, from set 0, so the keyboard in set 1 is not needed.
    Poll(0, {}, 16384);
    EXPECT_EQ(mapper.GetValue(kMove, 1), 0.5f);
    EXPECT_EQ(mapper.GetValue(kMove, 4), 0.0f);
    Poll(0, {}, 32); // 0.0009765625: below the threshold
    EXPECT_EQ(mapper.GetValue(kMove, 1), 0.0f);

    // No new poll is needed, as the binding reads the state the pad already has. The -0.5 is
    // accepted, so the threshold looks at size and not sign.
    mapper.AddBinding(kMove, &pad, XInputPadDevice::RightTrigger, 2);
    EXPECT_EQ(mapper.GetValue(kMove, 1), -0.5f) << "the released trigger in set 2 answers after sets 0 and 1";
}

TEST_F(MapperFixture, RebindingReplacesOnlyItsOwnSet)
{
    mapper.AddBinding(kJump, &pad, XInputPadDevice::B, 0);
    EXPECT_EQ(mapper.GetBindingButton(kJump, 0), static_cast<std::uint32_t>(XInputPadDevice::B));
    EXPECT_EQ(mapper.GetBindingDevice(kJump, 1), &keyboard);
    EXPECT_EQ(mapper.GetBindingButton(kJump, 1), kCodeSpace);
    Poll(kPadA, {});
    EXPECT_FALSE(mapper.IsPressed(kJump, 1)) << "A no longer jumps";

    mapper.RemoveBinding(kJump, 1);
    EXPECT_EQ(mapper.GetBindingDevice(kJump, 1), nullptr);
    EXPECT_EQ(mapper.GetBindingButton(kJump, 1), InputActionMapper::kNoButton);
    // An action that was never bound gives the same no-key number, 129, rather than failing.
    EXPECT_EQ(mapper.GetBindingButton(12345, 2), 129u);

    mapper.AddBinding(kJump, nullptr, 3, 0); // a missing device unbinds instead of crashing later
    EXPECT_EQ(mapper.GetBindingDevice(kJump, 0), nullptr);
    EXPECT_FALSE(mapper.IsPressed(kJump, 1));
}

TEST_F(MapperFixture, UnboundKeyCodeIsAnsweredSafely)
{
    // The options screens store "no key" as 129; a binding to it reads as never pressed.
    mapper.AddBinding(kJump, &keyboard, InputActionMapper::kNoButton, 1);
    // Space is down, but its binding in set 1 was replaced, and the pad in set 0 is idle.
    Poll(0, {VK_SPACE});
    EXPECT_FALSE(mapper.IsPressed(kJump, 1));
}
