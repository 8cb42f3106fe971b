// The processor on a real audio thread: ten seconds at 48 kHz in host blocks of 64, 256 and
// 1024 samples while the message thread installs a new filter every 100 ms and changes the
// trim and the switch, runs the update cycle and frees what comes back, and every third 100 ms
// go through the host's bypass. The audio thread allocates and frees nothing, and the last change lands before the end (its prepared filter
// is freed); the sanitizer runs check the hand-over.
#include "ProcessorTestSupport.h"

#include "AllocationCounter.h"
#include "CommonUI/AppContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{
using namespace ProcessorTest;
using Correction::AudioProcessor;

constexpr double kRate = 48000.0;
constexpr int kSeconds = 10;
constexpr int kTotal = static_cast<int>(kRate) * kSeconds;
constexpr int kFilterPeriod = 4800; // 100 ms
constexpr int kFilterLength = 16384;

class AudioThread : public ::testing::TestWithParam<int>
{
};

TEST_P(AudioThread, NothingIsAllocatedOrFreedWhileFiltersTrimSwitchAndBypassChange)
{
    Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name).deleteFile();
    const int blockSize = GetParam();
    AudioProcessor processor;
    WithoutMeasurement(processor);
    auto& root = processor.GetAppContext().rootNode;
    processor.prepareToPlay(kRate, blockSize);
    Tick(processor);

    std::atomic<int> processed{0};
    std::atomic<int> handled{0};
    std::atomic<bool> finished{false};
    std::uint64_t allocations = 1;
    std::uint64_t frees = 1;
    bool finite = false;

    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        bool allFinite = true;
        Orn::Test::AllocationCounter counter;

        for (int done = 0; done < kTotal; done += blockSize)
        {
            // The message thread answers every 100 ms of audio before the audio goes on.
            const int mark = done / kFilterPeriod;
            while (handled.load(std::memory_order_acquire) < mark)
                std::this_thread::yield();

            for (int c = 0; c < 2; ++c)
            {
                float* x = buffer.getWritePointer(c);
                for (int i = 0; i < blockSize; ++i)
                    x[i] = 0.25f * std::sin(0.01f * static_cast<float>(done + i) * static_cast<float>(c + 1));
            }
            if (mark % 3 == 1)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    allFinite = allFinite && std::isfinite(buffer.getSample(c, i));
            processed.store(done + blockSize, std::memory_order_release);
        }

        // The message thread answers the last mark too; one more block installs that change.
        while (handled.load(std::memory_order_acquire) < kTotal / kFilterPeriod)
            std::this_thread::yield();
        processor.processBlock(buffer, midi);

        allocations = counter.GetAllocations();
        frees = counter.GetDeallocations();
        finite = allFinite;
        finished.store(true, std::memory_order_release);
    });

    int changes = 0;
    while (!finished.load(std::memory_order_acquire))
    {
        const int mark = processed.load(std::memory_order_acquire) / kFilterPeriod;
        if (mark > handled.load(std::memory_order_relaxed))
        {
            ++changes;
            root.Set(P::FilterIRLatency, 100 + (changes % 7) * 50);
            root.Set(P::FilterIR, juce::var(DecayingNoiseFilter(static_cast<unsigned>(changes), kFilterLength,
                                                                100 + (changes % 7) * 50, 0.9995f, kRate)
                                                .get()));
            if (changes % 3 == 0)
                root.Set(P::CorrectionEnabled, !static_cast<bool>(root.Get(P::CorrectionEnabled)));
            root.Set(P::Trim, -static_cast<float>(changes % 13));
            Tick(processor);
            handled.store(mark, std::memory_order_release);
        }
        else
        {
            Tick(processor);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    audio.join();
    Tick(processor);

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(frees, 0u);
    EXPECT_TRUE(finite);
    EXPECT_GE(changes, kTotal / kFilterPeriod - 1);
    EXPECT_EQ(processor.GetLastPreparedFilterForTest().expired(), true);
}

INSTANTIATE_TEST_SUITE_P(HostBlocks, AudioThread, ::testing::Values(64, 256, 1024));
} // namespace
