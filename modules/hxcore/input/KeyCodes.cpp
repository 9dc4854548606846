/*
 * Builds the table of engine key codes at compile time and looks codes up in it. The order of the
 * add calls defines the codes, so inserting or moving an entry renumbers the keys after it.
 */
#include "hxcore/input/KeyCodes.h"

namespace {

constexpr std::array<KeyCodePair, kKeyCodeCount> MakeKeyCodeTable()
{
    // The lists below add exactly 128 keys. One more would index past the array and fail to
    // compile; one fewer would leave a zero key at the end.
    std::array<std::uint8_t, kKeyCodeCount> keys{};
    int code = 0;
    auto add = [&](int virtualKey) { keys[code++] = static_cast<std::uint8_t>(virtualKey); };
    auto addRange = [&](int first, int last) {
        for (int k = first; k <= last; ++k)
            add(k);
    };
    for (int k : {VK_BACK, VK_TAB, VK_CLEAR, VK_RETURN, VK_PAUSE, VK_KANA, VK_KANA, VK_KANA, VK_JUNJA, VK_FINAL,
                  VK_HANJA, VK_HANJA, VK_ESCAPE, VK_CONVERT, VK_NONCONVERT, VK_ACCEPT, VK_MODECHANGE})
        add(k);
    // The 17 entries above take codes 0 to 16, so VK_SPACE gets 17, '0' gets 33 and 'A' gets 43.
    addRange(VK_SPACE, VK_HELP);
    addRange('0', '9');
    addRange('A', 'Z');
    add(VK_SLEEP);
    addRange(VK_NUMPAD0, VK_DIVIDE);
    addRange(VK_F1, VK_F24);
    addRange(VK_LSHIFT, VK_RMENU);
    for (int k : {VK_OEM_1, VK_OEM_PLUS, VK_OEM_PERIOD, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_8, VK_OEM_3, VK_OEM_2,
                  VK_OEM_5, VK_OEM_4, VK_OEM_6, VK_OEM_7})
        add(k);

    std::array<KeyCodePair, kKeyCodeCount> table{};
    for (int i = 0; i < kKeyCodeCount; ++i)
        table[i] = KeyCodePair{static_cast<std::uint8_t>(i), keys[i]};
    return table;
}

constexpr std::array<KeyCodePair, kKeyCodeCount> kKeyCodeTable = MakeKeyCodeTable();

} // namespace

const std::array<KeyCodePair, kKeyCodeCount>& GetKeyCodeTable() { return kKeyCodeTable; }

std::uint32_t VirtualKeyToKeyCode(std::uint32_t virtualKey, const VirtualKeyStates& keys)
{
    std::uint8_t key = static_cast<std::uint8_t>(virtualKey);
    struct Sides {
        std::uint8_t generic, left, right;
    };
    for (const Sides& s : {Sides{VK_MENU, VK_LMENU, VK_RMENU}, Sides{VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                           Sides{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}}) {
        if (key == s.generic)
            key = keys[s.left] ? s.left : keys[s.right] ? s.right : key;
    }
    // The first match wins: VK_KANA fills codes 5, 6 and 7 but is answered as 5. The three lock
    // keys are not in the table and give kNoKeyCode.
    for (const KeyCodePair& pair : kKeyCodeTable)
        if (pair.virtualKey == key)
            return pair.code;
    return kNoKeyCode;
}
