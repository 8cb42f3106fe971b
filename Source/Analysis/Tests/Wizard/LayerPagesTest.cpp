// The room analysis layer pages on their shipped panels, driven by mouse clicks: the start
// buttons' writes in order, Prev and the restart warning with CANCEL and CONTINUE, the disabled
// Next and the room canvas placed over the page's placeholder.
#include "Analysis/App/Steps/RoomAnalysisLayerComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerEasyComponent.h"

#include "Analysis/Widgets/RoomCanvas.h"
#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "PageTestSupport.h"
#include "Widgets/LambdaComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
using Analysis::Steps::RoomAnalysisLayerComponent;
using Analysis::Steps::RoomAnalysisLayerEasyComponent;
using Analysis::Steps::VOR4WizardStepComponent;
using Orn::Products::VOR4::Common::Components::AlertWindow;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::PropertyRecorder;
using WizardTest::WidgetOf;

// One of the four pages: -1 is the Quick-mode page, else the layer given to the layer page.
struct PageCase
{
    // -1 builds the Quick-mode page. Any other value is passed to RoomAnalysisLayerComponent as
    // its layer.
    int layer;
    // Step id the page is expected to report, and the one the static lookup must return for this
    // layer.
    const char* step;
    // Layout id of the button that starts capturing.
    const char* startButton;
    // Layer index the start button is expected to write to CurrentLayerIndex.
    int startLayer;
    // Layout id of the widget the room canvas is placed inside. The Quick-mode page uses its
    // background, and the layer pages use "Component".
    const char* placeholder;
};
// The last row passes layer 7, which behaves as the third layer: same step, same button and
// written index 2.
const PageCase kPages[] = {
    {-1, "RoomAnalysisEasyMode", "MEASURELAYER1Button", 0, "SVGBackground"},
    {0, "RoomAnalysisLayer1", "MEASURELAYER1Button", 0, "Component"},
    {1, "RoomAnalysisLayer2", "MEASURELAYER2Button", 1, "Component"},
    {2, "RoomAnalysisLayer3", "MEASURELAYER3Button", 2, "Component"},
    {7, "RoomAnalysisLayer3", "MEASURELAYER3Button", 2, "Component"},
};

// Label for failure output, for example "RoomAnalysisLayer3 (layer 7)".
juce::String Describe(const PageCase& c)
{
    return juce::String(c.step) + " (layer " + juce::String(c.layer) + ")";
}

class LayerPagesTest : public WizardTest::PageFixture
{
protected:
    // The pages are destroyed before the base fixture tears down the context they were built on.
    void TearDown() override
    {
        pages.clear();
        WizardTest::PageFixture::TearDown();
    }

    // Chooses the page class by the sign of layer and hosts the page, which gives it the main
    // width. The page is kept in pages, so the returned reference stays valid until TearDown.
    VOR4WizardStepComponent& MakePage(int layer)
    {
        std::unique_ptr<VOR4WizardStepComponent> page;
        if (layer < 0)
            page = std::make_unique<RoomAnalysisLayerEasyComponent>(*context);
        else
            page = std::make_unique<RoomAnalysisLayerComponent>(*context, layer);
        // The page is hosted before it is moved into the vector. Moving the unique_ptr leaves the
        // page object where it is.
        Host(page);
        pages.push_back(std::move(page));
        return *pages.back();
    }

    // Alert windows open at the moment of the call, as found by the base fixture.
    std::vector<AlertWindow*> Alerts() const { return WindowsOf<AlertWindow>(); }

    // The restart warning's button of the given layout id, or null.
    static LambdaButton* AlertButton(AlertWindow& alert, const char* id)
    {
        return WidgetOf<LambdaButton>(alert.GetBuilder(), id);
    }

    // Several pages are alive at once, which the canvas tests need in order to watch the canvas
    // move between them.
    std::vector<std::unique_ptr<VOR4WizardStepComponent>> pages;
};

TEST_F(LayerPagesTest, EachPageHasItsStepAndItsLayersStepLookup)
{
    for (const auto& c : kPages)
    {
        // Earlier pages are kept, so each page in the loop is built alongside the ones before it.
        auto& page = MakePage(c.layer);
        EXPECT_EQ(page.GetStepData().id.toString(), c.step) << Describe(c);
        EXPECT_EQ(page.getWidth(), WizardTest::kMainWidth);
        if (c.layer >= 0)
            EXPECT_EQ(RoomAnalysisLayerComponent::GetStepForLayer(c.layer).id.toString(), c.step);
    }
    // A negative layer given to the lookup also lands on the third layer's step.
    EXPECT_EQ(RoomAnalysisLayerComponent::GetStepForLayer(-3).id.toString(), "RoomAnalysisLayer3");
}

