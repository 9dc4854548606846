// Feeds arbitrary bytes to the .ptl reader; whatever it accepts is built into an effect and run for a
// few frames, so every offset the checks let through is also read.
#include "NullDisplay.h"
#include "QuietRun.h"

#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Particles/ParticleFX.h"
#include "hxrender/Particles/PtlCheck.h"


#include "hxcore/Random.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static hxFuzz::QuietRun run;
    PCDisplayDevice* device = hxFuzz::NullDisplayDevice();

    // Effects read their file in place from 16-byte aligned memory, exactly as large as the file.
    AlignedBytes block = MakeAlignedBytes(size == 0 ? 1 : size);
    if (size != 0)
        std::memcpy(block.get(), data, size);
    if (!CheckParticleFile(block.get(), size, "fuzz.ptl"))
        return 0;

    Random::Seed(1);
    ParticleFX effect;
    effect.Reset(0);
    if (effect.Build(device, block.get())) {
        effect.Start();
        for (float dt : {0.0f, 0.016f, 0.5f, 0.016f, 3.0f})
            effect.Update(dt);
        effect.StopSpawning();
        effect.Update(0.25f);
        effect.Rewind();
        effect.Update(0.1f);
    }
    effect.Unload();
    return 0;
}
