/*
 * Drives an XInputPadDevice with scripted pad states and checks what it answers after each poll.
 * The fixture ties the device to a fake source: Feed loads the frames for user 0, a successful or
 * failed Poll uses up one of them, and a nullopt frame plays an unplugged pad. Vibration travels
 * the other way and is read back from the source's sent list. The last test covers the SDL axis
 * conversions, which need no device.
 */
#include "FakeInputSources.h"

#include "hxcore/input/SdlInputSources.h"
#include "hxcore/input/XInputPadDevice.h"

#include <gtest/gtest.h>

#include <string>

using hxTest::Pad;

namespace {

using P = XInputPadDevice;

class PadFixture : public testing::Test {
protected:
    // A new device has user index -1, so it must be given index 0 before it can poll the slot that
    // Feed fills.
    PadFixture() { pad.SetUserIndex(0); }

    // Replaces the frames but not the source's read position, so a second Feed within one test
    // must also set nextFrame[0] back to 0.
    void Feed(std::initializer_list<std::optional<PadState>> frames) { source.frames[0] = frames; }

    // Pressed / held / released of one control after each poll, as "P", "H", "R" or ".".
    std::string Trace(int control, int polls)
    {
        std::string out;
        for (int i = 0; i < polls; ++i) {
            pad.Poll();
            // Pressed is asked first, so a control that is both pressed and held shows as 'P'.
            out += pad.IsPressed(control) ? 'P' : pad.IsHeld(control) ? 'H' : pad.IsReleased(control) ? 'R' : '.';
        }
        return out;
    }

    // Must stay declared before pad: members are built in declaration order and pad's initialiser
    // uses source.
    hxTest::FakePadSource source;
    XInputPadDevice pad{source};
};

} // namespace

TEST_F(PadFixture, PressHoldReleaseFollowPacketsAndStandStillWithoutThem)
{
    // A press in packet 1, the same packet three times, a new packet still down, release in packet 3.
    Feed({Pad(1, kPadA), Pad(1, kPadA), Pad(1, kPadA), Pad(2, kPadA | kPadB), Pad(3, kPadB), Pad(3, kPadB)});
    // A repeated packet still moves the states on: P becomes H on the second poll, and R becomes
    // '.' on the last one although packet 3 has merely come again.
    EXPECT_EQ(Trace(P::A, 6), "PHHHR.");

    Feed({Pad(4, kPadX), Pad(5, 0), Pad(5, 0)});
    source.nextFrame[0] = 0;
    EXPECT_EQ(Trace(P::X, 3), "PR.");
}

TEST_F(PadFixture, UnpluggedPadAnswersNothingAndComesBackOnANewPacket)
{
    Feed({Pad(1, kPadStart), std::nullopt, std::nullopt, Pad(1, kPadStart), Pad(2, kPadStart)});
    pad.Poll();
    EXPECT_TRUE(pad.IsConnected());
    EXPECT_EQ(pad.GetValue(P::Start), 1.0f);
    pad.Poll();
    EXPECT_FALSE(pad.IsConnected());
    EXPECT_FALSE(pad.IsHeld(P::Start));
    EXPECT_EQ(pad.GetValue(P::Start), 0.0f);
    pad.Poll();
    pad.Poll(); // back, but the packet is old: nothing decoded, the old state holds
    EXPECT_TRUE(pad.IsConnected());
    EXPECT_TRUE(pad.IsHeld(P::Start));
    pad.Poll();
    EXPECT_TRUE(pad.IsHeld(P::Start));
    // Polls 1, 4 and 5 reach the pad; polls 2 and 3 get nullopt and send nothing.
    EXPECT_EQ(source.sent[0].size(), 3u) << "vibration goes out on every successful poll only";
}

