// Slicer slider and slicer buttons: band pitch and pointer edits (including the edits that land
// on no band and band counts beyond the value table), drawing, the buttons' press-and-drag
// painting, out-of-range indices and counts, listener order and self-removal. Painting is off
// screen; mouse events are synthetic.
#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "Widgets/SlicerButton.h"
#include "Widgets/SlicerSlider.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Test::MakeSliderEvent;
using Orn::Test::Render;
using Orn::Zinc::SlicerButton;
using Orn::Zinc::SlicerSlider;

// The left-button flag goes into every synthetic event, so the widgets treat each gesture as a
// primary-button press or drag.
constexpr auto kLeft = juce::ModifierKeys::leftButtonModifier;
// The three fill colours are far apart, so a single pixel's ARGB shows which part of a widget
// painted it: bar or on-button, background or off-button, and the step mark.
const juce::Colour kBar(220, 0, 0);
const juce::Colour kBackground(0, 0, 220);
const juce::Colour kMark(0, 220, 0);

// Builds a left-button event at `at` for a gesture that began at `down`; drags and releases pass
// the press point as `down`.
juce::MouseEvent Event(juce::Component& c, juce::Point<float> at, juce::Point<float> down)
{
    return MakeSliderEvent(c, {juce::ModifierKeys(kLeft), at, down});
}

// Compares pixel by pixel over a's area, then the bounds, so two renders of different sizes also
// count as different.
bool SameImage(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return a.getBounds() == b.getBounds();
}

// ---------------------------------------------------------------------------------------------
// Slicer slider: 160 x 100.

struct SliderCall
{
    // One listener call, recorded so whole sequences can be compared with EXPECT_EQ.
    int band;
    std::string id;
    float value;
    bool operator==(const SliderCall& o) const { return band == o.band && id == o.id && value == o.value; }
};

// Lets gtest print a failing call as (band, id, value) instead of raw bytes.
void PrintTo(const SliderCall& c, std::ostream* os)
{
    *os << "(" << c.band << ", " << c.id << ", " << c.value << ")";
}

class SliderListener : public SlicerSlider::Listener
{
public:
    // Copies the id into a std::string so the record does not depend on the slider's juce::String.
    void slicerSliderChanged(int band, const juce::String& id, float value) override
    {
        calls.push_back({band, id.toStdString(), value});
    }
    std::vector<SliderCall> calls;
};

class Slicer : public ::testing::Test
{
protected:
    // The slider keeps its default band count, so the pitch is 160 / 8 = 20 and a press at y maps
    // to the value 1 - y / 100.
    Slicer()
    {
        slider.setBounds(0, 0, 160, 100);
        slider.setComponentID("steps");
        slider.SetSliderColor(kBar);
        slider.SetSliderBackGroundColor(kBackground);
        slider.SetRectangleColor(kMark);
        slider.AddListener(&listener);
    }

    // A press whose start and current point are the same, which is how a click first reaches the
    // slider.
    void Press(juce::Point<float> at) { slider.mouseDown(Event(slider, at, at)); }

    // Reads every table entry, including entries past the band count, so the tests can catch a
    // write that lands anywhere in the table.
    std::vector<float> Values() const
    {
        std::vector<float> values;
        for (int i = 0; i < SlicerSlider::kNumEntries; ++i)
            values.push_back(slider.GetBandValue(i));
        return values;
    }

    SlicerSlider slider;
    SliderListener listener;
};

// bands is set before the press, (x, y) is the press point, and entry is the only table slot
// expected to change, taking value.
struct EditCase
{
    int bands;
    float x, y;
    int entry;
    float value;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.bands << " bands, (" << c.x << ", " << c.y << ")";
}

class SlicerEdit : public Slicer, public ::testing::WithParamInterface<EditCase>
{
};

