#pragma once

#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "platform/gpu/null/NullDevice.h"

namespace hxFuzz {

// One display device on the recording backend for the whole run: readers that make GPU objects
// need a device, not a picture.
inline PCDisplayDevice* NullDisplayDevice()
{
    static PCDisplayDevice* device = [] {
        auto* d = new PCDisplayDevice(GpuBackend::Null);
        DisplayConfig config;
        config.SetDefaults();
        d->Initialise(nullptr, &config);
        return d;
    }();
    return device;
}

// Ends an input on that device: GPU objects are freed two frames after their release, and the
// recording backend logs every call. Left alone, both grow with every input, and every input that
// ends with more blocks than it began with makes the fuzzer scan the heap for leaks.
inline void EndInput(PCDisplayDevice* device)
{
    while (device->GetPendingReleaseCount() > 0)
        device->ClearScreen();
    static_cast<hxGpu::NullDevice&>(device->GetGpu()).ClearCalls();
}

} // namespace hxFuzz
