// Name-id hashing against zlib's crc32 over the same bytes, from name-sized texts to long blocks.
// After the usual table, the times of CRC32String (names) and CRC32Buffer (blocks) are printed as
// multiples of zlib's for each size.

#include "hxcore/Hash.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string MakeText(std::int64_t length)
{
    std::string text;
    for (std::int64_t i = 0; i < length; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

void NameId(benchmark::State& state)
{
    const std::string text = MakeText(state.range(0));
    for (auto _ : state) {
        const char* bytes = text.c_str();
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(CRC32String(bytes));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Buffer(benchmark::State& state)
{
    const std::string text = MakeText(state.range(0));
    const auto size = static_cast<std::int32_t>(text.size());
    for (auto _ : state) {
        // The memory clobber keeps the call in the loop; DoNotOptimize on the pointer miscompiles here.
        benchmark::DoNotOptimize(CRC32Buffer(text.data(), size));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Zlib(benchmark::State& state)
{
    const std::string text = MakeText(state.range(0));
    for (auto _ : state) {
        const Bytef* bytes = reinterpret_cast<const Bytef*>(text.data());
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(crc32(0, bytes, static_cast<uInt>(text.size())));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Zlib)->Arg(8)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(NameId)->Arg(8)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(Buffer)->Arg(8)->Arg(32)->Arg(256)->Arg(4096);

// Keeps each run's time per iteration and prints NameId / Zlib and Buffer / Zlib per size at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
                mOrder.push_back(run.benchmark_name());
            }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const std::string& name : mOrder) {
            if (name.rfind("Zlib/", 0) != 0)
                continue;
            const std::string size = name.substr(5);
            const double baseline = mTimes[name];
            for (const auto& [ours, label] : {std::pair{"NameId/", "CRC32String"}, {"Buffer/", "CRC32Buffer"}}) {
                const auto found = mTimes.find(ours + size);
                if (found != mTimes.end() && baseline > 0)
                    std::printf("%s / zlib crc32, %s bytes: %.2f\n", label, size.c_str(), found->second / baseline);
            }
        }
    }

private:
    std::map<std::string, double> mTimes;
    std::vector<std::string> mOrder;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