// The expected table is the current table with one slot replaced, so the test fails if any other
// entry changes as well.
TEST_P(SlicerEdit, APressWritesOneEntryAndTellsTheListeners)
{
    const auto& c = GetParam();
    slider.SetNumberBand(c.bands);
    auto expected = Values();
    expected[static_cast<std::size_t>(c.entry)] = c.value;

    Press({c.x, c.y});
    EXPECT_EQ(Values(), expected);
    EXPECT_EQ(listener.calls, (std::vector<SliderCall>{{c.entry, "steps", c.value}}));

    // A drag edits the same way from wherever the gesture started.
    listener.calls.clear();
    // The press starts at (80, 50) but the drag is at (c.x, 0), so the entry comes from the drag
    // point and y = 0 gives 1.0.
    slider.mouseDrag(Event(slider, {c.x, 0.0f}, {80.0f, 50.0f}));
    expected[static_cast<std::size_t>(c.entry)] = 1.0f;
    EXPECT_EQ(Values(), expected);
    EXPECT_EQ(listener.calls, (std::vector<SliderCall>{{c.entry, "steps", 1.0f}}));
}

// With 8 bands the pitch is 20: x 45 gives band 2 and y 25 gives 1 - 25/100 = 0.75. y -20 clamps
// to 1.0 and y 130 clamps to 0. Points off every band write entry 30 (at or past the right edge)
// or 31 (left of the slider, no bands, pitch 0, or a band past the last one or past the table).
// With 3 bands the pitch is 53, so x 159 gives band 3. With 100 bands the pitch is 2, so x 50
// gives band 25 and x 70 gives band 35. With 32 bands the pitch is 5, so x 159 gives band 31.
INSTANTIATE_TEST_SUITE_P(Table, SlicerEdit,
                         ::testing::Values(EditCase{8, 45.0f, 25.0f, 2, 0.75f}, EditCase{8, 0.0f, 50.0f, 0, 0.5f},
                                           EditCase{8, 159.9f, 100.0f, 7, 0.0f}, EditCase{8, 60.0f, -20.0f, 3, 1.0f},
                                           EditCase{8, 20.0f, 130.0f, 1, 0.0f},
                                           EditCase{8, 160.0f, 10.0f, 30, 0.9f}, // at the right edge
                                           EditCase{8, 400.0f, 10.0f, 30, 0.9f}, // beyond it
                                           EditCase{8, -3.0f, 10.0f, 31, 0.9f},  // left of the slider
                                           EditCase{0, 45.0f, 10.0f, 31, 0.9f},  // no bands
                                           EditCase{-4, 45.0f, 10.0f, 31, 0.9f},
                                           EditCase{3, 159.0f, 10.0f, 31, 0.9f},  // pitch 53: past the last band
                                           EditCase{100, 50.0f, 10.0f, 25, 0.9f}, // pitch 2
                                           EditCase{100, 70.0f, 10.0f, 31, 0.9f}, // band 35: beyond the table
                                           EditCase{400, 70.0f, 10.0f, 31, 0.9f}, // pitch 0
                                           EditCase{32, 159.0f, 10.0f, 31, 0.9f}));

// The off-band writes go only to table entries 30 and 31. The bands drawn here are 0 to 7, so the
// render must match the one taken before.
TEST_F(Slicer, EditsOffTheBandsChangeNoDrawnBand)
{
    const auto before = Render(slider);
    for (const float x : {160.0f, 200.0f, -1.0f})
    {
        Press({x, 10.0f});
        slider.mouseDrag(Event(slider, {x, 30.0f}, {x, 10.0f}));
    }
    slider.SetNumberBand(0);
    Press({30.0f, 10.0f});
    slider.SetNumberBand(8);

    EXPECT_TRUE(SameImage(Render(slider), before));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slider.GetBandValue(i), 0.5f);
    // Three presses and three drags, plus the press with no bands: each of these seven edits still
    // notifies.
    EXPECT_EQ(listener.calls.size(), 7u);
}