TEST_F(LayerPagesTest, AStartButtonWritesLayerThenPointThenTheCapturePage)
{
    for (const auto& c : kPages)
    {
        auto& page = MakePage(c.layer);
        // Values that each of the three writes changes.
        Root().Set(Properties::CurrentLayerIndex, c.startLayer == 1 ? 2 : 1);
        Root().Set(Properties::SelectedMeasureStepIndex, 3);
        Root().Set(Properties::ViewedStepId, c.step);

        auto* start = WidgetOf<LambdaButton>(page.GetBuilder(), c.startButton);
        ASSERT_NE(start, nullptr) << Describe(c);
        // The recorder is created after the preset writes, so only the click's writes are counted.
        PropertyRecorder recorder(Root());
        LeftClick(*start);

        // Exactly three writes are expected, in this order: layer index, point 0, then the capture
        // page.
        ASSERT_EQ(recorder.writes.size(), 3u) << Describe(c);
        EXPECT_EQ(recorder.writes[0].first, Properties::CurrentLayerIndex) << Describe(c);
        EXPECT_EQ(static_cast<int>(recorder.writes[0].second), c.startLayer) << Describe(c);
        EXPECT_EQ(recorder.writes[1].first, Properties::SelectedMeasureStepIndex) << Describe(c);
        EXPECT_EQ(static_cast<int>(recorder.writes[1].second), 0) << Describe(c);
        EXPECT_EQ(recorder.writes[2].first, Properties::ViewedStepId) << Describe(c);
        EXPECT_EQ(recorder.writes[2].second.toString(), "RoomAnalysis") << Describe(c);
    }
}

TEST_F(LayerPagesTest, NextIsDisabledAndAClickOnItWritesNothing)
{
    for (const auto& c : kPages)
    {
        auto& page = MakePage(c.layer);
        auto* next = page.GetNextButton();
        ASSERT_NE(next, nullptr) << Describe(c);
        // Next is disabled on every one of the pages, and a click on it must write nothing.
        EXPECT_FALSE(next->isEnabled()) << Describe(c);
        PropertyRecorder recorder(Root());
        LeftClick(*next);
        EXPECT_TRUE(recorder.writes.empty()) << Describe(c);
    }
}

TEST_F(LayerPagesTest, PrevOfTheFirstPagesLeadsBackToTheAccuracyChoice)
{
    // Quick mode (-1) and the first layer page go back without a warning.
    for (const int layer : {-1, 0})
    {
        auto& page = MakePage(layer);
        // The viewed step is set to this page's own step, so the single recorded write is the move
        // away from it.
        Root().Set(Properties::ViewedStepId, page.GetStepData().id.toString());
        PropertyRecorder recorder(Root());
        LeftClick(*page.GetPrevButton());
        EXPECT_EQ(Viewed(), "ChooseAccuracy") << layer;
        // Exactly one write is expected: ViewedStepId.
        EXPECT_EQ(recorder.writes.size(), 1u) << layer;
        EXPECT_TRUE(Alerts().empty()) << layer;
    }
}

TEST_F(LayerPagesTest, PrevOfTheLaterLayersAsksBeforeRestartingAndCancelWritesNothing)
{
    // Layers 1 and 2 and the out-of-range 7 all show the warning first.
    for (const int layer : {1, 2, 7})
    {
        auto& page = MakePage(layer);
        // Nothing captured yet: the warning comes all the same.
        Root().Set(Properties::ViewedStepId, page.GetStepData().id.toString());
        PropertyRecorder recorder(Root());
        LeftClick(*page.GetPrevButton());

        const auto alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u) << layer;
        auto& alert = *alerts[0];
        // The warning is placed in the fixture's window holder and shown, with its title, text,
        // size 17 text, the main orange colour and a hidden close button.
        EXPECT_TRUE(holder->Holds(&alert));
        EXPECT_TRUE(alert.isVisible());
        EXPECT_EQ(alert.GetAlertTitle(), "WARNING!");
        EXPECT_EQ(alert.GetAlertDescription(),
                  "If you click on CONTINUE\nall your measurement will be lost!\nDo you want to restart the process?");
        EXPECT_EQ(alert.GetDescriptionSize(), 17.0f);
        EXPECT_EQ(alert.GetAlertColour(), Orn::Products::VOR4::Common::ColourPalette::mainOrange);
        EXPECT_FALSE(alert.GetCloseButton().isVisible());
        // The window is centred in the holder at its own size.
        EXPECT_EQ(alert.getBounds(),
                  holder->getLocalBounds().withSizeKeepingCentre(alert.getWidth(), alert.getHeight()));

        // In the alert's layout, Button0 is CANCEL and Button1 is CONTINUE.
        auto* cancel = AlertButton(alert, "Button0");
        auto* cont = AlertButton(alert, "Button1");
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(cont, nullptr);
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_TRUE(cont->isVisible());

        LeftClick(*cancel);
        // CANCEL closes the warning, leaves the holder with no windows and writes nothing.
        EXPECT_TRUE(Alerts().empty()) << layer;
        EXPECT_EQ(holder->GetNumWindows(), 0) << layer;
        EXPECT_TRUE(recorder.writes.empty()) << layer;
    }
}

