// The listening-area and microphone positioning pages: the five choice buttons as radio choices
// of "ListeningArea", the head picture and orientation texts of each microphone type, panels
// missing a widget, and the room canvas taken over the placeholder when built and when shown.
#include "Analysis/App/Steps/ListeningAreaSelectionComponent.h"
#include "Analysis/App/Steps/MicPositioningComponent.h"
#include "Analysis/Widgets/RoomCanvas.h"

#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
using Analysis::Steps::ListeningAreaSelectionComponent;
using Analysis::Steps::MicPositioningComponent;
using Orn::Zinc::LambdaButton;
using Orn::Zinc::LambdaComponent;
using WizardTest::LeftClick;
using WizardTest::PropertyRecorder;
using WizardTest::WidgetOf;

// The placeholder "Component" of both panels, less one pixel on each side.
const juce::Rectangle<int> kCanvasBounds{601, 151, 489, 449};

// Fixture owning one page of each kind, so each test can build either page on the shared context
// and let `TearDown` destroy them in a fixed order.
class RoomChoicePagesTest : public WizardTest::PageFixture
{
protected:
    // Both pages are destroyed before the base teardown runs, because each was built on the
    // fixture's `context`.
    void TearDown() override
    {
        area.reset();
        positioning.reset();
        WizardTest::PageFixture::TearDown();
    }

    // The five buttons' toggle states, in table order (false for a missing button).
    std::vector<bool> States() const
    {
        // Walks `scChoices` in table order, so entry i of the result is the i-th choice. A widget
        // that `WidgetOf` cannot find as a `LambdaButton` counts as off, which keeps the vector
        // the length of the table even on a panel missing a button.
        std::vector<bool> states;
        for (const auto& choice : ListeningAreaSelectionComponent::scChoices)
        {
            auto* button = WidgetOf<LambdaButton>(area->GetBuilder(), choice.widget);
            states.push_back(button != nullptr && button->getToggleState());
        }
        return states;
    }

    // Expected toggle pattern with exactly one button on; for example `Only(3)` is {false, false,
    // false, true, false}. `index` must lie in 0..4, as no bounds check is made.
    static std::vector<bool> Only(int index)
    {
        std::vector<bool> states(5, false);
        states[static_cast<size_t>(index)] = true;
        return states;
    }

    // Reset in `TearDown` and also inside tests that rebuild a page per case.
    std::unique_ptr<ListeningAreaSelectionComponent> area;
    std::unique_ptr<MicPositioningComponent> positioning;
};

// The stored "MovieTheater" is the fourth table entry, so `Only(3)` is expected at once. After the
// click the clicked button is already on before the tick, while the other buttons follow only
// after `clock->Tick()`.
TEST_F(RoomChoicePagesTest, TheStoredAreaIsOnAtOnceAndAClickMovesTheChoice)
{
    Root().Set(Properties::ListeningArea, "MovieTheater");
    area = std::make_unique<ListeningAreaSelectionComponent>(*context);
    Host(area);
    EXPECT_EQ(States(), Only(3));

    auto* couch = WidgetOf<LambdaButton>(area->GetBuilder(), "Studio1plus");
    ASSERT_NE(couch, nullptr);
    LeftClick(*couch);
    EXPECT_EQ(Root().Get(Properties::ListeningArea).toString(), "Studio1ChairAndCouch");
    EXPECT_TRUE(couch->getToggleState());
    clock->Tick();
    EXPECT_EQ(States(), Only(2));

    // The button already on stays on and writes nothing new.
    {
        // Any property write during the second click would land in `recorder.writes`, so an empty
        // list proves a repeated click on the selected button stores nothing.
        PropertyRecorder recorder(Root());
        LeftClick(*couch);
        clock->Tick();
        EXPECT_TRUE(recorder.writes.empty());
        EXPECT_EQ(States(), Only(2));
    }

    // Every button writes its value; a change made elsewhere moves the choice too.
    for (int i = 0; i < 5; ++i)
    {
        // Each pass clicks entry i, then stores the value two entries further on from outside the
        // page. For example, i = 4 sets entry (4 + 2) % 5 = 1, so every button is seen both
        // selected by a click and deselected by an outside change.
        const auto& choice = ListeningAreaSelectionComponent::scChoices[i];
        LeftClick(*WidgetOf<LambdaButton>(area->GetBuilder(), choice.widget));
        clock->Tick();
        EXPECT_EQ(Root().Get(Properties::ListeningArea).toString(), choice.value) << choice.widget;
        EXPECT_EQ(States(), Only(i)) << choice.widget;
        Root().Set(Properties::ListeningArea, ListeningAreaSelectionComponent::scChoices[(i + 2) % 5].value);
        clock->Tick();
        EXPECT_EQ(States(), Only((i + 2) % 5)) << choice.widget;
    }
}

