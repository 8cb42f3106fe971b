// The capture page on its shipped panel: the status panel for every situation of its message
// table driven by root and point writes, the titles by layer and mode, Prev and Next with the
// data-loss warning, what a showing of the page writes and opens, Next following the points of
// the current layer (also points added or removed later), the error details, and a click on
// CAPTURE POINT without a running device.
#include "Analysis/App/Steps/RoomAnalysisComponent.h"

#include "Analysis/App/Window/AlertCorrectionWindow.h"
#include "Analysis/State/MeasureStep.h"
#include "AppContextTestSupport.h"
#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "PageTestSupport.h"
#include "Widgets/LambdaComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
namespace PointState = Analysis::State::MeasureStepState;
using Analysis::State::MeasureStep;
using Analysis::Steps::RoomAnalysisComponent;
using Orn::Products::VOR4::Common::Components::AlertWindow;
using Orn::Products::VOR4::Common::State::Node;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::PropertyRecorder;
using WizardTest::WidgetOf;

// The states of a layer's seven points, one letter each: D, R, I, O (Ok), E.
juce::String StateOf(char letter)
{
    // StateOf turns each letter of a SetPoints string into a point state. Any letter other than R,
    // I, O and E falls through to Disabled, so 'D' and an unlisted letter give the same result.
    switch (letter)
    {
        case 'R': return PointState::Ready;
        case 'I': return PointState::InProgress;
        case 'O': return PointState::Ok;
        case 'E': return PointState::Error;
        default: return PointState::Disabled;
    }
}

// Builds each page on the fixture's context. In these tests the page's status and title updates
// appear only after clock->Tick(), while the Next button follows point states at once.
class RoomAnalysisPageTest : public WizardTest::PageFixture
{
protected:
    void SetUp() override
    {
        WizardTest::PageFixture::SetUp();
        // With the correction notice off, a page shown on layer 0 opens no extra window, so the
        // window counts the tests check on holder start from zero. Only the correction-notice test
        // turns it back on.
        Root().Set(Properties::ShowAlertCorrection, false);
    }

    void TearDown() override
    {
        // The page is built on *context, so it is destroyed before the base fixture tears down.
        page.reset();
        WizardTest::PageFixture::TearDown();
    }

    RoomAnalysisComponent& MakePage()
    {
        // The old page is destroyed before the new one is built, so two pages never exist at once
        // here. The room canvas test moves the old page out first to keep both alive.
        page.reset();
        page = std::make_unique<RoomAnalysisComponent>(*context);
        Host(page);
        return *page;
    }

    void ShowAgain()
    {
        // Hiding then showing counts as a new showing of the step. That runs the page's showing
        // logic again: the selection, the optional reset and the correction notice.
        page->setVisible(false);
        page->setVisible(true);
    }

    // Layers are the root's children by index, and a layer's points are its children.
    Node Layer(int index) { return Root().GetChild(index); }

    // The states string needs at least seven letters. The ASSERT_EQ inside this void helper
    // returns only from the helper, not from the calling test.
    void SetPoints(int layer, const char* states)
    {
        auto node = Layer(layer);
        ASSERT_EQ(node.GetNumChildren(), 7);
        for (int i = 0; i < 7; ++i)
            node.GetChild(i).Set(Properties::MeasureStepState, StateOf(states[i]));
    }

    // Gives nullptr when the panel has no widget of that name, or when the widget under that name
    // is of another type; the missing-widget test relies on both cases.
    template <typename Widget>
    Widget* Get(const char* name)
    {
        return WidgetOf<Widget>(page->GetBuilder(), name);
    }

    LambdaButton& Capture()
    {
        // Tests without a capture button call Get directly instead of this helper.
        auto* button = Get<LambdaButton>("CaptureButton");
        EXPECT_NE(button, nullptr);
        return *button;
    }

    // Int and Bool read root properties through juce::var casts, for comparison with the plain
    // values in the case tables.
    int Int(const juce::Identifier& property) { return static_cast<int>(Root().Get(property)); }
    bool Bool(const juce::Identifier& property) { return static_cast<bool>(Root().Get(property)); }

    // Owned by the fixture and replaced by each MakePage.
    std::unique_ptr<RoomAnalysisComponent> page;
};

