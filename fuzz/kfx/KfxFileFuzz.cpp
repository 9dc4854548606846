// Feeds arbitrary bytes to the ".kfx" container reader and walks whatever it accepts.
#include "QuietStart.h"
#include "hxrender/Effect/KfxFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Kfx::File file;
    if (!Kfx::Parse(data, size, "fuzz.kfx", file))
        return 0;
    std::size_t total = 0;
    for (const Kfx::Technique& technique : file.techniques)
        for (const Kfx::Pass& pass : technique.passes)
            total += pass.vertexCode.size() + pass.pixelCode.size() + pass.states.size() + pass.targetName.size();
    // Every view lies inside the input, so together they cannot exceed it.
    if (total > size)
        __builtin_trap();
    return 0;
}
