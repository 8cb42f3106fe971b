// The meter section without a display: audio through the processor, its update cycle, then the
// editor's master ticks under a manual clock. The three modes and an unknown one with a 1 kHz
// sine (libebur128 as the loudness reference), the latching clip indicators, silence and NaN,
// the trim knob's limit and Ctrl-click, a panel without a bar or without the layout, both looks,
// and the scales against golden images.
#include "EditorTestSupport.h"
#include "GraphWidgetTestSupport.h"

#include "Common/Constants.h"
#include "Correction/Components/MeterSection.h"
#include "Correction/State/Properties.h"
#include "DebugLogCapture.h"
#include "Utils/Timer.h"
#include "WidgetTestSupport.h"
#include "Widgets/DynamicSlider.h"
#include "Widgets/LambdaMeter.h"
#include "Widgets/LambdaSlider.h"
#include "Widgets/ResetToDefaultListener.h"
#include "Widgets/SliderResetToDefault.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
namespace Common = Orn::Products::VOR4::Common;
namespace Palette = Common::ColourPalette;
using Correction::AudioProcessor;
using Correction::AudioProcessorEditor;
using Correction::Components::MeterSection;
using Orn::Zinc::LambdaButton;
using Orn::Zinc::LambdaMeter;

// Sample rate used for the processor's prepareToPlay, the generated sine and the libebur128
// reference alike; if they differed, the 1 kHz sine would land at another frequency and the
// loudness reference would measure different audio than the meters.
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;
// Widget ids whose visibility each mode row checks; Row::visible is indexed in this order, so
// reordering this list means reordering every row's flags.
const char* const kSeven[] = {"MeterTickL", "MeterTickR", "MeterL", "MeterR", "DRMeter", "LButton", "RButton"};

// Every timer of the process reads this clock for the test's life.
class ManualClock
{
public:
    // The installed lambda captures this, so the clock must outlive every timer that reads it; the
    // fixture declares it first, so it is built before and destroyed after the processor and
    // editor.
    ManualClock()
    {
        Orn::Zinc::Timer::SetClockForTesting([this] { return mNow; });
    }
    // Hands the timers an empty function again, so no later test reads this object's time after it
    // is gone.
    ~ManualClock() { Orn::Zinc::Timer::SetClockForTesting({}); }
    // The only way time moves; EditorTick adds 0.016 s before each master tick.
    void Advance(double seconds) { mNow += seconds; }

    // A copy's destructor would clear the clock while the original is still in use, so copying is
    // ruled out.
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

private:
    double mNow = 1000.0;
};

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// Both channels carry the same samples, amplitude·sin(2π·hz·i/kRate); at 1 kHz and 48 kHz one
// period is 48 samples. An amplitude of 0.5 peaks at 20·log10(0.5) = −6.02 dB and has an RMS of
// 0.5/√2, or −9.03 dB, the levels the mode test expects.
Stereo Sine(int frames, float amplitude, double hz = 1000.0)
{
    Stereo s{std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
    for (int i = 0; i < frames; ++i)
        s.left[static_cast<size_t>(i)] = s.right[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * i / kRate));
    return s;
}

// A constant level on each channel: 1.5 drives a channel above full scale for the clip tests, and
// 0 or NaN gives the silence cases.
Stereo Constant(int frames, float left, float right)
{
    return {std::vector<float>(static_cast<size_t>(frames), left),
            std::vector<float>(static_cast<size_t>(frames), right)};
}

// Short-term loudness of `audio` by libebur128, LUFS.
double ReferenceShortTerm(const Stereo& audio)
{
    // EBUR128_MODE_S enables short-term loudness, which covers the last 3 s, so the audio passed
    // in must be at least that long for the window to be full.
    auto* state = ebur128_init(2, static_cast<unsigned long>(kRate), EBUR128_MODE_S);
    // libebur128 takes interleaved frames, so left and right are woven together as L0 R0 L1 R1 and
    // so on.
    std::vector<float> interleaved;
    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        interleaved.push_back(audio.left[i]);
        interleaved.push_back(audio.right[i]);
    }
    // The count passed is frames per channel, not the interleaved sample count.
    ebur128_add_frames_float(state, interleaved.data(), audio.left.size());
    double loudness = 0.0;
    // A failure here is reported against the calling test, but the helper still returns, giving
    // 0.0 LUFS.
    EXPECT_EQ(ebur128_loudness_shortterm(state, &loudness), EBUR128_SUCCESS);
    ebur128_destroy(&state);
    return loudness;
}

