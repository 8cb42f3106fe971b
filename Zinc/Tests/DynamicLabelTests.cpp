// DynamicLabelHandler and DynamicLabel without a display: the mouse decision table, sizes,
// placement behind the control and following it, painting of the name, and typed values going
// through a Source. Mouse events are synthetic and handed straight to the handler; without a
// display the pointer is off every component.
#include "Widgets/CentredTextEditor.h"
#include "Widgets/DynamicLabelHandler.h"

#include "HeadlessWindow.h"
#include "MessageLoop.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
using Orn::Test::InkBounds;
using Orn::Test::MakeMouseEvent;
using Orn::Zinc::CentredTextEditor;
using Orn::Zinc::DynamicLabel;
using Orn::Zinc::DynamicLabelHandler;

// Stores typed values and formats them its own way.
class FakeSource : public DynamicLabelHandler::Source
{
public:
    // Parses the label's text as a float, counts the changes and remembers which label sent each
    // one.
    void DynamicLabelChanged(juce::Label* label) override
    {
        ++changes;
        lastLabel = label;
        value = label->getText().getFloatValue();
    }
    // One decimal and " dB" make text that came back from the source easy to tell from what was
    // typed, as in "7.0 dB" against "7".
    juce::String GetCurrentValueText() override { return juce::String(value, 1) + " dB"; }

    float value = 0.0f;
    int changes = 0;
    juce::Label* lastLabel = nullptr;
};

// A 300 x 300 parent holds `other` in its corner and `control` at (100, 100) with a 40 x 40 size.
// `other` is added first, so it sits behind `control`.
class DynamicLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setBounds(0, 0, 300, 300);
        control.setBounds(100, 100, 40, 40);
        other.setBounds(0, 0, 10, 10);
        parent.addAndMakeVisible(other);
        parent.addAndMakeVisible(control);
        parent.setVisible(true);
        // Only the fixture's `handler` reports to the fake source. Handlers built inside tests
        // have no source unless one is set.
        handler.SetSource(&source);
    }

    void TearDown() override
    {
        // An editor left open is closed with its text discarded before the components are
        // destroyed.
        if (handler.GetValueLabel().isBeingEdited())
            handler.GetValueLabel().hideEditor(true);
    }

    // "Value shown" means the value label is visible; otherwise the name is what shows.
    bool ValueShown() { return handler.GetValueLabel().isVisible(); }

    // Members are destroyed in reverse order, so the handler goes first, before the components it
    // may be attached to.
    Orn::Test::HeadlessWindow parent;
    juce::Component control;
    juce::Component other;
    FakeSource source;
    DynamicLabelHandler handler;
};

// ---------------------------------------------------------------------------------------------
// Mouse decision table

enum class Column
{
    // The first four columns change the setup and deliver the event from the control itself. The
    // value-label columns deliver it from the value label, or from its editor while it is being
    // edited. The last column delivers it from an unrelated sibling.
    notAlternating,
    noName,
    disabledControl,
    control,
    dynamicLabel,
    valueLabel,
    valueLabelTakingNoClicks,
    valueLabelEditing,
    elsewhere
};

enum class Event
{
    enter,
    move,
    exit
};

enum class Outcome
{
    // `name` expects the value label hidden, `value` expects it visible, and `unchanged` expects
    // whatever visibility it had before the event.
    name,
    value,
    unchanged
};

struct MouseCase
{
    Column column;
    Event event;
    Outcome outcome;
};

const char* ColumnName(Column c)
{
    switch (c)
    {
        case Column::notAlternating: return "not alternating";
        case Column::noName: return "no name";
        case Column::disabledControl: return "disabled control";
        case Column::control: return "the control";
        case Column::dynamicLabel: return "the dynamic label";
        case Column::valueLabel: return "inside: value label";
        case Column::valueLabelTakingNoClicks: return "inside: value label taking no clicks";
        case Column::valueLabelEditing: return "inside: value label being edited";
        case Column::elsewhere: return "elsewhere";
    }
    // Never reached for the listed enumerators; it gives the function a return on every path.
    return "";
}

const char* EventName(Event e)
{
    return e == Event::enter ? "enter" : (e == Event::move ? "move" : "exit");
}