TEST_F(Slicer, BarsStandEveryPitchFromTheBottom)
{
    // At the default 160 px width and 8 bands, band b starts at x = 20 b.
    EXPECT_EQ(slider.GetPitch(), 20);
    slider.SetRectangleStep(3);
    Press({45.0f, 25.0f}); // band 2 to 0.75
    const auto image = Render(slider);

    EXPECT_EQ(image.getPixelAt(46, 30).getARGB(), kBar.getARGB());        // band 2, lit part
    EXPECT_EQ(image.getPixelAt(46, 20).getARGB(), kBackground.getARGB()); // band 2, above its bar
    EXPECT_EQ(image.getPixelAt(6, 55).getARGB(), kBar.getARGB());         // band 0 at 0.5
    EXPECT_EQ(image.getPixelAt(6, 45).getARGB(), kBackground.getARGB());
    // Band 0 is 13 px wide from x 0, so x 15 falls in the transparent gap before band 1.
    EXPECT_EQ(image.getPixelAt(15, 55).getAlpha(), 0);             // between bars (13 px wide)
    // The step outline for step 3 begins at x = 3 × 20 = 60 and runs the full height, from y 0 to
    // y 99.
    EXPECT_EQ(image.getPixelAt(60, 0).getARGB(), kMark.getARGB()); // outline of step 3
    EXPECT_EQ(image.getPixelAt(72, 99).getARGB(), kMark.getARGB());
}

struct PitchCase
{
    int width, bands, pitch;
};

TEST(SlicerPitch, TheWidthOverTheBandsRoundsHalvesToEven)
{
    // The pitch is width / bands rounded half to even. 100 / 8 = 12.5 gives 12, 140 / 8 = 17.5
    // gives 18, 160 / 100 = 1.6 gives 2, and 160 / 321 ≈ 0.498 gives 0. No bands or no width also
    // gives 0.
    for (const auto c : {PitchCase{160, 8, 20}, PitchCase{100, 8, 12}, PitchCase{140, 8, 18}, PitchCase{100, 3, 33},
                         PitchCase{160, 100, 2}, PitchCase{160, 0, 0}, PitchCase{160, 321, 0}, PitchCase{0, 8, 0}})
    {
        SlicerSlider slider;
        slider.setSize(c.width, 10);
        slider.SetNumberBand(c.bands);
        EXPECT_EQ(slider.GetPitch(), c.pitch) << c.width << " / " << c.bands;
    }
}

TEST_F(Slicer, BandsBeyondTheTableDrawEmpty)
{
    slider.SetNumberBand(100); // pitch 2
    slider.SetWidthBands(1.0f);
    // At pitch 2, x 100 gives band 50, past the table, so the press lands in entry 31 with 1 -
    // 10/100 = 0.9.
    Press({100.0f, 10.0f}); // band 50: entry 31 becomes 0.9
    ASSERT_EQ(slider.GetBandValue(31), 0.9f);
    const auto image = Render(slider);

    // Band 31 starts at x 62, so entry 31's new 0.9 lights it from y 10 down.
    EXPECT_EQ(image.getPixelAt(62, 50).getARGB(), kBar.getARGB());         // band 31 shows entry 31
    EXPECT_EQ(image.getPixelAt(100, 95).getARGB(), kBackground.getARGB()); // band 50 draws 0
    EXPECT_EQ(image.getPixelAt(158, 95).getARGB(), kBackground.getARGB()); // band 79, the last one in view
    EXPECT_EQ(image.getPixelAt(14, 95).getARGB(), kBar.getARGB());         // band 7 at 0.5
}

TEST_F(Slicer, WithoutBandsNothingIsDrawn)
{
    for (const int bands : {0, -3})
    {
        slider.SetNumberBand(bands);
        const auto image = Render(slider);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << bands;
    }
}

TEST_F(Slicer, OnlyColoursAndTheStepRepaint)
{
    slider.setVisible(true);
    int repaints = 0;
    // The counter stands in as the cached image, so every repaint request increments repaints.
    slider.setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
    // Attaching the counter can itself repaint, so the count starts again at zero and only the
    // setters below are counted.
    repaints = 0;
    slider.SetNumberBand(5);
    slider.SetWidthBands(4.0f);
    EXPECT_EQ(repaints, 0);
    // The bar is set to the colour it already has and still counts, so these setters repaint even
    // when nothing changes.
    slider.SetSliderColor(kBar);
    slider.SetSliderBackGroundColor(kBar);
    slider.SetRectangleColor(kBar);
    slider.SetRectangleStep(1);
    EXPECT_EQ(repaints, 4);
    // The counter refers to a local int, so it is detached before that int goes out of scope.
    slider.setCachedComponentImage(nullptr);
}

