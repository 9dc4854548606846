#pragma once

#include "hxcore/input/InputDevice.h"
#include "hxcore/input/InputSources.h"

#include <memory>
#include <vector>

class SystemServices;

// An ordered set of owned devices of one kind, polled together.
class InputDeviceGroup {
public:
    virtual ~InputDeviceGroup() = default;

    virtual void CreateDevices(SystemServices* services) = 0;
    void Update();
    void DestroyDevices();
    // Null when there is no device at that index.
    InputDevice* GetDevice(int index) const;
    int GetDeviceCount() const { return static_cast<int>(mDevices.size()); }

protected:
    std::vector<std::unique_ptr<InputDevice>> mDevices;
};

// Group 0: four pads with user indices 0 to 3.
class PadDeviceGroup : public InputDeviceGroup {
public:
    explicit PadDeviceGroup(PadSource& source) : mSource(source) {}
    void CreateDevices(SystemServices* services) override;

private:
    PadSource& mSource;
};

// Group 1: the keyboard.
class KeyboardDeviceGroup : public InputDeviceGroup {
public:
    explicit KeyboardDeviceGroup(KeySource& source) : mSource(source) {}
    void CreateDevices(SystemServices* services) override;

private:
    KeySource& mSource;
};
