#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace hxBench {

// Console output plus, at the end, each benchmark's processor time as a multiple of its group's baseline.
// Name runs "Group/baseline" and "Group/whatever"; a ratio below 1 means faster than the baseline.
// Each benchmark runs several times, interleaved with the others, and the ratio compares the fastest run
// of each: a busy host slows some runs of both sides, seldom all of them. With repetitions the console
// shows each benchmark's aggregates, not every run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> mFastest; // processor time per iteration
    std::vector<std::string> mOrder;
};

// Runs every registered benchmark through a RatioReporter, ten interleaved repetitions each unless the
// command line says otherwise; returns the exit code for main.
int RunWithRatios(int argc, char** argv);

} // namespace hxBench
