// 10,000 draws, each inside a pushed render-state block, through the display device on the
// recording backend, against the same graphics-layer calls made straight on that backend.
// After the usual table, the device's time is printed as a multiple of the direct calls'.

#include "RatioReporter.h"

#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "platform/gpu/null/NullDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times 10,000 draws with alternating blend and cull changes on two routes to a null backend. The
// device route pushes one of two prepared state blocks, draws and pops it; the direct route sets
// the state, draws and sets it back by hand. Both create their buffer before the timed loop.
constexpr int kDraws = 10000;

void ThroughDevice(benchmark::State& state)
{
    PCDisplayDevice device(GpuBackend::Null);
    DisplayConfig config;
    config.SetDefaults();
    device.Initialise(nullptr, &config);
    // The cast holds only because the device was constructed with GpuBackend::Null.
    auto& gpu = static_cast<hxGpu::NullDevice&>(device.GetGpu());
    VertexBuffer* buffer =
        device.CreateVertexBuffer(GetStandardVertexDeclaration(), 6, VertexBuffer::eUsageFlag_Dynamic, nullptr);
    RenderStateBlock blend;
    blend.AddState(eRenderState_AlphaBlend, 1);
    blend.AddState(eRenderState_SrcBlend, 4);
    blend.AddState(eRenderState_DestBlend, 5);
    RenderStateBlock cull;
    cull.AddState(eRenderState_CullMode, 2);
    const RenderStateBlock* blocks[2] = {&blend, &cull};
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            // Even draws use blend and odd ones cull, the same alternation as in Direct.
            device.PushRenderStateBlock(blocks[i & 1]);
            device.DrawPrimitives(buffer, ePrimitive_TriangleList, 0, 6, nullptr);
            device.PopRenderStateBlock();
        }
        // Emptied once per iteration, so the recorded calls do not pile up over the run.
        gpu.ClearCalls();
    }
    // The buffer came from this device, so it is given back while the device still exists.
    device.DestroyVertexBuffer(buffer);
}

void Direct(benchmark::State& state)
{
    hxGpu::NullDevice gpu(1280, 720);
    const hxGpu::Handle layout = gpu.CreateVertexLayout(nullptr, 0, 60);
    // Room for six vertices of 60 bytes, 360 in total, matching the layout's stride.
    const hxGpu::Handle buffer = gpu.CreateBuffer(6 * 60);
    const hxGpu::BlendState off{};
    const hxGpu::BlendState on{true, hxGpu::BlendFactor::SrcAlpha, hxGpu::BlendFactor::InvSrcAlpha, hxGpu::BlendOp::Add,
                               hxGpu::BlendOp::Add};
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            // Either branch makes three backend calls, so an iteration makes 30,000.
            if ((i & 1) == 0) {
                gpu.SetBlend(on);
                gpu.Draw(hxGpu::Primitive::TriangleList, layout, buffer, 0, hxGpu::IndexType::U16, 0, 6);
                gpu.SetBlend(off);
            } else {
                gpu.SetCullMode(hxGpu::CullMode::None);
                gpu.Draw(hxGpu::Primitive::TriangleList, layout, buffer, 0, hxGpu::IndexType::U16, 0, 6);
                gpu.SetCullMode(hxGpu::CullMode::Clockwise);
            }
        }
        gpu.ClearCalls();
    }
}

BENCHMARK(Direct)->Name("Draws10000/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(ThroughDevice)->Name("Draws10000/device")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
