#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace hxBench {

// Console output plus, at the end, each benchmark's processor time as a multiple of its group's baseline
// (processor time, so a busy machine skews the ratio less).
// Name runs "Group/baseline" and "Group/whatever"; a ratio below 1 means faster than the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> mTimes;
    std::vector<std::string> mOrder;
};

// Runs every registered benchmark through a RatioReporter; returns the exit code for main.
int RunWithRatios(int argc, char** argv);

} // namespace hxBench
