// What the benchmarks with goals share: each benchmark repeated, its least time kept, and
// a summary of ratios of ours to a peer's, each line with its goal.
#pragma once

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's least time per iteration over its repetitions for the summary:
// on a shared machine the least is the figure the others' work disturbs least.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& R : Runs) {
            if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "min" && !R.error_occurred) {
                Times[R.run_name.function_name] = R.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    // The least time of the benchmark A over that of B; 0 when either is missing.
    double Ratio(const std::string& A, const std::string& B) const {
        const auto I = Times.find(A);
        const auto J = Times.find(B);
        return I == Times.end() || J == Times.end() || J->second == 0 ? 0.0 : I->second / J->second;
    }
    std::map<std::string, double> Times;
};

inline double LeastOf(const std::vector<double>& Values) {
    return *std::min_element(Values.begin(), Values.end());
}

// Each benchmark runs five times; the table shows the mean, the median, the spread and the least.
inline void Repeated(benchmark::internal::Benchmark* B) {
    B->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", LeastOf);
}

// One line of the summary: the text, the figure and, when Goal is not empty, "(goal <= Goal)".
inline void PrintSummaryLine(const char* Text, double Figure, const char* Goal) {
    std::printf("  %-56s: %5.2f", Text, Figure);
    std::printf(Goal[0] != 0 ? "   (goal <= %s)\n" : "%s\n", Goal);
}

// Runs the benchmarks given on the command line through the reporter.
inline bool RunWithSummary(int argc, char** argv, TSummaryReporter& Reporter) {
    return RunBenchmarks(argc, argv, &Reporter);
}
