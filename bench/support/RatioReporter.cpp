#include "RatioReporter.h"

#include <cstdio>

namespace hxBench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration)
            continue;
        mTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
        mOrder.push_back(run.benchmark_name());
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const std::string& name : mOrder) {
        const size_t slash = name.find('/');
        if (slash == std::string::npos || name.compare(slash + 1, std::string::npos, "baseline") == 0)
            continue;
        const auto baseline = mTimes.find(name.substr(0, slash) + "/baseline");
        if (baseline != mTimes.end() && baseline->second > 0)
            std::printf("%s / baseline: %.2f\n", name.c_str(), mTimes[name] / baseline->second);
    }
}

int RunWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace hxBench