// Records its calls in a shared log and may remove itself from the widget when told.
template <typename Widget, typename Base>
class LoggingListener : public Base
{
public:
    // Adds itself on construction. The caller must remove any listener that has not removed itself
    // before the widget outlives it.
    LoggingListener(Widget& w, std::vector<std::string>& l, std::string n, bool removeSelf)
        : widget(w), log(l), name(std::move(n)), removeItself(removeSelf)
    {
        widget.AddListener(this);
    }

    // Neither method is marked override, because Base is either listener class and only one of the
    // two matches; the widget calls that one.
    void slicerSliderChanged(int, const juce::String&, float) { Told(); }
    void slicerButtonChanged(int, bool, const juce::String&) { Told(); }

private:
    // Removing itself inside the callback tests that the widget copes with a listener list that
    // changes during notification.
    void Told()
    {
        log.push_back(name);
        if (removeItself)
            widget.RemoveListener(this);
    }

    Widget& widget;
    std::vector<std::string>& log;
    std::string name;
    bool removeItself;
};

template <typename Widget, typename Base>
void ExpectLastAddedToldFirst(Widget& widget, const std::function<void()>& edit)
{
    std::vector<std::string> log;
    LoggingListener<Widget, Base> a(widget, log, "a", false);
    LoggingListener<Widget, Base> b(widget, log, "b", true);
    LoggingListener<Widget, Base> c(widget, log, "c", true);
    edit();
    edit();
    // The first edit reaches c, b and a, newest first. c and b remove themselves, so the second
    // edit reaches only a.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a", "a"}));
    // a never removes itself and is a local, so it is taken off the widget before it goes out of
    // scope.
    widget.RemoveListener(&a);
}

TEST(SlicerListeners, AreToldLastAddedFirstAndMayRemoveThemselves)
{
    SlicerSlider slider;
    slider.setSize(160, 100);
    ExpectLastAddedToldFirst<SlicerSlider, SlicerSlider::Listener>(slider, [&] {
        // The press at (10, 10) falls on band 0 at the default pitch, so each edit notifies once.
        slider.mouseDown(Event(slider, {10.0f, 10.0f}, {10.0f, 10.0f}));
    });

    SlicerButton row;
    // Setting button 1 on twice still notifies twice, so SetValue notifies even when the value
    // does not change.
    ExpectLastAddedToldFirst<SlicerButton, SlicerButton::Listener>(
        row, [&] { row.SetValue(1, true, juce::sendNotification); });
}

// ---------------------------------------------------------------------------------------------
// Slicer buttons: 8 buttons 13 x 13, 6 apart; button i at x = 23 i + 2, hit over 17 x 17.

struct ButtonCall
{
    int index;
    bool state;
    std::string id;
    bool operator==(const ButtonCall& o) const { return index == o.index && state == o.state && id == o.id; }
};

void PrintTo(const ButtonCall& c, std::ostream* os)
{
    *os << "(" << c.index << ", " << c.state << ", " << c.id << ")";
}

class ButtonListener : public SlicerButton::Listener
{
public:
    void slicerButtonChanged(int index, bool state, const juce::String& id) override
    {
        calls.push_back({index, state, id.toStdString()});
    }
    std::vector<ButtonCall> calls;
};

class Buttons : public ::testing::Test
{
protected:
    Buttons()
    {
        row.setBounds(0, 0, 200, 20);
        row.setComponentID("gates");
        row.SetButtonColourOn(kBar);
        row.SetButtonColourOff(kBackground);
        row.SetRectangleColour(kMark);
        row.SetRectangleStep(7);
        row.AddListener(&listener);
    }

