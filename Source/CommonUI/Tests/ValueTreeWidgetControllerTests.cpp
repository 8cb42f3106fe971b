// Widget bindings, each with no update queue and with a queue that is drained: what a user
// action stores and shows, the ready-made forms' set-ups, binding again, combo boxes bound while
// they show a selection, ForceUpdateComboBox, and lifetimes (controller gone first, widgets gone
// first, a widget made where a deleted one was). Mouse events are synthetic; no display needed.
#include "ContextTestSupport.h"

#include "Common/State/Node.h"
#include "Common/State/UpdateQueue.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Widgets/LambdaButton.h"
#include "Widgets/ResetToDefaultListener.h"

#include "HeadlessWindow.h"
#include "MessageLoop.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::State::Node;
using Orn::Products::VOR4::Common::State::UpdateQueue;
using Orn::Products::VOR4::Common::State::ValueTreeWidgetController;
using Orn::Zinc::LambdaButton;
using namespace Orn::Test::Context;

// The mouse flags used by the synthetic events below.
constexpr auto kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr auto kCtrl = juce::ModifierKeys::ctrlModifier;

// Counts property notifications of a node.
struct ChangeCounter : Node::Listener
{
    // Built from the given node and registered as its listener; the tests rely on it seeing the
    // changes made through that node.
    explicit ChangeCounter(const Node& node) : handle(node) { handle.AddListener(this); }
    // Records every notified property in order, so repeated notifications would show as extra
    // entries.
    void PropertyChanged(Node&, juce::Identifier property) override { changes.push_back(property); }

    Node handle;
    std::vector<juce::Identifier> changes;
};

// Hands a slider a gesture as JUCE's dispatch does: the slider, then a plain slider's reset
// listener.
void SliderGesture(juce::Slider& slider, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys::Flags mods)
{
    // All events carry the same time, so the press and release look like one quick gesture.
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&](juce::Point<float> at) {
        // Each event comes from and targets the slider. It records the press point, a click count
        // of 1, and a drag whenever its position differs from the press point.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(mods),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, &slider, &slider, now, from, now, 1, at != from);
    };
    slider.mouseDown(event(from));
    // The drag event is sent only for a gesture that moves, so a click stays a plain click.
    if (to != from)
        slider.mouseDrag(event(to));
    // The same mouse-up event goes to the slider and then to the reset listener, in the order JUCE
    // would deliver it.
    const auto up = event(to);
    slider.mouseUp(up);
    // Sliders without a reset listener only get the slider's own events.
    if (auto* listener = Orn::Zinc::ResetToDefaultListener::Find(slider))
        listener->mouseUp(up);
}

// Buttons react to presses only while visible.
void ClickButton(LambdaButton& button)
{
    button.setVisible(true);
    Orn::Test::Click(button, kLeft);
}

// The controller over a fresh test node, with or without a queue; Sync drains it.
class Binding : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The test node type is registered before a node of that type is made.
        RegisterTestRoot();
        mNode = Node(TestRoot::GetTypeName());
        // The after-user-change function is set before the controller exists. A later test checks
        // that the controller keeps this one.
        mNode.SetAfterUserChangeFunc([this](juce::Identifier property) { mUserChanges.push_back(property); });
        // A parameter of false gives the controller no queue at all.
        mController = std::make_unique<ValueTreeWidgetController>(UsesQueue() ? &mQueue : nullptr, mNode);
    }

    // The controller is destroyed while the node and queue it refers to still exist.
    void TearDown() override { mController.reset(); }

    bool UsesQueue() const { return GetParam(); }
    // In the no-queue case, draining runs a queue the controller was never given.
    void Sync() { mQueue.RunQueue(); }

    // Sets a property from elsewhere and lets the bindings run.
    void SetAndSync(const juce::Identifier& property, const juce::var& value)
    {
        // A change from code, not from a widget; the tests expect it never to be reported as a
        // user change.
        mNode.Set(property, value);
        Sync();
    }

    UpdateQueue mQueue;
    Node mNode;
    std::vector<juce::Identifier> mUserChanges;
    std::unique_ptr<ValueTreeWidgetController> mController;
};