// Each case builds a fresh page and forces one status run with other flags. It then writes all
// inputs together and checks a second run. The message types follow the table's texts: 0 ready, 1
// in progress, 2 done, 3 error (the only one with the info button) and 4 already done.
TEST_F(RoomAnalysisPageTest, TheStatusPanelShowsEachSituationOfItsMessageTable)
{
    // The inputs come first and the expected results after them, one instance per row of the table
    // below.
    struct Case
    {
        const char* what;
        bool easyMode;
        int layer;
        const char* points;
        // AnalysisResultLastOkStepInd, where -1 means nothing has been captured yet.
        int last;
        // SelectedMeasureStepIndex, zero-based. The value -1 means no point is selected, and 7
        // lies beyond the seven points.
        int selected;
        bool clicked;
        juce::String state;
        // The layer-complete mark put on the panel before the run, so that each case shows whether
        // the run clears it or keeps it.
        bool markBefore;
        // Expected.
        bool visible;
        int type;
        juce::String title;
        juce::String text;
        bool mark;
        std::optional<bool> captureEnabled; // empty: left as it was
        // The value is -1 in every completed-layer case except when a point was picked, because
        // the page clears the selection there.
        int selectedAfter;
        bool clickedAfter;
    };
    // The text of every type 4 ("already done") case.
    const juce::String again{"Press CAPTURE POINT\nto repeat the capture."};
    // The text for a completed layer 0 or 1 in advanced mode. The last layer and quick mode say
    // "Click NEXT to proceed" instead.
    const juce::String nextLayer{"Next Layer Ready to Capture\nClick NEXT to proceed"};
    // Worked rows: "ready" selects 2 and the title reads "Point 3 ready!" (2 + 1). "later point"
    // has last 1 and selected 2, giving "Point 2 done." and "Point 3 ready to capture.". With last
    // -1 or 7 the title drops the number. "layer 2 complete" has last 3, giving "Point 4 done!".
    // The last layer and quick mode add "Great Work!" and set no mark. The Disabled state or a
    // selection outside 0..6 hides the panel.
    const Case cases[] = {
        {"ready",
         false,
         0,
         "RRDDDDD",
         -1,
         2,
         true,
         PointState::Ready,
         true,
         true,
         0,
         "Point 3 ready!",
         "Click on 'CAPTURE POINT'",
         false,
         {},
         2,
         false},
        {"in progress",
         false,
         1,
         "OIDDDDD",
         0,
         1,
         true,
         PointState::InProgress,
         true,
         true,
         1,
         "",
         "Capture is in progress.",
         true,
         {},
         1,
         true},
        {"later point",
         true,
         0,
         "OORDDDD",
         1,
         2,
         true,
         PointState::Ok,
         true,
         true,
         2,
         "Point 2 done.",
         "Point 3 ready to capture.",
         false,
         {},
         2,
         false},
        {"last below",
         false,
         2,
         "OORDDDD",
         -1,
         3,
         false,
         PointState::Ok,
         true,
         true,
         2,
         "Point done.",
         "Point 4 ready to capture.",
         false,
         {},
         3,
         false},
        {"last beyond",
         false,
         0,
         "OORDDDD",
         7,
         0,
         false,
         PointState::Ok,
         false,
         true,
         2,
         "Point done.",
         "Point 1 ready to capture.",
         false,
         {},
         0,
         false},
        {"captured again",
         false,
         1,
         "OOOOORD",
         4,
         2,
         true,
         PointState::Ok,
         true,
         true,
         4,
         "Point 3 already done!",
         again,
         false,
         {},
         2,
         false},
        {"selected is last",
         false,
         1,
         "OOOOORD",
         4,
         4,
         false,
         PointState::Ok,
         true,
         true,
         4,
         "Point 5 already done!",
         again,
         false,
         {},
         4,
         false},
        {"layer 1 complete", false, 0, "OOOOOOO", 6, 5, false, PointState::Ok, false, true, 2, "Point 7 done!",
         nextLayer, true, false, -1, false},
        {"layer 2 complete", false, 1, "OOOOOOO", 3, 6, false, PointState::Ok, false, true, 2, "Point 4 done!",
         nextLayer, true, false, -1, false},
        {"last layer complete", false, 2, "OOOOOOO", 6, 6, false, PointState::Ok, false, true, 2,
         "Point 7 done! Great Work!", "Click NEXT to proceed", false, false, -1, false},
        {"last layer complete, mark kept", false, 2, "OOOOOOO", 6, 6, false, PointState::Ok, true, true, 2,
         "Point 7 done! Great Work!", "Click NEXT to proceed", true, false, -1, false},
        {"quick mode complete", true, 0, "OOOOOOO", 6, 6, false, PointState::Ok, false, true, 2,
         "Point 7 done! Great Work!", "Click NEXT to proceed", false, false, -1, false},
        {"complete layer picked", false, 0, "OOOOOOO", 6, 3, true, PointState::Ok, false, true, 4,
         "Point 4 already done!", again, true, true, 3, false},
        {"complete quick layer picked", true, 0, "OOOOOOO", 6, 0, true, PointState::Ok, false, true, 4,
         "Point 1 already done!", again, false, true, 0, false},
        {"failed",
         false,
         0,
         "OEDDDDD",
         0,
         1,
         true,
         PointState::Error,
         true,
         true,
         3,
         "OOPS! Something went wrong.",
         "Repeat the process, \nclick on 'CAPTURE POINT' again.",
         true,
         {},
         1,
         true},
        {"disabled", false, 0, "RDDDDDD", -1, 0, true, PointState::Disabled, true, false, 0, "", "", true, {}, 0, true},
        {"nothing selected",
         false,
         0,
         "OORDDDD",
         1,
         -1,
         true,
         PointState::Ok,
         true,
         false,
         0,
         "",
         "",
         true,
         {},
         -1,
         true},
        {"selected beyond",
         false,
         0,
         "OORDDDD",
         1,
         7,
         true,
         PointState::Ready,
         true,
         false,
         0,
         "",
         "",
         true,
         {},
         7,
         true},
    };

    // Root properties carry over from case to case, so every input is written again in each case.
    // Only the page is new.
    for (const auto& c : cases)
    {
        // The mode is written before the page is built, as in the title tests.
        Root().Set(Properties::EasyMode, c.easyMode);
        auto& shown = MakePage();
        auto& panel = shown.GetStatusPanel();
        SetPoints(c.layer, c.points);
        // The flags change in every case, so the status runs once at the next tick.
        Root().Set(Properties::AnalysisResultErrorFlags, 0x7f);
        // This first run sees the case's points with nonzero flags. Its result is then overwritten
        // by the run under test.
        clock->Tick();
        // The mark is set after the first run, so only the run under test can change it.
        panel.SetLayerComplete(c.markBefore);
        if (c.captureEnabled.has_value())
            Capture().setEnabled(!*c.captureEnabled);
        const bool captureBefore = Capture().isEnabled();

        Root().Set(Properties::CurrentLayerIndex, c.layer);
        Root().Set(Properties::AnalysisResultLastOkStepInd, c.last);
        Root().Set(Properties::MeasureStepButtonClicked, c.clicked);
        Root().Set(Properties::SelectedMeasureStepIndex, c.selected);
        Root().Set(Properties::AnalysisResultState, c.state);
        // Writing 0 after 0x7f changes the flags even when the other inputs equal the previous
        // case's, so the next tick always runs the status.
        Root().Set(Properties::AnalysisResultErrorFlags, 0);
        // One tick, so that a single status run sees all the writes above together.
        clock->Tick();

        EXPECT_EQ(panel.isVisible(), c.visible) << c.what;
        EXPECT_EQ(panel.GetMessageType(), c.type) << c.what;
        EXPECT_EQ(panel.IsLayerComplete(), c.mark) << c.what;
        EXPECT_EQ(panel.GetInfoButton().isVisible(), c.type == 3) << c.what;
        // value_or(captureBefore) means that an empty expectation requires the button to be left
        // unchanged.
        EXPECT_EQ(Capture().isEnabled(), c.captureEnabled.value_or(captureBefore)) << c.what;
        EXPECT_EQ(Int(Properties::SelectedMeasureStepIndex), c.selectedAfter) << c.what;
        EXPECT_EQ(Bool(Properties::MeasureStepButtonClicked), c.clickedAfter) << c.what;

        // The texts as the panel paints them: title and text of a fresh panel in the same message.
        Analysis::Widgets::AnalysisResultComponent expected(*context);
        // The same bounds make the two renders comparable pixel by pixel. The texts are then
        // checked by their painting rather than read back.
        expected.setBounds(panel.getBounds());
        expected.SetMessage(c.type, c.title, c.text);
        EXPECT_TRUE(Orn::Test::SameImages(Orn::Test::Render(panel), Orn::Test::Render(expected))) << c.what;

        // Its own writes do not run the status again: the completed layer keeps its message with no
        // point selected.
        clock->Tick();
        EXPECT_EQ(panel.GetMessageType(), c.type) << c.what;
        EXPECT_EQ(panel.isVisible(), c.visible) << c.what;
    }
}