class Meters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleting the settings file means no settings saved by an earlier run can seep into the
        // state this test starts from.
        UseBuildResources();
        Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name).deleteFile();
        mLog = std::make_unique<Orn::Test::DebugLogCapture>(
            Orn::Test::TemporaryUserFolders::GetHome().getChildFile("meter-log.txt"));
        mProcessor = std::make_unique<AudioProcessor>();
        // Block size 256 matches the host blocks Feed delivers.
        mProcessor->prepareToPlay(kRate, 256);
    }

    void TearDown() override
    {
        // The editor was opened on the processor, so it goes first; the log capture goes last so
        // messages logged while shutting down are still caught.
        mEditor.reset();
        mProcessor->releaseResources();
        mProcessor.reset();
        mLog.reset();
    }

    Common::State::Node& Root() { return mProcessor->GetAppContext().rootNode; }

    AudioProcessorEditor& Open()
    {
        // Any editor opened earlier is destroyed when this one replaces it in mEditor.
        mEditor = OpenEditor(*mProcessor);
        return *mEditor;
    }

    MeterSection& Section() { return mEditor->GetMeterSection(); }

    // Returns null when the panel has no builder (layout missing), when no widget has the id, or
    // when the widget is not of type Widget.
    template <typename Widget = juce::Component>
    Widget* Find(const juce::String& id)
    {
        auto* builder = Section().GetBuilder();
        return builder != nullptr ? dynamic_cast<Widget*>(builder->GetWidget(id)) : nullptr;
    }
    // Assumes the id names an existing LambdaMeter.
    float Value(const juce::String& id) { return Find<LambdaMeter>(id)->GetValue(); }

    // One master tick 16 ms after the previous one.
    void EditorTick()
    {
        mClock.Advance(0.016);
        Tick(*mEditor);
    }

    // The audio in host blocks of 256, an update cycle every 2048 frames, then one editor tick.
    void Feed(const Stereo& audio)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        const int n = static_cast<int>(audio.left.size());
        for (int start = 0; start < n; start += 256)
        {
            const int length = std::min(256, n - start);
            // The fifth argument avoids reallocating, so a shorter last block only shrinks the
            // buffer's view.
            buffer.setSize(2, length, false, false, true);
            buffer.copyFrom(0, 0, audio.left.data() + start, length);
            buffer.copyFrom(1, 0, audio.right.data() + start, length);
            mProcessor->processBlock(buffer, midi);
            if ((start / 256) % 8 == 7 || start + length >= n)
                mProcessor->GetUpdateTimer().timerCallback();
        }
        EditorTick();
    }

    // Goes through the node's Set, which validates the text; the tick lets the editor react to the
    // change.
    void SetMode(const juce::String& type)
    {
        Root().Set(P::MeterType, type);
        EditorTick();
    }

    // Declared first, so constructed before and destroyed after the members below, whose timers
    // read it.
    ManualClock mClock;
    std::unique_ptr<Orn::Test::DebugLogCapture> mLog;
    std::unique_ptr<AudioProcessor> mProcessor;
    std::unique_ptr<AudioProcessorEditor> mEditor;
};

