// Lambda widgets: which hook serves which framework call, what happens without a hook, owned
// components, the slider's mouse-down filter and the meter's values and range mapping. Mouse
// events are synthetic and delivered straight to the widgets (no display needed).
#include "Widgets/LambdaButton.h"
#include "Widgets/LambdaComponent.h"
#include "Widgets/LambdaMeter.h"
#include "Widgets/LambdaSlider.h"

#include "MessageLoop.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orn::Test::AllTransparent;
using Orn::Test::SameImages;
using Orn::Zinc::LambdaButton;
using Orn::Zinc::LambdaComponent;
using Orn::Zinc::LambdaMeter;
using Orn::Zinc::LambdaSlider;
using Orn::Zinc::NonlinearRange;

// Builds a synthetic event from the desktop's main mouse source, with the given component as both
// event component and originator, one click, default pressure and the same time for the event and
// its press. The dragged flag is set whenever position differs from downPosition. Because
// downPosition defaults to the origin, a default event at (3, 4) counts as dragged, so gestures
// that must read as a single press pass the same point for both.
juce::MouseEvent MakeMouseEvent(juce::Component& component, juce::Point<float> position,
                                juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                juce::Point<float> downPosition = {})
{
    // One timestamp serves as both the event time and the press time, so the event appears to
    // happen at the moment of its press.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, downPosition, now, 1, position != downPosition);
}

// Paints the component and its children into a cleared ARGB software image of the same size, so
// pixels can be read back with getPixelAt and untouched areas stay fully transparent. Passing
// false keeps the component's own alpha in effect.
juce::Image Render(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}

// Gives a draw callback a throwaway 4 x 4 canvas, for tests that only need paint hooks to run and
// not their pixels. The image is dropped when the call returns.
void WithGraphics(const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image image(juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    draw(g);
}

// ---------------------------------------------------------------------------------------------
// LambdaComponent: each of the seventeen virtuals reaches its own hook, with the component first.

struct HookCase
{
    // Serves both as the test's name suffix and as the single entry expected in the call list, so
    // it must be a valid identifier and match the string its install function records.
    const char* name;
    // Installs the hook; it records the call in `calls` (with the widget it was given).
    std::function<void(LambdaComponent&, std::vector<std::string>& calls)> install;
    // Makes the framework call the hook serves.
    std::function<void(LambdaComponent&)> invoke;
};

// Lets googletest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const HookCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds a void hook for the signature (LambdaComponent*, Args...) that ignores its arguments and
// records name when called on expected, or "wrong widget" otherwise. Args must match the hook's
// parameter list so the lambda converts to the hook's function type. The lambda holds calls and
// expected by reference, so both must outlive the installed hook, as the test's locals do.
template <typename... Args>
auto Recorder(const char* name, std::vector<std::string>& calls, LambdaComponent& expected)
{
    // name points to a string literal in every use below, so copying the pointer is enough.
    return [name, &calls, &expected](LambdaComponent* self, Args...) {
        calls.push_back(self == &expected ? name : "wrong widget");
    };
}

// Returns a fresh list on each call; the test calls it both for the parameters and to install
// every hook on one component. Each invoke makes a framework call that the component routes to its
// virtual. Where that call only fires on a change (size, visibility, enablement), the invoke grows
// or flips the current state so the change really happens.
std::vector<HookCase> HookCases()
{
    using C = LambdaComponent;
    using Calls = std::vector<std::string>;
    // Every mouse hook gets a left-button event at (3, 4) relative to the component.
    const auto mouse = [](C& c) { return MakeMouseEvent(c, {3.0f, 4.0f}); };
    return {
        {"paint", [](C& c, Calls& k) { c.paintFunc = Recorder<juce::Graphics&>("paint", k, c); },
         [](C& c) { WithGraphics([&c](juce::Graphics& g) { c.paint(g); }); }},
        {"paintOverChildren",
         [](C& c, Calls& k) { c.paintOverChildrenFunc = Recorder<juce::Graphics&>("paintOverChildren", k, c); },
         [](C& c) { WithGraphics([&c](juce::Graphics& g) { c.paintOverChildren(g); }); }},
        {"resized", [](C& c, Calls& k) { c.resizedFunc = Recorder<>("resized", k, c); },
         [](C& c) { c.setSize(c.getWidth() + 1, c.getHeight()); }},
        {"mouseMove", [](C& c, Calls& k) { c.mouseMoveFunc = Recorder<const juce::MouseEvent&>("mouseMove", k, c); },
         [mouse](C& c) { c.mouseMove(mouse(c)); }},
        {"mouseEnter", [](C& c, Calls& k) { c.mouseEnterFunc = Recorder<const juce::MouseEvent&>("mouseEnter", k, c); },
         [mouse](C& c) { c.mouseEnter(mouse(c)); }},
        {"mouseExit", [](C& c, Calls& k) { c.mouseExitFunc = Recorder<const juce::MouseEvent&>("mouseExit", k, c); },
         [mouse](C& c) { c.mouseExit(mouse(c)); }},
        {"mouseDown", [](C& c, Calls& k) { c.mouseDownFunc = Recorder<const juce::MouseEvent&>("mouseDown", k, c); },
         [mouse](C& c) { c.mouseDown(mouse(c)); }},
        {"mouseDrag", [](C& c, Calls& k) { c.mouseDragFunc = Recorder<const juce::MouseEvent&>("mouseDrag", k, c); },
         [mouse](C& c) { c.mouseDrag(mouse(c)); }},
        {"mouseUp", [](C& c, Calls& k) { c.mouseUpFunc = Recorder<const juce::MouseEvent&>("mouseUp", k, c); },
         [mouse](C& c) { c.mouseUp(mouse(c)); }},
        {"mouseDoubleClick",
         [](C& c, Calls& k) { c.mouseDoubleClickFunc = Recorder<const juce::MouseEvent&>("mouseDoubleClick", k, c); },
         [mouse](C& c) { c.mouseDoubleClick(mouse(c)); }},
        {"mouseWheelMove",
         [](C& c, Calls& k) {
             // The wheel hook takes both the event and the wheel details, so its recorder lists
             // both argument types.
             c.mouseWheelMoveFunc =
                 Recorder<const juce::MouseEvent&, const juce::MouseWheelDetails&>("mouseWheelMove", k, c);
         },
         [mouse](C& c) { c.mouseWheelMove(mouse(c), juce::MouseWheelDetails{}); }},
        {"keyPressed",
         [](C& c, Calls& k) {
             // Unlike the void hooks, this one returns true and the invoke expects true, which
             // shows the component hands back the hook's answer where the base would answer false.
             // The key code check confirms the key press arrives unchanged.
             c.keyPressedFunc = [&k, &c](C* self, const juce::KeyPress& key) {
                 k.push_back(self == &c && key.getKeyCode() == 'a' ? "keyPressed" : "wrong arguments");
                 return true;
             };
         },
         [](C& c) { EXPECT_TRUE(c.keyPressed(juce::KeyPress('a'))); }},
        {"keyStateChanged",
         [](C& c, Calls& k) {
             // Returns true where the base returns false, and checks that the down flag arrives as
             // given.
             c.keyStateChangedFunc = [&k, &c](C* self, bool down) {
                 k.push_back(self == &c && down ? "keyStateChanged" : "wrong arguments");
                 return true;
             };
         },
         [](C& c) { EXPECT_TRUE(c.keyStateChanged(true)); }},
        {"modifierKeysChanged",
         [](C& c, Calls& k) {
             // A shift press is passed so the call carries real modifiers, which the recorder
             // ignores.
             c.modifierKeysChangedFunc = Recorder<const juce::ModifierKeys&>("modifierKeysChanged", k, c);
         },
         [](C& c) { c.modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::shiftModifier)); }},
        {"visibilityChanged", [](C& c, Calls& k) { c.visibilityChangedFunc = Recorder<>("visibilityChanged", k, c); },
         [](C& c) { c.setVisible(!c.isVisible()); }},
        {"hitTest",
         [](C& c, Calls& k) {
             // Answers false for (5, 6), a point inside the 20 x 10 bounds the test sets, so a
             // true result from hitTest would mean the base answered instead of the hook.
             c.hitTestFunc = [&k, &c](C* self, int x, int y) {
                 k.push_back(self == &c && x == 5 && y == 6 ? "hitTest" : "wrong arguments");
                 return false; // the base would say true inside the bounds
             };
         },
         [](C& c) { EXPECT_FALSE(c.hitTest(5, 6)); }},
        {"enablementChanged", [](C& c, Calls& k) { c.enablementChangedFunc = Recorder<>("enablementChanged", k, c); },
         [](C& c) { c.setEnabled(!c.isEnabled()); }},
    };
}