// The mode title depends on the layer as well as the mode. Quick Mode shows only for EasyMode on
// layer 0, so layer 1 with EasyMode reads advanced. The layer title is hidden only in that quick
// case. The height line says below ear level only for advanced layer 0, above for layer 2, and at
// ear level otherwise.
TEST_F(RoomAnalysisPageTest, TitlesFollowTheLayerAndTheMode)
{
    struct Case
    {
        int layer;
        bool easyMode;
        const char* mode;
        const char* layerTitle;
        bool layerTitleVisible;
        const char* height;
    };
    const Case cases[] = {
        {0, true, "Quick Mode", "Layer 1", false, "Set the microphone approx. at ear level."},
        {0, false, "Advanced Mode -", "Layer 1", true, "Set the microphone approx. 15 cm / 6\" below ear level"},
        {1, false, "Advanced Mode -", "Layer 2", true, "Set the microphone approx. at ear level."},
        {2, false, "Advanced Mode -", "Layer 3", true, "Set the microphone approx. 15 cm / 6\" above ear level"},
        {1, true, "Advanced Mode -", "Layer 2", true, "Set the microphone approx. at ear level."},
    };
    for (const auto& c : cases)
    {
        Root().Set(Properties::EasyMode, c.easyMode);
        Root().Set(Properties::CurrentLayerIndex, c.layer);
        MakePage();
        // The label only names the case in failure output.
        const auto label = juce::String(c.layer) + (c.easyMode ? " quick" : " advanced");
        auto* mode = Get<juce::Label>("ModeTitleLabel");
        auto* layer = Get<juce::Label>("LayerTitleLabel");
        auto* height = Get<juce::Label>("LayerLabel");
        ASSERT_TRUE(mode != nullptr && layer != nullptr && height != nullptr);
        EXPECT_EQ(mode->getText(), c.mode) << label;
        EXPECT_EQ(layer->getText(), c.layerTitle) << label;
        EXPECT_EQ(layer->isVisible(), c.layerTitleVisible) << label;
        EXPECT_EQ(height->getText(), c.height) << label;
        // The instruction is also stored in the builder tree's LabelText, and it must match the
        // label's text.
        EXPECT_EQ(page->GetBuilder()->GetTreeForWidget("LayerLabel")["LabelText"].toString(), c.height) << label;
    }

    // A change of layer is followed at the next tick; only layer 0 sets the layer title's visibility.
    Root().Set(Properties::EasyMode, true);
    Root().Set(Properties::CurrentLayerIndex, 0);
    MakePage();
    auto* layer = Get<juce::Label>("LayerTitleLabel");
    // Hidden because this page starts on quick layer 0.
    EXPECT_FALSE(layer->isVisible());
    Root().Set(Properties::CurrentLayerIndex, 2);
    clock->Tick();
    EXPECT_EQ(layer->getText(), "Layer 3");
    EXPECT_EQ(Get<juce::Label>("ModeTitleLabel")->getText(), "Advanced Mode -");
    // The text and mode title follow layer 2, but the visibility set for quick layer 0 stays as it
    // was.
    EXPECT_FALSE(layer->isVisible());
}

// With nothing captured, Prev goes straight to the intro step of the current layer, with no
// warning. The layer index decides the step even in quick mode, except on quick layer 0. An index
// outside 0..2, such as 5, leads to LevelTesting.
TEST_F(RoomAnalysisPageTest, PrevBeforeAnyCaptureGoesBackToTheLayersPage)
{
    struct Case
    {
        int layer;
        bool easyMode;
        const char* expected;
    };
    const Case cases[] = {
        {0, true, "RoomAnalysisEasyMode"}, {0, false, "RoomAnalysisLayer1"}, {1, false, "RoomAnalysisLayer2"},
        {2, false, "RoomAnalysisLayer3"},  {1, true, "RoomAnalysisLayer2"},  {5, false, "LevelTesting"},
    };
    for (const auto& c : cases)
    {
        Root().Set(Properties::EasyMode, c.easyMode);
        MakePage();
        // Outside the property's range only through the tree itself.
        Root().GetNodeRef().setProperty(Properties::CurrentLayerIndex, c.layer, nullptr);
        // The alert appears only after a capture, so this precondition makes sure no earlier write
        // has left a captured point.
        ASSERT_EQ(Int(Properties::AnalysisResultLastOkStepInd), -1);
        Root().Set(Properties::ViewedStepId, "RoomAnalysis");
        // The recorder starts after setup, so Prev's first write must be the step change.
        PropertyRecorder recorder(Root());
        LeftClick(*page->GetPrevButton());
        EXPECT_EQ(Viewed(), c.expected) << c.layer << " " << c.easyMode;
        EXPECT_EQ(holder->GetNumWindows(), 0);
        ASSERT_FALSE(recorder.writes.empty());
        EXPECT_EQ(recorder.writes[0].first, Properties::ViewedStepId);
    }
}