//==============================================================================
TEST(MeterScale, TenValuesEquallySpacedAndLevelsInDecibels)
{
    // The ten labelled levels sit 1/9 apart on the range; between them the mapping is linear, so
    // −2.5 dB, halfway between −5 and 0, lands halfway between 7/9 and 8/9. Levels outside −70…+5
    // clamp to 0 and 1.
    const auto range = MeterSection::CreateScaleRange();
    const float values[] = {-70, -60, -50, -40, -30, -20, -10, -5, 0, 5};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(range.getValue(values[i]), i / 9.0, 1e-4) << values[i];
    EXPECT_NEAR(range.getValue(-2.5), 0.5 * (8.0 + 7.0) / 9.0, 1e-4);
    EXPECT_DOUBLE_EQ(range.getValue(-100.0), 0.0);
    EXPECT_DOUBLE_EQ(range.getValue(12.0), 1.0);

    struct Row
    {
        float level;
        float db;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 20·log10 with a floor of −100: 0.5 gives −6.02, 1e-4 gives −80 and 1e-5 just reaches the
    // floor; zero, negatives, NaN and both infinities all give −100, so +∞ counts as silence
    // rather than a huge level.
    const Row rows[] = {{1.0f, 0.0f},    {0.5f, -6.0206f}, {2.0f, 6.0206f}, {1e-5f, -100.0f}, {1e-4f, -80.0f},
                        {0.0f, -100.0f}, {-0.5f, -100.0f}, {nan, -100.0f},  {inf, -100.0f},   {-inf, -100.0f}};
    for (const auto& row : rows)
        EXPECT_NEAR(MeterSection::ToDb(row.level), row.db, 1e-3) << row.level;
}

//==============================================================================
// Modes
TEST_F(Meters, ModesShowTheirWidgetsCaptionsAndLevelsOfASine)
{
    auto& editor = Open();
    (void)editor;
    // Four seconds fill the 3 s short-term window for both the meter and the reference.
    const auto sine = Sine(static_cast<int>(kRate * 4), 0.5f);
    const double reference = ReferenceShortTerm(sine);

    struct Row
    {
        juce::String type;
        bool visible[7]; // in the order of kSeven
        const char *lLabel, *rLabel, *left, *right;
    };
    // The unknown type expects the RMS layout of widgets and captions, but its levels stay at −70
    // below.
    const Row rows[] = {
        {"Peak", {true, true, true, true, false, true, true}, "L", "R", "Left", "Right"},
        {"RMS", {false, false, true, true, false, false, false}, "L", "R", "Left", "Right"},
        {"LUFSAndDR", {false, false, false, true, true, false, false}, "DR", "LUFS", "LUFS", "DR"},
        {"Bogus", {false, false, true, true, false, false, false}, "L", "R", "Left", "Right"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        // The node refuses texts it does not list: the unknown one goes onto the tree directly.
        if (row.type == "Bogus")
        {
            // Writing straight onto the ValueTree goes around the node's validation, so the editor
            // sees a type it has no case for.
            Root().GetNodeRef().setProperty(P::MeterType, row.type, nullptr);
            EditorTick();
        }
        else
            SetMode(row.type);
        // Confirms the text actually stuck before the widgets are judged on it.
        ASSERT_EQ(Root().Get(P::MeterType).toString(), row.type);

        for (int i = 0; i < 7; ++i)
        {
            auto* widget = Find(kSeven[i]);
            ASSERT_NE(widget, nullptr) << kSeven[i];
            EXPECT_EQ(widget->isVisible(), row.visible[i]) << kSeven[i];
        }
        auto* builder = Section().GetBuilder();
        // The builder's tree and the live label are both checked, so a caption updated in only one
        // of them fails.
        EXPECT_EQ(builder->GetTreeForWidget("LLabel")["LabelText"].toString(), row.lLabel);
        EXPECT_EQ(builder->GetTreeForWidget("RLabel")["LabelText"].toString(), row.rLabel);
        EXPECT_EQ(Find<juce::Label>("LLabel")->getText(), row.lLabel);
        EXPECT_EQ(Find<juce::Label>("LeftLabel")->getText(), row.left);
        EXPECT_EQ(Find<juce::Label>("RightLabel")->getText(), row.right);

        // The same sine goes through every mode in turn, so each mode must settle to its own level
        // within one 4 s feed.
        Feed(sine);
        if (row.type == "Peak")
        {
            // Every peak bar and tick shows 20·log10(0.5) = −6.02 dB.
            for (const auto* id : {"MeterL", "MeterR", "MeterTickL", "MeterTickR"})
                EXPECT_NEAR(Value(id), -6.02f, 0.1f) << id;
            // The clip indicators stay off below full scale.
            EXPECT_FALSE(Find<LambdaButton>("LButton")->getToggleState());
        }
        else if (row.type == "RMS")
        {
            // RMS of a 0.5 sine: 0.5/√2 → −9.03 dB.
            EXPECT_NEAR(Value("MeterL"), -9.03f, 0.1f);
            EXPECT_NEAR(Value("MeterR"), -9.03f, 0.1f);
        }
        else if (row.type == "LUFSAndDR")
        {
            // The LUFS level must match libebur128's short-term loudness within 0.1 LU.
            EXPECT_NEAR(Value("MeterR"), reference, 0.1);
            // The dynamic-range pair scales the RMS by √2: a sine shows equal levels.
            auto* dr = Find<LambdaMeter>("DRMeter");
            // RMS −9.03 dB plus the 3.01 dB of √2 gives −6.02 dB, equal to the peak, so both ends
            // of the pair agree.
            EXPECT_NEAR(dr->GetValue(), -6.02f, 0.2f);
            EXPECT_NEAR(dr->GetSecondValue(), -6.02f, 0.2f);
        }
        else
        {
            // An unknown mode moves no meter: all stay at −70, the bottom of the scale.
            for (const auto* id : {"MeterL", "MeterR", "MeterTickL", "MeterTickR", "DRMeter"})
                EXPECT_FLOAT_EQ(Value(id), -70.0f) << id;
            EXPECT_FLOAT_EQ(Find<LambdaMeter>("DRMeter")->GetSecondValue(), -70.0f);
        }
    }

    // Back to peak: the captions and the peak levels return.
    SetMode("Peak");
    EXPECT_EQ(Find<juce::Label>("LLabel")->getText(), "L");
    EXPECT_EQ(Find<juce::Label>("RightLabel")->getText(), "Right");
    // 4800 frames is 0.1 s, enough for the peak bar to show the new sine.
    Feed(Sine(4800, 0.5f));
    EXPECT_NEAR(Value("MeterL"), -6.02f, 0.1f);
}

TEST_F(Meters, TheUprightDynamicRangeBarRisesFromRmsToPeak)
{
    Open();
    SetMode("LUFSAndDR");
    auto* dr = Find<LambdaMeter>("DRMeter");
    auto* left = Find<LambdaMeter>("MeterL");
    ASSERT_NE(dr, nullptr);
    // It takes the left bar's place on the screen.
    EXPECT_EQ(Section().getLocalArea(dr, dr->getLocalBounds()), left->getBounds());

    dr->SetValue(-9.0f);
    dr->SetSecondValue(-3.0f);
    // Size set before rendering so the bars get their on-screen height.
    Section().setBounds(0, 0, 140, 700);
    const auto image = Orn::Test::Render(Section());
    const auto place = left->getBounds();
    const auto range = MeterSection::CreateScaleRange();
    // Lit between the two levels, dark above the peak and below the RMS level.
    const auto yOf = [&](double db) {
        // Pixel row of a level: bottom minus proportion × height; 0 dB, at 8/9, sits one ninth of
        // the height below the top.
        return place.getBottom() - static_cast<int>(std::lround(range.getValue(db) * place.getHeight()));
    };
    // A pixel counts as lit when its brightness exceeds 0.6.
    const auto lit = [&](int y) { return image.getPixelAt(place.getCentreX(), y).getBrightness() > 0.6f; };
    // Midway between −3 and −9 is lit; −1 lies above the peak and −12 below the RMS end, so both
    // are dark.
    EXPECT_TRUE(lit((yOf(-3.0) + yOf(-9.0)) / 2));
    EXPECT_FALSE(lit(yOf(-1.0)));
    EXPECT_FALSE(lit(yOf(-12.0)));
}

//==============================================================================
// Clip indicators
TEST_F(Meters, ClipIndicatorsLatchThroughSilenceAndModesUntilAClickOnEitherArea)
{
    Open();
    auto* left = Find<LambdaButton>("LButton");
    auto* right = Find<LambdaButton>("RButton");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);

    // Each pass clears the latch with a different area, checking that either one clears both
    // channels.
    for (const auto* area : {"FakebuttonR", "FakebuttonL"})
    {
        SCOPED_TRACE(area);
        // The envelopes fall below full scale again.
        Feed(Constant(static_cast<int>(kRate * 3), 0.0f, 0.0f));
        ASSERT_FALSE(left->getToggleState());
        // Only the left channel exceeds full scale, so only the left indicator may latch.
        Feed(Constant(512, 1.5f, 0.25f));
        EXPECT_TRUE(left->getToggleState());
        EXPECT_FALSE(right->getToggleState());
        Feed(Constant(512, 0.25f, 1.5f));
        EXPECT_TRUE(right->getToggleState());

        // The latch must survive silence and a round trip through RMS, where the indicators are
        // hidden, and LUFS.
        Feed(Constant(4096, 0.0f, 0.0f));
        SetMode("RMS");
        EXPECT_FALSE(left->isVisible());
        Feed(Constant(4096, 0.0f, 0.0f));
        SetMode("LUFSAndDR");
        SetMode("Peak");
        EditorTick();
        EXPECT_TRUE(left->isVisible());
        EXPECT_TRUE(left->getToggleState());
        EXPECT_TRUE(right->getToggleState());

        // Three seconds of silence first, so the click happens with the envelopes below full scale
        // and nothing relatches.
        Feed(Constant(static_cast<int>(kRate * 3), 0.0f, 0.0f));
        Orn::Test::Click(*Find<LambdaButton>(area), juce::ModifierKeys::leftButtonModifier);
        EXPECT_FALSE(left->getToggleState());
        EXPECT_FALSE(right->getToggleState());
        // One more tick proves the cleared state holds rather than being set again from the
        // envelopes.
        EditorTick();
        EXPECT_FALSE(left->getToggleState());
    }
}

//==============================================================================
// Silence and NaN
TEST_F(Meters, SilenceAndNaNShowMinus100WithTheBarAtTheBottom)
{
    Open();
    // Size set so the render has bars to sample.
    Section().setBounds(0, 0, 140, 700);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        const char* name;
        Stereo audio;
    };
    const Row rows[] = {{"silence", Constant(8192, 0.0f, 0.0f)}, {"NaN", Constant(8192, nan, nan)}};
    // Silence first, then NaN (which the meters count as 0): from −70 at the start to −100.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (const auto* mode : {"Peak", "RMS"})
        {
            SetMode(mode);
            // Each feed of 8192 frames brings four update cycles; two feeds in each mode.
            Feed(row.audio);
            Feed(row.audio);
            for (const auto* id : {"MeterL", "MeterR"})
                EXPECT_FLOAT_EQ(Value(id), -100.0f) << mode << " " << id;
        }
        // No bar: the meter's trough colour from the top to 5 px above the bottom.
        auto* meter = Find<LambdaMeter>("MeterL");
        const auto image = Orn::Test::Render(Section());
        // Trough colour sampled 20 px below the bar's top, then every 10 px from 5 px below the
        // top to 5 px above the bottom must match it.
        const auto trough = image.getPixelAt(meter->getBounds().getCentreX(), meter->getY() + 20);
        for (int y = meter->getY() + 5; y < meter->getBottom() - 5; y += 10)
            EXPECT_EQ(image.getPixelAt(meter->getBounds().getCentreX(), y), trough) << y;
    }
}