// The panel is loaded once with the "ProjectStudio" button removed, and once with it replaced by a
// widget of another type. Neither case may stop the other four buttons from binding.
TEST_F(RoomChoicePagesTest, APanelWithoutAButtonBindsTheOthers)
{
    for (const juce::String replacement : {"", "Label"})
    {
        WizardTest::ScopedPanel panel("ListeningAreaSelection",
                                      WizardTest::PanelWithout("ListeningAreaSelection", "ProjectStudio", replacement));
        Root().Set(Properties::ListeningArea, "ProjectStudio");
        area = std::make_unique<ListeningAreaSelectionComponent>(*context);
        Host(area);
        // The stored "ProjectStudio" has no button to light, so all five entries read false.
        EXPECT_EQ(States(), std::vector<bool>(5, false)) << replacement;
        // Only the first four table entries are clicked, and their buttons must still be present
        // on this panel.
        for (int i = 0; i < 4; ++i)
        {
            const auto& choice = ListeningAreaSelectionComponent::scChoices[i];
            LeftClick(*WidgetOf<LambdaButton>(area->GetBuilder(), choice.widget));
            clock->Tick();
            EXPECT_EQ(Root().Get(Properties::ListeningArea).toString(), choice.value) << replacement;
            EXPECT_EQ(States(), Only(i)) << replacement;
        }
        // The page is dropped while this iteration's `ScopedPanel` is still alive, before the next
        // panel replaces it.
        area.reset();
    }
}

