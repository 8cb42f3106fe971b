// The capture page driving a whole Quick-mode layer offline: the context's engine on the fake
// interface whose outputs a simulated room loops back into the microphone, seven clicks on
// CAPTURE POINT, the engine's events pumped block by block, every point seen ready, in progress
// and done on the page, and the page's final state.
#include "Analysis/App/Steps/RoomAnalysisComponent.h"

#include "AppContextTestSupport.h"
#include "PageTestSupport.h"
#include "SimulatedRoom.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
namespace PointState = Analysis::State::MeasureStepState;
using Analysis::Steps::RoomAnalysisComponent;
using Orn::Test::FakeAudio::FakeHardware;
using Orn::Test::FakeAudio::SimulatedRoom;
using Orn::Zinc::LambdaButton;

class RoomAnalysisCaptureRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RoomTest::UseBuildResources();
        RoomTest::SettingsPath().deleteFile();
        context = RoomTest::MakeContext(hardware);
        clock = std::make_unique<RoomTest::ManualClock>(*context);
        ASSERT_NE(hardware->running, nullptr);
        room = std::make_unique<SimulatedRoom>(*hardware, SimulatedRoom::Options{});
        block = context->GetEngine().GetAudioSetup().bufferSize;
        rate = context->GetEngine().GetAudioSetup().sampleRate;
        holder = std::make_unique<Orn::Zinc::ModalHolder>();
        holder->setSize(WizardTest::kMainWidth, WizardTest::kMainHeight);
    }

    void TearDown() override
    {
        page.reset();
        holder.reset();
        room.reset();
        clock.reset();
        context.reset();
    }

    Orn::Products::VOR4::Common::State::Node& Root() { return context->GetRootNode(); }
    juce::String Point(int index) { return Root().GetChild(0).GetChild(index).Get(Properties::MeasureStepState); }

    // Audio blocks through the room, each followed by the engine's event pump and a tick of the
    // update timer, until `done` holds; false after `seconds` of audio.
    bool PumpUntil(const std::function<bool()>& done, double seconds)
    {
        const int blocks = static_cast<int>(seconds * rate / block);
        for (int b = 0; b < blocks; ++b)
        {
            if (!room->Block(block))
                return false;
            context->GetEngine().ProcessEngineEvents();
            clock->Tick();
            if (done())
                return true;
        }
        return false;
    }

    // The panel's picture equals that of a panel showing the message.
    bool Shows(int type, const juce::String& title, const juce::String& text)
    {
        auto& panel = page->GetStatusPanel();
        Analysis::Widgets::AnalysisResultComponent expected(*context);
        expected.setBounds(panel.getBounds());
        expected.SetMessage(type, title, text);
        return panel.isVisible() && panel.GetMessageType() == type
               && Orn::Test::SameImages(Orn::Test::Render(panel), Orn::Test::Render(expected));
    }

    std::shared_ptr<FakeHardware> hardware = std::make_shared<FakeHardware>();
    std::unique_ptr<Analysis::AppContext> context;
    std::unique_ptr<RoomTest::ManualClock> clock;
    std::unique_ptr<SimulatedRoom> room;
    std::unique_ptr<Orn::Zinc::ModalHolder> holder;
    std::unique_ptr<RoomAnalysisComponent> page;
    int block = 0;
    double rate = 0.0;
};

TEST_F(RoomAnalysisCaptureRun, SevenClicksCaptureTheQuickLayer)
{
    Root().Set(Properties::SelectedMicType, Analysis::State::SelectedMicType::Generic);
    Root().Set(Properties::ShowAlertCorrection, false);
    Root().Set(Properties::EasyMode, true);
    Root().Set(Properties::LayerShouldReset, true);
    Root().Set(Properties::CurrentLayerIndex, 0);
    Root().Set(Properties::SelectedMeasureStepIndex, 0);
    Root().Set(Properties::ViewedStepId, "RoomAnalysis");
    page = std::make_unique<RoomAnalysisComponent>(*context);
    holder->addChildComponent(*page);
    page->setBounds(holder->getLocalBounds());
    page->setVisible(true);
    clock->Tick();

    auto* capture = WizardTest::WidgetOf<LambdaButton>(page->GetBuilder(), "CaptureButton");
    auto* next = page->GetNextButton();
    ASSERT_TRUE(capture != nullptr && next != nullptr);

    for (int p = 0; p < 7; ++p)
    {
        SCOPED_TRACE(p);
        ASSERT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), p);
        ASSERT_EQ(Point(p), PointState::Ready);
        if (p == 0)
            EXPECT_TRUE(Shows(0, "Point 1 ready!", "Click on 'CAPTURE POINT'"));
        else
            EXPECT_TRUE(
                Shows(2, "Point " + juce::String(p) + " done.", "Point " + juce::String(p + 1) + " ready to capture."));
        EXPECT_FALSE(next->isEnabled());
        EXPECT_TRUE(capture->isEnabled());

        WizardTest::LeftClick(*capture);
        ASSERT_TRUE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
        ASSERT_TRUE(PumpUntil([&] { return Point(p) == PointState::InProgress; }, 2.0));
        clock->Tick();
        EXPECT_TRUE(Shows(1, {}, "Capture is in progress."));
        EXPECT_FALSE(page->GetPrevButton()->isEnabled());

        ASSERT_TRUE(PumpUntil([&] { return !static_cast<bool>(Root().Get(Properties::CaptureInProgress)); }, 20.0));
        ASSERT_EQ(Point(p), PointState::Ok) << Root().Get(Properties::AnalysisResultErrorFlags).toString();
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultLastOkStepInd)), p);
        clock->Tick();
        EXPECT_TRUE(page->GetPrevButton()->isEnabled());
    }

    EXPECT_TRUE(Shows(2, "Point 7 done! Great Work!", "Click NEXT to proceed"));
    EXPECT_FALSE(capture->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), -1);

    WizardTest::LeftClick(*next);
    EXPECT_EQ(Root().Get(Properties::ViewedStepId).toString(), "Save");
}
} // namespace