//==============================================================================
// Trim
TEST_F(Meters, CtrlClickSetsTheTrimToItsLimitAndLimitChangesKeepOneSetting)
{
    Open();
    auto* knob = Find<Orn::Zinc::LambdaSlider>("TrimKnob");
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(knob->isVisible());
    // The knob's range runs from −30 to 0 dB.
    EXPECT_DOUBLE_EQ(knob->getMinimum(), -30.0);
    EXPECT_DOUBLE_EQ(knob->getMaximum(), 0.0);
    // Listener count before the limit changes, so re-registering on each change would show as
    // growth.
    const int listeners = Orn::Zinc::ResetToDefaultListener::GetNumListeners();

    // Ten limit changes, the last −4.5 dB.
    for (int i = 9; i >= 0; --i)
    {
        Root().Set(P::MaxAllowableTrim, -4.5 - i);
        EditorTick();
    }
    EXPECT_EQ(Orn::Zinc::ResetToDefaultListener::GetNumListeners(), listeners);
    const auto settings = Orn::Zinc::GetResetToDefaultParameters(*knob);
    EXPECT_TRUE(settings.enabled);
    EXPECT_FALSE(settings.onDoubleClick);
    EXPECT_DOUBLE_EQ(settings.value, -4.5);
    // In JUCE, commandModifier is Ctrl except on macOS, so the ctrl events below carry it.
    EXPECT_EQ(settings.modifiers, juce::ModifierKeys::commandModifier);
    const auto painter = Section().GetBuilder()->GetModifierTreeForWidget("TrimKnob", "LambdaSliderPainterVOR4");
    ASSERT_TRUE(painter.isValid());
    // The painter draws the limit span from the new limit up to 0 dB.
    EXPECT_DOUBLE_EQ(static_cast<double>(painter["LimitValue1"]), -4.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(painter["LimitValue2"]), 0.0);
    EXPECT_TRUE(static_cast<bool>(painter["TrimVor3"]));

    Root().Set(P::Trim, -12.0);
    EditorTick();
    EXPECT_DOUBLE_EQ(knob->getValue(), -12.0);
    // Press point: horizontal centre, 30% down the knob.
    const auto at = juce::Point<float>(knob->getWidth() * 0.5f, knob->getHeight() * 0.3f);
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    // An event at `position` of a press at `at`.
    const auto event = [&](juce::Point<float> position, juce::ModifierKeys mods, bool dragged) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, knob, knob, now, at, now, 1, dragged);
    };

    // A plain click keeps it.
    knob->mouseDown(event(at, left, false));
    knob->mouseUp(event(at, left, false));
    EXPECT_DOUBLE_EQ(static_cast<double>(Root().Get(P::Trim)), -12.0);

    // A Ctrl-drag does not reset it.
    const auto to = at.translated(0.0f, -30.0f);
    knob->mouseDown(event(at, ctrl, false));
    knob->mouseDrag(event(to, ctrl, true));
    knob->mouseUp(event(to, ctrl, true));
    EXPECT_NE(static_cast<double>(Root().Get(P::Trim)), -4.5);

    // A Ctrl-click without a drag sets the limit.
    knob->mouseDown(Orn::Test::MakeMouseEvent(*knob, at, ctrl));
    knob->mouseUp(Orn::Test::MakeMouseEvent(*knob, at, ctrl));
    EXPECT_DOUBLE_EQ(static_cast<double>(Root().Get(P::Trim)), -4.5);
}

