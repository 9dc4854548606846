// 10,000 fragments per frame against a plain sort of the same keys: queued and sorted only (the render
// queue's own cost), and queued, sorted and drawn through the renderer on the recording backend. The
// ratios are printed at the end.

#include "RatioReporter.h"

#include "hxcore/debug/DebugPrim.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"
#include "platform/gpu/null/NullDevice.h"
#include "tools/effect/KfxWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kFragments = 10000;
constexpr std::uint32_t kEffects = 4;

// Lays the fragments on a 100 by 100 grid with 37 depths from 0 down to -720; fragment 137 lands
// at (-13, -49, -520). As 37 shares no factor with 4, every depth meets all four effects, and the
// fragments do not arrive in depth order.
Matrix44 Placement(std::uint32_t i)
{
    return Matrix44::MakeTranslation(Vector3(float(i % 100) - 50.0f, float(i / 100) - 50.0f, -float(i % 37) * 20.0f));
}

// One device, four effects of different tags and the fragments that use them.
struct Scene {
    Scene()
    {
        DisplayConfig config;
        config.SetDefaults();
        device.Initialise(nullptr, &config);
        renderer = std::make_unique<Renderer>(&device);
        viewport = renderer->CreateViewport(1, 4, kFragments);
        camera.SetPerspective(0.785f, 1.777f, 1.0f, 5000.0f);
        // From z = 100 the camera has the fragments between 100 and 820 units ahead of it.
        camera.LookAt(Vector3(0, 0, 100), Vector3(0, 0, 0), Vector3(0, 1, 0));
        viewport->SetCamera(&camera);
        StandardVertex quad[6];
        DebugPrim::Quad(quad, Vector3(0, 0, 0), Vector3(0, 0, 0), 1, 1, Colour());
        buffer = device.CreateVertexBuffer(GetStandardVertexDeclaration(), 6, 1, quad);
        for (std::uint32_t e = 0; e < kEffects; ++e) {
            KfxWriter::Effect description;
            KfxWriter::Pass pass;
            pass.vertexCode = "uniform mat4 WvpXf;\nvoid main() { gl_Position = WvpXf * vec4(1.0); }\n";
            description.parameters = {{"WvpXf", "worldviewprojection", 1}};
            // The tags run from 2 to 5, one for each effect, so that the fragments do not all
            // share one.
            description.techniques = {{"Main", 0, static_cast<std::uint8_t>(2 + e), {pass}}};
            std::vector<std::uint8_t> bytes;
            std::string error;
            KfxWriter::Write(description, bytes, error);
            effects.push_back(std::make_unique<Effect>());
            effects.back()->LoadFromMemory(&device, bytes.data(), bytes.size(), "bench.kfx", &targets);
            materials.push_back(std::make_unique<Material>());
            // The material keeps a raw pointer. The effect is held by unique_ptr, so it stays put
            // when the vector grows.
            materials.back()->mEffect = effects.back().get();
        }
        fragments.resize(kFragments);
        for (std::uint32_t i = 0; i < kFragments; ++i) {
            fragments[i].SetVertexBuffer(buffer);
            fragments[i].SetPrimitiveType(1);
            fragments[i].SetRange(0, 6);
            // Materials are dealt out in turn, fragment 5 getting material 1, so two neighbours in
            // submission order never share an effect.
            fragments[i].SetMaterial(materials[i % kEffects].get());
        }
    }
    // The renderer and the effects go before the buffer is handed back, all while the device
    // lives. The device is the first member, so it is destroyed last.
    ~Scene()
    {
        renderer.reset();
        effects.clear();
        device.DestroyVertexBuffer(buffer);
    }

    PCDisplayDevice device{GpuBackend::Null};
    std::unique_ptr<Renderer> renderer;
    Viewport* viewport = nullptr;
    Camera camera{1.777f};
    RenderTargetUsers targets;
    VertexBuffer* buffer = nullptr;
    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<hxRender::Fragment> fragments;
};

void RendererFrame(benchmark::State& state)
{
    // The scene is built once, ahead of the loop, so loading effects and filling fragments stay
    // out of the time.
    Scene scene;
    for (auto _ : state) {
        scene.renderer->Begin();
        for (std::uint32_t i = 0; i < kFragments; ++i)
            scene.renderer->DrawFragment(scene.viewport, &scene.fragments[i], Placement(i));
        scene.renderer->End();
        // The null device records the calls made to it. Clearing them each frame stops the record
        // from growing with the iteration count; the clearing itself is timed as part of this
        // benchmark.
        static_cast<hxGpu::NullDevice&>(scene.device.GetGpu()).ClearCalls();
    }
}

void QueueAndSort(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        // End, which draws, is left out of the loop and called once after it, so the timed work
        // stops at the sorted list. This relies on Begin being callable again with no End in
        // between.
        scene.renderer->Begin();
        for (std::uint32_t i = 0; i < kFragments; ++i)
            scene.renderer->DrawFragment(scene.viewport, &scene.fragments[i], Placement(i));
        benchmark::DoNotOptimize(scene.viewport->GetQueue().GetSorted().data());
    }
    scene.renderer->End();
}

void PlainSort(benchmark::State& state)
{
    Scene scene;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys(kFragments);
    for (auto _ : state) {
        // The keys are made again in each iteration, since sorting in place would otherwise hand
        // the next pass an already sorted array. The cost of Placement and MakeSortKey is
        // therefore in the baseline too.
        for (std::uint32_t i = 0; i < kFragments; ++i)
            keys[i] = {scene.viewport->GetQueue().MakeSortKey(&scene.fragments[i], Placement(i)), i};
        // Comparing the key alone in a stable sort leaves fragments with equal keys in submission
        // order.
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(keys.data());
    }
}

// The queue and renderer times are both divided by this one; what the renderer's ratio has above
// the queue's is mostly drawing.
BENCHMARK(PlainSort)->Name("Fragments10000/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(QueueAndSort)->Name("Fragments10000/queue")->Unit(benchmark::kMillisecond);
BENCHMARK(RendererFrame)->Name("Fragments10000/renderer")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
