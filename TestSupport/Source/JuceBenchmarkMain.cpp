// Benchmark entry point for executables that use JUCE: JUCE is initialised for the whole run
// and shut down before main returns, after the process-wide fixtures the cases made (see
// BenchmarkFixtures.h), while everything JUCE's shutdown needs still exists. Statics that hold
// JUCE objects would otherwise go after JUCE's own, or outlive its shutdown.
#include "BenchmarkFixtures.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Without DISPLAY, JUCE would open ":0", which another run's virtual display may hold and
    // close in the middle of a case: no display then (cases that need one run under
    // tools/xvfb-run-test).
    if (const char* display = std::getenv("DISPLAY"); display == nullptr || *display == '\0')
        ::setenv("DISPLAY", ":no-display", 1);
    // As a standalone application, so that the X11 layer installs its error handlers (a bare
    // virtual display has no window manager).
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
        Orn::Test::ReleaseBenchmarkFixtures();
    }
    benchmark::Shutdown();
    return 0;
}
