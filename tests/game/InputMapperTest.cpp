/*
 * Checks how the live mapper binds its actions and merges pad, stick and keyboard into one answer.
 * The fixture binds one mapper to scripted devices; a test sets a device state and reads the
 * mapper back. One Poll with a new key gives the pressed reading, while Hold or two equal Polls
 * give the held one, so the choice between them matters.
 */
#include "ScriptedInput.h"

#include "Input/vxInputActionMapper.h"

#include <gtest/gtest.h>

namespace {

// Turns a virtual key into the code the bindings hold, with default key states, so expected and
// bound values can be compared directly.
std::uint32_t Key(std::uint32_t virtualKey) { return VirtualKeyToKeyCode(virtualKey, VirtualKeyStates{}); }

class MapperFixture : public testing::Test {
protected:
    MapperFixture()
    {
        mapper.BindDefaults(&input.pad, &input.keyboard);
        mapper.SetFocus(1);
    }

    std::uint32_t KeyOf(std::uint32_t action) const { return mapper.GetBindingButton(action, 1); }

    hxTest::ScriptedInput input;
    vxInputActionMapper mapper;
};

} // namespace

TEST_F(MapperFixture, DefaultBindingsAnswerForPadAndKeyboard)
{
    EXPECT_EQ(mapper.GetKeyBindings(), vxInputActionMapper::GetDefaultKeyTable());
    EXPECT_EQ(KeyOf(kActionJump), Key(VK_SPACE));
    EXPECT_EQ(KeyOf(kActionExplode), Key('S'));
    // The keyboard's D takes set 1 of HelpContinue from pad X; pad B stays in set 2.
    EXPECT_EQ(KeyOf(kActionHelpContinue), Key('D'));
    EXPECT_EQ(mapper.GetBindingButton(kActionHelpContinue, 2), static_cast<std::uint32_t>(XInputPadDevice::B));

    input.Hold(kPadA);
    EXPECT_TRUE(mapper.IsHeld(kActionJump, 1));
    input.Poll(0, {VK_SPACE});
    EXPECT_TRUE(mapper.IsJumpPressed(1));
    input.Hold(0, {'A'});
    EXPECT_TRUE(mapper.IsAimHeld());
}

TEST_F(MapperFixture, RemappingKeepsPartnersTogether)
{
    struct Case {
        std::uint32_t action;
        std::uint32_t virtualKey;
        std::vector<int> changedIndices;
    };
    // The indices are positions in the table of remappable actions, which the current and default
    // key tables share. Binding 1059 or 1063 changes both 0 and 4, so partners never end up on
    // different keys.
    const Case cases[] = {
        {1059, 'W', {0, 4}},   {1063, 'Q', {0, 4}}, {1058, 'L', {3, 7}}, {1035, 'E', {16, 17}},
        {1036, 'R', {16, 17}}, {1027, 'Z', {13}},   {1056, 'X', {20}},   {1025, 'T', {}}, // not remappable
    };
    for (const Case& c : cases) {
        // A new mapper for each case keeps earlier remaps out, since the keys not listed are
        // compared with the defaults.
        vxInputActionMapper fresh;
        fresh.BindDefaults(&input.pad, &input.keyboard);
        fresh.SetKeyBinding(c.action, Key(c.virtualKey), &input.keyboard);
        const auto& keys = fresh.GetKeyBindings();
        const auto& defaults = vxInputActionMapper::GetDefaultKeyTable();
        const auto& actions = vxInputActionMapper::GetRemappableActions();
        for (int i = 0; i < vxInputActionMapper::kRemappableKeyCount; ++i) {
            const bool changed =
                std::find(c.changedIndices.begin(), c.changedIndices.end(), i) != c.changedIndices.end();
            SCOPED_TRACE(testing::Message() << "action " << c.action << " index " << i);
            EXPECT_EQ(keys[i], changed ? Key(c.virtualKey) : defaults[i]);
            EXPECT_EQ(fresh.GetBindingButton(actions[i], 1), keys[i]);
        }
    }
}

TEST_F(MapperFixture, TwoActionsMayShareAKey)
{
    // S is already the default key of Explode, and binding it to Jump must not take it away there.
    mapper.SetKeyBinding(kActionJump, Key('S'), &input.keyboard);
    input.Poll(0, {'S'});
    EXPECT_TRUE(mapper.IsPressed(kActionJump, 1));
    EXPECT_TRUE(mapper.IsPressed(kActionExplode, 1));
}

TEST_F(MapperFixture, DigitalDirectionsStandInForTheStickInsideTheDeadZone)
{
    struct Case {
        float stick;
        std::uint16_t buttons;
        std::vector<std::uint8_t> keys;
        float move;
    };
    // The stick at 0.5 gives way to the pad's direction, at 0.7 it wins over it. A held key beats
    // both, so Left gives -1 even against a stick at 0.7.
    const Case cases[] = {
        {0.5f, kPadDPadRight, {}, 1.0f},
        {0.7f, kPadDPadRight, {}, 0.7f},
        {0.5f, kPadDPadRight, {VK_LEFT}, -1.0f},
        {0.7f, kPadDPadRight, {VK_LEFT}, -1.0f},
        {0.5f, kPadDPadLeft, {}, -1.0f},
        {-0.3f, 0, {}, -0.3f}, // inside the dead zone with nothing held the stick stays
        {0.0f, 0, {VK_RIGHT}, 1.0f},
    };
    for (const Case& c : cases) {
        input.Hold(c.buttons, c.keys, c.stick);
        SCOPED_TRACE(testing::Message() << "stick " << c.stick);
        EXPECT_NEAR(mapper.GetMoveX(1), c.move, 1e-4f);
    }
}

TEST_F(MapperFixture, MoveYTakesTheUpAndDownKeysWithUpFirst)
{
    struct Case {
        std::vector<std::uint8_t> keys;
        float move;
    };
    // With both keys held the result is -1 and not 0, because up is decided first and the two do
    // not cancel out.
    const Case cases[] = {
        {{}, 0.0f},
        {{VK_UP}, -1.0f},
        {{VK_DOWN}, 1.0f},
        {{VK_UP, VK_DOWN}, -1.0f},
    };
    for (const Case& c : cases) {
        input.Hold(0, c.keys);
        SCOPED_TRACE(testing::Message() << "keys " << c.keys.size() << " move " << c.move);
        EXPECT_EQ(mapper.GetMoveY(1), c.move);
    }
}

TEST_F(MapperFixture, LookKeysOverrideTheRightStick)
{
    input.Hold(0, {}, 0.0f);
    input.Poll(0, {'H'}, 0.0f);
    // The second poll with H turns the key from pressed to held.
    input.Poll(0, {'H'}, 0.0f);
    EXPECT_EQ(mapper.GetLookX(1), -1.0f);
    input.Poll(0, {}, 0.0f, 0.5f);
    // The second poll without H leaves the key's release behind, so the stick alone decides the
    // value.
    input.Poll(0, {}, 0.0f, 0.5f);
    EXPECT_NEAR(mapper.GetLookX(1), 0.5f, 1e-4f);
}
