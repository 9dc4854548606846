// Feeds arbitrary bytes to the .ptl reader; whatever it accepts is built into an effect and run for a
// few frames, so every offset the checks let through is also read.
#include "NullDisplay.h"
#include "Once.h"
#include "QuietRun.h"

#include "hxcore/Random.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Particles/ParticleFX.h"
#include "hxrender/Particles/ParticleRenderStates.h"
#include "hxrender/Particles/PtlCheck.h"
#include "hxrender/RenderModule/RenderModule.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The render handlers and every particle effect stay loaded for the run: emitters would otherwise
// register, mount and compile them again for each input.
struct Setup {
    hxFuzz::QuietRun run;
    PCDisplayDevice* device = hxFuzz::NullDisplayDevice();
    std::vector<hxCore::Resource*> effects;

    Setup()
    {
        RegisterRenderResourceHandlers(device);
        ResourceManager& resources = ResourceManager::GetInstance();
        resources.PushSearchPath("halcyx");
        for (std::uint32_t pass = 0; pass < 3; ++pass)
            for (const bool refraction : {false, true})
                for (const bool normalMapped : {false, true})
                    for (const bool volumeLit : {false, true})
                        effects.push_back(
                            resources.Load("effect", ChooseParticleEffect(pass, refraction, normalMapped, volumeLit)));
        resources.PopSearchPath();
    }
    ~Setup()
    {
        for (hxCore::Resource* effect : effects)
            ResourceManager::GetInstance().Release(effect);
        UnregisterRenderResourceHandlers();
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<Setup>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PCDisplayDevice* device = hxFuzz::Once<Setup>().device;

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
    hxFuzz::EndInput(device);
    return 0;
}
