#pragma once

#include <cstdint>
#include <unordered_map>

class InputDevice;

namespace hxCore {

// Answers whether a numeric action is pressed, held or released, or its value, from up to three
// bindings (one per set) of device buttons or keys, under an input focus. A query passes the
// focus test when its focus equals the mapper's, or when it asks with focus 0 and the mapper is
// not in the exclusive focus.
class InputActionMapper {
public:
    static constexpr int kBindingSetCount = 3;
    // While set, queries with focus 0 are refused.
    static constexpr std::uint32_t kExclusiveFocus = 0x8A8A8A8A;
    // What GetBindingButton answers for an unbound action.
    static constexpr std::uint32_t kNoButton = 129;

    InputActionMapper() = default;
    InputActionMapper(const InputActionMapper&) = delete;
    InputActionMapper& operator=(const InputActionMapper&) = delete;
    virtual ~InputActionMapper() = default;

    virtual bool IsPressed(std::uint32_t action, std::uint32_t focus) const;
    virtual bool IsHeld(std::uint32_t action, std::uint32_t focus) const;
    virtual bool IsReleased(std::uint32_t action, std::uint32_t focus) const;
    // The first binding, in set order, whose value is larger than 0.001 in magnitude; else 0.
    virtual float GetValue(std::uint32_t action, std::uint32_t focus) const;

    std::uint32_t SetFocus(std::uint32_t focus) { return mFocus = focus; }
    std::uint32_t GetFocus() const { return mFocus; }

    // Replaces the set's binding of the action; the device is not owned.
    void AddBinding(std::uint32_t action, InputDevice* device, std::uint32_t button, int set);
    void RemoveBinding(std::uint32_t action, int set);
    InputDevice* GetBindingDevice(std::uint32_t action, int set) const;
    std::uint32_t GetBindingButton(std::uint32_t action, int set) const;

private:
    struct Binding {
        InputDevice* device;
        std::uint32_t button;
    };

    bool FocusAllows(std::uint32_t focus) const;
    const Binding* Find(std::uint32_t action, int set) const;
    template <typename Query>
    bool AnyBinding(std::uint32_t action, std::uint32_t focus, Query query) const;

    std::uint32_t mFocus = 0;
    std::unordered_map<std::uint32_t, Binding> mSets[kBindingSetCount];
};

} // namespace hxCore
