// The whole measurement in the application's own window, on a real JACK server: the main window
// and main component with the JACK device type only, driven through their real widgets (button
// clicks, combo-box selections with notification, typed text) from Intro to Done in Quick Mode,
// waiting on root properties with deadlines. The outputs play into loopback:playback_1 and _2;
// the room client of the run's script ("room", tools of this folder) brings them back as
// "room:mic". The window is photographed at every page and state (build/screenshots/e2e-*.png),
// and so are the three layer pages reached through the top bar's hidden step chooser. The saved
// "Room1.vor4a" must read back. Run by run-e2e, which provides the server, the room, the display
// and a fresh HOME whose preferences point at the build's resources.
#include "MessageLoop.h"
#include "WidgetTestSupport.h"

#include "Analysis/App/MainComponent.h"
#include "Analysis/App/Steps/AudioSetupComponent.h"
#include "Analysis/App/Steps/ChooseAccuracyComponent.h"
#include "Analysis/App/Steps/DoneComponent.h"
#include "Analysis/App/Steps/IntroComponent.h"
#include "Analysis/App/Steps/LevelTestingComponent.h"
#include "Analysis/App/Steps/ListeningAreaSelectionComponent.h"
#include "Analysis/App/Steps/MicPositioningComponent.h"
#include "Analysis/App/Steps/MicSelectionComponent.h"
#include "Analysis/App/Steps/RoomAnalysisComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerEasyComponent.h"
#include "Analysis/App/Steps/SaveComponent.h"
#include "Analysis/App/VOR4AnalysisApplication.h"
#include "Analysis/App/Window/AlertCorrectionWindow.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/MeasureStep.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "Widgets/CentredLabel.h"
#include "Widgets/LambdaButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Common = Orn::Products::VOR4::Common;
namespace Properties = Analysis::State::Properties;
namespace PointState = Analysis::State::MeasureStepState;
using Analysis::VOR4AnalysisApplication;
using Orn::Zinc::LambdaButton;

const juce::File kScreenshots{ORN_SCREENSHOT_DIR};

// Deadlines: page switches and the engine's answers; a level test (two seconds of good level);
// one capture (noise, four sweeps and their tails at 48 kHz); building and saving the result.
constexpr int kSwitchMs = 10000;
constexpr int kLevelTestMs = 60000;
constexpr int kCaptureMs = 90000;
constexpr int kSaveMs = 120000;
// A capture the engine refuses because the server dropped audio under load is taken again, as a
// user would, at most this often in all.
constexpr int kCaptureTries = 3;

// The first component of type T in the tree under `root`, or null.
template <typename T>
T* Find(juce::Component& root)
{
    if (auto* found = dynamic_cast<T*>(&root))
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = Find<T>(*child))
            return found;
    return nullptr;
}

// The widget `name` of a page's panel as a T, or null.
template <typename T>
T* Widget(const Analysis::Steps::VOR4WizardStepComponent& page, const juce::String& name)
{
    const auto* builder = page.GetBuilder();
    return builder == nullptr ? nullptr : dynamic_cast<T*>(builder->GetWidget(name));
}

class WizardRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* server = std::getenv("JACK_DEFAULT_SERVER");
        ASSERT_NE(server, nullptr) << "run by run-e2e on the test run's JACK server";
        ASSERT_STREQ(std::getenv("JACK_NO_START_SERVER"), "1") << "libjack must not start a server";
        ASSERT_TRUE(kScreenshots.createDirectory().wasOk());
        for (const auto& old : kScreenshots.findChildFiles(juce::File::findFiles, false, "e2e-wizard-*.png"))
            old.deleteFile();
        result = Common::Locations::GetAnalysisResultsFolder().getChildFile("Room1.vor4a");
        ASSERT_FALSE(result.exists()) << "not a fresh HOME: " << result.getFullPathName();

        Analysis::Engine::Engine::DeviceTypes types;
        types.emplace_back(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        ASSERT_NE(types.front(), nullptr);
        window = std::make_unique<VOR4AnalysisApplication::MainWindow>("VOR 4 Analysis", std::move(types));
        main = window->GetMainComponent();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([this] { return window->isShowing(); }, kSwitchMs));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        window.reset();
    }

    Common::State::Node& Root() { return main->GetAppContext().GetRootNode(); }
    Analysis::Engine::Engine& AudioEngine() { return main->GetAppContext().GetEngine(); }
    juce::String Text(const juce::Identifier& property) { return Root().Get(property).toString(); }
    juce::String Viewed() { return Text(Properties::ViewedStepId); }
    juce::String Point(int index) { return Root().GetChild(0).GetChild(index).Get(Properties::MeasureStepState); }

    bool WaitFor(const std::function<bool()>& done, int timeoutMs = kSwitchMs)
    {
        return Orn::Test::RunMessageLoopUntil(done, timeoutMs);
    }

    // The page of type T, the current one of the wizard.
    template <typename T>
    T& Page()
    {
        auto* page = Find<T>(main->GetWizard());
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // A click as the user's (through the message loop); `then` is awaited.
    void Click(juce::Button& button, const std::function<bool()>& then, const juce::String& what)
    {
        ASSERT_TRUE(button.isEnabled()) << what;
        button.triggerClick();
        ASSERT_TRUE(WaitFor(then)) << what;
    }

    // "Next" of the shown page, enabled, leading to `step`.
    void Next(const Analysis::Steps::VOR4WizardStepComponent& page, const juce::String& step)
    {
        auto* next = page.GetNextButton();
        ASSERT_NE(next, nullptr);
        Click(
            *next, [&] { return Viewed() == step; }, "Next to " + step);
        ExpectShown(step);
    }

    // The wizard shows `step` with its switch and the progress bar's fill finished.
    void ExpectShown(const juce::String& step)
    {
        auto& wizard = main->GetWizard();
        auto& bar = main->GetProgressBar();
        EXPECT_TRUE(WaitFor([&] {
            return wizard.GetCurrentStep().toString() == step && !wizard.GetFadeForTesting().IsRunning()
                   && bar.GetDisplayedFill() == bar.GetTarget();
        })) << step;
    }

    // The window as it is now, saved as e2e-wizard-<number>-<name>.png.
    void Shoot(const juce::String& name)
    {
        const auto image = window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getWidth(), 1140) << name;
        EXPECT_EQ(image.getHeight(), 700) << name;
        const auto file =
            kScreenshots.getChildFile("e2e-wizard-" + juce::String(++shots).paddedLeft('0', 2) + "-" + name + ".png");
        EXPECT_TRUE(Orn::Test::WritePng(file, image)) << file.getFullPathName();
    }

    // Selects the item with the text in the combo box, with notification.
    void Choose(juce::ComboBox& box, const juce::String& text)
    {
        int index = -1;
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == text)
                index = i;
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add(box.getItemText(i));
        ASSERT_GE(index, 0) << box.getComponentID() << " offers no \"" << text << "\": " << items.joinIntoString(", ");
        box.setSelectedItemIndex(index, juce::sendNotificationSync);
    }

    // One capture of the selected point; a capture refused for a dropout is taken again.
    void CapturePoint(Analysis::Steps::RoomAnalysisComponent& page, int point)
    {
        auto* capture = Widget<LambdaButton>(page, "CaptureButton");
        ASSERT_NE(capture, nullptr);
        for (int attempt = 1; attempt <= kCaptureTries; ++attempt)
        {
            ASSERT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), point);
            Click(
                *capture, [&] { return Point(point) == PointState::InProgress; }, "capture " + juce::String(point));
            if (point == 0 && attempt == 1)
            {
                // A third of the way, the page saying so and the map's zoom settled.
                EXPECT_TRUE(WaitFor(
                    [&] {
                        const double progress = Root().GetChild(0).GetChild(point).Get(Properties::AnalysisProgress);
                        return progress > 0.3 && page.GetStatusPanel().GetMessageType() == 1
                               && !main->GetAppContext().GetRoomCanvas().GetZoomAnimation().IsRunning();
                    },
                    kCaptureMs));
                Shoot("capture-point-1-in-progress");
            }
            ASSERT_TRUE(
                WaitFor([&] { return !static_cast<bool>(Root().Get(Properties::CaptureInProgress)); }, kCaptureMs))
                << "point " << point + 1;
            if (Point(point) == PointState::Ok)
                return;
            std::cout << "[ capture  ] point " << point + 1 << " try " << attempt << ": " << Point(point)
                      << ", error flags " << Text(Properties::AnalysisResultErrorFlags) << std::endl;
            if (point == 0 && attempt == 1)
                Shoot("capture-point-1-error");
            // Only audio the server dropped is taken again; a fault of the signal fails the run.
            const int flags = Root().Get(Properties::AnalysisResultErrorFlags);
            ASSERT_EQ(flags, Analysis::State::MeasureStep::scErrorDeviceChanged)
                << "point " << point + 1 << ": "
                << Analysis::State::MeasureStep::GetErrorMessages(flags).joinIntoString(" ");
            ++refusals;
        }
        FAIL() << "point " << point + 1 << " was not captured in " << kCaptureTries << " tries";
    }

    std::unique_ptr<VOR4AnalysisApplication::MainWindow> window;
    Analysis::MainComponent* main = nullptr;
    juce::File result;
    int shots = 0;
    int refusals = 0;
};

