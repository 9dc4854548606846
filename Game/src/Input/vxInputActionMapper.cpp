#include "Input/vxInputActionMapper.h"

#include "hxcore/input/KeyCodes.h"
#include "hxcore/input/XInputPadDevice.h"

#include <cmath>

namespace {

constexpr std::uint32_t kGameplayFocus = 1;
constexpr int kPadSet = 0;
constexpr int kKeySet = 1;
constexpr int kExtraSet = 2;

using Pad = XInputPadDevice;

struct PadBinding {
    std::uint32_t action;
    int button;
};

constexpr PadBinding kPadBindings[] = {
    {0, Pad::LeftStickX},
    {1, Pad::LeftStickY},
    {2, Pad::A},
    {3, Pad::B},
    {4, Pad::DPadLeft},
    {5, Pad::DPadRight},
    {6, Pad::DPadUp},
    {7, Pad::DPadDown},
    {8, Pad::A},
    {9, Pad::Y},
    {1025, Pad::LeftStickX},
    {1026, Pad::LeftStickY},
    {1027, Pad::A},
    {1029, Pad::B},
    {1030, Pad::LeftTrigger},
    {1031, Pad::RightTrigger},
    {1032, Pad::LeftStickX},
    {1033, Pad::LeftStickY},
    {1034, Pad::Y},
    {1035, Pad::X},
    {1036, Pad::A},
    {1037, Pad::Start},
    {1038, Pad::X},
    {1039, Pad::RightThumb},
    {1040, Pad::Back},
    {1042, Pad::LeftShoulder},
    {1043, Pad::LeftTrigger},
    {1044, Pad::RightShoulder},
    {1045, Pad::RightTrigger},
    {1046, Pad::LeftStickX},
    {1047, Pad::LeftStickY},
    {1048, Pad::RightStickX},
    {1049, Pad::RightStickY},
    {1050, Pad::DPadUp},
    {1051, Pad::DPadDown},
    {1052, Pad::DPadLeft},
    {1053, Pad::DPadRight},
    {1054, Pad::A},
    {1055, Pad::B},
    {1056, Pad::X},
    {1070, Pad::A},
    {1072, Pad::RightStickX},
    {1073, Pad::RightStickY},
    {1074, Pad::LeftStickX},
    {1075, Pad::LeftStickY},
    {1076, Pad::RightTrigger},
    {1077, Pad::LeftTrigger},
};

std::uint32_t Key(std::uint32_t virtualKey) { return VirtualKeyToKeyCode(virtualKey, VirtualKeyStates{}); }

// Indices that always hold the same key: the two sets of arrow actions, and HelpBox with HelpContinue.
int PartnerOf(int index)
{
    if (index < 8)
        return index ^ 4;
    if (index == 16 || index == 17)
        return index ^ 1;
    return -1;
}

} // namespace

vxInputActionMapper::vxInputActionMapper() : mKeys(GetDefaultKeyTable()) {}

const std::array<std::uint32_t, vxInputActionMapper::kRemappableKeyCount>& vxInputActionMapper::GetRemappableActions()
{
    static constexpr std::array<std::uint32_t, kRemappableKeyCount> actions = {
        1059, 1060, 1057, 1058, 1063, 1064, 1061, 1062, 1066, 1067, 1068,
        1069, 1065, 1027, 1029, 1034, 1035, 1036, 1037, 1070, 1056};
    return actions;
}

const vxInputActionMapper::KeyTable& vxInputActionMapper::GetDefaultKeyTable()
{
    static const KeyTable keys = {Key(VK_UP),     Key(VK_DOWN),   Key(VK_LEFT), Key(VK_RIGHT), Key(VK_UP), Key(VK_DOWN),
                                  Key(VK_LEFT),   Key(VK_RIGHT),  Key('U'),     Key('J'),      Key('H'),   Key('K'),
                                  Key('A'),       Key(VK_SPACE),  Key('S'),     Key('W'),      Key('D'),   Key('D'),
                                  Key(VK_ESCAPE), Key(VK_RETURN), Key(VK_TAB)};
    return keys;
}