// Empty fixture: each instance receives one HookCase through GetParam.
class LambdaComponentHook : public ::testing::TestWithParam<HookCase>
{
};

// Catches a hook that is never reached, and also a framework call that reaches extra hooks, for
// instance a size change that also calls another hook.
TEST_P(LambdaComponentHook, ServesItsOwnVirtualOnly)
{
    const auto& hookCase = GetParam();
    std::vector<std::string> calls;

    // Every hook installed, recording into one list: the framework call must reach exactly the
    // hook under test.
    LambdaComponent component;
    // The bounds put (5, 6) inside the component and give the resize case a size to grow from, 20
    // to 21 wide.
    component.setBounds(0, 0, 20, 10);
    // All seventeen hooks share one list, so any stray call shows up as an extra entry under its
    // own name.
    for (const auto& other : HookCases())
        other.install(component, calls);
    // Drops anything recorded while the hooks were being installed, so only the invoke's calls are
    // compared.
    calls.clear();

    hookCase.invoke(component);
    // Expects exactly one entry, equal to the case's name. "wrong widget" or "wrong arguments"
    // would mean the hook ran with the wrong component or parameters.
    EXPECT_EQ(calls, std::vector<std::string>{hookCase.name});
}

// The name generator names each instance after its hook, e.g. .../paint, rather than by index.
INSTANTIATE_TEST_SUITE_P(AllSeventeen, LambdaComponentHook, ::testing::ValuesIn(HookCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// With no hook installed, each virtual falls back to the framework's own behaviour.
TEST(LambdaComponent, WithoutHooksTheBaseBehaviourHolds)
{
    LambdaComponent component;
    component.setBounds(0, 0, 8, 8);
    // No painter means nothing is drawn.
    EXPECT_TRUE(AllTransparent(Render(component)));
    // The base hit test accepts any point inside the bounds.
    EXPECT_TRUE(component.hitTest(2, 2));
    // The base leaves key presses and key state changes unhandled and answers false to both.
    EXPECT_FALSE(component.keyPressed(juce::KeyPress('a')));
    EXPECT_FALSE(component.keyStateChanged(true));

    // A painter installed with SetPaint is what Render then draws. It fills the full local bounds
    // red, so the centre pixel at (4, 4) reads red.
    component.SetPaint([](LambdaComponent* c, juce::Graphics& g) {
        g.setColour(juce::Colours::red);
        g.fillRect(c->getLocalBounds());
    });
    EXPECT_EQ(Render(component).getPixelAt(4, 4).getARGB(), juce::Colours::red.getARGB());
}

// The base wheel handler passes the event up to the parent. A wheel hook on the child replaces it,
// so the parent no longer sees the event.
TEST(LambdaComponent, WheelReachesTheParentOnlyWithoutAWheelHook)
{
    int parentWheels = 0;
    LambdaComponent parent;
    // Counts the wheel events that reach the parent.
    parent.mouseWheelMoveFunc = [&](LambdaComponent*, const juce::MouseEvent&, const juce::MouseWheelDetails&) {
        ++parentWheels;
    };
    LambdaComponent child;
    // The child must sit inside the parent so that forwarding has somewhere to go.
    parent.addAndMakeVisible(child);
    parent.setBounds(0, 0, 40, 40);
    child.setBounds(10, 10, 10, 10);

    // The child has no hook yet, so the event goes to the parent's hook and the count becomes 1.
    child.mouseWheelMove(MakeMouseEvent(child, {1.0f, 1.0f}), juce::MouseWheelDetails{});
    EXPECT_EQ(parentWheels, 1);

    int childWheels = 0;
    // Once the child has its own hook, the child takes the wheel and the parent's count stays at
    // 1.
    child.mouseWheelMoveFunc = [&](LambdaComponent*, const juce::MouseEvent&, const juce::MouseWheelDetails&) {
        ++childWheels;
    };
    child.mouseWheelMove(MakeMouseEvent(child, {1.0f, 1.0f}), juce::MouseWheelDetails{});
    EXPECT_EQ(childWheels, 1);
    EXPECT_EQ(parentWheels, 1);
}

// SetResized differs from assigning resizedFunc: it runs the new hook once straight away with the
// current bounds, so layout happens without waiting for the next size change.
TEST(LambdaComponent, SetResizedLaysOutTheCurrentBoundsAtOnce)
{
    LambdaComponent component;
    component.setBounds(0, 0, 30, 12);
    std::vector<juce::Rectangle<int>> seen;
    component.SetResized([&](LambdaComponent* c) { seen.push_back(c->getLocalBounds()); });
    // Exactly one call on install, carrying the 30 x 12 bounds that were set beforehand.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], juce::Rectangle<int>(0, 0, 30, 12));
}

// Records its destruction in a shared log.
struct Probe : juce::Component
{
    // Holds the log by reference, so the log must outlive the probe; the tests ensure this by
    // declaring the log first.
    Probe(std::vector<std::string>& logToUse, std::string nameToLog) : log(logToUse), name(std::move(nameToLog)) {}
    // The entry is written in the destructor, so the log order is the deletion order.
    ~Probe() override { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

// Held by a hook; records when the hook is released.
struct HookGuard
{
    // Destroyed only when the last copy of the hook that captured it is destroyed.
    HookGuard(std::vector<std::string>& logToUse) : log(logToUse) {}
    ~HookGuard() { log.push_back("hook"); }
    std::vector<std::string>& log;
};

// When the component is destroyed, its owned components are deleted newest first, and the hooks
// are released only after all of them.
TEST(LambdaComponent, OwnedComponentsDieNewestFirstBeforeTheHooks)
{
    std::vector<std::string> log;
    {
        // Held by unique_ptr so that destruction happens exactly at the end of the inner block.
        auto component = std::make_unique<LambdaComponent>();
        // The hook captures a copy of this shared pointer. Once the local is reset below, the
        // hook's copy is the only owner, so "hook" is logged exactly when the hook is destroyed.
        auto guard = std::make_shared<HookGuard>(log);
        component->paintFunc = [guard](LambdaComponent*, juce::Graphics&) {};
        guard.reset();

        // AttachOwnedComponent takes ownership of a freshly allocated pointer without making it a
        // child.
        component->AttachOwnedComponent(new Probe(log, "first"));
        auto* second = new Probe(log, "second");
        component->AttachOwnedComponent(second);
        // second is both owned and a child; the log must show it deleted exactly once.
        component->addAndMakeVisible(second); // a child as well: still deleted once
        component->AttachOwnedComponent(new Probe(log, "third"));
        // Null is ignored, so three components are owned, not four.
        component->AttachOwnedComponent(nullptr);
        EXPECT_EQ(component->ownedComponents.size(), 3);
        // Only the explicitly added child counts as a child; attaching adds no children.
        EXPECT_EQ(component->getNumChildComponents(), 1);
        // Nothing is deleted before the component itself.
        EXPECT_TRUE(log.empty());
    }
    // Newest first (third, second, first), and only then the hook's captures.
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first", "hook"}));
}

// Deleted while the component's list is looked at.
struct ListProbe : juce::Component
{
    // Keeps a reference to its owner so the destructor can inspect the owner's list at the moment
    // of deletion. The owner must still be alive at that point.
    ListProbe(std::vector<std::string>& logToUse, std::string nameToLog, const LambdaComponent& ownerToWatch)
        : log(logToUse), name(std::move(nameToLog)), owner(ownerToWatch)
    {
    }
    ~ListProbe() override
    {
        // Logs whether the probe was still listed and how many entries remained. For example,
        // "third of 2" means it was taken off the list before deletion, with two entries left.
        const bool listed = owner.ownedComponents.contains(this);
        log.push_back(name + (listed ? " listed" : "") + " of " + std::to_string(owner.ownedComponents.size()));
    }
    std::vector<std::string>& log;
    std::string name;
    const LambdaComponent& owner;
};

// ClearOwnedComponents deletes only owned components, newest first, and removes each from the list
// before deleting it. Hooks and other children are left alone.
TEST(LambdaComponent, ClearOwnedComponentsDeletesNewestFirstAndLeavesTheRest)
{
    std::vector<std::string> log;
    LambdaComponent component;
    // On an empty list, clearing is a no-op.
    component.ClearOwnedComponents(); // nothing owned: nothing happens

    int painted = 0;
    component.SetPaint([&](LambdaComponent*, juce::Graphics&) { ++painted; });
    // A child that isn't owned and must survive the clear. It is declared after component, so it
    // is destroyed first and detaches itself before its parent goes.
    juce::Component otherChild;
    component.addAndMakeVisible(otherChild);

    component.AttachOwnedComponent(new ListProbe(log, "first", component));
    auto* second = new ListProbe(log, "second", component);
    component.AttachOwnedComponent(second);
    component.addAndMakeVisible(second); // also a child: it leaves through its own destruction
    component.AttachOwnedComponent(new ListProbe(log, "third", component));

    component.ClearOwnedComponents();
    // Each count is one less than the last, because each entry leaves the list before its object
    // is deleted; none is logged as listed.
    EXPECT_EQ(log, (std::vector<std::string>{"third of 2", "second of 1", "first of 0"}));
    EXPECT_TRUE(component.ownedComponents.isEmpty());
    // Only otherChild remains, since second left the children when it was destroyed.
    ASSERT_EQ(component.getNumChildComponents(), 1);
    EXPECT_EQ(component.getChildComponent(0), &otherChild);
    // The paint hook survives the clear.
    ASSERT_TRUE(component.paintFunc);
    WithGraphics([&](juce::Graphics& g) { component.paint(g); });
    EXPECT_EQ(painted, 1) << "the painter stays";

    // A second clear runs on an empty list and logs nothing.
    component.ClearOwnedComponents();
    EXPECT_EQ(log.size(), 3u) << "a second call does nothing";

    // Owning again afterwards works as before.
    component.AttachOwnedComponent(new ListProbe(log, "fourth", component));
    // After a clear, attaching works as before, and the new probe is deleted with an empty list.
    component.ClearOwnedComponents();
    EXPECT_EQ(log.back(), "fourth of 0");
}

// A null attachment adds neither a list entry nor a child.
TEST(LambdaComponent, AttachingNullChangesNothing)
{
    LambdaComponent component;
    component.AttachOwnedComponent(nullptr);
    EXPECT_TRUE(component.ownedComponents.isEmpty());
    EXPECT_EQ(component.getNumChildComponents(), 0);
}

// ---------------------------------------------------------------------------------------------
// LambdaButton (its mouse handling runs on the virtual display: see the Gui tests)

TEST(LambdaButton, PainterDrawsTheWholeButtonAndNothingWithoutOne)
{
    // Without a painter the button draws nothing; with one, the painter covers the whole button.
    LambdaButton button("button");
    button.setBounds(0, 0, 12, 6);
    EXPECT_TRUE(AllTransparent(Render(button)));

    // The toggle state is set before the painter and without notification, so the painter's toggle
    // branch picks green. Pixel (6, 3) is the centre of the 12 x 6 button.
    button.setToggleState(true, juce::dontSendNotification);
    button.SetPaint([](LambdaButton* b, juce::Graphics& g) {
        g.fillAll(b->getToggleState() ? juce::Colours::green : juce::Colours::red);
    });
    EXPECT_EQ(Render(button).getPixelAt(6, 3).getARGB(), juce::Colours::green.getARGB());
}

// Each hook sees state the base has already updated: the bounds, visibility, enablement and button
// state read inside the hooks are the new values.
TEST(LambdaButton, HooksRunAfterTheBaseBehaviour)
{
    LambdaButton button("button");
    std::vector<std::string> calls;
    button.boundsChangedFunc = [&](LambdaButton* b) {
        // Rectangle::toString gives "x y width height".
        calls.push_back("bounds " + b->getBounds().toString().toStdString());
    };
    button.visibilityChangedFunc = [&](LambdaButton* b) { calls.push_back(b->isVisible() ? "shown" : "hidden"); };
    button.enablementChangedFunc = [&](LambdaButton* b) { calls.push_back(b->isEnabled() ? "enabled" : "disabled"); };
    button.stateChangedFunc = [&](LambdaButton* b) {
        calls.push_back(b->getState() == juce::Button::buttonDown ? "down" : "up");
    };

    // A size change from empty bounds, which the hook sees as "0 0 10 10".
    button.setBounds(0, 0, 10, 10);  // resized (the position stays)
    // A pure move also reaches the bounds hook, now at position 4, 5.
    button.setTopLeftPosition(4, 5); // moved
    // Components start hidden, so this is a real change and reports "shown".
    button.setVisible(true);
    // Two enablement toggles give two reports, "disabled" then "enabled".
    button.setEnabled(false);
    button.setEnabled(true);
    // Changing the state to down reaches the state hook once.
    button.setState(juce::Button::buttonDown);
    EXPECT_EQ(calls, (std::vector<std::string>{"bounds 0 0 10 10", "bounds 4 5 10 10", "shown", "disabled", "enabled",
                                               "down"}));
}

// The clicked hook serves any click the button sends, not only mouse clicks. A toggle change
// without notification sends none.
TEST(LambdaButton, ClickedHookAlsoServesProgrammaticClicks)
{
    LambdaButton button("button");
    int clicks = 0;
    button.SetButtonClicked([&](LambdaButton* b) {
        EXPECT_EQ(b, &button);
        ++clicks;
    });
    // triggerClick posts the click, so the count only rises while the message loop runs. The
    // helper pumps the loop until one click has arrived or the 2000 limit passes.
    button.triggerClick(); // delivered through the message loop
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return clicks == 1; }, 2000));
    // A synchronous notification runs the hook before setToggleState returns, bringing the count
    // to 2.
    button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(clicks, 2);
    // No notification means no click.
    button.setToggleState(false, juce::dontSendNotification);
    EXPECT_EQ(clicks, 2);

    button.setSize(10, 10);
    // Without a hit-test hook, the button accepts any point within its 10 x 10 bounds.
    EXPECT_TRUE(button.hitTest(7, 2)); // the base: anywhere inside
    // The hook's verdict replaces the base, so only the left half (x below 5) is hit.
    button.hitTestFunc = [](LambdaButton*, int x, int) { return x < 5; };
    EXPECT_TRUE(button.hitTest(2, 2));
    EXPECT_FALSE(button.hitTest(7, 2));
}

TEST(LambdaButton, ClickFunctionMayDeleteItsOwnButton)
{
    // The function's captures are used after the deletion; the sanitizer run catches a click
    // path that runs the stored function in place.
    auto owner = std::make_unique<juce::Component>();
    // The button is a child of owner, so its deletion must also take it out of owner's children.
    owner->setSize(40, 40);
    auto* button = new LambdaButton("button");
    owner->addAndMakeVisible(button);
    button->setBounds(0, 0, 20, 20);
    // held is the button's only owner, and the click function deletes the button through it.
    std::unique_ptr<LambdaButton> held(button);
    std::vector<std::string> log;
    // Captured by value: its use count shows when every copy of the hook is gone, and reading it
    // after the deletion requires the capture to still exist.
    auto name = std::make_shared<std::string>("after delete");
    // Deletes the button first, then reads its own capture.
    button->SetButtonClicked([&held, &log, name](LambdaButton*) {
        held.reset();
        log.push_back(*name);
    });

    Orn::Test::Click(*button, juce::ModifierKeys::leftButtonModifier);
    // The button was deleted inside the click.
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"after delete"});
    // The destroyed button removed itself from owner's children.
    EXPECT_EQ(owner->getNumChildComponents(), 0);
    // Only the local remains, so every copy of the click function, including the one the call ran
    // through, has been released.
    EXPECT_EQ(name.use_count(), 1);
}

