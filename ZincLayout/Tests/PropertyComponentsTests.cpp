// Property-editor rows: which row the wrapper base offers, what each row shows, what it reports
// for a user action (and that it never writes the tree), tree changes shown without reports,
// the row layout, listener order, the remove button with an undo manager, and the colour
// selector's swatches over a palette. Off screen; mouse events are synthetic. The colour window
// itself needs a display (Tests/Gui).
#include "ZincLayout/PropertyComponents/Checkbox.h"
#include "ZincLayout/PropertyComponents/Choice.h"
#include "ZincLayout/PropertyComponents/ColorPicker.h"
#include "ZincLayout/PropertyComponents/ColourSelectorWithSwatches.h"
#include "ZincLayout/PropertyComponents/String.h"
#include "ZincLayout/Wrappers/Base.h"

#include "PropertyRowTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Test::Click;
namespace Rows = Orn::ZincLayout::PropertyComponents;
using Orn::ZincLayout::Wrappers::Base;

using Recorder = Orn::Test::RowRecorder;

// Each call builds a new Label tree with Visible "1", X 12, Mode 2 and Colour "ff336699", so no
// test sees another test's changes to it.
juce::ValueTree Element()
{
    juce::ValueTree tree("Label");
    tree.setProperty("Visible", "1", nullptr);
    tree.setProperty("X", 12, nullptr);
    tree.setProperty("Mode", 2, nullptr);
    tree.setProperty("Colour", "ff336699", nullptr);
    return tree;
}

// The default row is chosen by property name: Visible gets a Checkbox and every other name gets a
// String row. Only the row on the CustomProperties child shows its remove button. An absent
// property shows as empty text (Id) or as an unticked box (Visible on the custom tree, where the
// expected text is "0").
TEST(DefaultPropertyComponent, VisibleGetsACheckboxOtherPropertiesATextRowWithARemoveButtonOnlyForCustomProperties)
{
    auto element = Element();
    juce::ValueTree custom("CustomProperties");
    custom.setProperty("Tooltip", "abc", nullptr);
    element.appendChild(custom, nullptr);

    struct Case
    {
        juce::ValueTree tree;
        const char* property;
        bool checkbox;
        bool removeButton;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {element, "Visible", true, false, "1"}, {element, "X", false, false, "12"},
        {element, "Id", false, false, ""},      {custom, "Tooltip", false, true, "abc"},
        {custom, "Visible", true, false, "0"},
    };
    for (auto c : cases)
    {
        SCOPED_TRACE(c.property);
        // The same factory serves the element and its custom child, so the row type depends only
        // on the property name and not on the tree.
        auto row = Base::CreateDefaultPropertyComponent(c.tree, c.property);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetProperty().toString(), c.property);
        EXPECT_TRUE(row->GetNameLabel().getTooltip().isEmpty());
        if (c.checkbox)
        {
            auto* box = dynamic_cast<Rows::Checkbox*>(row.get());
            ASSERT_NE(box, nullptr);
            // The box is expected ticked exactly when the expected text is "1".
            EXPECT_EQ(box->GetButton().getToggleState(), std::string(c.shown) == "1");
        }
        else
        {
            auto* text = dynamic_cast<Rows::String*>(row.get());
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetRemoveButton().isVisible(), c.removeButton);
            EXPECT_EQ(text->GetValueLabel().getText(), c.shown);
        }
    }
}

// All four row types share one name label: it shows the property name, is parented to the row next
// to the editor, and carries the tooltip passed to the row's constructor.
TEST(PropertyRows, NameLabelShowsThePropertyInLightGreyRightJustifiedWithTheTooltip)
{
    auto tree = Element();
    Rows::Checkbox box(tree, "Visible", "shown or hidden");
    Rows::Choice choice(tree, "Mode", {"A", "B", "C"}, "the mode");
    Rows::ColorPicker colour(tree, "Colour", "fill");
    Rows::String text(tree, "X", "left edge");
    for (Rows::Base* row : std::vector<Rows::Base*>{&box, &choice, &colour, &text})
    {
        SCOPED_TRACE(row->GetProperty().toString());
        auto& name = row->GetNameLabel();
        EXPECT_EQ(name.getText(), row->GetProperty().toString());
        EXPECT_EQ(name.findColour(juce::Label::textColourId), juce::Colours::lightgrey);
        EXPECT_TRUE(name.getJustificationType().testFlags(juce::Justification::right));
        EXPECT_EQ(name.getParentComponent(), row);
        EXPECT_EQ(row->GetEditor()->getParentComponent(), row);
    }
    EXPECT_EQ(box.GetNameLabel().getTooltip(), "shown or hidden");
    EXPECT_EQ(text.GetNameLabel().getTooltip(), "left edge");
}