TEST_F(LayerPagesTest, ContinueResetsToTheFirstPageOfTheModeAndClosesTheWarning)
{
    struct Case
    {
        int layer;
        bool easyMode;
        const char* expected;
    };
    // Each later layer is tried in both modes. CONTINUE always leads to the first page of the
    // current mode.
    const Case cases[] = {
        {1, false, "RoomAnalysisLayer1"},
        {2, false, "RoomAnalysisLayer1"},
        {1, true, "RoomAnalysisEasyMode"},
        {2, true, "RoomAnalysisEasyMode"},
    };
    for (const auto& c : cases)
    {
        auto& page = MakePage(c.layer);
        // The reset flag, layer, point and step are set away from what CONTINUE writes, so each of
        // its four writes is a change.
        Root().Set(Properties::EasyMode, c.easyMode);
        Root().Set(Properties::LayerShouldReset, false);
        Root().Set(Properties::CurrentLayerIndex, c.layer);
        Root().Set(Properties::SelectedMeasureStepIndex, 4);
        Root().Set(Properties::ViewedStepId, page.GetStepData().id.toString());
        LeftClick(*page.GetPrevButton());
        const auto alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);
        // A SafePointer becomes null when its component is deleted. This is how the test tells
        // that CONTINUE destroyed the alert rather than hiding it.
        juce::Component::SafePointer<juce::Component> alive(alerts[0]);

        PropertyRecorder recorder(Root());
        LeftClick(*AlertButton(*alerts[0], "Button1"));

        EXPECT_EQ(alive.getComponent(), nullptr);
        EXPECT_EQ(holder->GetNumWindows(), 0);
        // CONTINUE writes four values in order: the reset flag, layer 0, point 0 and the mode's
        // first page. The flag is still true afterwards.
        ASSERT_EQ(recorder.writes.size(), 4u) << c.layer << " " << c.easyMode;
        EXPECT_EQ(recorder.writes[0].first, Properties::LayerShouldReset);
        EXPECT_TRUE(static_cast<bool>(recorder.writes[0].second));
        EXPECT_EQ(recorder.writes[1].first, Properties::CurrentLayerIndex);
        EXPECT_EQ(static_cast<int>(recorder.writes[1].second), 0);
        EXPECT_EQ(recorder.writes[2].first, Properties::SelectedMeasureStepIndex);
        EXPECT_EQ(static_cast<int>(recorder.writes[2].second), 0);
        EXPECT_EQ(recorder.writes[3].first, Properties::ViewedStepId);
        EXPECT_EQ(recorder.writes[3].second.toString(), c.expected);
        EXPECT_TRUE(static_cast<bool>(Root().Get(Properties::LayerShouldReset)));
    }
}

TEST_F(LayerPagesTest, TheWarningWithoutACollectorShowsNothing)
{
    // The page is built without Host, so no window holder exists to collect the warning.
    auto page = std::make_unique<RoomAnalysisLayerComponent>(*context, 1);
    page->setSize(WizardTest::kMainWidth, WizardTest::kMainHeight);
    const auto children = page->getNumChildComponents();
    PropertyRecorder recorder(Root());
    // Neither the direct call nor the Prev click may add a window to the page or write a property.
    page->ShowAlertWindow();
    LeftClick(*page->GetPrevButton());
    EXPECT_EQ(page->getNumChildComponents(), children) << "no window was added to the page";
    EXPECT_TRUE(recorder.writes.empty());
}