// LambdaButton keeps the same order; its owned components are not made children either.
TEST(LambdaButton, OwnedComponentsDieNewestFirstBeforeTheHooks)
{
    std::vector<std::string> log;
    {
        LambdaButton button("button");
        auto guard = std::make_shared<HookGuard>(log);
        button.SetButtonClicked([guard](LambdaButton*) {});
        guard.reset();
        button.AttachOwnedComponent(new Probe(log, "first"));
        // A null between two real components is ignored, leaving two entries.
        button.AttachOwnedComponent(nullptr);
        button.AttachOwnedComponent(new Probe(log, "second"));
        EXPECT_EQ(button.ownedComponents.size(), 2);
        EXPECT_EQ(button.getNumChildComponents(), 0);
    }
    // second, first, then the hook.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "hook"}));
}

// ---------------------------------------------------------------------------------------------
// LambdaSlider

void MakeHorizontal(juce::Slider& slider)
{
    // A plain horizontal linear slider on 0..100, set to 50, with no text box. The slider body
    // takes the full 120 x 24 bounds and values rise from left to right.
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 100.0);
    slider.setValue(50.0, juce::dontSendNotification);
    // The y of 12 used by the tests below is the vertical middle of this height.
    slider.setBounds(0, 0, 120, 24);
}