TEST_F(Meters, ControlsAreBoundToTheirProperties)
{
    Open();
    // The mode chooser's id is "Peak".
    auto* mode = Find<juce::ComboBox>("Peak");
    auto* pre = Find<juce::ComboBox>("PreComboBox");
    auto* correction = Find<LambdaButton>("CorrectionButton");
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(correction, nullptr);

    juce::StringArray items;
    for (auto* box : {mode, pre})
        for (int i = 0; i < box->getNumItems(); ++i)
            items.add(juce::String(box->getItemId(i)) + box->getItemText(i));
    // Each item's id followed by its text: mode ids 1–3, then the pre/post ids 1–2.
    EXPECT_EQ(items.joinIntoString(" "), "1PEAK 2RMS 3LUFS 1PRE 2POST");
    EXPECT_EQ(mode->getText(), "PEAK");
    EXPECT_EQ(pre->getText(), "POST");

    // Synchronous notification, so the property is written before the next line reads it.
    mode->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(P::MeterType).toString(), "LUFSAndDR");
    pre->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(P::MeterPreOrPost).toString(), "Pre");
    // The other direction, property to chooser, only shows after a tick.
    Root().Set(P::MeterType, "RMS");
    EditorTick();
    EXPECT_EQ(mode->getText(), "RMS");

    EXPECT_TRUE(correction->getToggleState());
    Orn::Test::Click(*correction, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(static_cast<bool>(Root().Get(P::CorrectionEnabled)));
    Root().Set(P::CorrectionEnabled, true);
    EditorTick();
    EXPECT_TRUE(correction->getToggleState());
}

