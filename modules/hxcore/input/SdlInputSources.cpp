/*
 * Reads SDL game controllers and the SDL keyboard and converts them to the pad record and virtual
 * keys the devices expect. For pads, Enable starts the SDL subsystem, GetState then attaches a
 * controller to the slot of the user index and samples it, and SetState sends rumble to the
 * controller GetState attached. Each slot remembers its last reading so that the packet number can
 * be derived. The keyboard side keeps no state of its own and rebuilds the whole key array at each
 * read.
 */
#include "hxcore/input/SdlInputSources.h"

#include <SDL.h>

namespace {

// Several scancodes may share a virtual key, as Return and keypad Enter do. A virtual key without
// a row, such as VK_PRINT or VK_OEM_8, is never reported down by SdlKeySource.
struct ScancodeKey {
    SDL_Scancode scancode;
    std::uint8_t virtualKey;
};

// The one table from SDL scancodes to virtual keys.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_LANG1, VK_KANA},
    {SDL_SCANCODE_LANG2, VK_HANJA},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_SELECT, VK_SELECT},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_1, '1'},
    {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},
    {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},
    {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},
    {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},
    {SDL_SCANCODE_A, 'A'},
    {SDL_SCANCODE_B, 'B'},
    {SDL_SCANCODE_C, 'C'},
    {SDL_SCANCODE_D, 'D'},
    {SDL_SCANCODE_E, 'E'},
    {SDL_SCANCODE_F, 'F'},
    {SDL_SCANCODE_G, 'G'},
    {SDL_SCANCODE_H, 'H'},
    {SDL_SCANCODE_I, 'I'},
    {SDL_SCANCODE_J, 'J'},
    {SDL_SCANCODE_K, 'K'},
    {SDL_SCANCODE_L, 'L'},
    {SDL_SCANCODE_M, 'M'},
    {SDL_SCANCODE_N, 'N'},
    {SDL_SCANCODE_O, 'O'},
    {SDL_SCANCODE_P, 'P'},
    {SDL_SCANCODE_Q, 'Q'},
    {SDL_SCANCODE_R, 'R'},
    {SDL_SCANCODE_S, 'S'},
    {SDL_SCANCODE_T, 'T'},
    {SDL_SCANCODE_U, 'U'},
    {SDL_SCANCODE_V, 'V'},
    {SDL_SCANCODE_W, 'W'},
    {SDL_SCANCODE_X, 'X'},
    {SDL_SCANCODE_Y, 'Y'},
    {SDL_SCANCODE_Z, 'Z'},
    {SDL_SCANCODE_SLEEP, VK_SLEEP},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_F1, VK_F1},
    {SDL_SCANCODE_F2, VK_F1 + 1},
    {SDL_SCANCODE_F3, VK_F1 + 2},
    {SDL_SCANCODE_F4, VK_F1 + 3},
    {SDL_SCANCODE_F5, VK_F1 + 4},
    {SDL_SCANCODE_F6, VK_F1 + 5},
    {SDL_SCANCODE_F7, VK_F1 + 6},
    {SDL_SCANCODE_F8, VK_F1 + 7},
    {SDL_SCANCODE_F9, VK_F1 + 8},
    {SDL_SCANCODE_F10, VK_F1 + 9},
    {SDL_SCANCODE_F11, VK_F1 + 10},
    {SDL_SCANCODE_F12, VK_F1 + 11},
    {SDL_SCANCODE_F13, VK_F1 + 12},
    {SDL_SCANCODE_F14, VK_F1 + 13},
    {SDL_SCANCODE_F15, VK_F1 + 14},
    {SDL_SCANCODE_F16, VK_F1 + 15},
    {SDL_SCANCODE_F17, VK_F1 + 16},
    {SDL_SCANCODE_F18, VK_F1 + 17},
    {SDL_SCANCODE_F19, VK_F1 + 18},
    {SDL_SCANCODE_F20, VK_F1 + 19},
    {SDL_SCANCODE_F21, VK_F1 + 20},
    {SDL_SCANCODE_F22, VK_F1 + 21},
    {SDL_SCANCODE_F23, VK_F1 + 22},
    {SDL_SCANCODE_F24, VK_F24},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

struct ButtonBit {
    SDL_GameControllerButton button;
    std::uint16_t bit;
};

// SDL buttons without a row here, such as the guide button, never reach PadState.
constexpr ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDPadRight},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
};

// Rumble is resent at every poll; a stalled game lets it fade out after this long.
constexpr Uint32 kRumbleMilliseconds = 250;

// Leaves packetNumber out, because GetState calls this to decide what that number should be.
bool SamePadInput(const PadState& a, const PadState& b)
{
    return a.buttons == b.buttons && a.leftTrigger == b.leftTrigger && a.rightTrigger == b.rightTrigger &&
           a.thumbLX == b.thumbLX && a.thumbLY == b.thumbLY && a.thumbRX == b.thumbRX && a.thumbRY == b.thumbRY;
}

} // namespace

std::uint8_t ScancodeToVirtualKey(int scancode)
{
    for (const ScancodeKey& k : kScancodeKeys)
        if (k.scancode == scancode)
            return k.virtualKey;
    return 0;
}