// One captured point (index 0) is enough to make Prev ask first. Cancel must close the alert and
// leave every property as it was.
TEST_F(RoomAnalysisPageTest, PrevAfterACaptureAsksAndCancelWritesNothing)
{
    MakePage();
    Root().Set(Properties::AnalysisResultLastOkStepInd, 0);
    Root().Set(Properties::ViewedStepId, "RoomAnalysis");
    PropertyRecorder recorder(Root());
    LeftClick(*page->GetPrevButton());

    const auto alerts = WindowsOf<AlertWindow>();
    ASSERT_EQ(alerts.size(), 1u);
    auto& alert = *alerts[0];
    EXPECT_TRUE(holder->Holds(&alert));
    EXPECT_EQ(alert.GetAlertTitle(), "WARNING!");
    EXPECT_EQ(alert.GetAlertDescription(), "Pressing CONTINUE will result\nin the loss of all existing measurement "
                                           "data.\nWould you like to proceed anyway?");
    // This warning uses a description size of its own, while the capture error details use
    // AlertWindow's default size.
    EXPECT_EQ(alert.GetDescriptionSize(), 17.0f);
    EXPECT_EQ(alert.GetAlertColour(), Orn::Products::VOR4::Common::ColourPalette::mainOrange);
    EXPECT_FALSE(alert.GetCloseButton().isVisible());
    EXPECT_EQ(alert.GetAlertIcon(), nullptr);
    // The builder names the alert's buttons Button0 (cancel) and Button1 (continue).
    auto* cancel = WidgetOf<LambdaButton>(alert.GetBuilder(), "Button0");
    auto* cont = WidgetOf<LambdaButton>(alert.GetBuilder(), "Button1");
    ASSERT_TRUE(cancel != nullptr && cont != nullptr);
    EXPECT_TRUE(cancel->isVisible() && cont->isVisible());

    LeftClick(*cancel);
    EXPECT_EQ(holder->GetNumWindows(), 0);
    EXPECT_TRUE(recorder.writes.empty());
    EXPECT_EQ(Viewed(), "RoomAnalysis");
}

// Continue deletes the alert and then writes the reset flag, layer 0, point 0 and the first step
// of the mode, in that order. The inputs start from a later layer and point so that each write
// changes something.
TEST_F(RoomAnalysisPageTest, ContinueRestartsTheRoomAnalysisAtTheFirstLayerOfTheMode)
{
    for (const bool easyMode : {false, true})
    {
        Root().Set(Properties::EasyMode, easyMode);
        MakePage();
        Root().Set(Properties::LayerShouldReset, false);
        Root().Set(Properties::CurrentLayerIndex, easyMode ? 0 : 2);
        Root().Set(Properties::AnalysisResultLastOkStepInd, 3);
        Root().Set(Properties::SelectedMeasureStepIndex, 4);
        Root().Set(Properties::ViewedStepId, "RoomAnalysis");
        LeftClick(*page->GetPrevButton());
        const auto alerts = WindowsOf<AlertWindow>();
        ASSERT_EQ(alerts.size(), 1u);
        // SafePointer turns null when the alert component is deleted, which shows that Continue
        // destroys the window rather than just hiding it.
        juce::Component::SafePointer<juce::Component> alive(alerts[0]);

        // The recorder starts after the alert opens, so only Continue's writes are counted.
        PropertyRecorder recorder(Root());
        LeftClick(*WidgetOf<LambdaButton>(alerts[0]->GetBuilder(), "Button1"));

        EXPECT_EQ(alive.getComponent(), nullptr);
        EXPECT_EQ(holder->GetNumWindows(), 0);
        const std::vector<std::pair<juce::Identifier, juce::var>> expected{
            {Properties::LayerShouldReset, true},
            {Properties::CurrentLayerIndex, 0},
            {Properties::SelectedMeasureStepIndex, 0},
            {Properties::ViewedStepId, easyMode ? "RoomAnalysisEasyMode" : "RoomAnalysisLayer1"}};
        // The quick layer is 0 already: its write changes nothing.
        auto want = expected;
        if (easyMode)
            want.erase(want.begin() + 1);
        // Writes after the expected ones are allowed; only the leading writes are compared, in
        // order.
        ASSERT_GE(recorder.writes.size(), want.size()) << easyMode;
        for (std::size_t i = 0; i < want.size(); ++i)
        {
            EXPECT_EQ(recorder.writes[i].first, want[i].first) << easyMode << " " << i;
            EXPECT_EQ(recorder.writes[i].second, want[i].second) << easyMode << " " << i;
        }
    }
}

