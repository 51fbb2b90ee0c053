// The body of a benchmark program that prints a summary of its own after the runs.
#pragma once

#include <benchmark/benchmark.h>

// Runs every benchmark the command line selects; false when it holds an argument that is
// not understood.
inline bool RunSelectedBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}
