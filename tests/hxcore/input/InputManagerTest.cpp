/*
 * Checks the manager's device groups: when they are created, which device numbers and types exist,
 * and that one Update polls them. GetDevice takes a device number and then a type, with 0 for pads
 * and 1 for the keyboard. Most tests use fake sources; the last one runs the real platform manager
 * through its whole life, from Create to Destroy.
 */
#include "FakeInputSources.h"

#include "hxcore/input/InputManager.h"
#include "hxcore/input/XInputPadDevice.h"

#include <gtest/gtest.h>

namespace {

class ManagerFixture : public testing::Test {
protected:
    ManagerFixture()
    {
        auto padSource = std::make_unique<hxTest::FakePadSource>();
        auto keySource = std::make_unique<hxTest::FakeKeySource>();
        // The raw pointers must be taken before the move, which leaves the local pointers empty.
        // The manager then owns the fakes, so pads and keys are usable only while it lives.
        pads = padSource.get();
        keys = keySource.get();
        manager = std::make_unique<PCInputManager>(std::move(padSource), std::move(keySource));
    }

    hxTest::FakePadSource* pads;
    hxTest::FakeKeySource* keys;
    std::unique_ptr<PCInputManager> manager;
};

} // namespace

TEST_F(ManagerFixture, GroupsAreMadeOnDemandAndOnlyForPadsAndKeyboard)
{
    // Asking for the keyboard creates that group alone: the count is 1, with no pads made or
    // enabled.
    InputDevice* keyboard = manager->GetDevice(0, 1);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_NE(keyboard->GetKeyboardModifiers(), nullptr);
    EXPECT_EQ(manager->GetTotalDeviceCount(), 1);
    EXPECT_EQ(manager->GetDevice(0, 2), nullptr);
    EXPECT_EQ(manager->GetDevice(0, 7), nullptr);
    EXPECT_EQ(manager->GetDevice(1, 1), nullptr);
    EXPECT_FALSE(pads->enabled);

    manager->Initialise(nullptr);
    EXPECT_TRUE(pads->enabled);
    EXPECT_EQ(manager->GetDevice(0, 1), keyboard) << "an existing group is kept";
    // Four pads and one keyboard.
    EXPECT_EQ(manager->GetTotalDeviceCount(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(manager->GetDevice(i, 0)->GetUserIndex(), i);

    // Drops the devices, so the keyboard pointer fetched above must not be used after this.
    manager->Shutdown();
    EXPECT_FALSE(pads->enabled);
    EXPECT_EQ(manager->GetTotalDeviceCount(), 0);
}

TEST_F(ManagerFixture, UpdatePollsEveryDevice)
{
    // Only user 2 has a frame. The others read as no pad, which is why device 0 is not connected
    // below.
    pads->frames[2] = {hxTest::Pad(1, kPadY)};
    keys->frames = {{VK_ESCAPE}};
    manager->Initialise(nullptr);
    manager->Update();
    EXPECT_TRUE(manager->GetDevice(2, 0)->IsPressed(XInputPadDevice::Y));
    EXPECT_FALSE(manager->GetDevice(0, 0)->IsConnected());
    EXPECT_TRUE(manager->GetDevice(0, 1)->IsPressed(12)); // Escape
}

// The platform manager must come up and down cleanly on a machine with no pads and no display.
TEST(PCInputManager, RunsHeadlessOverSdl)
{
    // Follows the full order of calls: Create, Initialise, Update, Shutdown, Destroy. Destroying
    // null is allowed.
    InputManager* manager = InputManager::Create();
    manager->Initialise(nullptr);
    manager->Update();
    EXPECT_FALSE(manager->GetDevice(0, 0)->IsConnected());
    EXPECT_FALSE(manager->GetDevice(0, 1)->IsPressed(43));
    manager->Shutdown();
    InputManager::Destroy(manager);
    InputManager::Destroy(nullptr);
}
