// Every shipped panel of the intro, audio setup, accuracy, room analysis, capture, microphone,
// listening-area, save, done and correction-notice pages with each named widget removed, or
// replaced by a label of the same name, in turn: the page builds, shows and takes clicks on what
// is left, the missing widget is absent, and the rest keeps its action (the audio setup page's
// boxes and rate label their bindings).
#include "Analysis/App/Steps/AudioSetupComponent.h"
#include "Analysis/App/Steps/ChooseAccuracyComponent.h"
#include "Analysis/App/Steps/DoneComponent.h"
#include "Analysis/App/Steps/IntroComponent.h"
#include "Analysis/App/Steps/ListeningAreaSelectionComponent.h"
#include "Analysis/App/Steps/MicPositioningComponent.h"
#include "Analysis/App/Steps/MicSelectionComponent.h"
#include "Analysis/App/Steps/RoomAnalysisComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerEasyComponent.h"
#include "Analysis/App/Steps/SaveComponent.h"
#include "Analysis/App/Window/AlertCorrectionWindow.h"

#include "CommonUI/Components/AlertWindow.h"
#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
using Analysis::Steps::VOR4WizardStepComponent;
using Orn::Products::VOR4::Common::Components::AlertWindow;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::WidgetOf;

// A button of a page and the step its click leads to from the marker step (the marker itself
// when it writes none; "alert" when it opens the restart warning).
struct Action
{
    // Widget name looked up with WidgetOf<LambdaButton> and clicked.
    const char* button;
    // Expected ViewedStepId after the click, with the two special values described in the comment
    // above.
    const char* leadsTo;
};

struct PanelCase
{
    // Panel name handed to ScopedPanel and PanelWithout.
    const char* panel;
    // Builds the page on the context; it runs once per removed or replaced widget, after the
    // modified panel is installed.
    std::function<std::unique_ptr<VOR4WizardStepComponent>(Analysis::AppContext&)> make;
    // Each widget is taken out, or swapped for a label, in its own case.
    std::vector<const char*> widgets;
    // Clicked in order after the build; any action whose button is the removed widget is skipped.
    std::vector<Action> actions;
    // What else the page shows without the widget (may be empty): the context, the page, the
    // widget's name and the case's label for messages.
    std::function<void(Analysis::AppContext&, VOR4WizardStepComponent&, const juce::String&, const juce::String&)>
        check;
};

// The audio setup page's boxes that are there each show their property; the rate label the
// device's rate.
void CheckAudioSetupBindings(Analysis::AppContext& context, VOR4WizardStepComponent& page, const juce::String& missing,
                             const juce::String& label)
{
    // A failed ASSERT inside this void helper returns only from the helper, not from the test, so
    // the later checks are skipped for that case.
    auto& root = context.GetRootNode();
    const auto box = [&](const char* name) {
        return dynamic_cast<juce::ComboBox*>(page.GetBuilder()->GetWidget(name));
    };
    const struct
    {
        const char* name;
        const juce::Identifier& property;
    } byName[] = {{"OutputDevice", Properties::OutputDevice}, {"InputDevice", Properties::InputDevice}},
      byIndex[] = {{"OutputLeft", Properties::OutputLeft},
                   {"OutputRight", Properties::OutputRight},
                   {"MicrophoneChannel", Properties::MicChannel}};
    // Device boxes are matched by their text against the property's string; the channel boxes
    // below are matched by selected index instead.
    for (const auto& bound : byName)
        if (missing != bound.name)
        {
            ASSERT_NE(box(bound.name), nullptr) << label << ": " << bound.name;
            EXPECT_GT(box(bound.name)->getNumItems(), 0) << label << ": " << bound.name;
            EXPECT_EQ(box(bound.name)->getText(), root.Get(bound.property).toString()) << label << ": " << bound.name;
        }
    for (const auto& bound : byIndex)
        if (missing != bound.name)
        {
            ASSERT_NE(box(bound.name), nullptr) << label << ": " << bound.name;
            EXPECT_EQ(box(bound.name)->getSelectedItemIndex(), static_cast<int>(root.Get(bound.property)))
                << label << ": " << bound.name;
        }
    // The buffer size box is matched by item ID, not by index, against the BufferSize value.
    if (missing != "Buffersize")
    {
        ASSERT_NE(box("Buffersize"), nullptr) << label;
        EXPECT_EQ(box("Buffersize")->getSelectedId(), static_cast<int>(root.Get(Properties::BufferSize))) << label;
    }
    if (missing != "SampleRate_Label")
    {
        auto* rate = dynamic_cast<juce::Label*>(page.GetBuilder()->GetWidget("SampleRate_Label"));
        ASSERT_NE(rate, nullptr) << label;
        // The expected rate text is fixed, not read from a property.
        EXPECT_EQ(rate->getText(), "48000 Hz") << label;
    }
}

