// What the benchmarks that print a summary share: each benchmark repeated five times, and
// the least time of its repetitions kept for the ratios the summary prints.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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

    // The least time of A over the least time of B; 0 when either is missing.
    double Ratio(const std::string& A, const std::string& B) const {
        const auto I = Times.find(A);
        const auto J = Times.find(B);
        return I == Times.end() || J == Times.end() || J->second == 0 ? 0.0 : I->second / J->second;
    }

    std::map<std::string, double> Times;
};

inline double Least(const std::vector<double>& Values) {
    return *std::min_element(Values.begin(), Values.end());
}

// Each benchmark runs five times; the table shows the mean, the median, the spread and the least.
inline void Repeated(benchmark::internal::Benchmark* B) {
    B->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Least);
}

// Runs the benchmarks named on the command line into Reporter; false when an argument is
// not understood.
inline bool RunBenchmarks(int argc, char** argv, TSummaryReporter& Reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return true;
}