// With no painter, LambdaSlider must render identically to a plain juce::Slider set up the same
// way.
TEST(LambdaSlider, WithoutAPainterTheLookAndFeelDrawsTheSlider)
{
    LambdaSlider lambda;
    juce::Slider plain;
    MakeHorizontal(lambda);
    MakeHorizontal(plain);

    const auto drawn = Render(lambda);
    // Guards against both renders being empty, since two empty images would also compare equal.
    EXPECT_FALSE(AllTransparent(drawn));
    EXPECT_TRUE(SameImages(drawn, Render(plain)));

    // A painter replaces the look and feel's drawing: its fill reaches both corners, (0, 0) and
    // (119, 23).
    lambda.SetPaint([](LambdaSlider*, juce::Graphics& g) { g.fillAll(juce::Colours::blue); });
    const auto painted = Render(lambda);
    EXPECT_EQ(painted.getPixelAt(0, 0).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ(painted.getPixelAt(119, 23).getARGB(), juce::Colours::blue.getARGB());
}

// The mouse-down filter decides each press. A vetoed press also suppresses the drag and release of
// that gesture, and a later press consults the filter again.
TEST(LambdaSlider, VetoedPressIgnoresItsDragAndReleaseAndTheNextPressAsksAgain)
{
    // Values jump to the pressed position, and a change is reported when a gesture is released
    // with a value other than the one it started from.
    LambdaSlider slider;
    MakeHorizontal(slider);
    // Value changes are reported on release, so changes counts the gestures that ended on a new
    // value.
    slider.setChangeNotificationOnlyOnRelease(true);
    int asked = 0;
    bool accept = true;
    int started = 0, stopped = 0, changes = 0;
    // Counts how often the filter is asked and returns the current verdict.
    slider.mouseDownFunc = [&](LambdaSlider* self, const juce::MouseEvent&) {
        EXPECT_EQ(self, &slider);
        ++asked;
        return accept;
    };
    slider.startedDraggingFunc = [&](LambdaSlider*) { ++started; };
    slider.stoppedDraggingFunc = [&](LambdaSlider*) { ++stopped; };
    slider.valueChangedFunc = [&](LambdaSlider*) { ++changes; };

    // One gesture: press at fromX, drag to toX and release there, all at the vertical middle.
    // Every event carries the press point, so the drag and release belong to that press.
    const auto gesture = [&slider](float fromX, float toX) {
        const juce::Point<float> from{fromX, 12.0f};
        slider.mouseDown(MakeMouseEvent(slider, from, juce::ModifierKeys::leftButtonModifier, from));
        slider.mouseDrag(MakeMouseEvent(slider, {toX, 12.0f}, juce::ModifierKeys::leftButtonModifier, from));
        slider.mouseUp(MakeMouseEvent(slider, {toX, 12.0f}, juce::ModifierKeys::leftButtonModifier, from));
    };

    // An accepted gesture moves the slider (the control that shows the events do arrive).
    gesture(60.0f, 100.0f);
    // The accepted gesture from 60 to 100 gives one ask, one start, one stop and one change.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(changes, 1);
    const double afterAccepted = slider.getValue();
    // Ending at 100 of 120 px puts the value above 70.
    EXPECT_GT(afterAccepted, 70.0);

    accept = false;
    // A vetoed gesture from 5 to 30: the filter is asked, but the value stays put and no start,
    // stop or change is reported.
    gesture(5.0f, 30.0f);
    EXPECT_EQ(asked, 2);
    // The verdict is kept on the slider after the press.
    EXPECT_FALSE(slider.mouseDownAccepted);
    EXPECT_EQ(slider.getValue(), afterAccepted);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(changes, 1); // the release was not passed on either

    accept = true;
    // The same gesture, now accepted: the filter is asked a third time, the value follows the
    // pointer to below 30, and the release reports a change.
    gesture(5.0f, 30.0f);
    EXPECT_EQ(asked, 3);
    EXPECT_LT(slider.getValue(), 30.0);
    EXPECT_EQ(changes, 2);
}

// Removing the filter after a veto does not reset mouseDownAccepted, so a press with no filter is
// still ignored.
TEST(LambdaSlider, WithoutAFilterTheLastVerdictStands)
{
    LambdaSlider slider;
    MakeHorizontal(slider);
    slider.mouseDownFunc = [](LambdaSlider*, const juce::MouseEvent&) { return false; };
    // A vetoed press and its release leave the verdict false.
    slider.mouseDown(MakeMouseEvent(slider, {10.0f, 12.0f}));
    slider.mouseUp(MakeMouseEvent(slider, {10.0f, 12.0f}));
    // With no filter, the stored verdict is no longer re-evaluated.
    slider.mouseDownFunc = nullptr;

    const double before = slider.getValue();
    const juce::Point<float> from{60.0f, 12.0f};
    slider.mouseDown(MakeMouseEvent(slider, from, juce::ModifierKeys::leftButtonModifier, from));
    slider.mouseDrag(MakeMouseEvent(slider, {110.0f, 12.0f}, juce::ModifierKeys::leftButtonModifier, from));
    // The drag from 60 to 110 would have moved the value if the press had been accepted.
    EXPECT_EQ(slider.getValue(), before);
}

// Right-button gestures move the slider only while right clicks are enabled; with them off, the
// value stays at exactly 50.
TEST(LambdaSlider, RightButtonGesturesAreIgnoredWhileRightClicksAreOff)
{
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "right clicks on" : "right clicks off");
        LambdaSlider slider;
        MakeHorizontal(slider);
        // Each pass builds a fresh slider, so the setting under test is the only difference.
        slider.EnableRightClick(enabled);
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        const juce::Point<float> from{60.0f, 12.0f};
        slider.mouseDown(MakeMouseEvent(slider, from, right, from));
        slider.mouseDrag(MakeMouseEvent(slider, {110.0f, 12.0f}, right, from));
        slider.mouseUp(MakeMouseEvent(slider, {110.0f, 12.0f}, right, from));
        // The drag ends at 110 of 120 px, so an accepted gesture lands above 50.
        if (enabled)
            EXPECT_GT(slider.getValue(), 50.0);
        else
            EXPECT_EQ(slider.getValue(), 50.0);
    }
}

