/*
 * Fills, polls and empties the device lists: CreateDevices appends devices that read through the
 * group's mSource, Update polls them in list order, and DestroyDevices frees them, which ends
 * every pointer GetDevice gave out.
 */
#include "hxcore/input/InputDeviceGroup.h"

#include "hxcore/input/KeyboardDevice.h"
#include "hxcore/input/XInputPadDevice.h"

namespace {

constexpr int kPadCount = 4;

} // namespace

void InputDeviceGroup::Update()
{
    for (const auto& device : mDevices)
        device->Poll();
}

void InputDeviceGroup::DestroyDevices() { mDevices.clear(); }

InputDevice* InputDeviceGroup::GetDevice(int index) const
{
    if (index < 0 || index >= GetDeviceCount())
        return nullptr;
    return mDevices[index].get();
}

void PadDeviceGroup::CreateDevices(SystemServices*)
{
    // Appends without clearing, so a pad's user index matches its list position only when the list
    // starts empty.
    for (int i = 0; i < kPadCount; ++i) {
        auto pad = std::make_unique<XInputPadDevice>(mSource);
        pad->SetUserIndex(i);
        mDevices.push_back(std::move(pad));
    }
}

void KeyboardDeviceGroup::CreateDevices(SystemServices*)
{
    mDevices.push_back(std::make_unique<KeyboardDevice>(mSource));
}
