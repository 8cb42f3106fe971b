#pragma once

// Test signals shared by the Brume tests and benchmarks.
#include <cstddef>
#include <random>
#include <vector>

namespace BrumeTest
{
// n samples of uniform noise in [−amplitude, amplitude), the same for the same seed.
inline std::vector<float> Noise(std::size_t n, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> x(n);
    for (auto& v : x)
        v = dist(rng);
    return x;
}

// n zeros with `height` at index `at`.
inline std::vector<float> Impulse(int n, int at, float height = 1.0f)
{
    std::vector<float> v(static_cast<std::size_t>(n), 0.0f);
    v[static_cast<std::size_t>(at)] = height;
    return v;
}

} // namespace BrumeTest