// Text conversions use the stored functions when present; these take and return float even though
// the slider works in double.
TEST(LambdaSlider, TextConversionsGoThroughTheFormatterNarrowedToFloat)
{
    LambdaSlider slider;
    slider.setRange(0.0, 1.0);
    // With no formatter, the base text is used, the same as a plain slider shows for that value.
    EXPECT_EQ(slider.getTextFromValue(0.25), juce::Slider().getTextFromValue(0.25)); // no function: the base

    float received = 0.0f;
    // Installs the value-to-text hook, which records the value it was given.
    slider.SetValueToTextFunction([&](float v) {
        received = v;
        return juce::String("text");
    });
    // Parses and doubles, so "0.75" becomes 1.5; 1.5 is exactly representable, so the exact
    // comparison holds.
    slider.textToValueFunc = [](juce::String t) { return t.getFloatValue() * 2.0f; };

    EXPECT_EQ(slider.getTextFromValue(0.1), "text");
    EXPECT_EQ(received, 0.1f);
    // The double 0.1 reached the formatter narrowed to the float 0.1f, which differs from the
    // double.
    EXPECT_NE(static_cast<double>(received), 0.1);
    EXPECT_EQ(slider.getValueFromText("0.75"), 1.5);
}

// Bounds hooks run after the base slider has laid out its children, so the text box already has
// its new height.
TEST(LambdaSlider, BoundsHooksRunAfterTheBaseLayout)
{
    LambdaSlider slider;
    // A 40 x 20 text box on the left; at a slider height of 16 the box shrinks to 16.
    slider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 40, 20);
    int calls = 0;
    slider.boundsChangedFunc = [&](LambdaSlider* s) {
        ++calls;
        // The base has laid out its text box for the new size before the hook runs.
        if (auto* box = s->getChildComponent(0))
            EXPECT_EQ(box->getHeight(), juce::jmin(20, s->getHeight()));
    };
    // A resize may reach the hook more than once, so only at least one call is required.
    slider.setBounds(0, 0, 200, 16);
    const int afterResize = calls;
    EXPECT_GE(afterResize, 1);
    // A pure move reaches the hook exactly once more.
    slider.setTopLeftPosition(5, 5);
    EXPECT_EQ(calls, afterResize + 1);
}

