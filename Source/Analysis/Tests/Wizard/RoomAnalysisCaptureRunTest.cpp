// Whole measurements offline: the context's engine on the fake interface whose outputs a
// simulated room loops back into the microphone, the engine's events pumped block by block.
// Quick Mode on the capture page alone: seven clicks on CAPTURE POINT, every point seen ready, in
// progress and done on the page, and the page's final state. Advanced Mode on the main component
// as a user goes: the accuracy choice, each layer page's start button, seven captures a layer,
// NEXT to the following layer page and at last to the save page, whose save writes a result
// holding every layer's recordings: 21 points, layer by layer.
#include "Analysis/App/MainComponent.h"
#include "Analysis/App/Steps/RoomAnalysisComponent.h"
#include "Analysis/App/Window/AlertCorrectionWindow.h"

#include "AppContextTestSupport.h"
#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "Common/RefCountedAudioBuffer.h"
#include "PageTestSupport.h"
#include "SavePageTestSupport.h"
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
using Analysis::Steps::VOR4WizardStepComponent;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::Engine::AnalysisData;
using Orn::Test::FakeAudio::FakeHardware;
using Orn::Test::FakeAudio::SimulatedRoom;
using Orn::Zinc::LambdaButton;

// Runs measurements offline. It owns either its own context with a modal holder (MakeContext) or a
// whole MainComponent (MakeMainComponent); `context` points into whichever was made.
class RoomAnalysisCaptureRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RoomTest::UseBuildResources();
        // The settings file is deleted so each test starts without stored settings.
        RoomTest::SettingsPath().deleteFile();
    }

    void TearDown() override
    {
        // Released in dependency order: the page before the holder it sits in, and the room and
        // clock before the context or main component they were built on.
        page.reset();
        holder.reset();
        room.reset();
        clock.reset();
        main.reset();
        ownContext.reset();
    }

    // A context of the test's own and a modal holder of the main window's size for one page.
    void MakeContext()
    {
        ownContext = RoomTest::MakeContext(hardware);
        holder = std::make_unique<Orn::Zinc::ModalHolder>();
        holder->setSize(WizardTest::kMainWidth, WizardTest::kMainHeight);
        Attach(*ownContext);
    }

    // The application's main component (every page, the step follower, its modal holder).
    void MakeMainComponent()
    {
        main = std::make_unique<Analysis::MainComponent>(RoomTest::FakeDevices(hardware));
        main->setSize(WizardTest::kMainWidth, WizardTest::kMainHeight);
        Attach(main->GetAppContext());
    }

    void Attach(Analysis::AppContext& c)
    {
        context = &c;
        clock = std::make_unique<RoomTest::ManualClock>(c);
        // The context must have started the fake device before a room is attached to it.
        ASSERT_NE(hardware->running, nullptr);
        NewRoom();
        // Block size and sample rate come from the engine's setup, so PumpUntil can turn seconds
        // into blocks.
        block = context->GetEngine().GetAudioSetup().bufferSize;
        rate = context->GetEngine().GetAudioSetup().sampleRate;
    }

    // A room without the monitors' past (what they played before stays in the room's memory).
    void NewRoom(SimulatedRoom::Options options = {})
    {
        // The old room is destroyed before the new one is made on the same hardware, so two rooms
        // never exist at once.
        room.reset();
        room = std::make_unique<SimulatedRoom>(*hardware, options);
    }

    Orn::Products::VOR4::Common::State::Node& Root() { return context->GetRootNode(); }
    juce::String Point(int index, int layer = 0)
    {
        // The root's child `layer` is the layer and that node's child `index` the point. Its state
        // is read as a string and compared with the PointState values.
        return Root().GetChild(layer).GetChild(index).Get(Properties::MeasureStepState);
    }

    // Audio blocks through the room, each followed by the engine's event pump and a tick of the
    // update timer, until `done` holds; false after `seconds` of audio.
    bool PumpUntil(const std::function<bool()>& done, double seconds)
    {
        // Truncated block count. For example, 20 s at 48000 Hz in blocks of 512 gives 1875 blocks.
        const int blocks = static_cast<int>(seconds * rate / block);
        for (int b = 0; b < blocks; ++b)
        {
            if (!room->Block(block))
                return false;
            // Events are processed before the tick, so the state updates made on that tick already
            // see this block's results when `done` is checked.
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
        // The panel must be visible and of the same type, and it must render identically to a
        // fresh AnalysisResultComponent with the same bounds and message.
        return panel.isVisible() && panel.GetMessageType() == type
               && Orn::Test::SameImages(Orn::Test::Render(panel), Orn::Test::Render(expected));
    }

    // The main component's page of the step `id`.
    VOR4WizardStepComponent* PageOf(const juce::String& id)
    {
        // Searches the wizard's direct children for the page whose step id matches; if none
        // matches, it records a failure and returns null.
        for (auto* child : main->GetWizard().getChildren())
            if (auto* step = dynamic_cast<VOR4WizardStepComponent*>(child))
                if (step->GetStepData().id.toString() == id)
                    return step;
        ADD_FAILURE() << "no page " << id;
        return nullptr;
    }

    // A click of the user: only on a button that is shown and enabled.
    static void UserClick(LambdaButton* button)
    {
        ASSERT_NE(button, nullptr);
        // A failed assertion returns from this method, so a hidden or disabled button is never
        // clicked.
        ASSERT_TRUE(button->isEnabled() && button->isVisible() && button->getParentComponent()->isVisible());
        WizardTest::LeftClick(*button);
    }

    std::vector<Analysis::Window::AlertCorrectionWindow*> Notices()
    {
        std::vector<Analysis::Window::AlertCorrectionWindow*> found;
        for (auto* child : main->GetModalHolder().getChildren())
            if (auto* notice = dynamic_cast<Analysis::Window::AlertCorrectionWindow*>(child))
                found.push_back(notice);
        return found;
    }

    juce::String Viewed() { return Root().Get(Properties::ViewedStepId).toString(); }

    // Created for each test and shared by the context and the simulated room.
    std::shared_ptr<FakeHardware> hardware = std::make_shared<FakeHardware>();
    std::unique_ptr<Analysis::AppContext> ownContext;
    std::unique_ptr<Analysis::MainComponent> main;
    Analysis::AppContext* context = nullptr;
    std::unique_ptr<RoomTest::ManualClock> clock;
    std::unique_ptr<SimulatedRoom> room;
    std::unique_ptr<Orn::Zinc::ModalHolder> holder;
    std::unique_ptr<RoomAnalysisComponent> page;
    int block = 0;
    double rate = 0.0;
};

