/*
 * Checks the keyboard from raw key tables up to engine key codes. Two tests step a device through
 * frames and record its state as a string with one character per poll, so a whole press can be
 * compared at once. The others check the lookup that turns virtual keys, and SDL scancodes by way
 * of virtual keys, into engine codes.
 */
#include "FakeInputSources.h"

#include "hxcore/input/KeyboardDevice.h"
#include "hxcore/input/SdlInputSources.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kCodeA = 43;
constexpr int kCodeSpace = 17;

class KeyboardFixture : public testing::Test {
protected:
    hxTest::FakeKeySource source;
    KeyboardDevice keyboard{source};
};

} // namespace

TEST_F(KeyboardFixture, KeysByEngineCode)
{
    // Frames list virtual keys, where letters equal their capital characters. A is down in frames
    // 0 and 1 and Space in 1 and 2, so the same pattern appears one frame later.
    source.frames = {{'A'}, {'A', VK_SPACE}, {VK_SPACE}, {}};
    std::string a, space;
    for (int i = 0; i < 4; ++i) {
        keyboard.Poll();
        // Gives one letter per frame, trying pressed before held before released, so a press is
        // marked P even if the key also counts as held.
        auto mark = [&](int code) {
            return keyboard.IsPressed(code) ? 'P' : keyboard.IsHeld(code) ? 'H' : keyboard.IsReleased(code) ? 'R' : '.';
        };
        a += mark(kCodeA);
        space += mark(kCodeSpace);
    }
    EXPECT_EQ(a, "PHR.");
    EXPECT_EQ(space, ".PHR");
    EXPECT_EQ(keyboard.GetValue(kCodeA), 0.0f);
    EXPECT_FALSE(keyboard.IsPressed(129)) << "the no-key code reads nothing";
    EXPECT_TRUE(keyboard.IsConnected());
}

TEST_F(KeyboardFixture, ModifiersHeldAndLockToggles)
{
    // Caps Lock pressed, held, let go, pressed again; Shift and Ctrl held on the way.
    source.frames = {{VK_CAPITAL, VK_SHIFT}, {VK_CAPITAL}, {VK_CONTROL}, {VK_CAPITAL, VK_MENU}, {}};
    // Fetched once before the first poll and read after each one, so it must follow the device and
    // not be a snapshot.
    KeyboardModifiers* mods = keyboard.GetKeyboardModifiers();
    ASSERT_NE(mods, nullptr);
    std::string caps, shift, ctrl, alt;
    for (int i = 0; i < 5; ++i) {
        keyboard.Poll();
        caps += mods->GetModifier(KeyboardModifiers::CapsLock) ? '1' : '0';
        shift += mods->GetModifier(KeyboardModifiers::Shift) ? '1' : '0';
        ctrl += mods->GetModifier(KeyboardModifiers::Ctrl) ? '1' : '0';
        alt += mods->GetModifier(KeyboardModifiers::Alt) ? '1' : '0';
    }
    // Caps Lock flips on the press, not while held or on release: on in frame 0, unchanged through
    // 1 and 2, then off at the second press in frame 3. The other modifiers simply follow their
    // key.
    EXPECT_EQ(caps, "11100");
    EXPECT_EQ(shift, "10000");
    EXPECT_EQ(ctrl, "00100");
    EXPECT_EQ(alt, "00010");
    EXPECT_FALSE(mods->GetModifier(KeyboardModifiers::NumLock));
}

TEST(KeyCodes, TableAndVirtualKeyLookup)
{
    const auto& table = GetKeyCodeTable();
    // A code is also its index into the table, so an entry put in the wrong place would break
    // lookups by code.
    for (int i = 0; i < kKeyCodeCount; ++i)
        EXPECT_EQ(table[i].code, i);
    EXPECT_EQ(table[127].virtualKey, VK_OEM_7);

    VirtualKeyStates none{};
    VirtualKeyStates rightShift{};
    rightShift[VK_RSHIFT] = true;
    VirtualKeyStates bothAlts{};
    bothAlts[VK_LMENU] = bothAlts[VK_RMENU] = true;
    struct Case {
        std::uint32_t virtualKey;
        // A reference, so the state arrays above must outlive the table of cases.
        const VirtualKeyStates& keys;
        std::uint32_t code;
    };
    // Plain Shift, Ctrl and Alt don't say which side is down, so the key states decide: with right
    // Shift down the code is 111, and with neither side down there is none. Both Alts together
    // still give a single code, 114.
    const Case cases[] = {
        {VK_SHIFT, rightShift, 111},
        {VK_SHIFT, none, kNoKeyCode},
        {VK_MENU, bothAlts, 114},
        {VK_CONTROL, none, kNoKeyCode},
        {VK_KANA, none, 5},
        {VK_HANJA, none, 10},
        {'A', none, 43},
        {'0', none, 33},
        {VK_F24, none, 109},
        {VK_OEM_PERIOD, none, 118},
        {0x07, none, kNoKeyCode},
        {0x100 + 'A', none, 43} /* taken as a byte */,
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyToKeyCode(c.virtualKey, c.keys), c.code) << std::hex << c.virtualKey;
}

TEST(KeyCodes, ScancodesReachEngineCodesThroughOneTable)
{
    VirtualKeyStates none{};
    // Letters are consecutive from A = 43, so W is 43 + 22 = 65.
    EXPECT_EQ(VirtualKeyToKeyCode(ScancodeToVirtualKey(SDL_SCANCODE_W), none), 43u + ('W' - 'A'));
    // The scancode already names the side, so no key states are needed, unlike the plain Shift
    // lookup.
    EXPECT_EQ(VirtualKeyToKeyCode(ScancodeToVirtualKey(SDL_SCANCODE_RSHIFT), none), 111u);
    EXPECT_EQ(VirtualKeyToKeyCode(ScancodeToVirtualKey(SDL_SCANCODE_F1), none), 86u);
    EXPECT_EQ(VirtualKeyToKeyCode(ScancodeToVirtualKey(SDL_SCANCODE_KP_5), none), 75u);
    // A scancode without a virtual key gives 0.
    EXPECT_EQ(ScancodeToVirtualKey(SDL_SCANCODE_LGUI), 0);
}