// ---------------------------------------------------------------------------------------------
// LambdaMeter

// Counts the repaint requests of a visible component: repaint() invalidates the component's
// cached image, which this replaces.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    // Makes the component visible first, because repaints of a hidden component never reach its
    // cached image, then installs itself. Installing triggers one repaint, which the reset drops.
    // The component takes ownership of the counter.
    explicit RepaintCounter(juce::Component& component)
    {
        component.setVisible(true);
        component.setCachedComponentImage(this); // which repaints once
        requests = 0;
    }

    // Nothing is drawn; only invalidations matter.
    void paint(juce::Graphics&) override {}
    // A full repaint counts as one request.
    bool invalidateAll() override
    {
        ++requests;
        return true;
    }
    // A partial repaint also counts as one request, whatever its area.
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++requests;
        return true;
    }
    void releaseResources() override {}

    // Public so that tests can read and reset it.
    int requests = 0;
};

// The value hook runs on every set, even when the value is unchanged, and serves both values, each
// with its own previous value.
TEST(LambdaMeter, UnchangedValueStillCallsTheHook)
{
    LambdaMeter meter("meter");
    std::vector<std::vector<float>> calls;
    meter.valueChangedFunc = [&](LambdaMeter* self, float oldValue, float newValue) {
        EXPECT_EQ(self, &meter);
        calls.push_back({oldValue, newValue});
    };
    // Values start at 0, so the first call reports 0 to -6.
    meter.SetValue(-6.0f);
    // Setting the same value again still reaches the hook, as -6 to -6.
    meter.SetValue(-6.0f);
    // The second value has its own old value, 0, not the first value's -6.
    meter.SetSecondValue(-3.0f);
    EXPECT_EQ(calls, (std::vector<std::vector<float>>{{0.0f, -6.0f}, {-6.0f, -6.0f}, {0.0f, -3.0f}}));
    EXPECT_EQ(meter.GetValue(), -6.0f);
    EXPECT_EQ(meter.GetSecondValue(), -3.0f);
}

