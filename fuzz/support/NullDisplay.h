#pragma once

#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"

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

} // namespace hxFuzz
