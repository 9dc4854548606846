#pragma once

namespace hxFuzz {

// The state a target keeps for the whole run. Each target's LLVMFuzzerInitialize makes it, so the
// first input neither pays for it nor counts its allocations.
template <class T>
T& Once()
{
    static T value;
    return value;
}

} // namespace hxFuzz
