// Feeds arbitrary bytes to the .tex reader and loads whatever it accepts on the recording backend.
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxdisplay/Texture/PC/PCTexture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PCDisplayDevice* device = [] {
        auto* d = new PCDisplayDevice(GpuBackend::Null);
        DisplayConfig config;
        config.SetDefaults();
        d->Initialise(nullptr, &config);
        return d;
    }();
    PCTexture texture;
    if (texture.LoadFromMemory(device, data, size) && texture.IsAnimated()) {
        texture.Update(device, 0.5f);
        texture.GetWidth();
    }
    return 0;
}
