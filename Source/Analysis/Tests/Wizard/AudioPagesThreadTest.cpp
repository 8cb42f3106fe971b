// Both audio pages' meter steps for 5 s while a thread of the test drives the fake device's
// callback as the audio thread does, during a level test that passes and is started again: run
// under ThreadSanitizer, this shows the pages read the engine's audio-thread values safely.
#include "Analysis/App/Steps/AudioSetupComponent.h"
#include "Analysis/App/Steps/LevelTestingComponent.h"

#include "AudioPageTestSupport.h"
#include "Widgets/LambdaMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
using WizardTest::Properties::IsPlayingTest;
using WizardTest::Properties::LevelTestIsOK;

class AudioPagesThreads : public WizardTest::AudioPageFixture
{
};

TEST_F(AudioPagesThreads, MeterStepsReadWhileTheAudioThreadRuns)
{
    MakeContext();
    WizardTest::Testable<Analysis::Steps::AudioSetupComponent> setup(*context);
    WizardTest::Testable<Analysis::Steps::LevelTestingComponent> level(*context);
    level.setVisible(true);
    auto* device = hardware->running;
    ASSERT_NE(device, nullptr);
    auto* setupMeter = setup.Get<Orn::Zinc::LambdaMeter>("MicrophoneSignalMeter");
    auto* levelMeter = level.Get<Orn::Zinc::LambdaMeter>("MicLevelMeter");
    auto* play = level.Get<Orn::Zinc::LambdaButton>("Playbutton");
    ASSERT_TRUE(setupMeter != nullptr && levelMeter != nullptr && play != nullptr);

    // The audio thread: blocks of 256 samples at -20 dB on the microphone, nothing allocated.
    constexpr int n = 256;
    std::vector<float> mic(n, Orn::Brume::TK::Utils::dB2Linear(-20.0f));
    std::vector<float> left(n), right(n);
    const float* inputs[] = {mic.data()};
    float* outputs[] = {left.data(), right.data()};
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        while (!stop.load())
        {
            device->Run(inputs, 1, outputs, 2, n);
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });

    int passes = 0;
    bool wasOk = false;
    const auto end = juce::Time::getMillisecondCounterHiRes() + 5000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (!static_cast<bool>(Root().Get(IsPlayingTest)) && !level.GetNextButton()->isEnabled())
            WizardTest::ClickAndWait(*play);
        AudioEngine().ProcessEngineEvents();
        clock->Tick();
        const bool ok = static_cast<bool>(Root().Get(LevelTestIsOK));
        if (ok && !wasOk)
        {
            ++passes;
            Root().Set(LevelTestIsOK, false); // as a change of the setup would
        }
        wasOk = ok;
        std::this_thread::yield();
    }
    stop.store(true);
    audio.join();

    EXPECT_GT(blocks.load(), 100);
    EXPECT_GE(passes, 1);
    EXPECT_NEAR(setupMeter->GetValue(), -20.0f, 0.01f);
    EXPECT_NEAR(levelMeter->GetValue(), -20.0f, 0.01f);
}
} // namespace