// The expected picture of a microphone type drawn as the page draws it.
juce::Image Expected(Analysis::AppContext& context, const juce::String& path, juce::Rectangle<int> bounds)
{
    juce::Image image(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    auto drawing = context.CreateSVG(path);
    if (drawing != nullptr)
        drawing->drawWithin(g, bounds.withZeroOrigin().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// One row per microphone type: the SVG the page should draw, and whether the vertical texts (true)
// or the horizontal texts (false) are shown.
struct PositionCase
{
    const char* micType;
    const char* picture;
    bool vertical;
};
const PositionCase kPositions[] = {
    {"MEMS", "SVG/HeadWithHorMic.svg", false},
    {"CondenserOrange", "SVG/HeadWithVerGenericMic.svg", true},
    {"Condenser", "SVG/HeadWithVerGenericMic.svg", true},
    {"Generic", "SVG/HeadWithHorGenericMic.svg", false},
};

// Each type is checked twice: once when stored before the page is built, and once when changed on
// a hosted page after a tick.
TEST_F(RoomChoicePagesTest, EachMicrophoneTypeGetsItsPictureAndTextsFromTheFirstShowing)
{
    auto check = [this](const PositionCase& c, const char* when) {
        const auto* builder = positioning->GetBuilder();
        auto* picture = WidgetOf<LambdaComponent>(builder, "SVG");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(MicPositioningComponent::PictureFor(c.micType), c.picture) << c.micType;
        // Exactly one owned child after a change shows the previous drawing was replaced rather
        // than added to.
        EXPECT_EQ(picture->ownedComponents.size(), 1) << c.micType << when;
        EXPECT_TRUE(
            Orn::Test::SameImages(Orn::Test::Render(*picture), Expected(*context, c.picture, picture->getBounds())))
            << c.micType << when;
        // The leading space in " vertically Label" is part of the widget Id as the panel names it.
        EXPECT_EQ(WidgetOf<juce::Label>(builder, " vertically Label")->isVisible(), c.vertical) << c.micType << when;
        EXPECT_EQ(WidgetOf<juce::Label>(builder, "Vertically_text")->isVisible(), c.vertical) << c.micType << when;
        EXPECT_EQ(WidgetOf<juce::Label>(builder, "horizontally Label")->isVisible(), !c.vertical) << c.micType << when;
        EXPECT_EQ(WidgetOf<juce::Label>(builder, "Horizontally_text")->isVisible(), !c.vertical) << c.micType << when;
    };

    // Chosen before the page exists.
    for (const auto& c : kPositions)
    {
        Root().Set(Properties::SelectedMicType, c.micType);
        positioning = std::make_unique<MicPositioningComponent>(*context);
        Host(positioning);
        check(c, " at the first showing");
        positioning.reset();
    }

    // Chosen while the page is shown, the previous drawing replaced.
    positioning = std::make_unique<MicPositioningComponent>(*context);
    Host(positioning);
    for (const auto& c : kPositions)
    {
        Root().Set(Properties::SelectedMicType, c.micType);
        clock->Tick();
        check(c, " after a change");
    }
}

// Each case loads the shipped panel with one widget removed, or renamed so its Id no longer
// matches. The page must then fall back to horizontal texts and an empty picture for every type,
// including the vertical ones.
TEST_F(RoomChoicePagesTest, APictureWidgetMissingLeavesThePanelAsDrawn)
{
    struct Case
    {
        const char* widget;
        const char* renamedTo; // null: removed
    };
    // Renaming " vertically Label" to "vertically Label" keeps a label in the panel but under an
    // Id without the leading space.
    for (const auto& c : {Case{" vertically Label", "vertically Label"}, Case{"SVG", nullptr},
                          Case{"Vertically_text", nullptr}, Case{"horizontally Label", nullptr}})
    {
        auto xml = WizardTest::ShippedPanel("MicPositioning");
        ASSERT_NE(xml, nullptr);
        auto* element = xml->getChildByAttribute("Id", c.widget);
        ASSERT_NE(element, nullptr) << c.widget;
        if (c.renamedTo != nullptr)
            element->setAttribute("Id", c.renamedTo);
        else
            xml->removeChildElement(element, true);
        WizardTest::ScopedPanel panel("MicPositioning", xml->toString());

        Root().Set(Properties::SelectedMicType, "CondenserOrange");
        positioning = std::make_unique<MicPositioningComponent>(*context);
        Host(positioning);
        for (const char* type : {"CondenserOrange", "Generic", "Condenser"})
        {
            Root().Set(Properties::SelectedMicType, type);
            clock->Tick();
            const auto* builder = positioning->GetBuilder();
            // The panel draws the horizontal texts and no picture.
            for (const char* name : {"horizontally Label", "Horizontally_text"})
                if (auto* label = WidgetOf<juce::Label>(builder, name))
                    EXPECT_TRUE(label->isVisible()) << c.widget << " " << name << " " << type;
            // The renamed Id is checked as well, so a label bound under either name must stay
            // hidden.
            for (const char* name : {" vertically Label", "vertically Label", "Vertically_text"})
                if (auto* label = WidgetOf<juce::Label>(builder, name))
                    EXPECT_FALSE(label->isVisible()) << c.widget << " " << name << " " << type;
            // A page with no "SVG" widget skips this check, and the loop still checks the labels.
            if (auto* picture = WidgetOf<LambdaComponent>(builder, "SVG"))
            {
                EXPECT_EQ(picture->ownedComponents.size(), 0) << c.widget;
                EXPECT_TRUE(Orn::Test::AllTransparent(Orn::Test::Render(*picture))) << c.widget;
            }
        }
        // The room canvas is placed all the same.
        EXPECT_EQ(context->GetRoomCanvas().getParentComponent(), positioning.get()) << c.widget;
        positioning.reset();
    }
}

// The canvas is taken in each page's constructor, before hosting: building the second page moves
// it away from the first.
TEST_F(RoomChoicePagesTest, BothPagesTakeTheCanvasWhenBuiltAndWhenShown)
{
    auto& canvas = context->GetRoomCanvas();
    area = std::make_unique<ListeningAreaSelectionComponent>(*context);
    EXPECT_EQ(canvas.getParentComponent(), area.get());
    EXPECT_EQ(canvas.getBounds(), kCanvasBounds);
    positioning = std::make_unique<MicPositioningComponent>(*context);
    EXPECT_EQ(canvas.getParentComponent(), positioning.get());
    EXPECT_EQ(canvas.getBounds(), kCanvasBounds);

    Host(area);
    Host(positioning);
    // Two rounds, so each page takes the canvas back from the other after losing it.
    for (int round = 0; round < 2; ++round)
        for (juce::Component* page :
             {static_cast<juce::Component*>(area.get()), static_cast<juce::Component*>(positioning.get())})
        {
            area->setVisible(false);
            positioning->setVisible(false);
            page->setVisible(true);
            EXPECT_EQ(canvas.getParentComponent(), page) << round;
            EXPECT_EQ(canvas.getBounds(), kCanvasBounds) << round;
            EXPECT_TRUE(canvas.isVisible()) << round;
            // The canvas must be the last child, which puts it in front of the page's other
            // children.
            EXPECT_EQ(page->getChildComponent(page->getNumChildComponents() - 1), &canvas) << round;
        }

    // A page without its placeholder leaves the canvas where it is.
    for (const juce::String replacement : {"", "Label"})
    {
        WizardTest::ScopedPanel panel("ListeningAreaSelection",
                                      WizardTest::PanelWithout("ListeningAreaSelection", "Component", replacement));
        std::unique_ptr<ListeningAreaSelectionComponent> bare =
            std::make_unique<ListeningAreaSelectionComponent>(*context);
        Host(bare);
        EXPECT_NE(canvas.getParentComponent(), bare.get()) << replacement;
        bare.reset();
    }
}
} // namespace