// A step none of these buttons writes.
constexpr const char* kMarker = "Save";

std::vector<PanelCase> Pages()
{
    using namespace Analysis::Steps;
    // Returns a factory for layer index k, where k is 0 to 2 for RoomAnalysisLayer1 to
    // RoomAnalysisLayer3.
    auto layer = [](int k) {
        return [k](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
            return std::make_unique<RoomAnalysisLayerComponent>(c, k);
        };
    };
    return {
        // The fake interface's setup is valid, so Next is enabled.
        {"AudioSetup",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             return std::make_unique<AudioSetupComponent>(c);
         },
         {"OutputDevice", "OutputLeft", "OutputRight", "InputDevice", "MicrophoneChannel", "Buffersize",
          "SampleRate_Label", "MicrophoneSignalMeter", "Prev", "Next"},
         {{"Next", "ListeningAreaSelection"}, {"Prev", "MicSelection"}},
         CheckAudioSetupBindings},
        {"ChooseAccuracy",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             return std::make_unique<ChooseAccuracyComponent>(c);
         },
         {"QuickMode", "AdvancedMode", "Prev", "Next"},
         {{"QuickMode", kMarker}, {"AdvancedMode", kMarker}, {"Next", "RoomAnalysisLayer1"}, {"Prev", "LevelTesting"}}},
        {"RoomAnalysisEasyMode",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             return std::make_unique<RoomAnalysisLayerEasyComponent>(c);
         },
         {"MEASURELAYER1Button", "SVGBackground", "Prev", "Next"},
         {{"MEASURELAYER1Button", "RoomAnalysis"}, {"Next", kMarker}, {"Prev", "ChooseAccuracy"}}},
        {"RoomAnalysisLayer1",
         layer(0),
         {"MEASURELAYER1Button", "Component", "Prev", "Next"},
         {{"MEASURELAYER1Button", "RoomAnalysis"}, {"Next", kMarker}, {"Prev", "ChooseAccuracy"}}},
        {"RoomAnalysisLayer2",
         layer(1),
         {"MEASURELAYER2Button", "Component", "Prev", "Next"},
         {{"MEASURELAYER2Button", "RoomAnalysis"}, {"Next", kMarker}, {"Prev", "alert"}}},
        {"RoomAnalysisLayer3",
         layer(2),
         {"MEASURELAYER3Button", "Component", "Prev", "Next"},
         {{"MEASURELAYER3Button", "RoomAnalysis"}, {"Next", kMarker}, {"Prev", "alert"}}},
        {"MicSelection",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             return std::make_unique<MicSelectionComponent>(c);
         },
         {"RightArrow", "LeftArrow", "InfoGenericMic", "Prev", "Next"},
         {{"RightArrow", kMarker}, {"Next", "AudioSetup"}, {"Prev", "Intro"}}},
        {"ListeningAreaSelection",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             return std::make_unique<ListeningAreaSelectionComponent>(c);
         },
         {"Studio1", "Studio2", "Studio1plus", "Moviemixing", "ProjectStudio", "Component", "Prev", "Next"},
         {{"Studio1", kMarker}, {"ProjectStudio", kMarker}, {"Next", "MicPositioning"}, {"Prev", "AudioSetup"}}},
        {"MicPositioning",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             return std::make_unique<MicPositioningComponent>(c);
         },
         {"SVG", "Component", "Prev", "Next"},
         {{"Next", "LevelTesting"}, {"Prev", "ListeningAreaSelection"}}},
        // Next stays disabled with nothing captured; the capture comes last, as it disables Prev.
        {"RoomAnalysis",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             // These three properties are set before construction, so the page starts with no
             // correction notice, no capture running and layer 0.
             c.GetRootNode().Set(Properties::ShowAlertCorrection, false);
             c.GetRootNode().Set(Properties::CaptureInProgress, false);
             c.GetRootNode().Set(Properties::CurrentLayerIndex, 0);
             return std::make_unique<RoomAnalysisComponent>(c);
         },
         {"ModeTitleLabel", "LayerTitleLabel", "LayerLabel", "CaptureButton", "CapturePointBackground", "Component",
          "Prev", "Next"},
         {{"Prev", "RoomAnalysisLayer1"}, {"Next", kMarker}, {"CaptureButton", kMarker}}},
        {"Intro",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             return std::make_unique<IntroComponent>(c);
         },
         {"Next"},
         {{"Next", "MicSelection"}}},
        // Without a name SAVE is disabled and Prev always is; SelectButton opens a pop-up (gui).
        {"Save",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             return std::make_unique<SaveComponent>(c);
         },
         {"Save", "SelectButton", "ComboBox", "Prev", "Next"},
         {{"Next", kMarker}, {"Prev", kMarker}}},
        {"Done",
         [](Analysis::AppContext& c) -> std::unique_ptr<VOR4WizardStepComponent> {
             // NewButton goes back to Intro, while QuitButton writes no step.
             return std::make_unique<DoneComponent>(c);
         },
         {"NameAnalisyslabel", "NewButton", "QuitButton"},
         {{"NewButton", "Intro"}, {"QuitButton", kMarker}}},
    };
}