TEST(PropertyRows, LayoutNameEditorAndRemoveButton)
{
    auto tree = Element();
    juce::ValueTree custom("CustomProperties");
    custom.setProperty("Tooltip", "abc", nullptr);
    Rows::Checkbox box(tree, "Visible", {});
    Rows::Choice choice(tree, "Mode", {"A", "B", "C"}, {});
    Rows::ColorPicker colour(tree, "Colour", {});
    Rows::String text(custom, "Tooltip", {});

    struct Case
    {
        int width;
        int height;
        juce::Rectangle<int> name;
        juce::Rectangle<int> editor;
        juce::Rectangle<int> remove;
    };
    // The name label takes at most 150 px, the editor gets what is left minus 1 px on the right,
    // and both are inset 1 px top and bottom. For example, 300 x 24 gives a name of {0,1,150,22}
    // and an editor of 150 + 149 + 1 = 300 wide. At width 100 the name fills the row and the
    // editor is 0 wide. Height 1 clamps to 0 rather than going negative. The remove button is
    // square at 4,2 with side height minus 4: 20, then 6, then 0.
    const std::vector<Case> cases = {
        {300, 24, {0, 1, 150, 22}, {150, 1, 149, 22}, {4, 2, 20, 20}},
        {100, 24, {0, 1, 100, 22}, {100, 1, 0, 22}, {4, 2, 20, 20}},
        {151, 10, {0, 1, 150, 8}, {150, 1, 0, 8}, {4, 2, 6, 6}},
        {40, 1, {0, 1, 40, 0}, {40, 1, 0, 0}, {4, 2, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        for (Rows::Base* row : std::vector<Rows::Base*>{&box, &choice, &colour, &text})
        {
            row->setSize(c.width, c.height);
            EXPECT_EQ(row->GetNameLabel().getBounds(), c.name) << row->GetProperty().toString();
            EXPECT_EQ(row->GetEditor()->getBounds(), c.editor) << row->GetProperty().toString();
        }
        // The remove button's bounds depend only on the height; in every case it stays inside the
        // name label's 150 px.
        EXPECT_EQ(text.GetRemoveButton().getBounds(), c.remove);
    }
    // The remove button lies over the name label.
    EXPECT_GT(text.getIndexOfChildComponent(&text.GetRemoveButton()),
              text.getIndexOfChildComponent(&text.GetNameLabel()));
}

TEST(PropertyRows, CheckboxReportsTheNewStateAndNeverWritesTheTree)
{
    auto tree = Element();
    Rows::Checkbox box(tree, "Visible", {});
    box.setSize(300, 24);
    Recorder recorder;
    box.AddListener(&recorder);
    auto& button = box.GetButton();
    EXPECT_TRUE(button.getToggleState());

    // A synthetic left click toggles the box off. It reports a bool together with the row as
    // source, but the tree keeps "1".
    Click(button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"changed 0"});
    ASSERT_EQ(recorder.values.size(), 1u);
    EXPECT_TRUE(recorder.values[0].isBool());
    EXPECT_EQ(recorder.sources[0], &box);
    EXPECT_EQ(tree["Visible"].toString(), "1");

    // A listener that writes the value: the row shows it and reports nothing more.
    recorder.log.clear();
    // Setting false first makes "yes" a real change, because a ValueTree sends no callback when
    // the new value equals the old one. The test then expects a non-"0" string such as "yes" to
    // tick the box.
    tree.setProperty("Visible", false, nullptr);
    tree.setProperty("Visible", "yes", nullptr);
    EXPECT_TRUE(button.getToggleState());
    tree.setProperty("Visible", "0", nullptr);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_TRUE(recorder.log.empty());

    // Another tree's property of the same name, or another property, is not this row's.
    juce::ValueTree child("Child");
    // The child's Visible and the tree's X both change, yet the box stays unticked from the
    // earlier "0" and nothing is reported.
    tree.appendChild(child, nullptr);
    child.setProperty("Visible", "1", nullptr);
    tree.setProperty("X", "1", nullptr);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_TRUE(recorder.log.empty());
}

TEST(PropertyRows, ChoiceShowsTheItemAfterThePositionAndReportsThePickedPosition)
{
    struct Case
    {
        juce::var value;
        int id;
        const char* text;
    };
    // The tree holds a zero-based position and the combo box id is that position plus one: 2 gives
    // id 3, "C". The positions -1 and 3 fall outside the three items and leave nothing selected
    // (id 0, empty text). A non-number "x" and an absent property both show the first item.
    const std::vector<Case> cases = {
        {2, 3, "C"}, {"0", 1, "A"}, {"1", 2, "B"}, {-1, 0, ""}, {3, 0, ""}, {"x", 1, "A"}, {juce::var(), 1, "A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value.toString());
        juce::ValueTree tree("Meter");
        // The void case leaves the property unset, so the row reads a missing property.
        if (!c.value.isVoid())
            tree.setProperty("Mode", c.value, nullptr);
        Rows::Choice choice(tree, "Mode", {"A", "B", "C"}, {});
        EXPECT_EQ(choice.GetComboBox().getNumItems(), 3);
        EXPECT_EQ(choice.GetComboBox().getSelectedId(), c.id);
        EXPECT_EQ(choice.GetComboBox().getText(), c.text);
    }

    juce::ValueTree tree("Meter");
    tree.setProperty("Mode", 2, nullptr);
    Rows::Choice choice(tree, "Mode", {"A", "B", "C"}, {});
    Recorder recorder;
    choice.AddListener(&recorder);
    // Sync notification means the report arrives before the next assertion. Picking id 1 reports
    // position 0 as an int, while the tree keeps 2.
    choice.GetComboBox().setSelectedId(1, juce::sendNotificationSync);
    ASSERT_EQ(recorder.values.size(), 1u);
    EXPECT_TRUE(recorder.values[0].isInt());
    EXPECT_EQ(static_cast<int>(recorder.values[0]), 0);
    EXPECT_EQ(static_cast<int>(tree["Mode"]), 2);

    tree.setProperty("Mode", 1, nullptr);
    EXPECT_EQ(choice.GetComboBox().getText(), "B");
    // Tree writes move the selection, including to nothing for -1, without adding a report.
    tree.setProperty("Mode", -1, nullptr);
    EXPECT_EQ(choice.GetComboBox().getSelectedId(), 0);
    EXPECT_EQ(recorder.values.size(), 1u);
}

TEST(PropertyRows, StringShowsTextReportsEditsAndFollowsTheTree)
{
    auto tree = Element();
    Rows::String text(tree, "X", {});
    auto& label = text.GetValueLabel();
    EXPECT_EQ(label.getText(), "12");
    // The value label edits on a single click, and losing focus keeps the typed text instead of
    // discarding it.
    EXPECT_TRUE(label.isEditableOnSingleClick());
    EXPECT_FALSE(label.isEditableOnDoubleClick());
    EXPECT_FALSE(label.doesLossOfFocusDiscardChanges());
    EXPECT_EQ(label.findColour(juce::Label::backgroundColourId),
              text.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    EXPECT_EQ(text.GetRemoveButton().getButtonText(), "X");
    EXPECT_EQ(text.GetRemoveButton().findColour(juce::ComboBox::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_FALSE(text.GetRemoveButton().isVisible());

    Recorder recorder;
    text.AddListener(&recorder);
    // An edit reports the new text ("changed 40"), but only a listener would write it; the tree
    // still holds 12.
    label.setText("40", juce::sendNotificationSync);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"changed 40"});
    EXPECT_EQ(static_cast<int>(tree["X"]), 12);

    tree.setProperty("X", "77", nullptr);
    EXPECT_EQ(label.getText(), "77");
    // Removing the property shows empty text, and neither tree change adds a report.
    tree.removeProperty("X", nullptr);
    EXPECT_EQ(label.getText(), "");
    EXPECT_EQ(recorder.log.size(), 1u);
}

TEST(PropertyRows, RemoveButtonBeginsAnUndoTransactionThenAsksTheListeners)
{
    juce::ValueTree custom("CustomProperties");
    Rows::String text(custom, "Tooltip", {});
    text.setSize(300, 24);
    auto& remove = text.GetRemoveButton();
    ASSERT_TRUE(remove.isVisible());

    Recorder recorder;
    text.AddListener(&recorder);
    // Without an undo manager a click on the remove button only reports "remove" with the row as
    // source.
    Click(remove, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"remove"});
    EXPECT_EQ(recorder.sources.back(), &text);

    juce::UndoManager undo;
    text.SetUndoManager(&undo);
    // This write leaves one action open in the current transaction. The click must begin a new
    // transaction before it calls the listeners, so the listener counts 0 actions. The row itself
    // removes nothing, so Tooltip is still there.
    custom.setProperty("Tooltip", "abc", &undo);
    EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), 1);
    int actionsSeenByListener = -1;
    recorder.onRemove = [&] { actionsSeenByListener = undo.getNumActionsInCurrentTransaction(); };
    Click(remove, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(actionsSeenByListener, 0);
    EXPECT_TRUE(custom.hasProperty("Tooltip"));
}

TEST(PropertyRows, ListenersHearTheLastAddedFirstOnceEachUntilRemoved)
{
    auto tree = Element();
    Rows::String text(tree, "X", {});
    std::vector<std::string> order;
    Recorder first("first "), second("second ");
    first.order = &order;
    second.order = &order;
    text.AddListener(&first);
    text.AddListener(&second);
    // Adding first again does not duplicate it, and nullptr is ignored. The listeners hear in
    // reverse order of first addition: second, then first.
    text.AddListener(&first);
    text.AddListener(nullptr);
    text.GetValueLabel().setText("1", juce::sendNotificationSync);
    EXPECT_EQ(order, (std::vector<std::string>{"second ", "first "}));

    // After second is removed, only first hears the next edit, once.
    text.RemoveListener(&second);
    text.GetValueLabel().setText("2", juce::sendNotificationSync);
    EXPECT_EQ(order, (std::vector<std::string>{"second ", "first ", "first "}));
}

TEST(PropertyRows, ColorPickerSwatchFollowsThePropertyOnAnyTreeItHears)
{
    auto tree = Element();
    Rows::ColorPicker picker(tree, "Colour", {});
    const auto swatch = [&] { return picker.GetSwatch().findColour(juce::Label::backgroundColourId); };
    EXPECT_EQ(swatch(), juce::Colour(0xff336699));

    Recorder recorder;
    picker.AddListener(&recorder);
    // The swatch colour is parsed from the string as ARGB hex, so "80ff0000" keeps alpha 0x80.
    // With six digits there is no alpha byte and alpha becomes 0. A string that cannot be parsed
    // shows whatever juce::Colour::fromString makes of it.
    tree.setProperty("Colour", "80ff0000", nullptr);
    EXPECT_EQ(swatch(), juce::Colour(0x80ff0000));
    tree.setProperty("Colour", "00ff00", nullptr); // six digits: alpha 0
    EXPECT_EQ(swatch().getAlpha(), 0);
    tree.setProperty("Colour", "not a colour", nullptr);
    EXPECT_EQ(swatch(), juce::Colour::fromString("not a colour"));

    // A property of that name on a tree below also repaints from the row's own property.
    tree.setProperty("Colour", "ff112233", nullptr);
    juce::ValueTree child("Child");
    tree.appendChild(child, nullptr);
    // The tree's listener also hears changes on the child, but the swatch is repainted from the
    // row's own tree, so it stays 112233. Colour changes never report to row listeners.
    child.setProperty("Colour", "ff445566", nullptr);
    EXPECT_EQ(swatch(), juce::Colour(0xff112233));
    EXPECT_TRUE(recorder.log.empty());

    juce::Array<juce::Colour> palette{juce::Colours::red};
    // The picker keeps the palette pointer it is given, so the caller must keep the array alive
    // while the picker uses it.
    picker.SetColorPalette(&palette);
    EXPECT_EQ(picker.GetColorPalette(), &palette);
    // The base ignores a palette.
    Rows::String text(tree, "X", {});
    text.SetColorPalette(&palette);
}

TEST(ColourSelectorWithSwatches, SwatchesAreThePaletteAndSettingPastTheEndAppends)
{
    Rows::ColourSelectorWithSwatches selector(Rows::ColorPicker::scSelectorFlags, 4, 7);
    // Without a palette there are no swatches, any index reads transparentBlack, and setting a
    // swatch is dropped.
    EXPECT_EQ(selector.getNumSwatches(), 0);
    EXPECT_EQ(selector.getSwatchColour(0), juce::Colours::transparentBlack);
    selector.setSwatchColour(0, juce::Colours::red); // no palette: nothing to keep it in
    EXPECT_EQ(selector.getNumSwatches(), 0);

    juce::Array<juce::Colour> palette{juce::Colours::red, juce::Colours::green, juce::Colours::blue};
    // The selector reads and writes the caller's array through the pointer, so the swatch count
    // follows the palette's size.
    selector.SetPalette(&palette);
    EXPECT_EQ(selector.getNumSwatches(), 3);
    EXPECT_EQ(selector.getSwatchColour(1), juce::Colours::green);
    EXPECT_EQ(selector.getSwatchColour(3), juce::Colours::transparentBlack);
    EXPECT_EQ(selector.getSwatchColour(-1), juce::Colours::transparentBlack);

    selector.setSwatchColour(1, juce::Colours::white);
    selector.setSwatchColour(-1, juce::Colours::pink);
    // Index 1 is overwritten and the negative index is ignored. Index 5 lies past the end of three
    // entries, so orange is appended at index 3 rather than placed at 5, which gives four entries.
    selector.setSwatchColour(5, juce::Colours::orange);
    EXPECT_EQ(palette, (juce::Array<juce::Colour>{juce::Colours::red, juce::Colours::white, juce::Colours::blue,
                                                  juce::Colours::orange}));
    EXPECT_EQ(selector.getNumSwatches(), 4);

    // Laid out, it shows one swatch component per palette entry.
    selector.setSize(300, 400);
    // After layout, one swatch component exists per palette entry, counted after the append.
    EXPECT_EQ(Orn::Test::CountSwatches(selector), 4);
}
} // namespace