//==============================================================================
// Damaged panels
class ReplacedPanel
{
public:
    // Rewrites the panel file on disk without the element whose Id matches; the destructor writes
    // the original text back at scope exit, even after a failed expectation.
    explicit ReplacedPanel(const juce::String& withoutId)
        : mFile(ResourceFolder().getChildFile("Panels/MeterSection.xml")), mOld(mFile.loadFileAsString())
    {
        auto xml = juce::parseXML(mOld);
        EXPECT_NE(xml, nullptr);
        auto* gone = xml->getChildByAttribute("Id", withoutId);
        EXPECT_NE(gone, nullptr) << withoutId;
        xml->removeChildElement(gone, true);
        EXPECT_TRUE(mFile.replaceWithText(xml->toString()));
    }
    ~ReplacedPanel() { mFile.replaceWithText(mOld); }

    // A copy would restore the file a second time, so copying is ruled out.
    ReplacedPanel(const ReplacedPanel&) = delete;
    ReplacedPanel& operator=(const ReplacedPanel&) = delete;

private:
    juce::File mFile;
    juce::String mOld;
};

TEST_F(Meters, WithoutABarTheControlsStayBoundButNoScaleOrMeterTimerExists)
{
    for (const auto* id : {"MeterL", "RButton"})
    {
        SCOPED_TRACE(id);
        // The editor is closed before the file changes, so the next Open reads the damaged panel.
        mEditor.reset();
        const ReplacedPanel panel(id);
        Open();
        ASSERT_NE(Section().GetBuilder(), nullptr);
        EXPECT_EQ(Find(id), nullptr);

        // With a bar missing, the meter timer has no master, is not running and is not among the
        // animation timer's slaves.
        const auto& timer = Section().GetMeterTimer();
        EXPECT_EQ(timer.GetMaster(), nullptr);
        EXPECT_FALSE(timer.IsRunning());
        for (auto* slave : mEditor->GetAnimationTimer()->GetSlaves())
            EXPECT_NE(slave, &timer);
        // None of the three scales is placed on the section.
        for (auto* scale : {&Section().GetLeftScale(), &Section().GetRightScale(), &Section().GetCentreScale()})
            EXPECT_EQ(scale->getParentComponent(), nullptr);

        // The meters stay where they are whatever the audio.
        auto* right = Find<LambdaMeter>("MeterR");
        // When MeterR itself exists, its value must not move with audio, since no timer updates
        // it.
        const float before = right != nullptr ? right->GetValue() : 0.0f;
        Feed(Sine(4800, 0.5f));
        if (right != nullptr)
            EXPECT_EQ(right->GetValue(), before);

        // The controls work.
        Root().Set(P::Trim, -7.0);
        EditorTick();
        EXPECT_DOUBLE_EQ(Find<juce::Slider>("TrimKnob")->getValue(), -7.0);
        Find<juce::ComboBox>("Peak")->setSelectedId(2, juce::sendNotificationSync);
        EXPECT_EQ(Root().Get(P::MeterType).toString(), "RMS");
        Root().Set(P::LightMode, true);
        EditorTick();
        // Index 1 of the palette is the light look.
        EXPECT_EQ(Section().GetBackgroundColour(), Palette::backGroundGraph[1]);
        // Back to dark so the next pass starts from the same look.
        Root().Set(P::LightMode, false);
    }
}