// Next must write the step change before the layer reset flag. Advanced layers 0 and 1 move to the
// next layer and set the reset flag. Layer 2 goes to Save with the flag false, and quick mode goes
// to Save without writing the flag.
TEST_F(RoomAnalysisPageTest, NextWritesTheStepBeforeTheLayerReset)
{
    struct Case
    {
        bool easyMode;
        int layer;
        const char* step;
        std::optional<bool> reset; // empty: not written
    };
    const Case cases[] = {
        {true, 0, "Save", {}},
        {false, 0, "RoomAnalysisLayer2", true},
        {false, 1, "RoomAnalysisLayer3", true},
        {false, 2, "Save", false},
    };
    for (const auto& c : cases)
    {
        Root().Set(Properties::EasyMode, c.easyMode);
        MakePage();
        Root().Set(Properties::CurrentLayerIndex, c.layer);
        // All seven points Ok is what enables Next.
        SetPoints(c.layer, "OOOOOOO");
        ASSERT_TRUE(page->GetNextButton()->isEnabled());
        // The opposite of what Next writes, so that its write shows.
        Root().Set(Properties::LayerShouldReset, !c.reset.value_or(false));
        // In the quick case the flag starts true, because !value_or(false) is true. Next must
        // leave it at that value.
        const bool resetBefore = Bool(Properties::LayerShouldReset);
        Root().Set(Properties::ViewedStepId, "RoomAnalysis");

        PropertyRecorder recorder(Root());
        LeftClick(*page->GetNextButton());
        std::vector<juce::Identifier> order;
        // Writes to any other property are ignored here; only the relative order of these two
        // matters.
        for (const auto& write : recorder.writes)
            if (write.first == Properties::ViewedStepId || write.first == Properties::LayerShouldReset)
                order.push_back(write.first);

        const auto label = juce::String(c.layer) + (c.easyMode ? " quick" : " advanced");
        EXPECT_EQ(Viewed(), c.step) << label;
        if (c.reset.has_value())
        {
            ASSERT_EQ(order.size(), 2u) << label;
            EXPECT_EQ(order[0], Properties::ViewedStepId) << label;
            EXPECT_EQ(order[1], Properties::LayerShouldReset) << label;
            EXPECT_EQ(Bool(Properties::LayerShouldReset), *c.reset) << label;
        }
        else
        {
            ASSERT_EQ(order.size(), 1u) << label;
            EXPECT_EQ(Bool(Properties::LayerShouldReset), resetBefore) << label;
        }
    }
}

// While a capture runs, Prev is disabled from the next tick and the capture button shows toggled.
// A click on the disabled Prev writes nothing.
TEST_F(RoomAnalysisPageTest, PrevIsDisabledWhileACaptureRuns)
{
    MakePage();
    auto* prev = page->GetPrevButton();
    ASSERT_NE(prev, nullptr);
    EXPECT_TRUE(prev->isEnabled());
    Root().Set(Properties::CaptureInProgress, true);
    clock->Tick();
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(Capture().getToggleState());
    PropertyRecorder recorder(Root());
    LeftClick(*prev);
    EXPECT_TRUE(recorder.writes.empty());
    Root().Set(Properties::CaptureInProgress, false);
    clock->Tick();
    EXPECT_TRUE(prev->isEnabled());
    EXPECT_FALSE(Capture().getToggleState());
}

// A showing without a reset selects the point after the last captured one, capped at the seventh:
// -1 gives 0, 1 gives 2, and both 5 and 6 give 6. A mode change or LayerShouldReset instead clears
// the flags, last, selection and state in a fixed order. The status then shows ready at once, with
// no tick.
TEST_F(RoomAnalysisPageTest, AShowingSelectsThePointAfterTheLastOrResets)
{
    struct Case
    {
        const char* what;
        bool modeChange;
        bool layerShouldReset;
        int last;
        int selected;
        bool reset;
    };
    const Case cases[] = {
        {"none captured", false, false, -1, 0, false},
        {"six captured", false, false, 5, 6, false},
        {"seven captured", false, false, 6, 6, false},
        {"two captured", false, false, 1, 2, false},
        {"mode changed", true, false, 4, 0, true},
        {"layer reset", false, true, 4, 0, true},
        {"both", true, true, 6, 0, true},
    };
    for (const auto& c : cases)
    {
        Root().Set(Properties::EasyMode, false);
        MakePage();
        // The page is hidden first, so that all the writes below happen while it is not shown and
        // setVisible(true) is the showing under test.
        page->setVisible(false);
        if (c.modeChange)
            Root().Set(Properties::EasyMode, true);
        Root().Set(Properties::LayerShouldReset, c.layerShouldReset);
        Root().Set(Properties::AnalysisResultLastOkStepInd, c.last);
        // An error state is prepared so that cases without a reset show type 3, and cases with a
        // reset prove they cleared it.
        Root().Set(Properties::AnalysisResultErrorFlags, 0x30);
        Root().Set(Properties::AnalysisResultState, PointState::Error);
        // Selection 3 differs from every expected selection, so the showing's write always shows.
        Root().Set(Properties::SelectedMeasureStepIndex, 3);
        // Disabled here so that the showing's enabling of the button is visible.
        Capture().setEnabled(false);

        PropertyRecorder recorder(Root());
        page->setVisible(true);
        EXPECT_EQ(Int(Properties::SelectedMeasureStepIndex), c.selected) << c.what;
        EXPECT_TRUE(Capture().isEnabled()) << c.what;
        if (c.reset)
        {
            std::vector<juce::Identifier> order;
            for (const auto& write : recorder.writes)
                order.push_back(write.first);
            const std::vector<juce::Identifier> expected{
                Properties::AnalysisResultErrorFlags, Properties::AnalysisResultLastOkStepInd,
                Properties::SelectedMeasureStepIndex, Properties::AnalysisResultState};
            ASSERT_GE(order.size(), expected.size()) << c.what;
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), order.begin())) << c.what;
            EXPECT_EQ(Int(Properties::AnalysisResultErrorFlags), 0) << c.what;
            EXPECT_EQ(Int(Properties::AnalysisResultLastOkStepInd), -1) << c.what;
            EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), PointState::Ready) << c.what;
            // The status ran during the showing.
            EXPECT_EQ(page->GetStatusPanel().GetMessageType(), 0) << c.what;
        }
        else
        {
            EXPECT_EQ(Int(Properties::AnalysisResultLastOkStepInd), c.last) << c.what;
            EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), PointState::Error) << c.what;
            EXPECT_EQ(page->GetStatusPanel().GetMessageType(), 3) << c.what;
        }
    }

    // The mode seen last is the one of the previous showing: showing again in the same mode keeps.
    Root().Set(Properties::EasyMode, true);
    Root().Set(Properties::LayerShouldReset, false);
    MakePage(); // quick mode differs from the new page's first mode: reset
    // After the reset from building this page, the last point becomes 2. Showing again in the same
    // mode keeps it, and the showing selects 2 + 1 = 3.
    Root().Set(Properties::AnalysisResultLastOkStepInd, 2);
    ShowAgain();
    EXPECT_EQ(Int(Properties::AnalysisResultLastOkStepInd), 2);
    EXPECT_EQ(Int(Properties::SelectedMeasureStepIndex), 3);
}

