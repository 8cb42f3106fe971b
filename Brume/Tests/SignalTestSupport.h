#pragma once

// Test signals shared by the filter and resampler tests.
#include <cstddef>
#include <random>
#include <vector>

namespace SignalTest
{
// n samples of uniform noise in [−1, 1), the same sequence for the same seed.
inline std::vector<float> Noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

} // namespace SignalTest