    // Button i spans x = 23 i + 2 to 23 i + 15, so 23 i + 8 is its centre.
    static juce::Point<float> On(int button) { return {23.0f * button + 8.0f, 8.0f}; }

    // Stores the press point, because later drags and the release must carry the same start.
    void Press(juce::Point<float> at)
    {
        down = at;
        row.mouseDown(Event(row, at, at));
    }
    void Drag(juce::Point<float> to) { row.mouseDrag(Event(row, to, down)); }
    void Release(juce::Point<float> at) { row.mouseUp(Event(row, at, down)); }

    std::vector<bool> States() const
    {
        std::vector<bool> states;
        for (int i = 0; i < SlicerButton::kNumButtons; ++i)
            states.push_back(row.GetValue(i));
        return states;
    }

    SlicerButton row;
    ButtonListener listener;
    juce::Point<float> down;
};

TEST_F(Buttons, APressOnAnOffButtonTurnsItOnAndItStaysOn)
{
    Press(On(3));
    Release(On(3));
    EXPECT_EQ(listener.calls, (std::vector<ButtonCall>{{3, true, "gates"}}));
    EXPECT_TRUE(row.GetValue(3));

    // Runs the message loop so any timer or async callback could act; the state and the call count
    // must not change.
    Orn::Test::RunMessageLoopFor(100);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true, false, false, false, false}));
    EXPECT_EQ(listener.calls.size(), 1u);
    const auto image = Render(row);
    EXPECT_EQ(image.getPixelAt(23 * 3 + 8, 8).getARGB(), kBar.getARGB());
    EXPECT_EQ(image.getPixelAt(23 * 2 + 8, 8).getARGB(), kBackground.getARGB());
}

TEST_F(Buttons, ADragGivesEveryButtonPassedThePressedButtonsNewState)
{
    row.SetValue(4, true, juce::dontSendNotification);
    Press(On(1));
    // Moving 6 px stays inside button 1, and the expected calls show button 1 reported a second
    // time.
    Drag(On(1) + juce::Point<float>(6.0f, 0.0f));
    Drag(On(2));
    // x 67 lies in the gap between button 2's hit area (up to 63) and button 3's (from 69), so
    // button 3 is skipped.
    Drag({23.0f * 3 - 2.0f, 8.0f}); // between 2 and 3
    // Button 4 was already on, yet it is still reported.
    Drag(On(4));
    Drag(On(5));
    Drag({On(5).x, 40.0f}); // below the row
    Release({On(5).x, 40.0f});
    Orn::Test::RunMessageLoopFor(100);

    EXPECT_EQ(States(), (std::vector<bool>{false, true, true, false, true, true, false, false}));
    EXPECT_EQ(listener.calls,
              (std::vector<ButtonCall>{
                  {1, true, "gates"}, {1, true, "gates"}, {2, true, "gates"}, {4, true, "gates"}, {5, true, "gates"}}));

    // A press on a button that is on paints buttons off.
    listener.calls.clear();
    // The first button pressed sets the state to paint: button 5 is on, so the drag turns buttons
    // off, and button 3, already off, is reported too.
    Press(On(5));
    Drag(On(4));
    Drag(On(3));
    Orn::Test::RunMessageLoopFor(100);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, true, false, false, false, false, false}));
    EXPECT_EQ(listener.calls, (std::vector<ButtonCall>{{5, false, "gates"}, {4, false, "gates"}, {3, false, "gates"}}));
}