// With the notice enabled, every showing of a layer 0 page opens exactly one notice, the second
// showing included. Layers 1 and 2 never open one. Each notice is closed so that the next count
// starts from zero.
TEST_F(RoomAnalysisPageTest, TheCorrectionNoticeOpensOnEveryShowingOfTheFirstLayerOnly)
{
    Root().Set(Properties::ShowAlertCorrection, true);
    for (const int layer : {0, 1, 2})
    {
        Root().Set(Properties::CurrentLayerIndex, layer);
        MakePage();
        for (int showing = 0; showing < 2; ++showing)
        {
            if (showing > 0)
                ShowAgain();
            const auto notices = WindowsOf<Analysis::Window::AlertCorrectionWindow>();
            EXPECT_EQ(notices.size(), layer == 0 ? 1u : 0u) << layer << " " << showing;
            for (auto* notice : notices)
                notice->closeButtonPressed();
            EXPECT_EQ(holder->GetNumWindows(), 0);
        }
    }
    Root().Set(Properties::CurrentLayerIndex, 0);
    Root().Set(Properties::ShowAlertCorrection, false);
    // With the flag off, neither building the page nor showing it again on layer 0 opens anything.
    MakePage();
    ShowAgain();
    EXPECT_EQ(holder->GetNumWindows(), 0);
}

// In these steps Next is enabled only while every point of the current layer is Ok. It follows
// each state write at once, with no tick.
TEST_F(RoomAnalysisPageTest, NextFollowsThePointsOfTheCurrentLayerAtOnce)
{
    MakePage();
    auto* next = page->GetNextButton();
    ASSERT_NE(next, nullptr);
    SetPoints(0, "OOOOOOR");
    EXPECT_FALSE(next->isEnabled());
    Layer(0).GetChild(6).Set(Properties::MeasureStepState, PointState::Ok);
    EXPECT_TRUE(next->isEnabled());
    Layer(0).GetChild(2).Set(Properties::MeasureStepState, PointState::Error);
    EXPECT_FALSE(next->isEnabled());
    Layer(0).GetChild(2).Set(Properties::MeasureStepState, PointState::Ok);
    EXPECT_TRUE(next->isEnabled());

    // Another layer's points count only once it is the current one.
    SetPoints(1, "OOODDDD");
    // Layer 1 is not current yet, so its points leave Next as it was.
    EXPECT_TRUE(next->isEnabled());
    Root().Set(Properties::CurrentLayerIndex, 1);
    // Switching the layer re-evaluates Next against layer 1 at once.
    EXPECT_FALSE(next->isEnabled());
    SetPoints(1, "OOOOOOO");
    EXPECT_TRUE(next->isEnabled());

    // A point added after construction is watched; a removed one no longer counts.
    Node added(MeasureStep::GetTypeName());
    // A new point starts Disabled, so appending it makes layer 1 incomplete.
    ASSERT_EQ(added.Get(Properties::MeasureStepState).toString(), PointState::Disabled);
    Layer(1).AppendChild(added);
    EXPECT_FALSE(next->isEnabled());
    Layer(1).GetChild(7).Set(Properties::MeasureStepState, PointState::Ok);
    EXPECT_TRUE(next->isEnabled());
    Layer(1).GetChild(7).Set(Properties::MeasureStepState, PointState::Ready);
    EXPECT_FALSE(next->isEnabled());
    // The point is removed on the raw tree with no undo manager. After that, layer 1 has seven Ok
    // points again.
    Layer(1).GetNodeRef().removeChild(7, nullptr);
    EXPECT_TRUE(next->isEnabled());
    // The remaining points are still watched after the removal.
    Layer(1).GetChild(0).Set(Properties::MeasureStepState, PointState::Ready);
    EXPECT_FALSE(next->isEnabled());

    // A layer whose points were all replaced (the engine's reset does that) is followed as well.
    Layer(1).ResetChildren();
    ASSERT_EQ(Layer(1).GetNumChildren(), 7);
    // The seven replacement points are not Ok, so Next turns off until they are all set again.
    EXPECT_FALSE(next->isEnabled());
    SetPoints(1, "OOOOOOO");
    EXPECT_TRUE(next->isEnabled());
}

// For each set of flags, an error shows the info button. Clicking it opens a "CAPTURE ERROR" alert
// whose description is MeasureStep::GetErrorMessages joined by newlines, with red colour, the
// default size, a visible close button and a red cross icon.
TEST_F(RoomAnalysisPageTest, TheErrorDetailsListTheReasonsUnderARedCross)
{
    for (const int flags : {0x1, 0x30, 0x48C})
    {
        MakePage();
        Root().Set(Properties::AnalysisResultErrorFlags, flags);
        Root().Set(Properties::AnalysisResultState, PointState::Error);
        clock->Tick();
        auto& info = page->GetStatusPanel().GetInfoButton();
        ASSERT_TRUE(info.isVisible()) << flags;
        LeftClick(info);

        const auto alerts = WindowsOf<AlertWindow>();
        ASSERT_EQ(alerts.size(), 1u) << flags;
        auto& alert = *alerts[0];
        EXPECT_TRUE(holder->Holds(&alert));
        EXPECT_EQ(alert.GetAlertTitle(), "CAPTURE ERROR");
        const auto lines = MeasureStep::GetErrorMessages(flags);
        ASSERT_FALSE(lines.isEmpty()) << flags;
        EXPECT_EQ(alert.GetAlertDescription(), lines.joinIntoString("\n")) << flags;
        EXPECT_EQ(alert.GetAlertColour(), Orn::Products::VOR4::Common::ColourPalette::errorRed);
        EXPECT_EQ(alert.GetDescriptionSize(), AlertWindow::scDefaultDescriptionSize);
        EXPECT_TRUE(alert.GetCloseButton().isVisible());

        // The cross in red, nothing of it black.
        auto* icon = alert.GetAlertIcon();
        ASSERT_NE(icon, nullptr) << flags;
        // A 34 by 34 image, cleared to transparent, on which the icon is painted centred.
        juce::Image image(juce::Image::ARGB, 34, 34, true);
        {
            juce::Graphics g(image);
            icon->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
        int red = 0;
        int dark = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                // Antialiased edge pixels blend with the transparent background, so only nearly
                // opaque pixels are judged.
                if (pixel.getAlpha() < 250)
                    continue;
                red += Orn::Test::SameRgba(pixel, Orn::Products::VOR4::Common::ColourPalette::errorRed) ? 1 : 0;
                dark += pixel.getBrightness() < 0.2f ? 1 : 0;
            }
        // More than 20 matching pixels shows that the cross really painted in red. No dark pixels
        // shows that it has no black fill.
        EXPECT_GT(red, 20) << flags;
        EXPECT_EQ(dark, 0) << flags;

        juce::Component::SafePointer<juce::Component> alive(&alert);
        LeftClick(alert.GetCloseButton());
        EXPECT_EQ(alive.getComponent(), nullptr) << flags;
        EXPECT_EQ(holder->GetNumWindows(), 0);
    }
}

