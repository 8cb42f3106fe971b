#include "FX/VOR4/Module/Module.h"

#include "BrumeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using BrumeTest::Noise;
using Orn::Brume::FX::VOR4::Module;

constexpr int kBlock = 64;

struct Filter
{
    std::vector<float> left;
    std::vector<float> right;
    float rate;
    int latency;
};

// Filters are prepared on one thread (as by the bindings' maker on the message thread) while
// another processes blocks and installs them (as the audio thread), handing each used object
// back through an atomic slot to be freed where it was made. The ThreadSanitizer build checks
// the hand-over; afterwards the module runs exactly as one loaded with SetFilterLR.
TEST(ModuleThreading, PrepareOnOneThreadInstallOnTheAudioThread)
{
    constexpr float kHost = 96000.0f;
    std::vector<Filter> filters;
    for (unsigned i = 0; i < 6; ++i)
        filters.push_back({Noise(3000 + 500 * i, 10 + i, 0.2f), Noise(3000 + 500 * i, 20 + i, 0.2f),
                           i % 2 == 0 ? 44100.0f : 48000.0f, static_cast<int>(100 * i)});

    Module module;
    ASSERT_TRUE(module.Initialize());
    ASSERT_TRUE(module.SetSampleRate(kHost));
    ASSERT_TRUE(module.SetMaxBufferSize(kBlock));

    std::atomic<Module::PreparedFilter*> toAudio{nullptr};
    std::atomic<Module::PreparedFilter*> toMessage{nullptr};
    std::atomic<bool> preparing{true};
    std::atomic<int> installed{0};
    std::atomic<bool> audioDone{false};

    std::thread audio([&] {
        const auto x = Noise(1 << 14, 1, 0.2f);
        std::vector<float> l(kBlock), r(kBlock);
        // Used objects wait here until the slot back is free (the audio thread never frees).
        std::vector<Module::PreparedFilter*> used;
        used.reserve(64);
        std::size_t at = 0;
        while (preparing.load() || toAudio.load() != nullptr || !used.empty())
        {
            if (Module::PreparedFilter* p = toAudio.exchange(nullptr))
            {
                if (module.InstallPreparedFilter(*p))
                    installed.fetch_add(1);
                used.push_back(p);
            }
            if (!used.empty() && toMessage.load() == nullptr)
            {
                toMessage.store(used.back());
                used.pop_back();
            }
            const float* in[2] = {x.data() + at, x.data() + at};
            float* out[2] = {l.data(), r.data()};
            module.Process(in, out, kBlock);
            at = (at + kBlock) % x.size();
        }
        audioDone.store(true);
    });

    auto collect = [&] { delete toMessage.exchange(nullptr); };
    for (int round = 0; round < 3; ++round)
        for (const Filter& f : filters)
        {
            const float* ir[2] = {f.left.data(), f.right.data()};
            std::unique_ptr<Module::PreparedFilter> p(
                module.PrepareFilterLR(ir, f.rate, static_cast<int>(f.left.size()), f.latency));
            ASSERT_NE(p, nullptr);
            while (toAudio.load() != nullptr)
            {
                collect();
                std::this_thread::yield();
            }
            toAudio.store(p.release());
            collect();
        }
    preparing.store(false);
    // The audio thread stops once everything it used went back.
    while (!audioDone.load())
    {
        collect();
        std::this_thread::yield();
    }
    audio.join();
    collect();
    EXPECT_EQ(installed.load(), 18);

    // The last filter is installed: flush the histories with silence, then compare with a
    // module loaded the ordinary way (to rounding: the two run at different phases of the
    // convolver's block cycles).
    const Filter& last = filters.back();
    Module reference;
    ASSERT_TRUE(reference.Initialize());
    ASSERT_TRUE(reference.SetSampleRate(kHost));
    ASSERT_TRUE(reference.SetMaxBufferSize(kBlock));
    const float* ir[2] = {last.left.data(), last.right.data()};
    ASSERT_TRUE(reference.SetFilterLR(ir, last.rate, static_cast<int>(last.left.size()), last.latency));
    EXPECT_EQ(module.GetLatency(), reference.GetLatency());

    const std::vector<float> silence(kBlock, 0.0f);
    std::vector<float> a(kBlock), b(kBlock), c(kBlock), d(kBlock);
    for (int block = 0; block < 4 * 32768 * 96 / 44 / kBlock; ++block)
    {
        const float* in[2] = {silence.data(), silence.data()};
        float* out[2] = {a.data(), b.data()};
        module.Process(in, out, kBlock);
    }
    const auto x = Noise(1 << 13, 2, 0.2f);
    for (std::size_t t = 0; t < x.size(); t += kBlock)
    {
        const float* in[2] = {x.data() + t, x.data() + t};
        float* outModule[2] = {a.data(), b.data()};
        float* outReference[2] = {c.data(), d.data()};
        module.Process(in, outModule, kBlock);
        reference.Process(in, outReference, kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            ASSERT_NEAR(a[static_cast<std::size_t>(i)], c[static_cast<std::size_t>(i)], 1e-5f) << t + i;
            ASSERT_NEAR(b[static_cast<std::size_t>(i)], d[static_cast<std::size_t>(i)], 1e-5f) << t + i;
        }
    }
}

} // namespace
