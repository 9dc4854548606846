/*
 * Keeps the fastest run of each benchmark as results come in and prints the ratios once all are
 * done. ReportRuns fills mFastest and mOrder, and Finalize reads them, so ratios appear in the
 * order in which the benchmarks first reported.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

namespace hxBench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    std::vector<Run> shown;
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Iteration) {
            const auto [at, added] = mFastest.try_emplace(run.benchmark_name(), run.GetAdjustedCPUTime());
            if (added)
                mOrder.push_back(run.benchmark_name());
            else
                at->second = std::min(at->second, run.GetAdjustedCPUTime());
        }
        // A lone run has no aggregates, so it is shown itself.
        if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1)
            shown.push_back(run);
    }
    if (!shown.empty())
        ConsoleReporter::ReportRuns(shown);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const std::string& name : mOrder) {
        const size_t slash = name.find('/');
        if (slash == std::string::npos || name.compare(slash + 1, std::string::npos, "baseline") == 0)
            continue;
        // Boxes1000/engine_world looks up Boxes1000/baseline; 30 against 20 prints 1.50. A group
        // with no baseline, or one measured as zero, prints nothing.
        const auto baseline = mFastest.find(name.substr(0, slash) + "/baseline");
        if (baseline != mFastest.end() && baseline->second > 0)
            std::printf("%s / baseline: %.2f\n", name.c_str(), mFastest[name] / baseline->second);
    }
}

int RunWithRatios(int argc, char** argv)
{
    // The defaults go first: flags given on the command line come later and win.
    std::string repetitions = "--benchmark_repetitions=10";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    std::string minTime = "--benchmark_min_time=0.1";
    std::vector<char*> args(argv, argv + argc);
    // The defaults go in after the program name, or at the front if argc is 0.
    args.insert(args.begin() + std::min(argc, 1), {repetitions.data(), interleaved.data(), minTime.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace hxBench
