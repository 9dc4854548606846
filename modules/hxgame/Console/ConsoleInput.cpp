#include "hxgame/Console/Console.h"

#include "hxcore/input/InputDevice.h"
#include "hxcore/input/KeyCodes.h"

#include <array>
#include <vector>

namespace hxGame {

namespace {

constexpr float kBlinkSeconds = 0.5f;
// Ctrl or Shift with Up or Down changes the visible lines by this many in one go.
constexpr uint32_t kLineStep = 19;

struct TypedKey {
    int32_t code; // engine key code
    char plain;
    char shifted;
    bool letter; // Caps Lock gives capitals too
};

int32_t CodeOf(std::uint8_t virtualKey)
{
    return static_cast<int32_t>(VirtualKeyToKeyCode(virtualKey, VirtualKeyStates{}));
}

// The keys that type, in the order they are taken when several go down in one frame. The shifted
// digit row is the console's own (Shift with 3 gives "%").
std::vector<TypedKey> MakeTypedKeys()
{
    std::vector<TypedKey> keys;
    auto add = [&keys](std::uint8_t virtualKey, char plain, char shifted) {
        keys.push_back({CodeOf(virtualKey), plain, shifted, false});
    };
    for (int i = 0; i < 10; ++i)
        add(static_cast<std::uint8_t>(VK_NUMPAD0 + i), static_cast<char>('0' + i), static_cast<char>('0' + i));
    for (int i = 0; i < 26; ++i)
        keys.push_back(
            {CodeOf(static_cast<std::uint8_t>('A' + i)), static_cast<char>('a' + i), static_cast<char>('A' + i), true});
    add(VK_SPACE, ' ', ' ');
    add(VK_MULTIPLY, '*', '*');
    add(VK_ADD, '+', '+');
    add(VK_DECIMAL, '.', '.');
    add(VK_OEM_1, ';', ':');
    add(VK_OEM_MINUS, '-', '_');
    add(VK_OEM_3, '\'', '@');
    add(VK_OEM_COMMA, ',', '<');
    add(VK_OEM_PERIOD, '.', '>');
    add(VK_OEM_5, '\\', '|');
    add(VK_OEM_2, '/', '?');
    add(VK_OEM_4, '[', '{');
    add(VK_OEM_6, ']', '}');
    add(VK_OEM_7, '#', '~');
    add(VK_OEM_PLUS, '=', '+');
    const char* digits = "1234567890";
    const char* shiftedDigits = "!\"%$%^&*()";
    for (int i = 0; i < 10; ++i)
        add(static_cast<std::uint8_t>(digits[i]), digits[i], shiftedDigits[i]);
    return keys;
}

const std::vector<TypedKey>& TypedKeys()
{
    static const std::vector<TypedKey> keys = MakeTypedKeys();
    return keys;
}

} // namespace

void Console::Update(float seconds)
{
    if (!mShown)
        return;
    mBlinkTime += seconds;
    if (mBlinkTime > kBlinkSeconds) {
        mBlinkTime = 0.0f;
        mCursorShown = !mCursorShown;
    }
    if (mKeyboard == nullptr)
        return;

    mKeyTaken = false;
    const KeyboardModifiers* modifiers = mKeyboard->GetKeyboardModifiers();
    const bool shift = modifiers != nullptr && modifiers->GetModifier(KeyboardModifiers::Shift);
    const bool ctrl = modifiers != nullptr && modifiers->GetModifier(KeyboardModifiers::Ctrl);
    const bool capsLock = modifiers != nullptr && modifiers->GetModifier(KeyboardModifiers::CapsLock);

    for (const TypedKey& key : TypedKeys())
        if (mKeyboard->IsPressed(key.code))
            TypeCharacter((shift || (key.letter && capsLock)) ? key.shifted : key.plain, key.code);

    const int32_t deleteKey = CodeOf(VK_DELETE);
    const int32_t backKey = CodeOf(VK_BACK);
    if (mKeyboard->IsPressed(deleteKey) || mKeyboard->IsPressed(backKey))
        Backspace(mKeyboard->IsPressed(deleteKey) ? deleteKey : backKey);

    if (shift || ctrl) {
        const int32_t upKey = CodeOf(VK_UP);
        const int32_t downKey = CodeOf(VK_DOWN);
        if (mKeyboard->IsPressed(upKey)) {
            for (uint32_t i = 0; i < kLineStep; ++i)
                ShowFewerLines();
            TakeKey(upKey);
        }
        if (mKeyboard->IsPressed(downKey)) {
            for (uint32_t i = 0; i < kLineStep; ++i)
                ShowMoreLines();
            TakeKey(downKey);
        }
    }

    const int32_t enterKey = CodeOf(VK_RETURN);
    if (mKeyboard->IsPressed(enterKey))
        Enter(enterKey);

    if (mKeyTaken)
        ForEachHandler([this](ConsoleEventHandler* handler) { handler->HandleKey(this, mLastKey); });
}

void Console::TakeKey(int32_t key)
{
    mLastKey = key;
    mKeyTaken = true;
}

void Console::TypeCharacter(char c, int32_t key)
{
    mEditLine[mCursor] = c;
    // At the last column the cursor stays on the character just typed.
    mLastColumnTyped = mCursor == kLastColumn;
    if (!mLastColumnTyped)
        ++mCursor;
    if (mEditLine[mCursor] == '\0')
        mEditLine[mCursor] = ' ';
    TakeKey(key);
}

// Removes the character before the cursor; the line ends at the old cursor. A character typed at the
// last column is under the cursor, so it alone goes first.
void Console::Backspace(int32_t key)
{
    if (mLastColumnTyped) {
        mEditLine[mCursor] = ' ';
        mLastColumnTyped = false;
    } else if (mCursor > 1) {
        mEditLine[mCursor] = '\0';
        --mCursor;
        mEditLine[mCursor] = ' ';
    }
    TakeKey(key);
}

void Console::Enter(int32_t key)
{
    CommitLine();
    TakeKey(key);
    if (Dispatch(mEditLine + 1))
        ResetEditLine();
}

} // namespace hxGame