TEST_F(DynamicLabelTest, MouseDecisionTable)
{
    // Moves over the control and any event from an open editor's exit leave the state as it was.
    // Entering or moving elsewhere changes nothing, but leaving elsewhere brings the name back. A
    // value label that takes no clicks shows the name even while the pointer is on it.
    const MouseCase cases[] = {
        {Column::notAlternating, Event::enter, Outcome::name},
        {Column::notAlternating, Event::move, Outcome::name},
        {Column::notAlternating, Event::exit, Outcome::name},
        {Column::noName, Event::enter, Outcome::value},
        {Column::noName, Event::move, Outcome::value},
        {Column::noName, Event::exit, Outcome::value},
        {Column::disabledControl, Event::enter, Outcome::name},
        {Column::disabledControl, Event::move, Outcome::name},
        {Column::disabledControl, Event::exit, Outcome::unchanged},
        {Column::control, Event::enter, Outcome::value},
        {Column::control, Event::move, Outcome::unchanged},
        {Column::control, Event::exit, Outcome::name},
        {Column::dynamicLabel, Event::enter, Outcome::value},
        {Column::dynamicLabel, Event::move, Outcome::value},
        {Column::dynamicLabel, Event::exit, Outcome::name},
        {Column::valueLabel, Event::enter, Outcome::value},
        {Column::valueLabel, Event::move, Outcome::value},
        {Column::valueLabel, Event::exit, Outcome::name},
        {Column::valueLabelTakingNoClicks, Event::enter, Outcome::name},
        {Column::valueLabelTakingNoClicks, Event::move, Outcome::name},
        {Column::valueLabelEditing, Event::exit, Outcome::unchanged},
        {Column::elsewhere, Event::enter, Outcome::unchanged},
        {Column::elsewhere, Event::move, Outcome::unchanged},
        {Column::elsewhere, Event::exit, Outcome::name},
    };

    for (const auto& c : cases)
    {
        // Each case from both states, so that "unchanged" is told apart from either outcome.
        for (const bool valueShownBefore : {false, true})
        {
            SCOPED_TRACE(std::string(ColumnName(c.column)) + ", " + EventName(c.event)
                         + (valueShownBefore ? ", value shown before" : ", name shown before"));

            // Each case builds its own handler without a source, so no case inherits state from an
            // earlier one.
            DynamicLabelHandler h;
            h.SetLabelText(c.column == Column::noName ? juce::String() : juce::String("Gain"), 1);
            h.SetLabelAlternatesWithValue(c.column != Column::notAlternating);
            // The control is re-enabled after each case, so only the disabledControl column sees
            // it disabled.
            control.setEnabled(c.column != Column::disabledControl);
            h.AttachTo(&control);
            auto& valueLabel = h.GetValueLabel();
            if (c.column == Column::valueLabelTakingNoClicks)
                valueLabel.setInterceptsMouseClicks(false, false);
            if (c.column == Column::valueLabelEditing)
            {
                valueLabel.setVisible(true); // opened by a click on it
                valueLabel.showEditor();
            }

            juce::Component* target = &control;
            if (c.column == Column::dynamicLabel)
                target = &h.GetDynamicLabel();
            else if (c.column == Column::valueLabel || c.column == Column::valueLabelTakingNoClicks)
                target = &valueLabel;
            else if (c.column == Column::valueLabelEditing)
                target = valueLabel.getCurrentTextEditor();
            else if (c.column == Column::elsewhere)
                target = &other;
            ASSERT_NE(target, nullptr);

            // Visibility is set after the setup, because attaching without a name and opening the
            // editor can both show the value label themselves.
            valueLabel.setVisible(valueShownBefore);
            // The event is at (1, 1) within the chosen target and carries no modifiers.
            const auto e = MakeMouseEvent(*target, {1.0f, 1.0f}, {});
            if (c.event == Event::enter)
                h.mouseEnter(e);
            else if (c.event == Event::move)
                h.mouseMove(e);
            else
                h.mouseExit(e);

            // For `unchanged` the expected visibility is the starting one; otherwise it is visible
            // only for `value`.
            const bool expected = c.outcome == Outcome::unchanged ? valueShownBefore : c.outcome == Outcome::value;
            EXPECT_EQ(valueLabel.isVisible(), expected);

            if (valueLabel.isBeingEdited())
                valueLabel.hideEditor(true);
            control.setEnabled(true);
        }
    }
}