TEST_F(PadFixture, TriggersAndSticksDecodeWithoutDeadZone)
{
    PadState s = Pad(1);
    s.leftTrigger = 1;
    s.rightTrigger = 255;
    s.thumbLX = 100; // tiny deflections pass through
    s.thumbLY = 32767;
    s.thumbRX = -32768;
    s.thumbRY = -1;
    PadState rest = Pad(2);
    Feed({s, rest});

    pad.Poll();
    EXPECT_TRUE(pad.IsPressed(P::LeftTrigger));
    // A trigger reads as value / 256 - 0.5, so 1 gives -0.49609375, 255 gives 0.49609375 and a
    // trigger at rest gives -0.5, not 0.
    EXPECT_EQ(pad.GetValue(P::LeftTrigger), -0.49609375f);
    EXPECT_EQ(pad.GetValue(P::RightTrigger), 0.49609375f);
    EXPECT_EQ(pad.GetValue(P::LeftStickX), 100.0f / 32768.0f);
    // Stick Y changes sign on the way, 32767 becoming -32767 / 32768, while stick X keeps its
    // sign.
    EXPECT_EQ(pad.GetValue(P::LeftStickY), -0.999969482421875f);
    EXPECT_EQ(pad.GetValue(P::RightStickX), -1.0f);
    EXPECT_EQ(pad.GetValue(P::RightStickY), 1.0f / 32768.0f);
    EXPECT_FALSE(pad.IsPressed(P::LeftStickX)) << "stick states stay up";

    pad.Poll();
    EXPECT_TRUE(pad.IsReleased(P::LeftTrigger));
    EXPECT_EQ(pad.GetValue(P::LeftTrigger), -0.5f);
    EXPECT_EQ(pad.GetValue(P::LeftStickY), 0.0f);
}

TEST_F(PadFixture, RumbleReachesThePadAtTheNextPoll)
{
    Feed({Pad(1), Pad(1), Pad(1)});
    pad.SetRumble(0, 1.0f);
    pad.SetRumble(1, 0.5f);
    pad.SetRumble(2, 0.7f); // no third motor
    EXPECT_EQ(pad.GetVibration().leftMotorSpeed, 65535);
    // 0.5 * 65535 is 32767.5, and the fraction is dropped.
    EXPECT_EQ(pad.GetVibration().rightMotorSpeed, 32767);
    EXPECT_TRUE(source.sent[0].empty());
    pad.Poll();
    ASSERT_EQ(source.sent[0].size(), 1u);
    EXPECT_EQ(source.sent[0][0].leftMotorSpeed, 65535);

    pad.StopRumble(0);
    pad.SetRumble(1, 7.0f); // out of range strengths are held to full
    pad.Poll();
    EXPECT_EQ(source.sent[0][1].leftMotorSpeed, 0);
    EXPECT_EQ(source.sent[0][1].rightMotorSpeed, 65535);
    EXPECT_EQ(pad.GetRumbleMotorCount(), 2);
}

TEST(PadDevice, OutOfRangeControlsAnswerNothing)
{
    hxTest::FakePadSource source;
    source.frames[0] = {Pad(1, 0xFFFF)};
    XInputPadDevice pad(source);
    pad.SetUserIndex(0);
    pad.Poll();
    for (int index : {-1, 20, 129}) {
        EXPECT_FALSE(pad.IsPressed(index));
        EXPECT_EQ(pad.GetValue(index), 0.0f);
    }
    EXPECT_EQ(XInputPadDevice(source).GetUserIndex(), -1);
}

TEST(SdlPadConversion, AxesMapOntoThePadRanges)
{
    EXPECT_EQ(TriggerFromAxis(0), 0);
    EXPECT_EQ(TriggerFromAxis(127), 0);
    // 128 axis steps make one trigger step: 127 / 128 is 0, 128 / 128 is 1 and 32767 / 128 is 255.
    EXPECT_EQ(TriggerFromAxis(128), 1);
    EXPECT_EQ(TriggerFromAxis(32767), 255);
    EXPECT_EQ(TriggerFromAxis(-5), 0);
    // Negating -32768 would give 32768, one more than a signed 16-bit value can hold, so the
    // result stops at 32767.
    EXPECT_EQ(StickYFromAxis(-32768), 32767); // fully up
    EXPECT_EQ(StickYFromAxis(32767), -32767);
    EXPECT_EQ(StickYFromAxis(0), 0);
}
