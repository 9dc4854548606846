#pragma once

#include "hxcore/input/InputActionMapper.h"

#include <array>
#include <cstdint>

class InputDevice;

// Game action ids (see the default bindings in the source).
enum vxInputAction : std::uint32_t {
    kActionMoveX = 1025,
    kActionMoveY = 1026,
    kActionJump = 1027,
    kActionExplode = 1029,
    kActionAim = 1030,
    kActionAimSecond = 1031,
    kActionAimX = 1032,
    kActionAimY = 1033,
    kActionDash = 1034,
    kActionHelpBox = 1035,
    kActionHelpContinue = 1036,
    // Both held, they keep the dash from starting.
    kActionDashBlockA = 1042,
    kActionDashBlockB = 1044,
    kActionLeftStickX = 1046,
    kActionLeftStickY = 1047,
    kActionLookX = 1048,
    kActionLookY = 1049,
    kActionArrowUp = 1050,
    kActionArrowDown = 1051,
    kActionArrowLeft = 1052,
    kActionArrowRight = 1053,
    kActionKeyLeft = 1057,
    kActionKeyRight = 1058,
    kActionKeyUp = 1059,
    kActionKeyDown = 1060,
    kActionAimKey = 1065,
    kActionKeyLookUp = 1066,
    kActionKeyLookDown = 1067,
    kActionKeyLookLeft = 1068,
    kActionKeyLookRight = 1069,
};

// The game's controls: default bindings of pad 0 (set 0) and the keyboard (set 1), the 21 keyboard
// actions the player may remap, and queries that let digital directions stand in for a stick.
class vxInputActionMapper : public hxCore::InputActionMapper {
public:
    static constexpr int kRemappableKeyCount = 21;
    static constexpr float kDeadZone = 0.6f;
    using KeyTable = std::array<std::uint32_t, kRemappableKeyCount>;

    vxInputActionMapper();

    // The remappable actions, in key-table order.
    static const std::array<std::uint32_t, kRemappableKeyCount>& GetRemappableActions();
    static const KeyTable& GetDefaultKeyTable();

    void BindDefaults(InputDevice* pad, InputDevice* keyboard);
    // Binds each remappable action to its key in set 1 and keeps the table as the current one.
    void ApplyKeyBindings(const KeyTable& keys, InputDevice* keyboard);
    void ApplyDefaultKeyBindings(InputDevice* keyboard);
    // Remaps one action (and its partner); an action outside the remappable list changes nothing.
    void SetKeyBinding(std::uint32_t action, std::uint32_t keyCode, InputDevice* keyboard);
    const KeyTable& GetKeyBindings() const { return mKeys; }

    bool IsJumpPressed(std::uint32_t focus) const { return IsPressed(kActionJump, focus); }
    bool IsAimHeld() const;
    float GetMoveX(std::uint32_t focus) const;
    // The up and down keys, else the aim stick with the arrows standing in.
    float GetMoveY(std::uint32_t focus) const;
    float GetAimX(std::uint32_t focus) const;
    float GetAimY(std::uint32_t focus) const;
    float GetLookX(std::uint32_t focus) const;
    float GetLookY(std::uint32_t focus) const;

private:
    // The stick value, unless it is inside the dead zone and a digital direction is held.
    float StickOrDigital(std::uint32_t axis, std::uint32_t negative, std::uint32_t positive, std::uint32_t focus) const;
    // -1 or +1 while either key is held, else the fallback.
    float KeysOr(std::uint32_t negative, std::uint32_t positive, float fallback, std::uint32_t focus) const;

    KeyTable mKeys;
};