TEST_F(RoomAnalysisCaptureRun, SevenClicksCaptureTheQuickLayer)
{
    MakeContext();
    // Quick Mode on layer 0, starting at point 0 with a reset layer. The correction notice is
    // switched off so only the page itself is exercised.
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
    // The page is made visible only after it has been added and given the holder's bounds.
    page->setVisible(true);
    // One tick lets the page take up the state set above.
    clock->Tick();

    auto* capture = WizardTest::WidgetOf<LambdaButton>(page->GetBuilder(), "CaptureButton");
    auto* next = page->GetNextButton();
    ASSERT_TRUE(capture != nullptr && next != nullptr);

    // Point 1 shows a type-0 message and each later point a type-2 message. For example, p = 2
    // expects "Point 2 done." and "Point 3 ready to capture."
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
        // The click sets CaptureInProgress at once, before any audio has been pumped.
        ASSERT_TRUE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
        // At most 2 s of audio is allowed for the point to enter InProgress.
        ASSERT_TRUE(PumpUntil([&] { return Point(p) == PointState::InProgress; }, 2.0));
        clock->Tick();
        EXPECT_TRUE(Shows(1, {}, "Capture is in progress."));
        EXPECT_FALSE(page->GetPrevButton()->isEnabled());

        // Each capture is allowed up to 20 s of audio. On failure the error flags are printed with
        // the point's state.
        ASSERT_TRUE(PumpUntil([&] { return !static_cast<bool>(Root().Get(Properties::CaptureInProgress)); }, 20.0));
        ASSERT_EQ(Point(p), PointState::Ok) << Root().Get(Properties::AnalysisResultErrorFlags).toString();
        // The last OK index follows the point just captured.
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultLastOkStepInd)), p);
        clock->Tick();
        EXPECT_TRUE(page->GetPrevButton()->isEnabled());
    }

    EXPECT_TRUE(Shows(2, "Point 7 done! Great Work!", "Click NEXT to proceed"));
    EXPECT_FALSE(capture->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    // Once all seven points are done, no point is selected any more.
    EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), -1);

    WizardTest::LeftClick(*next);
    // In Quick Mode, NEXT from the capture page goes straight to Save.
    EXPECT_EQ(Root().Get(Properties::ViewedStepId).toString(), "Save");
}

