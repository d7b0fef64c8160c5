// The main() of the benchmark programs: Google Benchmark's run, drawing off screen unless the
// environment names another platform.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

// Runs the benchmarks the command line asks for; inside a QApplication when `withApplication`
// (the programs that only start other programs need none). `cleanUp` runs after the last
// benchmark, while the application still exists.
inline int RunBenchmarks(int argc, char** argv, bool withApplication,
                         const std::function<void()>& cleanUp = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<QApplication> app;
    if (withApplication)
        app.emplace(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp)
        cleanUp();
    return 0;
}