TEST_F(RoomAnalysisPageTest, WithoutTheCrossDrawingTheDetailsHaveNoIcon)
{
    // The cross drawing is hidden while this object lives. The details still open with the same
    // text but without an icon.
    RoomTest::HiddenResource cross("SVG/Cross.svg");
    MakePage();
    Root().Set(Properties::AnalysisResultErrorFlags, 0x80);
    Root().Set(Properties::AnalysisResultState, PointState::Error);
    clock->Tick();
    LeftClick(page->GetStatusPanel().GetInfoButton());
    const auto alerts = WindowsOf<AlertWindow>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->GetAlertIcon(), nullptr);
    EXPECT_EQ(alerts[0]->GetAlertDescription(), MeasureStep::GetErrorMessages(0x80).joinIntoString("\n"));
    // Closed directly, so no window is left when the fixture tears down.
    alerts[0]->closeButtonPressed();
}

// A positive sample rate stands for a running engine. The first click starts a capture at once,
// with the toggle on and the property set, and Prev follows at the next tick. The second click
// aborts the capture.
TEST_F(RoomAnalysisPageTest, CaptureStartsAndAbortsOnTheRunningEngine)
{
    MakePage();
    ASSERT_GT(context->GetEngine().GetAnalysisEngine().getSampleRate(), 0.0);
    LeftClick(Capture());
    EXPECT_TRUE(Bool(Properties::CaptureInProgress));
    EXPECT_TRUE(Capture().getToggleState());
    clock->Tick();
    EXPECT_FALSE(page->GetPrevButton()->isEnabled());
    LeftClick(Capture());
    EXPECT_FALSE(Bool(Properties::CaptureInProgress));
    EXPECT_FALSE(Capture().getToggleState());
    clock->Tick();
    EXPECT_TRUE(page->GetPrevButton()->isEnabled());
}

TEST_F(RoomAnalysisPageTest, WithoutADeviceACaptureClickShowsTheInterfaceError)
{
    // The page and clock both depend on the context, so they are destroyed before it. Then all
    // three are rebuilt on hardware without devices.
    page.reset();
    clock.reset();
    context.reset();
    auto hardware = std::make_shared<Orn::Test::FakeAudio::FakeHardware>();
    hardware->outputDevices.clear();
    hardware->inputDevices.clear();
    context = RoomTest::MakeContext(hardware);
    clock = std::make_unique<RoomTest::ManualClock>(*context);
    // The root belongs to the new context, so the write that SetUp made must be repeated.
    Root().Set(Properties::ShowAlertCorrection, false);
    MakePage();
    ASSERT_FALSE(context->GetEngine().GetAnalysisEngine().getSampleRate() > 0.0);
    clock->Tick();
    // Before the click the status shows ready, so the error after it comes from the click.
    ASSERT_EQ(page->GetStatusPanel().GetMessageType(), 0);

    // Without a sample rate, the click starts nothing. It records the device error flag and the
    // Error state, leaves the steps unlocked and keeps Prev usable.
    LeftClick(Capture());
    EXPECT_FALSE(Bool(Properties::CaptureInProgress));
    EXPECT_FALSE(Capture().getToggleState());
    EXPECT_EQ(Int(Properties::AnalysisResultErrorFlags), MeasureStep::scErrorDeviceChanged);
    EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), PointState::Error);
    EXPECT_FALSE(Bool(Properties::StepsAreLocked));
    clock->Tick();
    EXPECT_TRUE(page->GetPrevButton()->isEnabled());
    EXPECT_EQ(page->GetStatusPanel().GetMessageType(), 3);

    LeftClick(page->GetStatusPanel().GetInfoButton());
    const auto alerts = WindowsOf<AlertWindow>();
    ASSERT_EQ(alerts.size(), 1u);
    // The details for that flag mention the audio interface.
    EXPECT_TRUE(alerts[0]->GetAlertDescription().contains("audio interface"));
    alerts[0]->closeButtonPressed();
    EXPECT_EQ(holder->GetNumWindows(), 0);
}