TEST_F(DynamicLabelTest, AttachingToAnotherControlMovesTheLabel)
{
    handler.SetLabelText("Gain", 1);
    handler.AttachTo(&control);

    juce::Component second;
    second.setBounds(10, 200, 20, 20);
    parent.addAndMakeVisible(second);
    handler.AttachTo(&second);
    EXPECT_EQ(handler.GetAttached(), &second);
    EXPECT_EQ(handler.GetDynamicLabel().GetTarget(), &second);
    // Reattaching moves the label onto the centre of the new control.
    EXPECT_EQ(handler.GetDynamicLabel().getBounds().getCentre(), second.getBounds().getCentre());

    // The first control no longer moves it.
    control.setTopLeftPosition(0, 0);
    // Moving the first control, now detached, no longer moves the label.
    EXPECT_EQ(handler.GetDynamicLabel().getBounds().getCentre(), second.getBounds().getCentre());
    // Attaching to nothing clears the label's target.
    handler.AttachTo(nullptr);
    EXPECT_EQ(handler.GetDynamicLabel().GetTarget(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sizes and placement

TEST_F(DynamicLabelTest, ImageNameIsSizedAndDrawnAtAThird)
{
    // A 180 x 90 image is shown at a third of its size, 60 x 30, which is also the label's best
    // size.
    const auto image = Orn::Test::SolidPng(180, 90, juce::Colours::red);
    handler.SetLabelImage(image);
    EXPECT_EQ(handler.CalculateLabelBestWidth(), 60);
    EXPECT_EQ(handler.CalculateLabelBestHeight(), 30);
    auto& label = handler.GetDynamicLabel();
    EXPECT_EQ(label.getWidth(), 60);
    EXPECT_EQ(label.getHeight(), 30);
    EXPECT_FALSE(ValueShown());
    // The image fills the whole label, so the ink covers all of it.
    EXPECT_EQ(InkBounds(Orn::Test::Render(label)), juce::Rectangle<int>(0, 0, 60, 30));

    // Fixed sizes win; the image stays 60 x 30 in the middle.
    handler.SetLabelWidth(100);
    handler.SetLabelHeight(50);
    EXPECT_EQ(label.getWidth(), 100);
    EXPECT_EQ(label.getHeight(), 50);
    // The 60 x 30 image is centred in the 100 x 50 label: (100 - 60) / 2 = 20 and (50 - 30) / 2 =
    // 10.
    EXPECT_EQ(InkBounds(Orn::Test::Render(label)), juce::Rectangle<int>(20, 10, 60, 30));

    // While the value shows, the name is not drawn.
    label.valueLabel.setVisible(true);
    // The value's text is made transparent, so an empty render shows that the name is not drawn.
    label.valueLabel.setColour(juce::Label::textColourId, juce::Colours::transparentBlack);
    EXPECT_TRUE(InkBounds(Orn::Test::Render(label)).isEmpty());
}

TEST_F(DynamicLabelTest, BestSizesOfTextNames)
{
    // The value label's font measures the names. One sample is chosen narrower than 60 and one
    // wider, to fall on either side of the minimum width.
    const auto font = handler.GetValueLabel().getFont();
    const juce::String narrow("ab");
    const juce::String wide("A much longer name tag");
    ASSERT_LT(font.getStringWidth(narrow), 60);
    ASSERT_GT(font.getStringWidth(wide), 60);

    struct Case
    {
        const char* name;
        juce::String text;
        int maxLines;
        int width;
    };
    // Text names are at least 60 wide and 60 high. A one-line name wider than 60 takes its string
    // width.
    const Case cases[] = {
        {"empty text", {}, 1, 60},
        {"narrow one-line text", narrow, 1, 60},
        {"wide one-line text", wide, 1, font.getStringWidth(wide)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        handler.SetLabelText(c.text, c.maxLines);
        EXPECT_EQ(handler.CalculateLabelBestWidth(), c.width);
        EXPECT_EQ(handler.CalculateLabelBestHeight(), 60);
        EXPECT_EQ(handler.GetDynamicLabel().getWidth(), c.width);
        EXPECT_EQ(handler.GetDynamicLabel().getHeight(), 60);
    }

    // Several lines: the current width, at least 60.
    handler.SetLabelWidth(90);
    handler.SetLabelWidth(0);
    handler.SetLabelText(wide, 2);
    EXPECT_EQ(handler.CalculateLabelBestWidth(), font.getStringWidth(wide));
    // With two lines, the best width is the width left by the last fixed setting, raised to at
    // least 60: 90 stays 90, while 20 gives 60.
    handler.SetLabelWidth(90);
    handler.SetLabelWidth(0);
    EXPECT_EQ(handler.CalculateLabelBestWidth(), 90);
    handler.SetLabelWidth(20);
    handler.SetLabelWidth(0);
    EXPECT_EQ(handler.CalculateLabelBestWidth(), 60);

    // A fixed height wins over the text's.
    handler.SetLabelHeight(18);
    // A fixed height of 18 overrides the text name's height of 60.
    EXPECT_EQ(handler.GetDynamicLabel().getHeight(), 18);
}

TEST_F(DynamicLabelTest, TextNameIsDrawnInTheValueLabelsColourAndFont)
{
    handler.SetLabelText("Gain", 1);
    handler.GetValueLabel().setColour(juce::Label::textColourId, juce::Colours::red);
    const auto image = Orn::Test::Render(handler.GetDynamicLabel());
    const auto ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The name is centred in the 60 x 60 label.
    EXPECT_NEAR(ink.getCentreX(), 30, 2);
    EXPECT_NEAR(ink.getCentreY(), 30, 3);
    EXPECT_LE(ink.getHeight(), 11); // bold 10-px font

    // Only solid pixels count, with alpha above 200, so antialiased edges cannot pass as red. Red
    // must be above 200 and green below 50.
    int redPixels = 0;
    for (int y = ink.getY(); y < ink.getBottom(); ++y)
        for (int x = ink.getX(); x < ink.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 200)
                redPixels += image.getPixelAt(x, y).getRed() > 200 && image.getPixelAt(x, y).getGreen() < 50;
    EXPECT_GT(redPixels, 0);
}

TEST_F(DynamicLabelTest, AttachPutsTheLabelDirectlyBehindTheControl)
{
    handler.SetLabelText("Gain", 1);
    handler.AttachTo(&control);
    auto& label = handler.GetDynamicLabel();
    ASSERT_EQ(label.getParentComponent(), &parent);
    EXPECT_TRUE(label.isVisible());
    // The label's index is exactly one below the control's, so it sits directly behind the control
    // and in front of every earlier sibling.
    EXPECT_EQ(parent.getIndexOfChildComponent(&label) + 1, parent.getIndexOfChildComponent(&control));
    EXPECT_EQ(label.getBounds().getCentre(), control.getBounds().getCentre());
    EXPECT_EQ(handler.GetValueLabel().getText(), "0.0 dB"); // the source's text

    // Attaching again keeps it there.
    control.toBack();
    // After the control was sent to the back, attaching again puts the label directly behind it
    // once more.
    handler.AttachTo(&control);
    EXPECT_EQ(parent.getIndexOfChildComponent(&label) + 1, parent.getIndexOfChildComponent(&control));

    bool onLabel = false, onChildren = false;
    // The label takes clicks itself, since the control takes clicks on itself.
    label.getInterceptsMouseClicks(onLabel, onChildren);
    EXPECT_TRUE(onLabel);

    handler.RemoveFromParent();
    EXPECT_EQ(label.getParentComponent(), nullptr);
    handler.RemoveFromParent(); // nothing to do
}

TEST_F(DynamicLabelTest, ControlTakingNoClicksMakesTheLabelTakeNone)
{
    // The control passes clicks only to its children. The label then takes none, neither on itself
    // nor on its children.
    control.setInterceptsMouseClicks(false, true);
    handler.AttachTo(&control);
    bool onLabel = true, onChildren = true;
    handler.GetDynamicLabel().getInterceptsMouseClicks(onLabel, onChildren);
    EXPECT_FALSE(onLabel);
    EXPECT_FALSE(onChildren);
}

TEST_F(DynamicLabelTest, WithoutANameTheValueShowsFromTheStart)
{
    handler.AttachTo(&control);
    // With no name there is nothing to alternate with, so the value shows at attach time in a 60 x
    // 60 label.
    EXPECT_TRUE(ValueShown());
    EXPECT_EQ(handler.GetDynamicLabel().getWidth(), 60);
    EXPECT_EQ(handler.GetDynamicLabel().getHeight(), 60);
    // and it stays when the mouse leaves the control
    handler.mouseExit(MakeMouseEvent(control, {1.0f, 1.0f}, {}));
    EXPECT_TRUE(ValueShown());
}

TEST_F(DynamicLabelTest, OffsetFollowsEveryMove)
{
    handler.SetLabelText("Gain", 1);
    handler.AttachTo(&control);
    handler.SetLabelOffset(0, 30);
    const auto& label = handler.GetDynamicLabel();
    // The control's centre (120, 120) plus the offset (0, 30) gives (120, 150).
    EXPECT_EQ(label.getBounds().getCentre(), juce::Point<int>(120, 150));

    control.setTopLeftPosition(50, 60);
    // The control's new centre (70, 80) plus 30 gives (70, 110).
    EXPECT_EQ(label.getBounds().getCentre(), juce::Point<int>(70, 110));
    control.setSize(21, 41); // integer halving of the control's size
    EXPECT_EQ(label.getBounds().getCentre(), juce::Point<int>(50 + 10, 60 + 20 + 30));

    // A new name changes the size but not the centre.
    handler.SetLabelText("A much longer name tag", 1);
    // The wider name resizes the label around the same centre, (60, 110).
    EXPECT_EQ(label.getBounds().getCentre(), juce::Point<int>(60, 110));
    handler.SetLabelImage(Orn::Test::SolidPng(300, 60, juce::Colours::red));
    EXPECT_EQ(label.getBounds().getCentre(), juce::Point<int>(60, 110));
}

TEST_F(DynamicLabelTest, HidingTheControlHidesTheLabel)
{
    handler.AttachTo(&control);
    auto& label = handler.GetDynamicLabel();
    control.setVisible(false);
    // The label's visibility follows the control's both ways.
    EXPECT_FALSE(label.isVisible());
    control.setVisible(true);
    EXPECT_TRUE(label.isVisible());
}

TEST_F(DynamicLabelTest, DraggingAndValueChanges)
{
    handler.SetLabelText("Gain", 1);
    handler.AttachTo(&control);
    ASSERT_FALSE(ValueShown());

    handler.StartedDragging();
    // While names alternate with values, starting a drag shows the value.
    EXPECT_TRUE(ValueShown());

    source.value = 3.0f;
    handler.ValueChanged();
    // ValueChanged takes its text from the source, in the source's format.
    EXPECT_EQ(handler.GetValueLabel().getText(), "3.0 dB");
    EXPECT_TRUE(ValueShown()); // visibility stays

    handler.SetLabelAlternatesWithValue(false);
    handler.StartedDragging();
    // With alternation off, a drag start hides the value that was showing and the name shows
    // instead.
    EXPECT_FALSE(ValueShown());
}

TEST_F(DynamicLabelTest, LabelColoursAndLook)
{
    handler.SetLabelColour(juce::Colours::yellow);
    const auto& label = handler.GetValueLabel();
    // One colour goes to the label text, the text while editing, the editor's highlight and the
    // editor's text.
    for (const int id :
         {static_cast<int>(juce::Label::textColourId), static_cast<int>(juce::Label::textWhenEditingColourId),
          static_cast<int>(juce::TextEditor::highlightColourId), static_cast<int>(juce::TextEditor::textColourId)})
        EXPECT_EQ(label.findColour(id), juce::Colours::yellow);
    // Highlighted text gets the fully contrasting colour, so it stays readable on the highlight.
    EXPECT_EQ(label.findColour(juce::TextEditor::highlightedTextColourId), juce::Colours::yellow.contrasting(1.0f));

    handler.SetLabelBackgroundColour(juce::Colours::teal);
    // The background colour goes to both the label and its editor.
    EXPECT_EQ(label.findColour(juce::Label::backgroundColourId), juce::Colours::teal);
    EXPECT_EQ(label.findColour(juce::TextEditor::backgroundColourId), juce::Colours::teal);

    handler.SetLabelFont(juce::Font(17.0f));
    EXPECT_EQ(label.getFont(), juce::Font(17.0f));
    handler.SetLabelJustification(juce::Justification::left);
    EXPECT_EQ(label.getJustificationType(), juce::Justification::left);
}

TEST_F(DynamicLabelTest, AlwaysOnTopMovesTheLabelInFrontOrBehindItsSiblings)
{
    handler.AttachTo(&control);
    auto& label = handler.GetDynamicLabel();
    handler.SetLabelAlwaysOnTop(true);
    EXPECT_TRUE(handler.GetValueLabel().isAlwaysOnTop());
    // Always-on-top puts the label in front of every sibling.
    EXPECT_EQ(parent.getIndexOfChildComponent(&label), parent.getNumChildComponents() - 1);
    handler.SetLabelAlwaysOnTop(false);
    // Turning it off sends the label behind every sibling, not just behind the control.
    EXPECT_EQ(parent.getIndexOfChildComponent(&label), 0);

    // Attaching with an always-on-top value label brings the label to the front.
    handler.SetLabelAlwaysOnTop(true);
    label.toBack();
    handler.AttachTo(&control);
    // With always-on-top set, attaching brings the label to the front instead of placing it behind
    // the control.
    EXPECT_EQ(parent.getIndexOfChildComponent(&label), parent.getNumChildComponents() - 1);
}

// ---------------------------------------------------------------------------------------------
// Editing

TEST_F(DynamicLabelTest, TypedValueShowsInTheSourcesFormatThenTheNameReturns)
{
    handler.SetLabelText("Gain", 1);
    handler.AttachTo(&control);
    juce::Component* shownFor = nullptr;
    // The callback receives the attached control, not the label that opened the editor.
    handler.editorShownFunc = [&](juce::Component* c) { shownFor = c; };

    auto& valueLabel = handler.GetValueLabel();
    valueLabel.setVisible(true);
    valueLabel.showEditor();
    auto* editor = dynamic_cast<CentredTextEditor*>(valueLabel.getCurrentTextEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(shownFor, &control);
    EXPECT_TRUE(valueLabel.isVisible()); // the label's modal state shows it again
    // The whole current text is selected, so typing replaces it.
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, valueLabel.getText().length()));

    // Setting the text without a change message means that Return is what commits it.
    editor->setText("7", false);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !valueLabel.isBeingEdited(); }, 1000));

    // Return sends one change, from the value label. The source parses 7 and the label then shows
    // the source's "7.0 dB".
    EXPECT_EQ(source.changes, 1);
    EXPECT_EQ(source.lastLabel, &valueLabel);
    EXPECT_FLOAT_EQ(source.value, 7.0f);
    EXPECT_EQ(valueLabel.getText(), "7.0 dB");
    EXPECT_FALSE(ValueShown()); // the pointer is elsewhere
}

