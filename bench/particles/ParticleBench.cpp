// 10,000 live quad particles updated and turned into camera-facing billboards per frame on the
// recording backend, against the update alone. The ratio is printed at the end.

#include "RatioReporter.h"

#include "hxcore/Random.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Particles/QuadParticleEmitter.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"
#include "platform/gpu/null/NullDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

namespace Q = PtlFormat::Quad;

constexpr std::uint32_t kParticles = 10000;
constexpr float kFrame = 1.0f / 60.0f;

template <typename T>
void Put(std::vector<std::uint8_t>& body, std::uint32_t offset, T value)
{
    // Copies sizeof(T) bytes, so the type of the argument decides what is stored: 1u writes an
    // integer and 1.0f a float. offset counts bytes, and offset plus sizeof(T) must stay within
    // body.
    std::memcpy(body.data() + offset, &value, sizeof(value));
}

// One burst of particles that live for the whole run, spinning, fading and pushed by a force.
std::vector<std::uint8_t> QuadRecord()
{
    // Zero-filled, so a field that is not put below reads as zero.
    std::vector<std::uint8_t> body(Q::kSize, 0);
    Put(body, Q::kCapacity, kParticles);
    Put(body, Q::kEmissionMode, 1u);
    Put(body, Q::kShapeKind, 2u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Four consecutive floats, 4 bytes apart; the rectangle becomes 0, 0, 1, 1.
        Put(body, Q::kUVRect + 4 * i, i < 2 ? 0.0f : 1.0f);
        Put(body, Q::kColourBirth + 4 * i, 1.0f);
        Put(body, Q::kTint + 4 * i, 1.0f);
        Put(body, Q::kForceBirth + 4 * i, 1.0f);
        Put(body, Q::kForceDeath + 4 * i, 1.0f);
    }
    Put(body, Q::kForceY, -1.0f);
    Put(body, Q::kSizeScaleBirth, 1.0f);
    Put(body, Q::kSizeScaleDeath, 0.6f);
    Put(body, Q::kRotationSpeedBirth, 1.0f);
    Put(body, Q::kEmissionTime, 1e9f);
    Put(body, Q::kWidth, 10.0f);
    Put(body, Q::kHeight, 10.0f);
    Put(body, Q::kSizeMultiplier, 1.0f);
    Put(body, Q::kRandomRotation, 1u);
    // At 1/60 a frame, 1e9 is about 6e10 updates away, far beyond a run. Both lifetime floats are
    // equal, which leaves no spread between particles.
    Put(body, Q::kLifetime, 1e9f);
    Put(body, Q::kLifetime + 4, 1e9f);
    Put(body, Q::kSpeed, 1.0f);
    Put(body, Q::kSpeed + 4, 2.0f);
    Put(body, Q::kParticleScale, 1.0f);
    Put(body, Q::kParticleScale + 4, 2.0f);
    Put(body, Q::kSnapshot, -1);
    Put(body, Q::kAlphaBlend, 1u);
    // Shape offsets are relative to the shape block, so its start has to be added.
    Put(body, Q::kShapeBlock + PtlFormat::Shape::kSphereRadius, 5.0f);
    Put(body, Q::kShapeBlock + PtlFormat::Shape::kSphereBoundRadius, -1.0f);
    return body;
}

struct Scene {
    Scene()
    {
        DisplayConfig config;
        config.SetDefaults();
        device.Initialise(nullptr, &config);
        renderer = std::make_unique<Renderer>(&device);
        viewport = renderer->CreateViewport(1, 0, 16);
        camera.SetPerspective(0.785f, 1.777f, 1.0f, 5000.0f);
        camera.LookAt(Vector3(0, 0, 30), Vector3(0, 0, 0), Vector3(0, 1, 0));
        viewport->SetCamera(&camera);
        // Seeded before the emitter loads and starts, so both benchmarks set up their particles
        // from the same generator state.
        Random::Seed(1);
        const std::vector<std::uint8_t> body = QuadRecord();
        emitter.Load(nullptr, &device, body.data());
        emitter.Start();
        // One update outside the timed loop, so the first frame after Start is not measured.
        emitter.Update(kFrame, true);
    }
    ~Scene()
    {
        // The emitter is shut down while the renderer and device still exist, and the renderer
        // goes before the device it was given.
        emitter.Shutdown();
        renderer.reset();
        FreeParticleScratchBuffer();
    }

    // Declared first and so destroyed last: the renderer is built on the address of this device.
    PCDisplayDevice device{GpuBackend::Null};
    std::unique_ptr<Renderer> renderer;
    // Comes from the renderer and is not deleted here; not to be used after renderer.reset().
    Viewport* viewport = nullptr;
    Camera camera{1.777f};
    QuadParticleEmitter emitter;
};

void UpdateOnly(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.emitter.Update(kFrame, true);
    state.counters["live"] = scene.emitter.GetParticleCount();
}

void UpdateAndBillboards(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        // The same update as in the baseline, so the rest is the cost of drawing: 2 ms there and 5
        // ms here would mean 3 ms for the billboards and a ratio of 2.5.
        scene.emitter.Update(kFrame, true);
        scene.renderer->Begin();
        scene.emitter.Render(scene.viewport, scene.renderer.get());
        scene.renderer->End();
        // Drops the calls recorded this frame, which would otherwise pile up with the iterations.
        // The cast holds only because Scene creates its device with GpuBackend::Null. The clearing
        // is inside the timed loop and counts towards the result.
        static_cast<hxGpu::NullDevice&>(scene.device.GetGpu()).ClearCalls();
    }
    state.counters["live"] = scene.emitter.GetParticleCount();
}

BENCHMARK(UpdateOnly)->Name("QuadParticles10000/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateAndBillboards)->Name("QuadParticles10000/billboards")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