TEST_F(Buttons, APressBesideTheButtonsChangesNothing)
{
    // Each point lies outside every 17 × 17 hit area: the gap after button 0, past button 7, near
    // the right end, and below the row.
    for (const auto at : {juce::Point<float>{20.0f, 8.0f}, juce::Point<float>{23.0f * 7 + 20.0f, 8.0f},
                          juce::Point<float>{190.0f, 8.0f}, juce::Point<float>{8.0f, 19.5f}})
    {
        Press(at);
        Drag(at + juce::Point<float>(1.0f, 0.0f));
        Release(at);
    }
    EXPECT_EQ(States(), std::vector<bool>(8, false));
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Buttons, SetValueOutsideTheRowDoesNothing)
{
    for (const int index : {-1, 8, 19, 1000})
        row.SetValue(index, true, juce::sendNotification);
    EXPECT_EQ(States(), std::vector<bool>(8, false));
    EXPECT_TRUE(listener.calls.empty());

    row.SetValue(2, true, juce::dontSendNotification);
    EXPECT_TRUE(row.GetValue(2));
    EXPECT_TRUE(listener.calls.empty());
    // The async flag is accepted but the listener is called before SetValue returns.
    row.SetValue(2, false, juce::sendNotificationAsync); // told at once all the same
    EXPECT_EQ(listener.calls, (std::vector<ButtonCall>{{2, false, "gates"}}));
}

TEST_F(Buttons, ACountAboveEightUsesTheEightButtons)
{
    row.SetNumberButtons(20);
    EXPECT_EQ(row.GetNumButtonsInUse(), 8);
    row.SetValue(19, true, juce::sendNotification);
    row.SetValue(8, true, juce::sendNotification);
    Press(On(7));
    Drag(On(12));
    // Both drag points lie past button 7 (x 284 and x 445), beyond the eight buttons in use, so
    // they hit nothing.
    Drag({23.0f * 19 + 8.0f, 8.0f});
    Release(On(12));
    const auto image = Render(row);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, false, false, false, false, true}));
    EXPECT_EQ(listener.calls, (std::vector<ButtonCall>{{7, true, "gates"}}));
    // Button 7 is both on and the fixture's marked step, and the mark colour wins over the on
    // colour.
    EXPECT_EQ(image.getPixelAt(23 * 7 + 8, 8).getARGB(), kMark.getARGB()); // the marked button
}

TEST_F(Buttons, ACountBelowEightHidesTheRest)
{
    row.SetValue(5, true, juce::dontSendNotification);
    row.SetNumberButtons(4);
    Press(On(5));
    row.SetValue(6, true, juce::sendNotification);
    // Button 5 reads false once it falls outside the count, and the press on it is ignored.
    EXPECT_FALSE(row.GetValue(5));
    EXPECT_TRUE(listener.calls.empty());

    const auto image = Render(row);
    EXPECT_EQ(image.getPixelAt(23 * 5 + 8, 8).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(23 * 3 + 8, 8).getARGB(), kBackground.getARGB());
    // Button 3's border at its top-left corner is drawn in the on colour set by SetButtonColourOn.
    EXPECT_EQ(image.getPixelAt(23 * 3, 0).getARGB(), kBar.getARGB()); // border of button 3
    EXPECT_EQ(image.getPixelAt(23 * 4, 0).getAlpha(), 0);             // no border of button 4

    // A negative count is treated as no buttons, so a press on button 0 does nothing.
    row.SetNumberButtons(-2);
    EXPECT_EQ(row.GetNumButtonsInUse(), 0);
    Press(On(0));
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Buttons, TheMarkedButtonIsFramedInTheRectangleColourInBothStates)
{
    row.SetRectangleStep(2);
    row.SetValue(2, true, juce::dontSendNotification);
    auto image = Render(row);
    EXPECT_EQ(image.getPixelAt(23 * 2 + 8, 8).getARGB(), kMark.getARGB());
    // Just inside the border, the ring around the marked button also takes the mark colour.
    EXPECT_EQ(image.getPixelAt(23 * 2 + 1, 1).getARGB(), kMark.getARGB()); // the ring around it
    EXPECT_EQ(image.getPixelAt(23 * 2, 0).getARGB(), kBar.getARGB());      // inside the border
    row.SetValue(2, false, juce::dontSendNotification);
    image = Render(row);
    EXPECT_EQ(image.getPixelAt(23 * 2 + 8, 8).getARGB(), kMark.getARGB());

    // Turning the border off leaves the border pixel transparent.
    row.ShowBorder(false);
    EXPECT_EQ(Render(row).getPixelAt(23 * 2, 0).getAlpha(), 0);
}
} // namespace