TEST_F(LayerPagesTest, ShowingAPagePutsTheRoomCanvasInFrontInsideItsPlaceholder)
{
    // The context provides one canvas that is shared by all the pages.
    auto& canvas = context->GetRoomCanvas();
    for (const auto& c : kPages)
    {
        auto& page = MakePage(c.layer);
        auto* frame = WidgetOf<Orn::Zinc::LambdaComponent>(page.GetBuilder(), c.placeholder);
        ASSERT_NE(frame, nullptr) << Describe(c);
        // The shipped placeholders are 491 x 451. The canvas sits 1 px inside, which makes it 489
        // x 449.
        EXPECT_EQ(frame->getWidth(), 491);
        EXPECT_EQ(frame->getHeight(), 451);

        EXPECT_EQ(canvas.getParentComponent(), &page) << Describe(c);
        EXPECT_TRUE(canvas.isVisible());
        EXPECT_EQ(canvas.getBounds(), frame->getBounds().reduced(1)) << Describe(c);
        // As the last child, the canvas is drawn above every other widget of the page.
        EXPECT_EQ(page.getIndexOfChildComponent(&canvas), page.getNumChildComponents() - 1) << Describe(c);
        // Showing the canvas must not give it keyboard focus.
        EXPECT_FALSE(canvas.hasKeyboardFocus(true));

        // Hidden, the page leaves the canvas alone; shown again, it takes it back to the front.
        page.setVisible(false);
        EXPECT_EQ(canvas.getParentComponent(), &page);
        // The placeholder is raised while the page is hidden, so showing the page again must bring
        // the canvas back above it.
        frame->toFront(false);
        page.setVisible(true);
        EXPECT_EQ(page.getIndexOfChildComponent(&canvas), page.getNumChildComponents() - 1) << Describe(c);
    }
    // Showing an earlier page takes the canvas away from the last one.
    pages.front()->setVisible(false);
    pages.front()->setVisible(true);
    EXPECT_EQ(canvas.getParentComponent(), pages.front().get());
    EXPECT_EQ(pages.back()->getIndexOfChildComponent(&canvas), -1);
}

TEST_F(LayerPagesTest, ThinPlaceholdersGiveAnEmptyCanvasAndNoPlaceholderLeavesItWhereItWas)
{
    auto& canvas = context->GetRoomCanvas();
    struct Case
    {
        int width;
        int height;
        juce::Rectangle<int> expected;
    };
    // These placeholders are too thin for the 1 px inset. Width 1 gives 1 - 2, which clamps to 0,
    // and 2 x 2 gives 0 x 0. Width 3 gives 1, and height 451 still gives 449. The position 601,
    // 141 is the placeholder's own origin moved in by 1.
    const Case cases[] = {
        {1, 451, {601, 141, 0, 449}},
        {2, 2, {601, 141, 0, 0}},
        {3, 451, {601, 141, 1, 449}},
    };
    for (const auto& c : cases)
    {
        // Each case edits the placeholder size in the shipped Layer 2 panel and installs it while
        // panel is in scope, so only the next page build uses it.
        auto xml = WizardTest::ShippedPanel("RoomAnalysisLayer2");
        ASSERT_NE(xml, nullptr);
        auto* element = xml->getChildByAttribute("Id", "Component");
        ASSERT_NE(element, nullptr);
        element->setAttribute("Width", c.width);
        element->setAttribute("Height", c.height);
        WizardTest::ScopedPanel panel("RoomAnalysisLayer2", xml->toString());
        MakePage(1);
        EXPECT_EQ(canvas.getBounds(), c.expected) << c.width << " x " << c.height;
    }

    // The canvas starts on the layer 1 page. A layer 3 page without a placeholder must leave it
    // there with its bounds, even when shown again.
    auto& before = MakePage(0);
    ASSERT_EQ(canvas.getParentComponent(), &before);
    const auto bounds = canvas.getBounds();
    WizardTest::ScopedPanel panel("RoomAnalysisLayer3", WizardTest::PanelWithout("RoomAnalysisLayer3", "Component"));
    auto& without = MakePage(2);
    EXPECT_EQ(canvas.getParentComponent(), &before);
    EXPECT_EQ(canvas.getBounds(), bounds);
    without.setVisible(false);
    without.setVisible(true);
    EXPECT_EQ(canvas.getParentComponent(), &before);
}
} // namespace
