#pragma once

// Shared by the audio setup and level testing page tests: a context whose engine opens a fake
// interface of the test's own under the timer test clock, widget lookup on a page's panel, the
// microphone fed with a constant level, and clicks delivered through the message loop.
// Message thread, but FeedLevel, which may also run on a thread of the test as the audio thread.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "AppContextTestSupport.h"
#include "FakeAudioDevice.h"
#include "MessageLoop.h"
#include "TK/Utils/Utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace WizardTest
{
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
using Orn::Test::FakeAudio::FakeDevice;
using Orn::Test::FakeAudio::FakeHardware;

// A page whose panel widgets a test may look up by name and type (null: missing or another type).
template <typename Page>
class Testable : public Page
{
public:
    using Page::Page;

    template <typename Widget>
    Widget* Get(const juce::String& name) const
    {
        return this->mBuilder != nullptr ? dynamic_cast<Widget*>(this->mBuilder->GetWidget(name)) : nullptr;
    }
};

// Counts the clicks a button has delivered (after its own click action has run).
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked(juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// Clicks as the user would (through the message loop) and waits until the action has run.
inline void ClickAndWait(juce::Button& button)
{
    ClickCounter counter;
    button.addListener(&counter);
    button.triggerClick();
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return counter.clicks == 1; }, 10000));
    button.removeListener(&counter);
}

// One block of `n` samples at the constant level `db` on device input 0 (silence: -inf).
inline void FeedLevel(FakeDevice& device, float db, int n = 256)
{
    const float value = db < -200.0f ? 0.0f : Orn::Brume::TK::Utils::dB2Linear(db);
    device.Process({std::vector<float>(static_cast<std::size_t>(n), value)}, n);
}

// A context on the fake interface `hardware` (a fresh settings file) under the test clock.
class AudioPageFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        clock.reset();
        context.reset();
    }

    void MakeContext(std::shared_ptr<FakeHardware> fakeHardware = std::make_shared<FakeHardware>())
    {
        hardware = std::move(fakeHardware);
        RoomTest::UseBuildResources();
        RoomTest::SettingsPath().deleteFile();
        context = RoomTest::MakeContext(hardware);
        clock = std::make_unique<RoomTest::ManualClock>(*context);
    }

    Orn::Products::VOR4::Common::State::Node& Root() { return context->GetRootNode(); }
    Orn::Products::VOR4::Analysis::Engine::Engine& AudioEngine() { return context->GetEngine(); }

    std::shared_ptr<FakeHardware> hardware;
    std::unique_ptr<Orn::Products::VOR4::Analysis::AppContext> context;
    std::unique_ptr<RoomTest::ManualClock> clock;
};
} // namespace WizardTest
