#pragma once

// Process-wide objects of benchmark cases that hold JUCE objects (a program context, a
// processor): made on first use and destroyed by the JUCE benchmark main (JuceBenchmarkMain.cpp)
// after the last case, newest first, before JUCE shuts down. Main thread; allocates.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Orn::Test
{
inline std::vector<std::function<void()>>& BenchmarkFixtureReleases()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

// The one T of the process, made by `make` on the first call.
template <typename T, typename Make>
T& BenchmarkFixture(Make&& make)
{
    static T* const fixture = [&] {
        auto* made = std::forward<Make>(make)().release();
        BenchmarkFixtureReleases().push_back([made] { delete made; });
        return made;
    }();
    return *fixture;
}

// Destroys the fixtures made so far, newest first.
inline void ReleaseBenchmarkFixtures()
{
    auto& releases = BenchmarkFixtureReleases();
    while (!releases.empty())
    {
        auto release = std::move(releases.back());
        releases.pop_back();
        release();
    }
}
} // namespace Orn::Test
