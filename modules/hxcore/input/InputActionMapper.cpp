/*
 * Resolves numeric actions to device buttons and asks the devices for their state. Each query
 * passes the focus test first, then tries the action's binding in each set in order until one
 * answers yes. Devices are held by plain pointer, so a device must outlive its bindings.
 */
#include "hxcore/input/InputActionMapper.h"

#include "hxcore/input/InputDevice.h"

#include <cmath>

namespace hxCore {

namespace {

// Values at or below this magnitude count as a control at rest.
constexpr float kValueThreshold = 0.001f;

int Button(std::uint32_t button) { return static_cast<int>(button); }

} // namespace

// With the mapper's focus at 5, queries with 0 or 5 pass and 7 fails.
bool InputActionMapper::FocusAllows(std::uint32_t focus) const
{
    return (focus == 0 && mFocus != kExclusiveFocus) || focus == mFocus;
}

// The pointer refers into the map and is good until that binding is erased.
const InputActionMapper::Binding* InputActionMapper::Find(std::uint32_t action, int set) const
{
    if (set < 0 || set >= kBindingSetCount)
        return nullptr;
    const auto it = mSets[set].find(action);
    return it == mSets[set].end() ? nullptr : &it->second;
}

template <typename Query>
bool InputActionMapper::AnyBinding(std::uint32_t action, std::uint32_t focus, Query query) const
{
    if (!FocusAllows(focus))
        return false;
    for (int set = 0; set < kBindingSetCount; ++set)
        if (const Binding* b = Find(action, set); b && query(*b->device, Button(b->button)))
            return true;
    return false;
}

bool InputActionMapper::IsPressed(std::uint32_t action, std::uint32_t focus) const
{
    return AnyBinding(action, focus, [](const InputDevice& d, int button) { return d.IsPressed(button); });
}

bool InputActionMapper::IsHeld(std::uint32_t action, std::uint32_t focus) const
{
    return AnyBinding(action, focus, [](const InputDevice& d, int button) { return d.IsHeld(button); });
}

bool InputActionMapper::IsReleased(std::uint32_t action, std::uint32_t focus) const
{
    return AnyBinding(action, focus, [](const InputDevice& d, int button) { return d.IsReleased(button); });
}

float InputActionMapper::GetValue(std::uint32_t action, std::uint32_t focus) const
{
    // The query overwrites this for each binding tried, so it may end up holding the value of a
    // control at rest; the final test turns that into 0. If set 0 reads 0.0005 and set 1 reads
    // -0.7, the answer is -0.7.
    float value = 0.0f;
    AnyBinding(action, focus, [&value](const InputDevice& d, int button) {
        value = d.GetValue(button);
        return std::fabs(value) > kValueThreshold;
    });
    return std::fabs(value) > kValueThreshold ? value : 0.0f;
}

void InputActionMapper::AddBinding(std::uint32_t action, InputDevice* device, std::uint32_t button, int set)
{
    if (set < 0 || set >= kBindingSetCount)
        return;
    // Erasing comes first, so passing a null device also clears the old binding.
    mSets[set].erase(action);
    if (device) // a missing device binds nothing rather than crash the queries
        mSets[set][action] = Binding{device, button};
}

void InputActionMapper::RemoveBinding(std::uint32_t action, int set)
{
    if (set >= 0 && set < kBindingSetCount)
        mSets[set].erase(action);
}

InputDevice* InputActionMapper::GetBindingDevice(std::uint32_t action, int set) const
{
    const Binding* b = Find(action, set);
    return b ? b->device : nullptr;
}

std::uint32_t InputActionMapper::GetBindingButton(std::uint32_t action, int set) const
{
    const Binding* b = Find(action, set);
    return b ? b->button : kNoButton;
}

} // namespace hxCore
