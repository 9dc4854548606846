/*
 * Checks how rumble requests become motor speeds on a fake pad. A test makes requests on the
 * controller, Step advances it by a chosen time, and the strengths are read back from the pad
 * device: pulses on the left motor, rumbles and ramps on the right. The controller, the settings
 * and the pad are shared within a test, so each expected value depends on the steps before it.
 * Times are counted down before the strength is set, so a request is already silent on the step
 * that uses up its time.
 */
#include "FakeInputSources.h"

#include "Input/RumbleController.h"
#include "Settings/GameSettings.h"
#include "hxcore/input/InputManager.h"
#include "hxcore/input/XInputPadDevice.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A rumble controller over pad 0 of an input manager whose pad answers from a test's table.
class RumbleFixture : public testing::Test {
protected:
    // The pad is connected and polled here, so that a test's first request already finds it
    // present.
    RumbleFixture()
    {
        input->Initialise(nullptr);
        Connect(true);
    }

    void Connect(bool connected)
    {
        // Replaces the pad's whole table with one entry, where nullopt stands for an unplugged
        // pad. The read position must go back to 0 and the device be polled before the change is
        // seen.
        padSource->frames[0] = {connected ? std::optional<PadState>(hxTest::Pad(1)) : std::nullopt};
        padSource->nextFrame[0] = 0;
        Pad().Poll();
    }

    XInputPadDevice& Pad() { return *static_cast<XInputPadDevice*>(input->GetDevice(0, 0)); }

    // Updates once and answers the two motor strengths.
    std::pair<float, float> Step(float dt, bool paused = false)
    {
        rumble.Update(dt, paused);
        const PadVibration& v = Pad().GetVibration();
        // Dividing by the largest 16-bit value makes full speed exactly 1, so full and stopped can
        // be compared without a tolerance.
        return {v.leftMotorSpeed / 65535.0f, v.rightMotorSpeed / 65535.0f};
    }

    // Kept as a raw pointer so tests can still change the table after ownership has passed. It
    // must stay declared before input, whose initialiser uses it.
    hxTest::FakePadSource* padSource = new hxTest::FakePadSource; // owned by the manager
    std::unique_ptr<InputManager> input = std::make_unique<PCInputManager>(std::unique_ptr<PadSource>(padSource),
                                                                           std::make_unique<hxTest::FakeKeySource>());
    GameSettings settings;
    RumbleController rumble{settings, *input};
};

// Strengths travel as 16-bit motor speeds.
void ExpectMotors(std::pair<float, float> motors, float left, float right)
{
    // One motor step is about 0.000015, so this tolerance covers the loss from 16-bit speeds.
    EXPECT_NEAR(motors.first, left, 1e-4f);
    EXPECT_NEAR(motors.second, right, 1e-4f);
}

} // namespace

TEST_F(RumbleFixture, PulsesRunForTheirTimeAndHoldsForTheirFrame)
{
    // Two steps leave 0.02 s, and the third goes past the end and reads 0.
    rumble.SetPulse(0.1f);
    EXPECT_EQ(Step(0.04f).first, 1.0f);
    EXPECT_EQ(Step(0.04f).first, 1.0f);
    EXPECT_EQ(Step(0.04f).first, 0.0f);
    for (int frame = 0; frame < 3; ++frame) {
        rumble.HoldPulse();
        EXPECT_EQ(Step(0.04f).first, 1.0f);
    }
    EXPECT_EQ(Step(0.04f).first, 0.0f);
}

TEST_F(RumbleFixture, RampsRiseAtTheirRateAndStopAtFull)
{
    // Rises from 0.2 to 1.0 over 2 s, which is 0.4 a second: 0.4 after the first half second, then
    // 0.6.
    rumble.RumbleRamp(2.0f, 0.2f, 1.0f);
    EXPECT_NEAR(Step(0.5f).second, 0.4f, 1e-4f);
    EXPECT_NEAR(Step(0.5f).second, 0.6f, 1e-4f);
    rumble.RumbleRamp(3.0f, 0.9f, 2.0f); // stronger at its start: replaces
    for (int i = 0; i < 5; ++i)
        EXPECT_LE(Step(0.5f).second, 1.0f);
    EXPECT_EQ(Step(0.5f).second, 0.0f) << "run out after 3 s";
}