// Without a value hook the meter repaints on every set; with one, repainting is left to the hook.
// Changing the range, the painter or a colour repaints either way.
TEST(LambdaMeter, RepaintsWithoutAHookAndLeavesItToTheHookOtherwise)
{
    LambdaMeter meter("meter");
    meter.setSize(10, 100);
    auto* counter = new RepaintCounter(meter); // owned by the meter
    // Three sets, two of them unchanged, give three requests.
    meter.SetValue(-6.0f);
    meter.SetValue(-6.0f);
    meter.SetSecondValue(-6.0f);
    EXPECT_EQ(counter->requests, 3);

    // With an empty hook, sets cause no repaint at all.
    meter.valueChangedFunc = [](LambdaMeter*, float, float) {};
    counter->requests = 0;
    meter.SetValue(-3.0f);
    meter.SetSecondValue(-3.0f);
    EXPECT_EQ(counter->requests, 0);

    // One request each for the range, the painter and the colour.
    meter.SetRange(NonlinearRange(0.0, 1.0));
    meter.SetPaint([](LambdaMeter*, juce::Graphics&) {});
    meter.setColour(juce::Label::textColourId, juce::Colours::red);
    EXPECT_EQ(counter->requests, 3);
}

// Maps -60 to 0, -20 to 0.75 and 0 to 1, with straight lines between points. -40 lies halfway
// between the first two points and maps to 0.375; -10 maps to 0.875.
NonlinearRange ThreePointRange()
{
    NonlinearRange range(-60.0, 0.0);
    range.addPoint(-60.0, 0.0);
    range.addPoint(-20.0, 0.75);
    range.addPoint(0.0, 1.0);
    return range;
}

