/*
 * Turns one snapshot of virtual keys per poll into engine key states and modifier states, so both
 * describe the same moment.
 */
#include "hxcore/input/KeyboardDevice.h"

namespace {

// The virtual key read for each modifier index.
constexpr std::uint8_t kModifierKeys[KeyboardModifiers::Count] = {VK_MENU,    VK_SHIFT,   VK_CONTROL,
                                                                  VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};

} // namespace

bool PCKeyboardModifiers::GetModifier(int index) const
{
    if (index >= CapsLock && index < Count)
        return mToggles[index - CapsLock];
    // An index outside the enum also lands here, and Down answers false for it.
    return mKeys.Down(index);
}

void PCKeyboardModifiers::Poll(const VirtualKeyStates& keys)
{
    mKeys.Advance();
    for (int i = 0; i < Count; ++i)
        mKeys.Set(i, keys[kModifierKeys[i]]);
    // Pressed holds only in the poll where the key goes down, so keeping Caps Lock down flips its
    // toggle once.
    for (int i = CapsLock; i < Count; ++i)
        if (mKeys.Pressed(i))
            mToggles[i - CapsLock] = !mToggles[i - CapsLock];
}

void KeyboardDevice::Poll()
{
    mKeys.Advance();
    VirtualKeyStates keys{};
    mSource.Read(keys);
    for (const KeyCodePair& pair : GetKeyCodeTable())
        mKeys.Set(pair.code, keys[pair.virtualKey]);
    mModifiers.Poll(keys);
}