TEST_F(RumbleFixture, OnlyAStrongerOrLaterRequestReplacesARunningRumble)
{
    rumble.Rumble(1.0f, 0.5f);
    // Longer but weaker than the running 0.5, so it is dropped. The later 0.8 is shorter but
    // stronger, so it takes over.
    rumble.Rumble(5.0f, 0.3f);
    EXPECT_NEAR(Step(0.25f).second, 0.5f, 1e-4f);
    rumble.Rumble(0.5f, 0.8f);
    EXPECT_NEAR(Step(0.3f).second, 0.8f, 1e-4f);
    EXPECT_EQ(Step(0.3f).second, 0.0f);
    rumble.Rumble(1.0f, 0.2f); // the expired one has a negative time
    EXPECT_NEAR(Step(0.25f).second, 0.2f, 1e-4f);
    rumble.SetMinimumLevel(0.6f);
    EXPECT_NEAR(Step(0.25f).second, 0.6f, 1e-4f);
    EXPECT_NEAR(Step(0.25f).second, 0.2f, 1e-4f) << "the minimum lasts one frame";
}

TEST_F(RumbleFixture, ARumbleThatRunsOutExactlyOnAFrameLetsAWeakerOneIn)
{
    struct Case {
        float seconds;
        float dt;
    };
    // Each time is a whole number of frames in binary, so the count-down ends on exactly 0.
    const Case cases[] = {{0.25f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0.25f}, {1.0f, 0.125f}, {0.5f, 1.0f / 64.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.dt);
        rumble.Rumble(c.seconds, 0.8f);
        // For 0.5 s at 1/64 s this is 32 frames: 31 at 0.8 and the last at 0. The 0.3 rumble left
        // running is weaker than the next case's 0.8, so no reset is needed.
        const int frames = static_cast<int>(c.seconds / c.dt);
        for (int frame = 1; frame < frames; ++frame)
            EXPECT_NEAR(Step(c.dt).second, 0.8f, 1e-4f);
        EXPECT_EQ(Step(c.dt).second, 0.0f) << "run out on its last frame";
        rumble.Rumble(1.0f, 0.3f);
        EXPECT_NEAR(Step(c.dt).second, 0.3f, 1e-4f) << "the weaker request follows the one that ran out";
    }
}

TEST_F(RumbleFixture, PauseStopsTheMotorsAndKeepsTheRemainingTimes)
{
    rumble.SetPulse(0.1f);
    rumble.Rumble(0.3f, 0.5f);
    ExpectMotors(Step(0.05f), 1.0f, 0.5f);
    // These ten steps add up to 0.5 s, enough to end both requests if pausing did not hold their
    // times. The pulse still has 0.05 s afterwards.
    for (int i = 0; i < 10; ++i)
        ExpectMotors(Step(0.05f, true), 0.0f, 0.0f);
    EXPECT_EQ(Step(0.04f).first, 1.0f);
    EXPECT_EQ(Step(0.04f).first, 0.0f);
    EXPECT_NEAR(Step(0.1f).second, 0.5f, 1e-4f);
    EXPECT_EQ(Step(0.1f).second, 0.0f);
}

TEST_F(RumbleFixture, DisabledVibrationDropsRequestsButLetsARunningOneFinish)
{
    // Has to come before vibration is turned off, or it would be dropped like the three requests
    // after it.
    rumble.Rumble(0.3f, 0.5f);
    settings.SetVibration(0);
    rumble.SetPulse(1.0f);
    rumble.Rumble(1.0f, 0.9f);
    rumble.SetMinimumLevel(1.0f);
    ExpectMotors(Step(0.1f), 0.0f, 0.5f);
    ExpectMotors(Step(0.1f), 0.0f, 0.5f);
    ExpectMotors(Step(0.2f), 0.0f, 0.0f);
}

TEST_F(RumbleFixture, WithoutAPadRequestsWaitAndStopDoesNothing)
{
    Connect(false);
    rumble.SetPulse(0.1f);
    rumble.Update(0.05f, false);
    rumble.StopMotors();
    EXPECT_EQ(Pad().GetVibration().leftMotorSpeed, 0);
    Connect(true);
    // Had the update without a pad counted down, only 0.05 s would be left and this step would
    // read 0.
    EXPECT_EQ(Step(0.05f).first, 1.0f);
    rumble.StopMotors();
    EXPECT_EQ(Pad().GetVibration().leftMotorSpeed, 0);
}