void vxInputActionMapper::BindDefaults(InputDevice* pad, InputDevice* keyboard)
{
    for (const PadBinding& b : kPadBindings)
        AddBinding(b.action, pad, static_cast<std::uint32_t>(b.button), kPadSet);
    AddBinding(kActionHelpContinue, pad, Pad::X, kKeySet);
    AddBinding(kActionHelpContinue, pad, Pad::B, kExtraSet);
    for (std::uint32_t action : {8u, 1054u})
        AddBinding(action, keyboard, Key(VK_RETURN), kKeySet);
    for (std::uint32_t action : {9u, 1055u})
        AddBinding(action, keyboard, Key(VK_ESCAPE), kKeySet);
    AddBinding(kActionArrowUp, keyboard, Key(VK_UP), kKeySet);
    AddBinding(kActionArrowDown, keyboard, Key(VK_DOWN), kKeySet);
    AddBinding(kActionArrowLeft, keyboard, Key(VK_LEFT), kKeySet);
    AddBinding(kActionArrowRight, keyboard, Key(VK_RIGHT), kKeySet);
    ApplyDefaultKeyBindings(keyboard);
}

void vxInputActionMapper::ApplyKeyBindings(const KeyTable& keys, InputDevice* keyboard)
{
    const auto& actions = GetRemappableActions();
    for (int i = 0; i < kRemappableKeyCount; ++i) {
        AddBinding(actions[i], keyboard, keys[i], kKeySet);
        mKeys[i] = keys[i];
    }
}

void vxInputActionMapper::ApplyDefaultKeyBindings(InputDevice* keyboard)
{
    ApplyKeyBindings(GetDefaultKeyTable(), keyboard);
}

void vxInputActionMapper::SetKeyBinding(std::uint32_t action, std::uint32_t keyCode, InputDevice* keyboard)
{
    const auto& actions = GetRemappableActions();
    for (int i = 0; i < kRemappableKeyCount; ++i) {
        if (actions[i] != action)
            continue;
        mKeys[i] = keyCode;
        if (const int partner = PartnerOf(i); partner >= 0)
            mKeys[partner] = keyCode;
        const KeyTable keys = mKeys;
        ApplyKeyBindings(keys, keyboard);
        return;
    }
}

bool vxInputActionMapper::IsAimHeld() const
{
    return IsHeld(kActionAim, kGameplayFocus) || IsHeld(kActionAimSecond, kGameplayFocus) ||
           IsHeld(kActionAimKey, kGameplayFocus);
}

float vxInputActionMapper::KeysOr(std::uint32_t negative, std::uint32_t positive, float fallback,
                                  std::uint32_t focus) const
{
    if (IsHeld(negative, focus))
        return -1.0f;
    if (IsHeld(positive, focus))
        return 1.0f;
    return fallback;
}

float vxInputActionMapper::StickOrDigital(std::uint32_t axis, std::uint32_t negative, std::uint32_t positive,
                                          std::uint32_t focus) const
{
    const float value = GetValue(axis, focus);
    return std::fabs(value) <= kDeadZone ? KeysOr(negative, positive, value, focus) : value;
}

float vxInputActionMapper::GetMoveX(std::uint32_t focus) const
{
    const float stick = StickOrDigital(kActionMoveX, kActionArrowLeft, kActionArrowRight, focus);
    return KeysOr(kActionKeyLeft, kActionKeyRight, stick, focus);
}

float vxInputActionMapper::GetMoveY(std::uint32_t focus) const
{
    return KeysOr(kActionKeyUp, kActionKeyDown, GetAimY(focus), focus);
}

float vxInputActionMapper::GetAimX(std::uint32_t focus) const
{
    return StickOrDigital(kActionAimX, kActionArrowLeft, kActionArrowRight, focus);
}

float vxInputActionMapper::GetAimY(std::uint32_t focus) const
{
    return StickOrDigital(kActionAimY, kActionArrowUp, kActionArrowDown, focus);
}

float vxInputActionMapper::GetLookX(std::uint32_t focus) const
{
    return KeysOr(kActionKeyLookLeft, kActionKeyLookRight, GetValue(kActionLookX, focus), focus);
}

float vxInputActionMapper::GetLookY(std::uint32_t focus) const
{
    return KeysOr(kActionKeyLookUp, kActionKeyLookDown, GetValue(kActionLookY, focus), focus);
}