TEST_P(Binding, PropertyChangesReachTheWidgetsAtOnceOrWhenTheQueueIsDrained)
{
    juce::Slider slider;
    mController->BindSlider(&slider, kLevel);
    // 50 is the level's starting value in the test node.
    EXPECT_DOUBLE_EQ(slider.getValue(), 50.0);

    mNode.Set(kLevel, 20);
    // With a queue, the slider keeps the old value until the queue is drained.
    EXPECT_DOUBLE_EQ(slider.getValue(), UsesQueue() ? 50.0 : 20.0);
    Sync();
    EXPECT_DOUBLE_EQ(slider.getValue(), 20.0);
    // Changes made from code never call the after-user-change function.
    EXPECT_TRUE(mUserChanges.empty());
}

//==============================================================================
// A user action on each kind: stored, shown as stored, after-user-change once; also when the
// stored value does not change.

class UserChange : public Binding
{
};

TEST_P(UserChange, EveryKindStoresShowsTheStoredValueAndReportsOnce)
{
    struct Widgets
    {
        LambdaButton button{"button"};
        juce::Slider slider;
        juce::ComboBox comboBox;
        juce::Label label;
    } w;
    // The widgets get sizes before any user action is simulated on them.
    w.button.setBounds(0, 0, 40, 20);
    w.slider.setBounds(0, 0, 200, 20);

    const struct
    {
        const char* name;
        juce::Identifier property;
        juce::var before;
        std::function<void()> bind;
        std::function<void()> act;
        juce::var stored;
        bool changes;
        std::function<bool()> shows;
    } cases[] = {
        {"OnOffButton", kEnabled, false, [&] { mController->BindButtonOnOff(&w.button, kEnabled); },
         [&] { ClickButton(w.button); }, true, true, [&] { return w.button.getToggleState(); }},
        {"Slider", kLevel, 50, [&] { mController->BindSlider(&w.slider, kLevel); },
         [&] { w.slider.setValue(42.7, juce::sendNotificationSync); }, 42, true,
         [&] { return w.slider.getValue() == 42.0; }},
        {"SliderUnchanged", kLevel, 42, [&] { mController->BindSlider(&w.slider, kLevel); },
         [&] { w.slider.setValue(42.4, juce::sendNotificationSync); }, 42, false,
         [&] { return w.slider.getValue() == 42.0; }},
        {"ComboBoxEnum", kMode, "B", [&] { mController->BindComboBoxEnum(&w.comboBox, kMode); },
         [&] { w.comboBox.setSelectedId(3, juce::sendNotificationSync); }, "C", true,
         [&] { return w.comboBox.getSelectedId() == 3; }},
        {"Label", kName, "ab", [&] { mController->BindLabel(&w.label, kName); },
         [&] { w.label.setText("bad", juce::sendNotificationSync); }, "bad", true,
         [&] { return w.label.getText() == "bad"; }},
        // The constraint turns the edit into the stored value: no notification, yet shown back.
        {"LabelUnchanged", kName, "ab", [&] { mController->BindLabel(&w.label, kName); },
         [&] { w.label.setText("axbyz", juce::sendNotificationSync); }, "ab", false,
         [&] { return w.label.getText() == "ab"; }},
        {"LabelWithTextHooks", kCode, "abc", [&] { mController->BindLabel(&w.label, kCode); },
         [&] { w.label.setText("[XYZ]", juce::sendNotificationSync); }, "xyz", true,
         [&] { return w.label.getText() == "[XYZ]"; }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The starting value is settled before binding, so the widget shows it at once.
        mNode.Set(c.property, c.before);
        Sync();
        c.bind();
        // Clearing after binding makes sure that only the user action itself is counted.
        mUserChanges.clear();
        // Created after binding, so only notifications caused by the action are counted.
        ChangeCounter counter(mNode);

        c.act();
        EXPECT_TRUE(mNode.Get(c.property) == c.stored) << mNode.Get(c.property).toString();
        // The stored value must be of the same kind as the expected one, string or not.
        EXPECT_EQ(mNode.Get(c.property).isString(), c.stored.isString());
        // One notification when the value changes, none when the constraint gives back the value
        // already stored.
        EXPECT_EQ(counter.changes.size(), c.changes ? 1u : 0u);
        // Shown as stored at once, the queue notwithstanding; and the binding left the queue.
        EXPECT_TRUE(c.shows());
        EXPECT_TRUE(mQueue.IsEmpty());
        // The user action is reported exactly once, even when nothing stored changed.
        EXPECT_EQ(mUserChanges, std::vector<juce::Identifier>{c.property});
    }
}

TEST_P(Binding, RadioPairFollowsOneProperty)
{
    LambdaButton zero("zero");
    LambdaButton one("one");
    zero.setBounds(0, 0, 30, 20);
    one.setBounds(0, 0, 30, 20);
    // Both buttons follow kRadio, each showing on when the property equals its value. The starting
    // value 0 turns on the first.
    mController->BindButtonRadio(&zero, kRadio, 0);
    mController->BindButtonRadio(&one, kRadio, 1);
    EXPECT_TRUE(zero.getToggleState());
    EXPECT_FALSE(one.getToggleState());

    // The clicked button shows on at once. The other turns off as soon as its binding runs, which
    // with a queue means only after Sync.
    ClickButton(one);
    EXPECT_EQ(static_cast<int>(mNode.Get(kRadio)), 1);
    EXPECT_TRUE(one.getToggleState());
    Sync();
    EXPECT_FALSE(zero.getToggleState());
    EXPECT_EQ(mUserChanges, std::vector<juce::Identifier>{kRadio});

    // Setting the value from code moves the radio pair back without reporting a user change.
    SetAndSync(kRadio, 0);
    EXPECT_TRUE(zero.getToggleState());
    EXPECT_FALSE(one.getToggleState());
}

TEST_P(Binding, OnOffButtonShowsZeroAsOffAndAClickStoresTrue)
{
    LambdaButton button("onoff");
    button.setBounds(0, 0, 30, 20);
    // An integer 0 must be shown as off.
    mNode.Set(kEnabled, 0);
    mController->BindButtonOnOff(&button, kEnabled);
    EXPECT_FALSE(button.getToggleState());

    ClickButton(button);
    const auto stored = mNode.Get(kEnabled);
    // The click stores a bool, not the integer kind the property had before.
    EXPECT_TRUE(stored.isBool());
    EXPECT_TRUE(static_cast<bool>(stored));
    EXPECT_TRUE(button.getToggleState());

    ClickButton(button);
    EXPECT_FALSE(static_cast<bool>(mNode.Get(kEnabled)));
    EXPECT_FALSE(button.getToggleState());
}

//==============================================================================
TEST_P(Binding, SliderTakesItsRangeDecimalsSkewAndTextFromTheProperty)
{
    juce::Slider level(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    mController->BindSlider(&level, kLevel);
    // A zero interval makes the slider continuous.
    EXPECT_DOUBLE_EQ(level.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(level.getMaximum(), 100.0);
    EXPECT_DOUBLE_EQ(level.getInterval(), 0.0);
    EXPECT_EQ(level.getNumDecimalPlacesToDisplay(), 0);
    EXPECT_EQ(level.getTextFromValue(42.0), "42");
    // Continuous: the slider moves between integers; the constraint decides what is stored.
    level.setValue(41.6, juce::sendNotificationSync);
    // 41.6 is stored as 41, the whole-number part.
    EXPECT_EQ(static_cast<int>(mNode.Get(kLevel)), 41);

    const struct
    {
        juce::Identifier property;
        double min, max, midPoint;
    } skewed[] = {{kFreq, 20.0, 20000.0, 200.0}, {kWide, 0.0, 1000.0, 100.0}};
    for (const auto& c : skewed)
    {
        juce::Slider slider;
        mController->BindSlider(&slider, c.property);
        EXPECT_DOUBLE_EQ(slider.getMinimum(), c.min) << c.property.toString();
        EXPECT_DOUBLE_EQ(slider.getMaximum(), c.max);
        // The tolerance grows with the range: 0.02 for kFreq.
        EXPECT_NEAR(slider.proportionOfLengthToValue(0.5), c.midPoint, 1e-6 * c.max);
    }

    // "MidPoint" skews only float properties.
    juce::Slider integer;
    mController->BindSlider(&integer, kSkewedInt);
    // A skew factor of 1 means no skew, although kSkewedInt sets a midpoint.
    EXPECT_DOUBLE_EQ(integer.getSkewFactor(), 1.0);

    // The property's text hooks become the slider's text functions.
    juce::Slider freq(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    mController->BindSlider(&freq, kFreq);
    // The property's display hook adds one decimal and a unit; reading text back parses the
    // number.
    EXPECT_EQ(freq.getTextFromValue(1500.0), "1500.0 Hz");
    EXPECT_DOUBLE_EQ(freq.getValueFromText("250"), 250.0);
    // A property without hooks leaves the slider's own.
    juce::Slider own;
    own.textFromValueFunction = [](double) { return juce::String("own"); };
    mController->BindSlider(&own, kLevel);
    EXPECT_EQ(own.getTextFromValue(3.0), "own");
}

TEST_P(Binding, CtrlClickResetsThroughTheUserRoadAndCtrlDragDoesNot)
{
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // At 101 wide, x 70 is about value 70 on the 0..100 range.
    slider.setBounds(0, 0, 101, 20);
    SetAndSync(kLevel, 70);
    mController->BindSlider(&slider, kLevel);
    ASSERT_DOUBLE_EQ(slider.getValue(), 70.0);

    const juce::Point<float> at{70.0f, 10.0f};
    // A ctrl-click that does not move resets to the default, 50. The reset is stored and reported
    // as a user change like any other edit.
    SliderGesture(slider, at, at, static_cast<juce::ModifierKeys::Flags>(kLeft | kCtrl));
    EXPECT_EQ(static_cast<int>(mNode.Get(kLevel)), 50);
    EXPECT_DOUBLE_EQ(slider.getValue(), 50.0);
    EXPECT_EQ(mUserChanges, std::vector<juce::Identifier>{kLevel});

    SetAndSync(kLevel, 70);
    mUserChanges.clear();
    // A ctrl-drag is an ordinary drag: the stored value follows the slider, not the default.
    SliderGesture(slider, at, {90.0f, 10.0f}, static_cast<juce::ModifierKeys::Flags>(kLeft | kCtrl));
    EXPECT_NE(static_cast<int>(mNode.Get(kLevel)), 50);
    // The stored integer equals the slider value cut to a whole number.
    EXPECT_EQ(static_cast<int>(mNode.Get(kLevel)), static_cast<int>(slider.getValue()));
    EXPECT_FALSE(mUserChanges.empty());
}

//==============================================================================
TEST_P(Binding, EnumBoxListsTheNamesAndExtraNamesStoreTheDefault)
{
    juce::ComboBox box;
    mController->BindComboBoxEnum(&box, kMode);
    // Item IDs run from 1, and the default value "B" selects ID 2.
    ASSERT_EQ(box.getNumItems(), 3);
    EXPECT_EQ(box.getItemText(0), "Alpha");
    EXPECT_EQ(box.getItemId(2), 3);
    EXPECT_EQ(box.getSelectedId(), 2);

    juce::ComboBox plain;
    mController->BindComboBoxEnum(&plain, kPlainEnum);
    ASSERT_EQ(plain.getNumItems(), 3);
    // Without display names, each item's text is the value itself.
    EXPECT_EQ(plain.getItemText(2), "30");
    EXPECT_EQ(plain.getSelectedId(), 2);
    SetAndSync(kPlainEnum, 30);
    EXPECT_EQ(plain.getSelectedId(), 3);

    juce::ComboBox extra;
    mController->BindComboBoxEnum(&extra, kExtra);
    ASSERT_EQ(extra.getNumItems(), 4);
    // kExtra lists a fourth name beyond its values. Choosing it stores the default, 2, and the box
    // shows that choice again.
    EXPECT_EQ(extra.getItemText(3), "Four");
    EXPECT_EQ(extra.getSelectedId(), 2);
    extra.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(mNode.Get(kExtra)), 1);
    extra.setSelectedId(4, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(mNode.Get(kExtra)), 2);
    EXPECT_EQ(extra.getSelectedId(), 2);
    // Both selections count as user actions, including the one that fell back to the default.
    EXPECT_EQ(mUserChanges, (std::vector<juce::Identifier>{kExtra, kExtra}));
}

TEST_P(Binding, EnumBoxWithoutAllowedValuesIsLeftAlone)
{
    juce::ComboBox box;
    box.addItem("mine", 7);
    box.setSelectedId(7, juce::dontSendNotification);
    // kLevel has no allowed values, so the box keeps its own items and selection. A later choice
    // stores nothing.
    mController->BindComboBoxEnum(&box, kLevel);
    EXPECT_EQ(box.getNumItems(), 1);
    EXPECT_EQ(box.getSelectedId(), 7);
    box.addItem("other", 8);
    box.setSelectedId(8, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(mNode.Get(kLevel)), 50);

    // Allowed values that are no list count as none: emptied, bound, shows nothing.
    mController->BindComboBoxEnum(&box, kNotArray);
    EXPECT_EQ(box.getNumItems(), 0);
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_TRUE(mUserChanges.empty());
}

TEST_P(Binding, ABoxShowingASelectionBoundAgainStoresNothing)
{
    juce::ComboBox box;
    mController->BindComboBoxEnum(&box, kMode);
    ASSERT_EQ(box.getSelectedId(), 2);
    // Lets any asynchronous change notice from the first binding's selection be delivered before
    // counting.
    Orn::Test::RunMessageLoopFor(50);

    // gModeStores counts the times kMode has been stored.
    const int stores = gModeStores;
    mController->BindComboBoxEnum(&box, kMode);
    EXPECT_EQ(box.getSelectedId(), 2);
    // Waits long enough for a late notice from the second binding to arrive, then drains the
    // queue.
    Orn::Test::RunMessageLoopFor(100);
    Sync();
    EXPECT_EQ(gModeStores, stores);
    EXPECT_TRUE(mUserChanges.empty());

    // The user's choice still goes through, once.
    box.setSelectedId(1);
    // setSelectedId with no notification argument delivers the change later through the message
    // loop, so the test waits up to 2000 ms for it.
    Orn::Test::RunMessageLoopUntil([&] { return !mUserChanges.empty(); }, 2000);
    EXPECT_EQ(mNode.Get(kMode).toString(), "A");
    EXPECT_EQ(mUserChanges, std::vector<juce::Identifier>{kMode});
}

TEST_P(Binding, ForceUpdateComboBoxSelectsAfterARefillAndIgnoresUnboundBoxes)
{
    juce::ComboBox box;
    mController->BindComboBoxEnum(&box, kMode);
    // Refilling without notification leaves the box with no selection.
    box.clear(juce::dontSendNotification);
    for (const auto* name : {"Alpha", "Beta", "Gamma"})
        box.addItem(name, box.getNumItems() + 1);
    EXPECT_EQ(box.getSelectedId(), 0);
    // The bound box is reselected from the stored value "B", ID 2.
    mController->ForceUpdateComboBox(&box);
    EXPECT_EQ(box.getSelectedId(), 2);

    juce::ComboBox unbound;
    unbound.addItem("x", 1);
    unbound.addItem("y", 2);
    unbound.setSelectedId(1, juce::dontSendNotification);
    mController->ForceUpdateComboBox(&unbound);
    // Unbound boxes and a null pointer are ignored without any change.
    mController->ForceUpdateComboBox(nullptr);
    EXPECT_EQ(unbound.getSelectedId(), 1);
    EXPECT_TRUE(mUserChanges.empty());
}

TEST_P(Binding, LabelEditorTakesAtMostMaxNumCharsOfTheAllowedCharacters)
{
    Orn::Test::HeadlessWindow window; // editors take the focus: the labels must be showing
    juce::Label label;
    label.setBounds(0, 0, 100, 20);
    window.Hold(label);
    mController->BindLabel(&label, kName);
    EXPECT_EQ(label.getText(), "ab");

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // From "dxxcbaab", the x's are dropped and only the first four remaining characters, "dcba",
    // are kept.
    editor->insertTextAtCaret("dxxcbaab");
    EXPECT_EQ(editor->getText(), "dcba");
    // Passing false closes the editor and keeps its text, which is then stored.
    label.hideEditor(false);
    EXPECT_EQ(mNode.Get(kName).toString(), "dcba");
    EXPECT_EQ(mUserChanges, std::vector<juce::Identifier>{kName});

    // Without limits the editor takes anything.
    juce::Label free;
    window.Hold(free);
    mController->BindLabel(&free, kCode);
    free.showEditor();
    ASSERT_NE(free.getCurrentTextEditor(), nullptr);
    free.getCurrentTextEditor()->selectAll();
    free.getCurrentTextEditor()->insertTextAtCaret("Any text at all 123");
    EXPECT_EQ(free.getCurrentTextEditor()->getText(), "Any text at all 123");
    // Passing true closes this editor and discards its text.
    free.hideEditor(true);
}

TEST_P(Binding, BindingAgainMovesTheWidgetToTheNewProperty)
{
    juce::Slider slider;
    juce::Label label;
    mController->BindSlider(&slider, kLevel);
    mController->BindLabel(&label, kName);
    // Binding again moves the slider to kOther, whose range starts at -10 and whose value is 0.
    mController->BindSlider(&slider, kOther);
    mController->BindLabel(&label, kCode);
    EXPECT_DOUBLE_EQ(slider.getMinimum(), -10.0);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.0);
    // kCode's display hook shows the stored text upper-cased in brackets, as in the
    // LabelWithTextHooks case.
    EXPECT_EQ(label.getText(), "[ABC]");

    // Changes to the old properties no longer reach the widgets.
    SetAndSync(kLevel, 80);
    SetAndSync(kName, "cd");
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.0);
    EXPECT_EQ(label.getText(), "[ABC]");
    SetAndSync(kOther, -4);
    EXPECT_DOUBLE_EQ(slider.getValue(), -4.0);

    slider.setValue(6.0, juce::sendNotificationSync);
    label.setText("[Q]", juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(mNode.Get(kOther)), 6);
    EXPECT_EQ(static_cast<int>(mNode.Get(kLevel)), 80);
    // Edits go to the new properties only; "[Q]" is stored as "q" through the hook that reads text
    // back.
    EXPECT_EQ(mNode.Get(kCode).toString(), "q");
    EXPECT_EQ(mNode.Get(kName).toString(), "cd");
    EXPECT_EQ(mUserChanges, (std::vector<juce::Identifier>{kOther, kCode}));
}

TEST_P(Binding, AfterUserChangeIsTheOneTheNodeHadWhenTheControllerWasMade)
{
    int later = 0;
    // Replaced after the controller was made, so the controller must keep calling the function it
    // captured.
    mNode.SetAfterUserChangeFunc([&](juce::Identifier) { ++later; });
    juce::Slider slider;
    mController->BindSlider(&slider, kLevel);
    slider.setValue(10.0, juce::sendNotificationSync);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(mUserChanges, std::vector<juce::Identifier>{kLevel});
}

//==============================================================================
// Lifetimes

TEST_P(Binding, NothingRunsFromWidgetsOnceTheControllerIsGone)
{
    LambdaButton button("button");
    button.setBounds(0, 0, 30, 20);
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setBounds(0, 0, 101, 20);
    Orn::Test::HeadlessWindow window;
    juce::Label label;
    window.Hold(label);
    juce::ComboBox box;
    mController->BindButtonOnOff(&button, kEnabled);
    mController->BindSlider(&slider, kLevel);
    mController->BindLabel(&label, kName);
    mController->BindComboBoxEnum(&box, kMode);

    // A change notice the box has not delivered yet.
    box.setSelectedId(3);
    // Everything after this point acts on widgets whose controller is gone.
    mController.reset();
    ChangeCounter counter(mNode);

    ClickButton(button);
    SliderGesture(slider, {20.0f, 10.0f}, {80.0f, 10.0f}, kLeft);
    label.showEditor();
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText("dd");
    label.hideEditor(false);
    Orn::Test::RunMessageLoopFor(100);

    EXPECT_TRUE(counter.changes.empty());
    EXPECT_TRUE(mUserChanges.empty());
    // The pending selection of "C" must not be stored; kMode stays "B".
    EXPECT_EQ(mNode.Get(kMode).toString(), "B");
    EXPECT_EQ(static_cast<int>(mNode.Get(kLevel)), 50);
    // The controller clears the callbacks it installed on each widget.
    EXPECT_TRUE(button.clickedFunc == nullptr);
    EXPECT_TRUE(slider.onValueChange == nullptr);
    EXPECT_TRUE(label.onTextChange == nullptr);
    EXPECT_TRUE(label.onEditorShow == nullptr);
}

TEST_P(Binding, TheDestructorLeavesFunctionsAnotherControllerInstalled)
{
    juce::Slider slider;
    mController->BindSlider(&slider, kLevel);
    ValueTreeWidgetController other(nullptr, mNode);
    // The second controller installs its own callback on the same slider.
    other.BindSlider(&slider, kOther);
    mController.reset();

    // Destroying the first controller must not clear the second controller's callback.
    ASSERT_TRUE(slider.onValueChange != nullptr);
    slider.setValue(3.0, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(mNode.Get(kOther)), 3);
    EXPECT_EQ(static_cast<int>(mNode.Get(kLevel)), 50);
}

TEST_P(Binding, WidgetsGoneFirstAreNeverTouched)
{
    int shown = 0;
    // Count how many times a value is shown, and pass values through unchanged.
    const auto count = [&shown](auto*, const juce::var&) { ++shown; };
    const auto keep = [](auto*, const juce::var& value) { return value; };
    {
        LambdaButton button("button");
        juce::Slider slider;
        juce::Label label;
        juce::ComboBox box;
        mController->BindButton(&button, kEnabled, count, keep);
        mController->BindSlider(&slider, kLevel, count, keep);
        mController->BindLabel(&label, kName, count, keep);
        mController->BindComboBox(&box, kMode, count, keep);
        SetAndSync(kLevel, 8);
        // After the four bindings and one level change, the show function has run 5 times.
        EXPECT_EQ(shown, 5);
    }
    SetAndSync(kEnabled, true);
    SetAndSync(kLevel, 9);
    SetAndSync(kName, "dd");
    SetAndSync(kMode, "A");
    // After the widgets are destroyed, changes and forced updates must not call the show function
    // again.
    mController->ForceUpdates();
    mController->ForceUpdateComboBox(nullptr);
    EXPECT_EQ(shown, 5);
    mController.reset();
}

// Storage for a widget of either kind, reused in place.
struct alignas(std::max(alignof(juce::Slider), alignof(juce::Label))) WidgetStorage
{
    // std::max is constexpr, so the array size is fixed at compile time.
    unsigned char bytes[std::max(sizeof(juce::Slider), sizeof(juce::Label))];
};

TEST_P(Binding, AWidgetMadeWhereADeletedOneWasFollowsItsProperty)
{
    WidgetStorage storage;
    // Placement new builds the slider inside the storage; the matching destructor calls replace
    // delete.
    auto* first = new (storage.bytes) juce::Slider();
    mController->BindSlider(first, kLevel);
    first->~Slider();

    auto* second = new (storage.bytes) juce::Slider();
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    // The new slider has the old one's address but must get a full binding of its own, starting
    // from the stored 50.
    mController->BindSlider(second, kLevel);
    EXPECT_DOUBLE_EQ(second->getValue(), 50.0);
    SetAndSync(kLevel, 33);
    EXPECT_DOUBLE_EQ(second->getValue(), 33.0);
    second->setValue(34.0, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(mNode.Get(kLevel)), 34);
    second->~Slider();

    // A widget of another kind at that address: the slider's binding must not reach it.
    auto* label = new (storage.bytes) juce::Label();
    mController->BindLabel(label, kName);
    // A level change must not reach the label through the old slider binding.
    SetAndSync(kLevel, 12);
    SetAndSync(kName, "bb");
    EXPECT_EQ(label->getText(), "bb");
    label->~Label();
    // The label is gone, so this change must reach no widget.
    SetAndSync(kName, "cc");
}

// Each test runs twice, once without a queue and once with a drained queue, and the suffix in each
// test name says which.
INSTANTIATE_TEST_SUITE_P(Queue, Binding, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DrainedQueue" : "NoQueue"; });
INSTANTIATE_TEST_SUITE_P(Queue, UserChange, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DrainedQueue" : "NoQueue"; });
} // namespace
