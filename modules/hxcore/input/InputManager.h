#pragma once

#include "hxcore/input/InputDeviceGroup.h"

#include <cstdint>
#include <memory>

class SystemServices;

// Owns up to four groups of input devices: group 0 the pads, group 1 the keyboard.
class InputManager {
public:
    static constexpr int kGroupCount = 4;

    // A PCInputManager reading the SDL game controllers and keyboard.
    static InputManager* Create();
    static void Destroy(InputManager* manager);

    virtual ~InputManager() = default;
    virtual void Initialise(SystemServices* services) = 0;
    virtual void Shutdown() = 0;
    // Non-zero when the group exists afterwards.
    virtual int CreateDeviceGroup(int index) = 0;

    // Creates the group on demand; null when there is no such group or device.
    InputDevice* GetDevice(int deviceIndex, int groupIndex);
    // Polls every device once; the application calls it once per frame.
    void Update();
    int GetTotalDeviceCount() const;
    void SetUserData(std::uintptr_t word) { mUserData = word; }

protected:
    std::unique_ptr<InputDeviceGroup> mGroups[kGroupCount];
    std::uintptr_t mUserData = 0;
    SystemServices* mServices = nullptr;
};

class PCInputManager : public InputManager {
public:
    PCInputManager(std::unique_ptr<PadSource> pads, std::unique_ptr<KeySource> keys);
    ~PCInputManager() override;

    void Initialise(SystemServices* services) override;
    void Shutdown() override;
    int CreateDeviceGroup(int index) override;

private:
    std::unique_ptr<PadSource> mPads;
    std::unique_ptr<KeySource> mKeys;
};
