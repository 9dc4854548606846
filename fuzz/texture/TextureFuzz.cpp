// Feeds arbitrary bytes to the .tex reader and loads whatever it accepts on the recording backend.
#include "NullDisplay.h"
#include "Once.h"
#include "QuietRun.h"
#include "hxdisplay/Texture/PC/PCTexture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<hxFuzz::QuietRun>();
    hxFuzz::NullDisplayDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PCDisplayDevice* device = hxFuzz::NullDisplayDevice();
    {
        PCTexture texture;
        if (texture.LoadFromMemory(device, data, size) && texture.IsAnimated()) {
            texture.Update(device, 0.5f);
            texture.GetWidth();
        }
    }
    hxFuzz::EndInput(device);
    return 0;
}
