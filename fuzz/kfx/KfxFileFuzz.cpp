// Feeds arbitrary bytes to the ".kfx" container reader and walks whatever it accepts; an accepted file
// is then loaded as an "effect" resource on the recording device, so the effect, its shader programs'
// uniforms and its render targets are built, every parameter is set and every pass is run once.
#include "MemoryFile.h"
#include "Once.h"
#include "RenderWorld.h"

#include "hxrender/Effect/Effect.h"
#include "hxrender/Effect/EffectPass.h"
#include "hxrender/Effect/KfxFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Setup {
    // Default textures a seed names are found loaded.
    hxFuzz::RenderWorld world{{"texture/"}};
    hxFuzz::MemoryFile file{"effect/fuzz.kfx"};
};

// A whole matrix; smaller uniforms take what they declare.
constexpr float kValues[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void Exercise(Effect& effect, const Kfx::File& parsed, DisplayDevice* device)
{
    for (const Kfx::Technique& technique : parsed.techniques) {
        effect.SetTechniqueById(technique.id);
        for (const Kfx::ParameterDesc& p : parsed.parameters) {
            EffectParameter* parameter = effect.GetParameter(std::string(p.name).c_str());
            effect.SetFloats(device, parameter, kValues, 16);
            effect.ReleaseParameter(parameter);
        }
        for (std::uint32_t i = 0; i < effect.GetPassCount(); ++i)
            if (effect.BeginPass(i, device)) {
                effect.GetPass(i)->Apply(nullptr, false);
                effect.EndPass();
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<Setup>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Setup& setup = hxFuzz::Once<Setup>();
    setup.file.Set(data, size);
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

    ResourceManager& resources = ResourceManager::GetInstance();
    auto* effect = static_cast<Effect*>(resources.Load("effect", "fuzz.kfx"));
    // The loader reads the same bytes, so it takes what the reader took.
    if (!effect || !effect->IsLoaded())
        hxFuzz::Fail("the accepted input does not reach the effect loader", "effect/fuzz.kfx");
    PCDisplayDevice* device = setup.world.Device();
    Exercise(*effect, file, device);
    if (resources.Release(effect) != 0)
        __builtin_trap();
    hxFuzz::EndInput(device);
    return 0;
}
