// The body of a benchmark program: the benchmarks the command line selects, run through a
// reporter of its own or the library's.
#pragma once

#include <benchmark/benchmark.h>

// Runs every benchmark the command line selects through Reporter (the library's console
// reporter when null); false when the line holds an argument that is not understood.
inline bool RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* Reporter = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(Reporter);
    benchmark::Shutdown();
    return true;
}

inline bool RunSelectedBenchmarks(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