TEST_F(Meters, WithoutTheLayoutOnlyTheBackgroundAndOneErrorLine)
{
    // The panel file stays hidden for the whole test.
    const HiddenResource panel("Panels/MeterSection.xml");
    // Light mode set before opening, so the bare background must use the light colour.
    Root().Set(P::LightMode, true);
    // Drains earlier log lines, so only what Open and the feed log is counted.
    mLog->Take();
    Open();
    EXPECT_EQ(Section().GetBuilder(), nullptr);
    EXPECT_EQ(Section().getNumChildComponents(), 0);
    EXPECT_EQ(Section().GetMeterTimer().GetMaster(), nullptr);
    Feed(Sine(4800, 0.5f));
    EXPECT_EQ(Orn::Test::Render(Section()).getPixelAt(70, 300), Palette::backGroundGraph[1]);

    juce::StringArray errors;
    for (const auto& line : mLog->Take())
        if (line.startsWith("ERROR: "))
            errors.add(line);
    // Exactly one error line, and it names the missing panel.
    ASSERT_EQ(errors.size(), 1) << errors.joinIntoString("\n");
    EXPECT_EQ(errors[0], "ERROR: GUI: panel MeterSection.xml missing");
}

//==============================================================================
// Looks

// The colours alike but for the rounding of a partly covered pixel.
bool Close(juce::Colour a, juce::Colour b)
{
    // Each colour channel may differ by at most 4; alpha is not compared.
    return std::abs(a.getRed() - b.getRed()) <= 4 && std::abs(a.getGreen() - b.getGreen()) <= 4
           && std::abs(a.getBlue() - b.getBlue()) <= 4;
}

class MeterLooks : public Meters, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MeterLooks, BackgroundLabelsPaintersKnobArtworkAndScalesFollowTheLook)
{
    const bool light = GetParam();
    // Palette arrays are indexed 0 for dark and 1 for light.
    const auto i = static_cast<size_t>(light ? 1 : 0);
    Open();
    // Switching to the other look first means the look under test is reached by a real change,
    // even if it is the default.
    Root().Set(P::LightMode, !light);
    EditorTick();
    Root().Set(P::LightMode, light);
    EditorTick();

    auto& section = Section();
    auto* builder = section.GetBuilder();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(section.GetBackgroundColour(), Palette::backGroundGraph[i]);
    EXPECT_EQ(Orn::Test::Render(section).getPixelAt(3, 300), Palette::backGroundGraph[i]);

    int labels = 0;
    for (auto* widget : builder->GetAllWidgets())
        if (auto* label = dynamic_cast<juce::Label*>(widget))
        {
            ++labels;
            // Only the two captions use the meter-scale colour; every other label uses the main
            // text colour.
            const bool caption = label->getComponentID() == "LeftLabel" || label->getComponentID() == "RightLabel";
            EXPECT_EQ(label->findColour(juce::Label::textColourId),
                      caption ? Palette::meterScale[i] : Palette::mainText[i])
                << label->getComponentID();
        }
    // The panel holds exactly five labels.
    EXPECT_EQ(labels, 5);

    const auto colourOf = [](const juce::ValueTree& tree, const char* property) {
        return juce::Colour::fromString(tree[property].toString());
    };
    const auto separator = builder->GetModifierTreeForWidget("Separator", "LambdaComponentPainter");
    ASSERT_TRUE(separator.isValid());
    EXPECT_EQ(colourOf(separator, "StartColor"), Palette::topBarSeparator[i]);
    EXPECT_EQ(colourOf(separator, "EndColor"), Palette::topBarSeparator[i]);
    for (const auto* id : {"PeakBackground", "PreBackground"})
    {
        const auto tree = builder->GetModifierTreeForWidget(id, "LambdaButtonTextPainter");
        ASSERT_TRUE(tree.isValid()) << id;
        EXPECT_EQ(colourOf(tree, "BackgroundOffColor"), Palette::BGCombo[i]) << id;
        EXPECT_EQ(colourOf(tree, "BackgroundOnColor"), Palette::BGCombo[i]) << id;
    }
    // Only the artwork of the current look is visible.
    EXPECT_EQ(Find("TrimKnobImage")->isVisible(), !light);
    EXPECT_EQ(Find("TrimKnobImage_Light")->isVisible(), light);

    // The correction switch takes the look's button colours, on and off, as painted.
    const auto correctionTree = builder->GetModifierTreeForWidget("CorrectionButton", "LambdaButtonTextPainter");
    ASSERT_TRUE(correctionTree.isValid());
    EXPECT_EQ(colourOf(correctionTree, "BackgroundOffColor"), Palette::ButtonOff[i]);
    EXPECT_EQ(colourOf(correctionTree, "BackgroundOnColor"), Palette::Button1On[i]);
    EXPECT_EQ(colourOf(correctionTree, "TextOffColor"), Palette::buttonTextOff[i]);
    EXPECT_EQ(colourOf(correctionTree, "TextOnColor"), Palette::buttonTextOn[i]);
    auto* correction = Find<LambdaButton>("CorrectionButton");
    ASSERT_NE(correction, nullptr);
    for (const bool on : {true, false})
    {
        Root().Set(P::CorrectionEnabled, on);
        EditorTick();
        // Samples 6 px in from the left edge at half height, where the face colour is painted.
        const auto face = Orn::Test::Render(*correction).getPixelAt(6, correction->getHeight() / 2);
        const auto expected = on ? Palette::Button1On[i] : Palette::ButtonOff[i];
        EXPECT_TRUE(Close(face, expected)) << on << " " << face.toDisplayString(true);
    }