class MissingWidgetsTest : public WizardTest::PageFixture
{
};

TEST_F(MissingWidgetsTest, PagesWithAWidgetMissingOrOfAnotherTypeSkipOnlyItsSteps)
{
    for (const auto& page : Pages())
        for (const auto* widget : page.widgets)
            for (const juce::String replacement : {"", "Label"})
            {
                const auto label = juce::String(page.panel) + " without " + widget
                                   + (replacement.isEmpty() ? "" : " (a label instead)");
                // The modified panel is installed for this iteration only, ending when panel goes
                // out of scope after the page is reset.
                WizardTest::ScopedPanel panel(page.panel, WizardTest::PanelWithout(page.panel, widget, replacement));
                // EasyMode is set false before each build, so every case builds its page from the
                // same value.
                Root().Set(Properties::EasyMode, false);
                auto built = page.make(*context);
                Host(built);
                ASSERT_NE(built->GetBuilder(), nullptr) << label;
                // Neither variant may yield a button of that name: it is either gone or has the
                // wrong type.
                EXPECT_EQ(WidgetOf<LambdaButton>(built->GetBuilder(), widget), nullptr) << label;
                // A lookup by name finds something only when a label replaced the widget.
                EXPECT_EQ(built->GetBuilder()->GetWidget(widget) != nullptr, replacement.isNotEmpty()) << label;
                if (page.check)
                    page.check(*context, *built, widget, label);

                for (const auto& action : page.actions)
                {
                    auto* button = WidgetOf<LambdaButton>(built->GetBuilder(), action.button);
                    if (juce::String(action.button) == widget)
                    {
                        EXPECT_EQ(button, nullptr) << label;
                        continue;
                    }
                    ASSERT_NE(button, nullptr) << label << ": " << action.button;
                    // Resetting to the marker before each click separates the result of this click
                    // from the step the previous click left.
                    Root().Set(Properties::ViewedStepId, kMarker);
                    LeftClick(*button);
                    const auto alerts = WindowsOf<AlertWindow>();
                    if (juce::String(action.leadsTo) == "alert")
                    {
                        ASSERT_EQ(alerts.size(), 1u) << label;
                        // Button0 closes the restart warning without leaving the marker step.
                        LeftClick(*WidgetOf<LambdaButton>(alerts[0]->GetBuilder(), "Button0"));
                        EXPECT_EQ(Viewed(), kMarker) << label;
                    }
                    else
                    {
                        EXPECT_TRUE(alerts.empty()) << label;
                        EXPECT_EQ(Viewed(), action.leadsTo) << label << ": " << action.button;
                    }
                }
                // No window may remain once every action of the case has run.
                EXPECT_EQ(holder->GetNumWindows(), 0) << label;
                built.reset();
            }
}

TEST_F(MissingWidgetsTest, TheNoticeWithoutItsOkButtonShowsAndClosesFromOutside)
{
    for (const juce::String replacement : {"", "Label"})
    {
        WizardTest::ScopedPanel panel("AlertCorrectionWindow",
                                      WizardTest::PanelWithout("AlertCorrectionWindow", "OKButton", replacement));
        // The window is watched through a SafePointer, so its deletion by closeButtonPressed shows
        // up as null.
        juce::Component::SafePointer<Analysis::Window::AlertCorrectionWindow> window(
            new Analysis::Window::AlertCorrectionWindow(*context));
        EXPECT_EQ(window->GetContent().GetOkButton(), nullptr) << replacement;
        EXPECT_NE(window->GetContent().GetBuilder(), nullptr) << replacement;
        window->Show(holder.get());
        ASSERT_TRUE(holder->Holds(window.getComponent())) << replacement;
        // Clicking the content and each of its children leaves the window open when the OK button
        // is absent or replaced by a label.
        LeftClick(window->GetContent());
        for (auto* child : window->GetContent().getChildren())
            LeftClick(*child);
        EXPECT_NE(window.getComponent(), nullptr) << replacement;
        window->closeButtonPressed();
        EXPECT_EQ(window.getComponent(), nullptr) << replacement;
    }
}
} // namespace
