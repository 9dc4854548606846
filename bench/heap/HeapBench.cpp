// Allocation and release of mixed sizes on the engine's main heap (its lock included) against the
// system allocator, with the same sizes in the same order. After the table the engine's time is
// printed as a multiple of the system allocator's.

#include "RatioReporter.h"

#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLiveBlocks = 1024;

// Mostly small objects, some buffers, a few large blocks.
std::vector<std::size_t> MixedSizes()
{
    std::mt19937 random(42);
    std::vector<std::size_t> sizes(4096);
    for (std::size_t& size : sizes) {
        const unsigned kind = random() % 100;
        if (kind < 70)
            size = 16 + random() % 240;
        else if (kind < 95)
            size = 256 + random() % 3840;
        else
            size = 4096 + random() % 61440;
    }
    return sizes;
}

// Each step frees the oldest of kLiveBlocks live blocks and allocates the next size in its place.
template <typename Alloc, typename Free>
void MixedWorkload(benchmark::State& state, Alloc alloc, Free free)
{
    const std::vector<std::size_t> sizes = MixedSizes();
    std::vector<void*> live(kLiveBlocks, nullptr);
    std::size_t step = 0;
    for (auto _ : state) {
        void*& slot = live[step % kLiveBlocks];
        free(slot);
        slot = alloc(sizes[step % sizes.size()]);
        benchmark::DoNotOptimize(slot);
        ++step;
    }
    for (void* block : live)
        free(block);
    state.SetItemsProcessed(state.iterations());
}

void SystemAllocator(benchmark::State& state)
{
    MixedWorkload(
        state, [](std::size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

void EngineHeap(benchmark::State& state)
{
    MixedWorkload(
        state, [](std::size_t size) { return PCMemoryHandler::Alloc(size, 0, 16); },
        [](void* block) { PCMemoryHandler::Free(block); });
}

BENCHMARK(SystemAllocator)->Name("MixedSizes/baseline");
BENCHMARK(EngineHeap)->Name("MixedSizes/engine_heap");

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