    // The choosers' lists open in the look's popup colour.
    for (const auto* id : {"Peak", "PreComboBox"})
    {
        auto* box = Find<juce::ComboBox>(id);
        ASSERT_NE(box, nullptr) << id;
        // Light uses the palette's popup colour; dark expects a fixed opaque colour.
        EXPECT_EQ(box->getLookAndFeel().findColour(juce::PopupMenu::backgroundColourId),
                  light ? Palette::backGroundPopup[1] : juce::Colour(0xFF1B1B1B))
            << id;
    }

    auto* knob = Find<Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>>("TrimKnob");
    ASSERT_NE(knob, nullptr);
    auto& value = knob->labelHandler.GetValueLabel();
    EXPECT_EQ(value.findColour(juce::Label::textColourId), Palette::mainText[i]);
    EXPECT_EQ(value.findColour(juce::Label::backgroundColourId), Palette::backGroundGraph[i]);

    // The knob artwork of this look is drawn.
    auto* art = Find(light ? "TrimKnobImage_Light" : "TrimKnobImage");
    EXPECT_FALSE(Orn::Test::AllTransparent(Orn::Test::Render(*art)));

    // Scales: placed around the bars, the 0 dB tick in the look's contrast colour.
    auto* meterL = Find<LambdaMeter>("MeterL");
    auto* meterR = Find<LambdaMeter>("MeterR");
    auto& left = section.GetLeftScale();
    auto& right = section.GetRightScale();
    auto& centre = section.GetCentreScale();
    // The left scale sits 45 px left of the bar, 40 px wide, reaching 10 px above and below it.
    EXPECT_EQ(left.getBounds(),
              juce::Rectangle<int>(meterL->getX() - 45, meterL->getY() - 10, 40, meterL->getHeight() + 20));
    EXPECT_EQ(right.getX(), meterR->getX() + 18);
    EXPECT_EQ(centre.getX(), meterL->getWidth() + 47);
    EXPECT_GE(centre.getX(), meterL->getRight());
    EXPECT_LE(centre.getRight(), meterR->getX());
    EXPECT_GE(left.getX(), 0);
    EXPECT_LE(right.getRight(), 140);

    const auto range = MeterSection::CreateScaleRange();
    // Rows in scale coordinates: y = h + 13 − h·proportion, with h = bar height − 6. For a 600 px
    // bar, h = 594 and 0 dB at 8/9 gives 594 + 13 − 528 = 79.
    const float h = static_cast<float>(meterL->getHeight() - 6);
    const auto yOf = [&](double db) {
        return static_cast<int>(h + 13.0f - h * static_cast<float>(range.getValue(db)));
    };
    const auto contrast = light ? juce::Colours::black : juce::Colours::white;
    const struct
    {
        juce::Component* scale;
        const char* name;
        // Column that the long ticks cover.
        int x; // on the long ticks
    } scales[] = {{&left, "left", 35}, {&right, "right", 5}, {&centre, "centre", 10}};
    for (const auto& s : scales)
    {
        const auto image = Orn::Test::Render(*s.scale);
        const auto zeroTick = image.getPixelAt(s.x, yOf(0.0));
        EXPECT_TRUE(Close(zeroTick, contrast)) << s.name << " " << zeroTick.toDisplayString(true);
        EXPECT_GT(zeroTick.getAlpha(), 100) << s.name;
        const auto otherTick = image.getPixelAt(s.x, yOf(-10.0));
        EXPECT_TRUE(Close(otherTick, Palette::meterScale[i])) << s.name << " " << otherTick.toDisplayString(true);
        // Each scale is also compared with a stored image for its name and look.
        EXPECT_TRUE(
            GraphWidgetTest::MatchesGolden(image, juce::String("meter-scale-") + s.name + (light ? "-light" : "-dark")))
            << s.name;
    }
    // "+5" at the top of the side scales: ink above the −5 tick in the number column.
    for (const auto& s : {scales[0], scales[1]})
    {
        const auto image = Orn::Test::Render(*s.scale);
        const auto ink = Orn::Test::InkBounds(image);
        EXPECT_LE(ink.getY(), yOf(5.0) - 3) << s.name;
    }
}

// Names the instances Dark and Light.
INSTANTIATE_TEST_SUITE_P(DarkAndLight, MeterLooks, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Light" : "Dark"); });
} // namespace