TEST(LambdaMeter, RangeMapsValuesLimitedToItsEnds)
{
    LambdaMeter meter("meter");
    // With no range set there is no conversion function.
    EXPECT_FALSE(meter.GetValueToNormFunc());

    auto range = ThreePointRange();
    meter.SetRange(range);
    // If the meter kept a reference instead, -40 would now map to 0.1 rather than 0.375.
    range.addPoint(-40.0, 0.1); // later changes to the caller's range do not reach the meter

    const auto toNorm = meter.GetValueToNormFunc();
    ASSERT_TRUE(toNorm);
    struct Case
    {
        float value;
        float norm;
    };
    // Out-of-range inputs, infinities included, clamp to the proportions at the ends, and NaN maps
    // to the low end, 0.
    const Case cases[] = {
        {-60.0f, 0.0f},
        {-40.0f, 0.375f},
        {-20.0f, 0.75f},
        {-10.0f, 0.875f},
        {0.0f, 1.0f},
        {-200.0f, 0.0f},
        {12.0f, 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    // The 1e-6 tolerance allows for float rounding in the interpolation.
    for (const auto& c : cases)
        EXPECT_NEAR(toNorm(c.value), c.norm, 1e-6f) << "value " << c.value;
}

// Below the first point, NaN included, the result is the first point's proportion, 0.2 rather than
// 0; above the top it is the last point's proportion, 0.9.
TEST(LambdaMeter, RangeOfFirstMappedValueAboveZero)
{
    NonlinearRange range(-70.0, 5.0);
    range.addPoint(-50.0, 0.2);
    range.addPoint(5.0, 0.9);
    LambdaMeter meter("meter");
    meter.SetRange(range);
    const auto toNorm = meter.GetValueToNormFunc();
    EXPECT_FLOAT_EQ(toNorm(-100.0f), 0.2f); // below the minimum: the first mapped value
    EXPECT_FLOAT_EQ(toNorm(-60.0f), 0.2f);  // below the first point
    EXPECT_FLOAT_EQ(toNorm(50.0f), 0.9f);   // above the maximum: the last mapped value
    EXPECT_FLOAT_EQ(toNorm(std::numeric_limits<float>::quiet_NaN()), 0.2f);
}

// For both rising and falling point sets, the norm-to-value function undoes value-to-norm.
TEST(LambdaMeter, NormToValueInvertsValueToNorm)
{
    for (const bool increasing : {true, false})
    {
        SCOPED_TRACE(increasing ? "rising" : "falling");
        NonlinearRange range(-60.0, 0.0);
        range.addPoint(-60.0, increasing ? 0.0 : 1.0);
        range.addPoint(-20.0, increasing ? 0.75 : 0.25);
        range.addPoint(0.0, increasing ? 1.0 : 0.0);
        // Rising points give an increasing range; the falling set reverses it.
        ASSERT_EQ(range.isIncreasing(), increasing);

        LambdaMeter meter("meter");
        meter.SetRange(range);
        const auto toNorm = meter.GetValueToNormFunc();
        const auto toValue = meter.GetNormToValueFunc();
        ASSERT_TRUE(toValue);
        // 25 values from -60 to 0 in steps of 2.5. Multiples of 2.5 are exact in float, so the
        // loop reaches 0 exactly.
        for (float v = -60.0f; v <= 0.0f; v += 2.5f)
            EXPECT_NEAR(toValue(toNorm(v)), v, 1e-4f) << "value " << v;

        // Proportions are limited to 0..1 first.
        EXPECT_NEAR(toValue(increasing ? -0.5f : 1.5f), -60.0f, 1e-4f);
        // A proportion past 1 on a rising range, or below 0 on a falling one, clamps to the end
        // mapped to value 0.
        EXPECT_NEAR(toValue(increasing ? 1.5f : -0.5f), 0.0f, 1e-4f);
        // NaN never yields a non-finite value.
        EXPECT_TRUE(std::isfinite(toValue(std::numeric_limits<float>::quiet_NaN())));
    }
}

// Changing the range leaves the stored values alone.
TEST(LambdaMeter, SetRangeKeepsTheValues)
{
    LambdaMeter meter("meter");
    meter.SetValue(-12.0f);
    meter.SetSecondValue(-18.0f);
    meter.SetRange(ThreePointRange());
    EXPECT_EQ(meter.GetValue(), -12.0f);
    EXPECT_EQ(meter.GetSecondValue(), -18.0f);
}

// The NormalisableRange overload follows the range's own conversions, clamps out-of-range input,
// handles NaN and keeps its own copy of the range.
TEST(LambdaMeter, NormalisableRangeSnapsValuesAndNormalises)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    LambdaMeter meter("meter");
    meter.SetValue(-12.0f);
    meter.SetSecondValue(-18.0f);

    // The audio setup page's range: -70..0, interval 0, skew 1.
    juce::NormalisableRange<float> range(-70.0f, 0.0f);
    meter.SetRange(range);
    range.start = -10.0f; // later changes to the caller's range do not reach the meter
    const auto toNorm = meter.GetValueToNormFunc();
    const auto toValue = meter.GetNormToValueFunc();
    ASSERT_TRUE(toNorm);
    ASSERT_TRUE(toValue);

    struct Case
    {
        float in;
        float out;
    };
    // Linear over -70..0: -35 is the midpoint and maps to 0.5; out-of-range values and infinities
    // clamp, and NaN gives 0.
    for (const auto& c : {Case{-35.0f, 0.5f}, Case{-80.0f, 0.0f}, Case{3.0f, 1.0f}, Case{nan, 0.0f}, Case{-70.0f, 0.0f},
                          Case{0.0f, 1.0f}, Case{-inf, 0.0f}, Case{inf, 1.0f}})
        EXPECT_FLOAT_EQ(toNorm(c.in), c.out) << "value " << c.in;
    // 0.25 of the 70-wide span above -70 is -52.5. Proportions clamp to 0..1, and NaN gives the
    // start, -70.
    for (const auto& c : {Case{0.25f, -52.5f}, Case{1.5f, 0.0f}, Case{-0.5f, -70.0f}, Case{nan, -70.0f}})
        EXPECT_FLOAT_EQ(toValue(c.in), c.out) << "proportion " << c.in;

    // Snapping to the interval goes one way only.
    meter.SetRange(juce::NormalisableRange<float>(-70.0f, 0.0f, 1.0f));
    // With interval 1, -35.2 snaps to -35 before normalising, which gives 0.5.
    EXPECT_FLOAT_EQ(meter.GetValueToNormFunc()(-35.2f), 0.5f);
    // The reverse is not snapped: 0.504 gives -70 + 0.504 * 70 = -34.72, not -35.
    EXPECT_NEAR(meter.GetNormToValueFunc()(0.504f), -34.72f, 1e-4f);

    // A skew and a snapping function of the range's own are followed.
    meter.SetRange(juce::NormalisableRange<float>(-70.0f, 0.0f, 0.0f, 0.5f));
    // With skew 0.5 the proportion is the linear one raised to 0.5, so -35 (linear 0.5) gives
    // sqrt(0.5), and the inverse returns -35.
    EXPECT_FLOAT_EQ(meter.GetValueToNormFunc()(-35.0f), std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(meter.GetNormToValueFunc()(std::sqrt(0.5f)), -35.0f);
    // Own conversions: the square of the linear proportion, values snapped to tens.
    meter.SetRange(juce::NormalisableRange<float>(
        -70.0f, 0.0f, [](float s, float e, float p) { return s + std::sqrt(p) * (e - s); },
        [](float s, float e, float v) { return ((v - s) / (e - s)) * ((v - s) / (e - s)); },
        [](float, float, float v) { return 10.0f * std::round(v / 10.0f); }));
    // -33 snaps to -30 first, and (40 / 70) squared is 16 / 49.
    EXPECT_FLOAT_EQ(meter.GetValueToNormFunc()(-33.0f), 16.0f / 49.0f);
    // The inverse gives -70 + sqrt(0.25) * 70 = -35, left unsnapped.
    EXPECT_FLOAT_EQ(meter.GetNormToValueFunc()(0.25f), -35.0f) << "not snapped";

    // None of the range changes moved the stored values.
    EXPECT_EQ(meter.GetValue(), -12.0f);
    EXPECT_EQ(meter.GetSecondValue(), -18.0f);

    // The other overload replaces both functions again.
    meter.SetRange(ThreePointRange());
    // -20 maps to 0.75 again, so the point range's functions have replaced the NormalisableRange
    // ones.
    EXPECT_NEAR(meter.GetValueToNormFunc()(-20.0f), 0.75f, 1e-6f);
    EXPECT_NEAR(meter.GetNormToValueFunc()(0.75f), -20.0f, 1e-4f);
}

// With no painter the meter draws nothing; a painter can map the value through the meter's range
// itself.
TEST(LambdaMeter, PainterDrawsAndEmptyPainterDrawsNothing)
{
    LambdaMeter meter("meter");
    meter.setSize(4, 100);
    EXPECT_TRUE(AllTransparent(Render(meter)));

    meter.SetRange(ThreePointRange());
    meter.SetValue(-20.0f);
    meter.SetPaint([](LambdaMeter* m, juce::Graphics& g) {
        // -20 maps to 0.75, so the bar fills the bottom 75 of the 100 px, rows 25 to 99.
        const float level = m->GetValueToNormFunc()(m->GetValue());
        const float h = static_cast<float>(m->getHeight());
        g.setColour(juce::Colours::green);
        g.fillRect(juce::Rectangle<float>(0.0f, h * (1.0f - level), static_cast<float>(m->getWidth()), h * level));
    });
    const auto image = Render(meter);
    EXPECT_EQ(image.getPixelAt(1, 30).getAlpha(), 255); // 0.75 of 100 px from the bottom
    // Row 20 lies above the bar, so it stays transparent.
    EXPECT_EQ(image.getPixelAt(1, 20).getAlpha(), 0);
}
} // namespace