// Every sample of the recording equal to the stored one.
bool SameRecording(const RefCountedAudioBuffer::Ptr& saved, const RefCountedAudioBuffer::Ptr& recorded)
{
    // A missing buffer on either side counts as a mismatch.
    if (saved == nullptr || recorded == nullptr)
        return false;
    const auto& a = saved->buffer;
    const auto& b = recorded->buffer;
    // Both buffers must be mono and of equal length.
    if (a.getNumChannels() != 1 || b.getNumChannels() != 1 || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample(0, i) != b.getSample(0, i))
            return false;
    return true;
}

TEST_F(RoomAnalysisCaptureRun, AdvancedModeCapturesThreeLayersThroughThePagesAndSavesEveryLayer)
{
    constexpr int kLayers = 3;
    constexpr int kPoints = 7;
    // Results are cleared before and after, so the file checked below can only come from this run.
    SaveTest::ClearResults();
    MakeMainComponent();
    Root().Set(Properties::SelectedMicType, Analysis::State::SelectedMicType::Generic);
    Root().Set(Properties::ViewedStepId, "ChooseAccuracy");
    clock->Tick();

    auto* accuracy = PageOf("ChooseAccuracy");
    ASSERT_NE(accuracy, nullptr);
    // Choosing Advanced Mode clears EasyMode, which routes the flow through the layer pages.
    UserClick(WizardTest::WidgetOf<LambdaButton>(accuracy->GetBuilder(), "AdvancedMode"));
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::EasyMode)));
    UserClick(accuracy->GetNextButton());

    // All three layers capture on this one RoomAnalysis page.
    auto* capturePage = dynamic_cast<RoomAnalysisComponent*>(PageOf("RoomAnalysis"));
    ASSERT_NE(capturePage, nullptr);
    auto* capture = WizardTest::WidgetOf<LambdaButton>(capturePage->GetBuilder(), "CaptureButton");
    ASSERT_NE(capture, nullptr);

    for (int layer = 0; layer < kLayers; ++layer)
    {
        SCOPED_TRACE("layer " + std::to_string(layer + 1));
        const auto layerStep = "RoomAnalysisLayer" + juce::String(layer + 1);
        ASSERT_EQ(Viewed(), layerStep);
        auto* layerPage = PageOf(layerStep);
        ASSERT_NE(layerPage, nullptr);
        ASSERT_TRUE(layerPage->isVisible());
        // Each layer page's MEASURELAYERnButton opens the capture page with CurrentLayerIndex set
        // to that layer.
        UserClick(WizardTest::WidgetOf<LambdaButton>(layerPage->GetBuilder(),
                                                     "MEASURELAYER" + juce::String(layer + 1) + "Button"));
        ASSERT_EQ(Viewed(), "RoomAnalysis");
        clock->Tick();
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::CurrentLayerIndex)), layer);

        // The correction notice comes with the first layer; its OK closes it.
        const auto notices = Notices();
        // ShowAlertCorrection is left at its default here, and the notice appears for the first
        // layer only.
        ASSERT_EQ(notices.size(), layer == 0 ? 1u : 0u);
        if (layer == 0)
        {
            UserClick(notices[0]->GetContent().GetOkButton());
            EXPECT_TRUE(Notices().empty());
        }

        // Each layer hears the monitors at levels of its own.
        SimulatedRoom::Options options;
        // Layer 0 plays at 0.3/0.2, layer 1 at 0.25/0.25 and layer 2 at 0.2/0.3. Each layer's
        // recordings differ, so a save that mixed layers would fail the exact comparison.
        options.leftGain = 0.3f - 0.05f * static_cast<float>(layer);
        options.rightGain = 0.2f + 0.05f * static_cast<float>(layer);
        NewRoom(options);
        for (int p = 0; p < kPoints; ++p)
        {
            SCOPED_TRACE(p);
            ASSERT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), p);
            ASSERT_EQ(Point(p, layer), PointState::Ready);
            EXPECT_FALSE(capturePage->GetNextButton()->isEnabled());
            UserClick(capture);
            ASSERT_TRUE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
            ASSERT_TRUE(PumpUntil([&] { return !static_cast<bool>(Root().Get(Properties::CaptureInProgress)); }, 20.0));
            ASSERT_EQ(Point(p, layer), PointState::Ok) << Root().Get(Properties::AnalysisResultErrorFlags).toString();
            clock->Tick();
        }
        // The layers before keep their captures; those after have none yet.
        for (int other = 0; other < kLayers; ++other)
            for (int p = 0; p < kPoints; ++p)
                EXPECT_EQ(Point(p, other) == PointState::Ok, other <= layer) << other << " " << p;
        // NEXT leads to the following layer page, and after the third layer to Save.
        UserClick(capturePage->GetNextButton());
    }

    ASSERT_EQ(Viewed(), "Save");
    auto* save = PageOf("Save");
    ASSERT_NE(save, nullptr);
    // The correction name becomes the file name, Layers.vor4a.
    Root().Set(Properties::CorrectionName, "Layers");
    clock->Tick();
    // The save page's NEXT saves and moves on to Done.
    UserClick(save->GetNextButton());
    EXPECT_EQ(Viewed(), "Done");

    // The saved result holds every layer's recordings in layer and point order.
    const auto file = SaveTest::Current().getChildFile("Layers.vor4a");
    ASSERT_TRUE(file.existsAsFile());
    const auto saved = AnalysisData::CreateFromFile(file, true, {});
    ASSERT_NE(saved, nullptr);
    // 3 layers × 7 points = 21 saved steps.
    ASSERT_EQ(saved->steps.size(), static_cast<std::size_t>(kLayers * kPoints));
    EXPECT_EQ(saved->sampleRate, rate);
    for (int layer = 0; layer < kLayers; ++layer)
        for (int p = 0; p < kPoints; ++p)
        {
            SCOPED_TRACE("layer " + std::to_string(layer + 1) + " point " + std::to_string(p + 1));
            // Steps are stored layer by layer. For example, layer 2, point 3 is at 2·7 + 3 = 17.
            const auto& step = saved->steps[static_cast<std::size_t>(layer * kPoints + p)];
            const auto point = Root().GetChild(layer).GetChild(p);
            ASSERT_GT(point.GetNumChildren(), 0);
            // One saved sweep for each sweep node under the point.
            ASSERT_EQ(step.sweeps.size(), static_cast<std::size_t>(point.GetNumChildren()));
            for (int s = 0; s < point.GetNumChildren(); ++s)
            {
                // Each sweep holds two recordings: index 0 matches DataL and index 1 matches
                // DataR.
                ASSERT_EQ(step.sweeps[static_cast<std::size_t>(s)].size(), 2u);
                const auto sweep = point.GetChild(s);
                EXPECT_TRUE(
                    SameRecording(step.sweeps[static_cast<std::size_t>(s)][0],
                                  Orn::Products::VOR4::Common::Engine::GetBufferFromNode(sweep, Properties::DataL)))
                    << s;
                EXPECT_TRUE(
                    SameRecording(step.sweeps[static_cast<std::size_t>(s)][1],
                                  Orn::Products::VOR4::Common::Engine::GetBufferFromNode(sweep, Properties::DataR)))
                    << s;
            }
            // The tails are also stored as a left/right pair.
            ASSERT_EQ(step.tails.size(), 2u);
            EXPECT_TRUE(SameRecording(step.tails[0], Orn::Products::VOR4::Common::Engine::GetBufferFromNode(
                                                         point, Properties::RecordedTailL)));
            EXPECT_TRUE(SameRecording(step.tails[1], Orn::Products::VOR4::Common::Engine::GetBufferFromNode(
                                                         point, Properties::RecordedTailR)));
        }
    SaveTest::ClearResults();
}
} // namespace