// The shift by 7 divides by 128: 32767 gives 255, 16384 gives 128, and anything below 128 gives 0,
// so the lightest touch is lost. Negative readings are cut to 0 before the narrowing cast could
// wrap them.
std::uint8_t TriggerFromAxis(std::int16_t axis) { return static_cast<std::uint8_t>(axis < 0 ? 0 : axis >> 7); }

// Negating -32768 gives 32768, which does not fit in 16 bits, so that one value is pinned to
// 32767.
std::int16_t StickYFromAxis(std::int16_t axis) { return static_cast<std::int16_t>(axis == -32768 ? 32767 : -axis); }

// Does nothing if the source was never enabled or is already off, because Enable returns early
// when the state is unchanged.
SdlPadSource::~SdlPadSource() { Enable(false); }

void SdlPadSource::Enable(bool enable)
{
    if (enable == mEnabled)
        return;
    if (enable) {
        // If SDL fails to start, mEnabled stays false: GetState and SetState then do nothing, and
        // a later Enable(true) tries again.
        mEnabled = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    } else {
        // Controllers must be closed while the subsystem that owns them is still running.
        CloseAll();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        mEnabled = false;
    }
}

void SdlPadSource::CloseAll()
{
    for (Slot& slot : mSlots) {
        if (slot.controller)
            SDL_GameControllerClose(slot.controller);
        // Also clears the last reading, so the packet number starts again from 0 after the source
        // is switched back on.
        slot = Slot{};
    }
}

// The slot's controller, opening the first unclaimed one when the slot is empty or its pad left.
SDL_GameController* SdlPadSource::Attach(int userIndex)
{
    // No range check here: GetState has already limited userIndex to 0..3.
    Slot& slot = mSlots[userIndex];
    if (slot.controller && SDL_GameControllerGetAttached(slot.controller))
        return slot.controller;
    // The pad was unplugged. Its handle is released, but slot.last is kept, so the packet number
    // carries on when another pad takes the slot.
    if (slot.controller) {
        SDL_GameControllerClose(slot.controller);
        slot.controller = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        // The index i shifts as devices come and go, while the instance id stays with one
        // connected device, so claims are compared by id.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool claimed = false;
        // Without this check two user indices could end up sharing one pad. The slot being filled
        // is null by now and claims nothing.
        for (const Slot& other : mSlots)
            claimed = claimed || (other.controller &&
                                  SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(other.controller)) == id);
        if (!claimed) {
            // If opening fails the pointer is null, the caller reports no pad, and the next poll
            // searches again.
            slot.controller = SDL_GameControllerOpen(i);
            break;
        }
    }
    return slot.controller;
}

bool SdlPadSource::GetState(int userIndex, PadState& state)
{
    if (!mEnabled || userIndex < 0 || userIndex >= kSlots)
        return false;
    // Refreshes SDL's controller state, so the reads below do not depend on events having been
    // pumped first.
    SDL_GameControllerUpdate();
    SDL_GameController* controller = Attach(userIndex);
    if (!controller)
        return false;

    PadState now{};
    for (const ButtonBit& b : kButtonBits)
        if (SDL_GameControllerGetButton(controller, b.button))
            now.buttons |= b.bit;
    now.leftTrigger = TriggerFromAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    now.rightTrigger = TriggerFromAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    now.thumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    // Only the y axes are flipped; x runs the same way in SDL and in the pad record.
    now.thumbLY = StickYFromAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    now.thumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    now.thumbRY = StickYFromAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));

    Slot& slot = mSlots[userIndex];
    // Counts changes rather than polls. An idle pad first matches the zeroed slot and reports 0,
    // pressing A makes it 1, holding A keeps 1, and releasing it makes 2. XInputPadDevice compares
    // it only for equality, so wrapping round does no harm.
    now.packetNumber = slot.last.packetNumber + (SamePadInput(now, slot.last) ? 0 : 1);
    slot.last = now;
    state = now;
    return true;
}

void SdlPadSource::SetState(int userIndex, const PadVibration& vibration)
{
    // Does not attach a controller itself, so rumble for a slot that GetState has not filled is
    // dropped.
    if (!mEnabled || userIndex < 0 || userIndex >= kSlots || !mSlots[userIndex].controller)
        return;
    // A new call replaces the rumble still running, so sending zero speeds stops the motors at
    // once.
    SDL_GameControllerRumble(mSlots[userIndex].controller, vibration.leftMotorSpeed, vibration.rightMotorSpeed,
                             kRumbleMilliseconds);
}

void SdlKeySource::Read(VirtualKeyStates& keys)
{
    // The loop below only ever sets keys to true, so that an idle keypad Enter cannot undo a
    // pressed Return. Released keys therefore have to be cleared here.
    keys.fill(false);
    int count = 0;
    // SDL owns this array and updates it as events are pumped, which this method does not do;
    // without pumping elsewhere the keys would appear frozen.
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (const ScancodeKey& k : kScancodeKeys)
        if (k.scancode < count && state[k.scancode])
            keys[k.virtualKey] = true;
    // The generic keys have no scancode of their own, so they are derived after both sides are
    // known. PCKeyboardModifiers reads these entries.
    keys[VK_SHIFT] = keys[VK_LSHIFT] || keys[VK_RSHIFT];
    keys[VK_CONTROL] = keys[VK_LCONTROL] || keys[VK_RCONTROL];
    keys[VK_MENU] = keys[VK_LMENU] || keys[VK_RMENU];
}
