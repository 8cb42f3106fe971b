/*
 * Checks that OneShot FFT objects can be built, used and destroyed on several threads at once
 * while other threads keep transforming with objects they already own. Two transformer threads
 * each own one object (1024 and 32 points) and repeat round trips until every builder has
 * finished. Three builder threads each make eight objects of rotated sizes per round, check each
 * one, then destroy them together. Failures and round-trip counts go into shared atomics, which
 * are read only after all threads are joined.
 */
#include "TK/FFT/OneShot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Orn::Brume::TK::FFT::OneShot;

// Round trip of a fixed signal; false when any sample comes back wrong.
bool RoundTripHolds(OneShot& fft, std::vector<float>& work)
{
    const std::size_t n = work.size();
    for (std::size_t i = 0; i < n; ++i)
        work[i] = std::sin(0.37f * static_cast<float>(i)) + 0.25f * static_cast<float>(i % 5);
    // The check expects Forward followed by Inverse to give back the input within 1e-4, so the
    // pair must carry any scaling between them.
    fft.Forward(work.data());
    fft.Inverse(work.data());
    for (std::size_t i = 0; i < n; ++i)
    {
        const float expected = std::sin(0.37f * static_cast<float>(i)) + 0.25f * static_cast<float>(i % 5);
        if (std::abs(work[i] - expected) > 1e-4f)
            return false;
    }
    return true;
}

// Constructors run on the worker, message and prepare threads while audio threads transform:
// planning is serialised, transforms of existing objects go on undisturbed.
TEST(FFTOneShotThreading, ConstructionOnSeveralThreadsWhileOthersTransform)
{
    constexpr int kBuilders = 3;
    constexpr int kTransformers = 2;
    const unsigned builderSizes[] = {64, 2048, 256, 8192, 128, 1024, 512, 4096};

    std::atomic<bool> buildersDone{false};
    std::atomic<int> failures{0};
    std::atomic<int> transformsRun{0};

    std::vector<std::thread> transformers;
    for (int t = 0; t < kTransformers; ++t)
    {
        transformers.emplace_back([&, t] {
            OneShot fft(t == 0 ? 1024u : 32u);
            std::vector<float> work(static_cast<std::size_t>(fft.GetSize()));
            // A do-while gives every transformer at least one round trip even if the builders
            // finish first, which the lower bound on transformsRun relies on.
            do
            {
                if (!RoundTripHolds(fft, work))
                    failures.fetch_add(1);
                transformsRun.fetch_add(1);
            } while (!buildersDone.load());
        });
    }

    std::vector<std::thread> builders;
    for (int b = 0; b < kBuilders; ++b)
    {
        builders.emplace_back([&, b] {
            for (int round = 0; round < 4; ++round)
            {
                std::vector<std::unique_ptr<OneShot>> made;
                for (std::size_t s = 0; s < std::size(builderSizes); ++s)
                {
                    // Rotates the size list by builder and round so threads plan different sizes
                    // at the same moment: builder 1 in round 2 starts at index (0 + 3 + 2) % 8 =
                    // 5, which is 1024.
                    const unsigned n =
                        builderSizes[(s + static_cast<std::size_t>(b) * 3 + round) % std::size(builderSizes)];
                    made.push_back(std::make_unique<OneShot>(n));
                    std::vector<float> work(n);
                    if (!made.back()->IsValid() || !RoundTripHolds(*made.back(), work))
                        failures.fetch_add(1);
                }
                made.clear(); // plans destroyed while other threads plan
            }
        });
    }

    for (auto& t : builders)
        t.join();
    // Set only after the builders are joined, so transforms go on for the whole building period.
    buildersDone.store(true);
    for (auto& t : transformers)
        t.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_GE(transformsRun.load(), kTransformers);
}

} // namespace