TEST_F(DynamicLabelTest, EscapeWithoutANameKeepsTheValue)
{
    handler.AttachTo(&control);
    auto& valueLabel = handler.GetValueLabel();
    valueLabel.showEditor();
    ASSERT_NE(valueLabel.getCurrentTextEditor(), nullptr);
    valueLabel.getCurrentTextEditor()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !valueLabel.isBeingEdited(); }, 1000));
    // Escape leaves the source untouched. With no name, the value stays shown.
    EXPECT_EQ(source.changes, 0);
    EXPECT_TRUE(ValueShown());
}

TEST_F(DynamicLabelTest, WithoutASourceTypedTextStaysAsTyped)
{
    // This handler has no source, so nothing reformats what is typed.
    DynamicLabelHandler h;
    h.SetLabelText("Gain", 1);
    h.AttachTo(&control);
    auto& valueLabel = h.GetValueLabel();
    valueLabel.setVisible(true);
    valueLabel.setText("1", juce::dontSendNotification);
    // The sync notification reaches the label's listeners at once. Without a source the text stays
    // "2" and the value label stays visible.
    valueLabel.setText("2", juce::sendNotificationSync);
    EXPECT_EQ(valueLabel.getText(), "2");
    EXPECT_TRUE(valueLabel.isVisible());
}
} // namespace