// The status panel takes the 400 by 110 bounds of the panel's background as a child of the page.
// The room canvas is moved into the page at the "Component" bounds less one pixel on each side, so
// 491 by 451 becomes 489 by 449.
TEST_F(RoomAnalysisPageTest, TheStatusPanelTakesThePlaceOfItsBackground)
{
    MakePage();
    auto* background = Get<Orn::Zinc::LambdaComponent>("CapturePointBackground");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getWidth(), 400);
    EXPECT_EQ(background->getHeight(), 110);
    EXPECT_EQ(page->GetStatusPanel().getBounds(), background->getBounds());
    EXPECT_EQ(page->GetStatusPanel().getParentComponent(), page.get());
    auto* room = Get<Orn::Zinc::LambdaComponent>("Component");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getWidth(), 491);
    EXPECT_EQ(room->getHeight(), 451);
    EXPECT_EQ(context->GetRoomCanvas().getParentComponent(), page.get());
    EXPECT_EQ(context->GetRoomCanvas().getBounds(), room->getBounds().reduced(1));
    EXPECT_EQ(page->GetStepData().id.toString(), "RoomAnalysis");
}
TEST_F(RoomAnalysisPageTest, AMissingWidgetSkipsOnlyTheStepsThatUseIt)
{
    // Each block runs twice: once with the widget removed from the panel, and once with it
    // replaced by a ZincLambdaComponent of the same name.
    for (const juce::String replacement : {"", "ZincLambdaComponent"})
    {
        // Builds the shipped RoomAnalysis panel without the named widget and keeps it in effect
        // while the returned holder lives.
        const auto without = [&](const char* widget) {
            return std::make_unique<WizardTest::ScopedPanel>(
                "RoomAnalysis", WizardTest::PanelWithout("RoomAnalysis", widget, replacement));
        };
        const auto label = [&](const char* widget) { return juce::String(widget) + " " + replacement; };
        {
            // Nothing to capture with; the status follows the state all the same.
            const auto panel = without("CaptureButton");
            MakePage();
            EXPECT_EQ(Get<LambdaButton>("CaptureButton"), nullptr);
            // With the replacement, a widget of that name exists but is not a LambdaButton, and
            // clicking it must not start a capture.
            if (auto* other = page->GetBuilder()->GetWidget("CaptureButton"))
                LeftClick(*other);
            EXPECT_FALSE(Bool(Properties::CaptureInProgress));
            Root().Set(Properties::AnalysisResultErrorFlags, 0x10);
            Root().Set(Properties::AnalysisResultState, PointState::Error);
            clock->Tick();
            EXPECT_EQ(page->GetStatusPanel().GetMessageType(), 3) << label("CaptureButton");
            SetPoints(0, "OOOOOOO");
            Root().Set(Properties::AnalysisResultLastOkStepInd, 6);
            Root().Set(Properties::AnalysisResultState, PointState::Ok);
            clock->Tick();
            // The completed layer still clears the selection without the button, and Next still
            // turns on.
            EXPECT_EQ(Int(Properties::SelectedMeasureStepIndex), -1) << label("CaptureButton");
            EXPECT_TRUE(page->GetNextButton()->isEnabled());
        }
        {
            // Removed, the status panel keeps the bounds it has; any component gives its place.
            const auto panel = without("CapturePointBackground");
            MakePage();
            if (replacement.isNotEmpty())
            {
                // These bounds have the shipped background's size, 400 by 110, taken from the
                // replacement that stands in its place.
                EXPECT_EQ(page->GetStatusPanel().getBounds(), juce::Rectangle<int>(60, 390, 400, 110));
            }
            else
            {
                EXPECT_TRUE(page->GetStatusPanel().getBounds().isEmpty()) << label("CapturePointBackground");
                page->GetStatusPanel().setBounds(10, 20, 300, 90);
                // Resizing the page must not move bounds the panel was given by hand.
                page->setSize(WizardTest::kMainWidth - 10, WizardTest::kMainHeight);
                EXPECT_EQ(page->GetStatusPanel().getBounds(), juce::Rectangle<int>(10, 20, 300, 90));
            }
        }
        // With one label missing, neither title is rewritten. The remaining label stays visible
        // with its initial layer 0 texts, while the mode title still follows layer 1.
        for (const char* widget : {"LayerTitleLabel", "LayerLabel"})
        {
            // Without either label no title is written.
            const auto panel = without(widget);
            Root().Set(Properties::EasyMode, true);
            MakePage();
            Root().Set(Properties::CurrentLayerIndex, 1);
            clock->Tick();
            EXPECT_EQ(Get<juce::Label>("ModeTitleLabel")->getText(), "Advanced Mode -") << label(widget);
            for (const char* other : {"LayerTitleLabel", "LayerLabel"})
                if (auto* text = Get<juce::Label>(other))
                {
                    EXPECT_TRUE(text->isVisible()) << label(widget);
                    EXPECT_EQ(text->getText(), juce::String(other) == "LayerLabel"
                                                   ? "Set the microphone approx. at ear level."
                                                   : "Layer 1")
                        << label(widget);
                }
            // Layer and mode are set back so that the next label and the next pass start as
            // before.
            Root().Set(Properties::CurrentLayerIndex, 0);
            Root().Set(Properties::EasyMode, false);
        }
        {
            // Without "Next" the points are still watched, for nothing; Prev keeps its action.
            const auto panel = without("Next");
            MakePage();
            EXPECT_EQ(page->GetNextButton(), nullptr);
            SetPoints(0, "OOOOOOO");
            Layer(0).AppendChild(Node(MeasureStep::GetTypeName()));
            // Point adds and removes are processed even though no Next button exists to update.
            Layer(0).GetNodeRef().removeChild(7, nullptr);
            Root().Set(Properties::ViewedStepId, "RoomAnalysis");
            LeftClick(*page->GetPrevButton());
            // Prev still goes to the first advanced layer's step.
            EXPECT_EQ(Viewed(), "RoomAnalysisLayer1") << label("Next");
        }
        {
            // The room canvas stays with the page that had it.
            MakePage();
            auto* before = page.get();
            // Moving the page out keeps MakePage from destroying it, so two pages exist at once.
            auto previous = std::move(page);
            WizardTest::ScopedPanel panel(
                "RoomAnalysis",
                WizardTest::PanelWithout("RoomAnalysis", "Component", replacement.isEmpty() ? "" : "Label"));
            MakePage();
            EXPECT_EQ(context->GetRoomCanvas().getParentComponent(), before) << label("Component");
            // The earlier page is destroyed while the changed panel is still in effect.
            previous.reset();
        }
    }
}
} // namespace