TEST_F(WizardRun, QuickModeFromIntroToDoneSavesRoom1)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto elapsed = [start] {
        return juce::String((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 1);
    };
    EXPECT_EQ(window->getName(), "VOR 4 Analysis");
    EXPECT_EQ(main->getWidth(), 1140);
    EXPECT_EQ(main->getHeight(), 700);
    auto* device = AudioEngine().GetDeviceManager().getCurrentAudioDevice();
    ASSERT_NE(device, nullptr) << AudioEngine().GetLastError();
    EXPECT_EQ(device->getTypeName(), "JACK");

    // Intro.
    ASSERT_EQ(Viewed(), "Intro");
    ExpectShown("Intro");
    Shoot("intro");
    Next(Page<Analysis::Steps::IntroComponent>(), "MicSelection");

    // The generic microphone, without a calibration file.
    auto& mics = Page<Analysis::Steps::MicSelectionComponent>();
    Shoot("mic-selection");
    auto* right = Widget<LambdaButton>(mics, "RightArrow");
    ASSERT_NE(right, nullptr);
    Click(
        *right, [&] { return mics.GetScrollView().GetFirstIndex() == 1; }, "RightArrow");
    ASSERT_EQ(mics.GetMicButtons().size(), 4u);
    Click(
        *mics.GetMicButtons()[3], [&] { return Text(Properties::SelectedMicType) == "Generic"; }, "the generic card");
    EXPECT_EQ(Text(Properties::CustomMicResponseName), "");
    // Settled: only the generic card on, and the generic microphone's hint shown.
    EXPECT_TRUE(WaitFor([&] {
        const auto& cards = mics.GetMicButtons();
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i]->getToggleState() != (i == 3))
                return false;
        auto* hint = Widget<juce::Component>(mics, "LabelMic2");
        return hint != nullptr && hint->isVisible();
    }));
    Shoot("mic-selection-generic");
    Next(mics, "AudioSetup");

    // Out to loopback's first two channels, in from the room's microphone.
    auto& setup = Page<Analysis::Steps::AudioSetupComponent>();
    Shoot("audio-setup-default");
    const auto box = [&setup](const char* name) -> juce::ComboBox& {
        auto* found = Widget<juce::ComboBox>(setup, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    };
    const auto applied = [this](const std::function<bool(const Analysis::Engine::AudioSetup&)>& check) {
        return WaitFor([&] { return check(AudioEngine().GetAudioSetup()); });
    };
    Choose(box("OutputDevice"), "loopback");
    ASSERT_TRUE(applied([](const auto& s) { return s.outputDeviceName == "loopback"; }))
        << AudioEngine().GetLastError();
    Choose(box("InputDevice"), "room");
    ASSERT_TRUE(applied([](const auto& s) { return s.inputDeviceName == "room"; })) << AudioEngine().GetLastError();
    ASSERT_TRUE(WaitFor([&] {
        return box("OutputDevice").getText() == "loopback" && box("InputDevice").getText() == "room"
               && box("OutputLeft").getNumItems() >= 2 && box("MicrophoneChannel").getNumItems() >= 1;
    }));
    box("OutputLeft").setSelectedItemIndex(0, juce::sendNotificationSync);
    box("OutputRight").setSelectedItemIndex(1, juce::sendNotificationSync);
    box("MicrophoneChannel").setSelectedItemIndex(0, juce::sendNotificationSync);
    // JACK runs at the server's period: the one size offered.
    auto& buffer = box("Buffersize");
    ASSERT_EQ(buffer.getNumItems(), 1);
    buffer.setSelectedItemIndex(0, juce::sendNotificationSync);
    ASSERT_TRUE(applied([&](const auto& s) {
        return s.outputChannels == std::vector<int>{0, 1} && s.inputChannels == std::vector<int>{0}
               && s.bufferSize == buffer.getSelectedId();
    }));
    auto* rate = Widget<juce::Label>(setup, "SampleRate_Label");
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(WaitFor([&] { return rate->getText() == "48000 Hz" && setup.GetNextButton()->isEnabled(); }))
        << rate->getText();
    std::cout << "[ setup    ] loopback channels 1 and 2, room channel 1, " << buffer.getText() << " samples, "
              << rate->getText() << " (" << elapsed() << " s)" << std::endl;
    Shoot("audio-setup");
    Next(setup, "ListeningAreaSelection");

    Shoot("listening-area");
    Next(Page<Analysis::Steps::ListeningAreaSelectionComponent>(), "MicPositioning");
    Shoot("mic-positioning");
    Next(Page<Analysis::Steps::MicPositioningComponent>(), "LevelTesting");

    // The level test: the room's −20 dB lie in the window.
    auto& level = Page<Analysis::Steps::LevelTestingComponent>();
    EXPECT_FALSE(level.GetNextButton()->isEnabled());
    Shoot("level-testing");
    auto* play = Widget<LambdaButton>(level, "Playbutton");
    ASSERT_NE(play, nullptr);
    Click(
        *play, [&] { return static_cast<bool>(Root().Get(Properties::IsPlayingTest)); }, "Playbutton");
    EXPECT_TRUE(WaitFor([&] { return AudioEngine().GetAnalysisEngine().GetLevelTestProgress() > 0.3f; }, kLevelTestMs));
    Shoot("level-testing-in-progress");
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(Root().Get(Properties::LevelTestIsOK)); }, kLevelTestMs))
        << "input level " << AudioEngine().GetAnalysisEngine().GetInputLevelDb() << " dB";
    auto* doneLevel = Widget<juce::Component>(level, "DoneLevel");
    ASSERT_NE(doneLevel, nullptr);
    EXPECT_TRUE(WaitFor([&] { return doneLevel->isVisible() && doneLevel->getAlpha() == 1.0f; }));
    EXPECT_TRUE(level.GetNextButton()->isEnabled());
    Shoot("level-testing-passed");
    std::cout << "[ level    ] passed (" << elapsed() << " s)" << std::endl;
    Next(level, "ChooseAccuracy");

    // Quick Mode.
    auto& accuracy = Page<Analysis::Steps::ChooseAccuracyComponent>();
    Shoot("choose-accuracy");
    auto* quick = Widget<LambdaButton>(accuracy, "QuickMode");
    ASSERT_NE(quick, nullptr);
    Click(
        *quick, [&] { return static_cast<bool>(Root().Get(Properties::EasyMode)); }, "QuickMode");
    Shoot("choose-accuracy-quick");
    Next(accuracy, "RoomAnalysisEasyMode");

    auto& easy = Page<Analysis::Steps::RoomAnalysisLayerEasyComponent>();
    Shoot("room-analysis-quick");
    auto* measure = Widget<LambdaButton>(easy, "MEASURELAYER1Button");
    ASSERT_NE(measure, nullptr);
    Click(
        *measure, [&] { return Viewed() == "RoomAnalysis"; }, "MEASURELAYER1Button");
    ExpectShown("RoomAnalysis");

    // The correction notice over the capture page, confirmed.
    auto& capture = Page<Analysis::Steps::RoomAnalysisComponent>();
    auto& holder = main->GetModalHolder();
    Analysis::Window::AlertCorrectionWindow* notice = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        notice = Find<Analysis::Window::AlertCorrectionWindow>(holder);
        return notice != nullptr && notice->isShowing();
    }));
    Shoot("correction-notice");
    auto* ok = notice->GetContent().GetOkButton();
    ASSERT_NE(ok, nullptr);
    Click(
        *ok, [&] { return Find<Analysis::Window::AlertCorrectionWindow>(holder) == nullptr; }, "OKButton");

    // Seven points, each ready, then captured.
    for (int point = 0; point < 7; ++point)
    {
        SCOPED_TRACE(point + 1);
        ASSERT_TRUE(WaitFor([&] {
            return static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)) == point
                   && Point(point) == PointState::Ready;
        }));
        // The page and the map settled: the ready message, "Prev" back, the point alone selected.
        EXPECT_TRUE(WaitFor([&] {
            const auto& canvas = main->GetAppContext().GetRoomCanvas();
            bool selection = canvas.GetPoints().size() == 7u;
            for (size_t i = 0; selection && i < canvas.GetPoints().size(); ++i)
                selection = canvas.GetPoints()[i]->IsSelected() == (static_cast<int>(i) == point);
            return selection && capture.GetStatusPanel().GetMessageType() == (point == 0 ? 0 : 2)
                   && capture.GetPrevButton()->isEnabled() && !canvas.GetZoomAnimation().IsRunning();
        }));
        EXPECT_FALSE(capture.GetNextButton()->isEnabled());
        Shoot("capture-point-" + juce::String(point + 1) + "-ready");
        ASSERT_NO_FATAL_FAILURE(CapturePoint(capture, point));
        std::cout << "[ capture  ] point " << point + 1 << " Ok (" << elapsed() << " s)" << std::endl;
    }
    for (int point = 0; point < 7; ++point)
        EXPECT_EQ(Point(point), PointState::Ok) << point + 1;
    std::cout << "[ dropouts ] " << refusals << " capture(s) taken again" << std::endl;
    // The layer done: "Next" on, CAPTURE POINT off, no point selected, the last message.
    auto* captureButton = Widget<LambdaButton>(capture, "CaptureButton");
    EXPECT_TRUE(WaitFor([&] {
        return capture.GetNextButton()->isEnabled() && !captureButton->isEnabled()
               && capture.GetPrevButton()->isEnabled() && capture.GetStatusPanel().GetMessageType() == 2
               && static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)) == -1
               && !main->GetAppContext().GetRoomCanvas().GetZoomAnimation().IsRunning();
    }));
    Shoot("capture-layer-done");
    Next(capture, "Save");

    // Saved as "Room1".
    auto& save = Page<Analysis::Steps::SaveComponent>();
    Shoot("save");
    auto* name = Widget<Orn::Zinc::CentredLabel>(save, Analysis::Steps::SaveComponent::scNameLabel);
    ASSERT_NE(name, nullptr);
    name->showEditor();
    auto* editor = name->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    for (auto c : juce::String("Room1"))
        editor->keyPressed(juce::KeyPress(0, juce::ModifierKeys(), c));
    EXPECT_EQ(editor->getText(), "Room1");
    name->hideEditor(false);
    ASSERT_EQ(Text(Properties::CorrectionName), "Room1");
    ASSERT_TRUE(WaitFor([&] { return save.GetNextButton()->isEnabled(); }));
    Shoot("save-room1");
    save.GetNextButton()->triggerClick();
    ASSERT_TRUE(WaitFor([&] { return Viewed() == "Done"; }, kSaveMs));
    ExpectShown("Done");
    std::cout << "[ save     ] Room1 saved (" << elapsed() << " s)" << std::endl;

    auto& done = Page<Analysis::Steps::DoneComponent>();
    auto* saved = Widget<juce::Label>(done, Analysis::Steps::DoneComponent::scNameLabel);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(WaitFor([&] { return saved->getText() == "Room1"; })) << saved->getText();
    Shoot("done");

    // The file, read back.
    ASSERT_TRUE(result.existsAsFile()) << result.getFullPathName();
    const auto data = Common::Engine::AnalysisData::CreateFromFile(result, true, {});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name, "Room1");
    EXPECT_EQ(data->sampleRate, 48000.0);
    // The spectra the plug-in's filter calculation takes: 32768 finite values a side.
    const auto finite = [](const std::vector<float>& v) {
        return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
    };
    EXPECT_EQ(data->fftL.size(), 32768u);
    EXPECT_EQ(data->fftR.size(), 32768u);
    EXPECT_TRUE(finite(data->fftL) && finite(data->fftR));
    EXPECT_EQ(data->steps.size(), 7u);

    // The three layer pages, through the top bar's hidden step chooser.
    auto* chooser = main->GetTopBar().GetStateComboBox();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->isVisible());
    for (const auto* layer : {"RoomAnalysisLayer1", "RoomAnalysisLayer2", "RoomAnalysisLayer3"})
    {
        Choose(*chooser, layer);
        ExpectShown(layer);
        Shoot(juce::String(layer).toLowerCase().replace("roomanalysislayer", "room-analysis-layer-"));
    }
    std::cout << "[ run      ] " << elapsed() << " s" << std::endl;
}
} // namespace
