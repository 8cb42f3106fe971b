// Scale manager with plain components and no window: size limits, the content transform for
// every shape of the main component, listeners, editors, and the absence of a display.
#include "ChildRunTestSupport.h"
#include "ScaleManagerTestSupport.h"

#include "Layout/ScaleManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Test::ProgramKind;
using Orn::Test::RecordingScaleListener;
using Orn::Test::TestEditor;
using Orn::Test::TestProcessor;
using Orn::Zinc::ScaleManager;

// Default layout size of every test in this file; Configure uses it, and the transform table's
// expected values are worked out from it.
constexpr int kWidth = 1140;
constexpr int kHeight = 700;
// About 1.628571. A main component wider than this gets centred content with a horizontal offset;
// a narrower one gets a vertical offset.
constexpr double kAspect = 1140.0 / 700.0;

// The four size limits the manager reports as a component constrainer, in the order ExpectLimits
// checks them.
struct Limits
{
    int minWidth, minHeight, maxWidth, maxHeight;
};

Limits LimitsOf(const ScaleManager& manager)
{
    return {manager.getMinimumWidth(), manager.getMinimumHeight(), manager.getMaximumWidth(),
            manager.getMaximumHeight()};
}

// Checks each limit separately, so a failure names the one limit that differs.
void ExpectLimits(const ScaleManager& manager, const Limits& expected)
{
    EXPECT_EQ(manager.getMinimumWidth(), expected.minWidth);
    EXPECT_EQ(manager.getMinimumHeight(), expected.minHeight);
    EXPECT_EQ(manager.getMaximumWidth(), expected.maxWidth);
    EXPECT_EQ(manager.getMaximumHeight(), expected.maxHeight);
}

// Sets the default size at ratio 1, then the scale range. With the defaults, the limits are 1140 x
// 700 times 0.8 and 3.0: 912 x 560 to 3420 x 2100.
void Configure(ScaleManager& manager, int width = kWidth, int height = kHeight, float minimum = 0.8f,
               float maximum = 3.0f)
{
    manager.SetDefaultSize(width, height, 1.0f);
    manager.SetMinimumScale(minimum);
    manager.SetMaximumScale(maximum);
}

// True when the toolkit reports a primary display. The no-display test uses it to decide whether
// to rerun itself in a child process.
bool HasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Limits

struct LimitCase
{
    const char* name;
    int width, height;
    float minimum, maximum;
    // Default size times the minimum and maximum scale, rounded to whole pixels.
    Limits expected;
    // Expected fixed aspect ratio: the default width divided by the default height.
    double aspect;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScaleManagerLimits : public ::testing::TestWithParam<LimitCase>
{
};

// Limits follow only from the default size and the scale range, while the off-screen margins stay
// 100 in every case.
TEST_P(ScaleManagerLimits, FollowTheDefaultSizeAndScaleRange)
{
    const auto& c = GetParam();
    ScaleManager manager;
    Configure(manager, c.width, c.height, c.minimum, c.maximum);
    ExpectLimits(manager, c.expected);
    EXPECT_DOUBLE_EQ(manager.getFixedAspectRatio(), c.aspect);
    EXPECT_EQ(manager.getMinimumWhenOffTheTop(), 100);
    EXPECT_EQ(manager.getMinimumWhenOffTheLeft(), 100);
    EXPECT_EQ(manager.getMinimumWhenOffTheBottom(), 100);
    EXPECT_EQ(manager.getMinimumWhenOffTheRight(), 100);
}

// fixed_scale shows that a range of 1 to 1 pins all four limits to the default size.
INSTANTIATE_TEST_SUITE_P(
    Table, ScaleManagerLimits,
    ::testing::Values(LimitCase{"program_range", kWidth, kHeight, 0.8f, 3.0f, {912, 560, 3420, 2100}, kAspect},
                      LimitCase{"fixed_scale", kWidth, kHeight, 1.0f, 1.0f, {1140, 700, 1140, 700}, kAspect},
                      LimitCase{"half_to_double", kWidth, kHeight, 0.5f, 2.0f, {570, 350, 2280, 1400}, kAspect},
                      // 570.5, 350.5, 1711.5 and 1051.5 round to even.
                      LimitCase{"halves_to_even", 1141, 701, 0.5f, 1.5f, {570, 350, 1712, 1052}, 1141.0 / 701.0}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Unusable inputs to the setters leave the last computed limits and aspect in place.
TEST(ScaleManager, EmptyMinimumKeepsThePreviousLimits)
{
    ScaleManager manager;
    Configure(manager);
    const Limits program{912, 560, 3420, 2100};

    // A zero minimum scale is not taken; the limits from Configure stay.
    manager.SetMinimumScale(0.0f);
    ExpectLimits(manager, program);
    EXPECT_DOUBLE_EQ(manager.getFixedAspectRatio(), kAspect);

    manager.SetMinimumScale(0.8f);
    // A zero default width is ignored in the same way; the minimum is restored first so that only
    // the width is under test.
    manager.SetDefaultSize(0, kHeight, 1.0f);
    ExpectLimits(manager, program);

    // A zero height would make the aspect infinite.
    manager.SetDefaultSize(kWidth, 0, 1.0f);
    ExpectLimits(manager, program);
    EXPECT_DOUBLE_EQ(manager.getFixedAspectRatio(), kAspect);
}

// The third argument of SetDefaultSize sets both ratios directly; no ScaleChanged is sent.
TEST(ScaleManager, SetDefaultSizeSetsBothRatiosWithoutTellingListeners)
{
    ScaleManager manager;
    RecordingScaleListener listener;
    manager.AddListener(&listener);
    manager.SetDefaultSize(kWidth, kHeight, 1.25f);
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 1.25f);
    EXPECT_FLOAT_EQ(manager.GetHeightRatio(), 1.25f);
    EXPECT_TRUE(listener.scales.empty());
    manager.RemoveListener(&listener);
}

// ---------------------------------------------------------------------------------------------
// Content transform

struct TransformCase
{
    const char* name;
    ProgramKind::Kind kind;
    int width, height;
    float widthRatio, heightRatio;
    // Expected translation of the content, in pixels. For plugin_wider, the content is 1629 wide
    // inside 2000, so (2000 - 1629) / 2 = 185.5, held as 185.
    float offsetX, offsetY;
};

void PrintTo(const TransformCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScaleManagerTransform : public ::testing::TestWithParam<TransformCase>
{
};

// The content keeps the default size and is scaled and offset by its transform to fit the main
// component; the last ScaleChanged carries the same ratios.
TEST_P(ScaleManagerTransform, ScalesTheContentToTheMainComponent)
{
    const auto& c = GetParam();
    const ProgramKind kind(c.kind);
    ScaleManager manager;
    Configure(manager);
    RecordingScaleListener listener;
    manager.AddListener(&listener);

    juce::Component content, main;
    main.setSize(kWidth, kHeight);
    manager.SetPluginEditor(&content);
    // The main component is still at the default size, so the content is first laid out at 1140 x
    // 700.
    manager.SetMainComponent(&main);
    EXPECT_EQ(content.getWidth(), kWidth);
    EXPECT_EQ(content.getHeight(), kHeight);

    // Only the main component is resized here; the manager picks the change up without being
    // called.
    main.setSize(c.width, c.height);

    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), c.widthRatio);
    EXPECT_FLOAT_EQ(manager.GetHeightRatio(), c.heightRatio);
    // A pure scale plus translation: the scale ratios sit on the diagonal and there is no shear.
    const auto t = content.getTransform();
    EXPECT_FLOAT_EQ(t.mat00, c.widthRatio);
    EXPECT_FLOAT_EQ(t.mat11, c.heightRatio);
    EXPECT_FLOAT_EQ(t.mat01, 0.0f);
    EXPECT_FLOAT_EQ(t.mat10, 0.0f);
    EXPECT_FLOAT_EQ(t.mat02, c.offsetX);
    EXPECT_FLOAT_EQ(t.mat12, c.offsetY);

    ASSERT_FALSE(listener.scales.empty());
    EXPECT_FLOAT_EQ(listener.scales.back().first, c.widthRatio);
    EXPECT_FLOAT_EQ(listener.scales.back().second, c.heightRatio);

    // Locals are destroyed in reverse order, so main and content go before the manager; the
    // manager lets go of main first.
    manager.SetMainComponent(nullptr);
    manager.RemoveListener(&listener);
}

// Expected values worked out by hand for a 1140 x 700 layout (aspect 1.628571).
INSTANTIATE_TEST_SUITE_P(
    Table, ScaleManagerTransform,
    ::testing::Values(
        // 2000 / 1000 = 2.0 > aspect: content 1629 x 1000, centred horizontally.
        TransformCase{"plugin_wider", ProgramKind::plugin, 2000, 1000, 1629.0f / 1140, 1000.0f / 700, 185, 0},
        // 1200 / 1000 = 1.2 < aspect: content 1200 x 737, centred vertically.
        TransformCase{"plugin_narrower", ProgramKind::plugin, 1200, 1000, 1200.0f / 1140, 737.0f / 700, 0, 131},
        // Taller than wide: width fitted in either program.
        TransformCase{"plugin_tall", ProgramKind::plugin, 600, 900, 600.0f / 1140, 368.0f / 700, 0, 266},
        TransformCase{"application_tall", ProgramKind::application, 600, 900, 600.0f / 1140, 368.0f / 700, 0, 266},
        TransformCase{"application_wider", ProgramKind::application, 2000, 1000, 1629.0f / 1140, 1000.0f / 700, 185, 0},
        // The application stretches the content when narrower than the aspect.
        TransformCase{"application_narrower", ProgramKind::application, 1200, 1000, 1200.0f / 1140, 1000.0f / 700, 0,
                      0},
        TransformCase{"exact_aspect", ProgramKind::plugin, 2280, 1400, 2.0f, 2.0f, 0, 0},
        TransformCase{"just_above_ignored_width", ProgramKind::plugin, 129, 100, 129.0f / 1140, 79.0f / 700, 0, 10}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

// Sizes at or below 128 wide, or with no height, leave the ratios, the transform and the listeners
// untouched.
TEST(ScaleManager, IgnoresNarrowAndFlatSizesAndMoves)
{
    ScaleManager manager;
    Configure(manager);
    juce::Component content, main;
    main.setSize(kWidth, kHeight);
    manager.SetPluginEditor(&content);
    manager.SetMainComponent(&main);
    main.setSize(2280, 1400);
    ASSERT_FLOAT_EQ(manager.GetWidthRatio(), 2.0f);
    const auto transform = content.getTransform();

    RecordingScaleListener listener;
    manager.AddListener(&listener);
    // The width 128 is one below the table's just_above_ignored_width case. The last two entries
    // differ only in position, so a flat size is ignored whether or not it moves.
    for (const auto& size : {juce::Rectangle<int>(0, 0, 128, 100), juce::Rectangle<int>(0, 0, 40, 400),
                             juce::Rectangle<int>(0, 0, 800, 0), juce::Rectangle<int>(50, 60, 800, 0)})
    {
        main.setBounds(size);
        EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 2.0f);
        EXPECT_FLOAT_EQ(manager.GetHeightRatio(), 2.0f);
        EXPECT_EQ(content.getTransform(), transform);
    }
    EXPECT_TRUE(listener.scales.empty());

    // Without a content component nothing is scaled.
    manager.SetPluginEditor(nullptr);
    // Back at the default size, the ratio would be 1, yet it stays 2.
    main.setSize(1140, 700);
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 2.0f);
    EXPECT_TRUE(listener.scales.empty());

    manager.SetMainComponent(nullptr);
    manager.RemoveListener(&listener);
}

// Only the newest main component drives the scale; replacing it, or setting none, stops resizes of
// the old one from counting.
TEST(ScaleManager, LetsGoOfThePreviousMainComponent)
{
    ScaleManager manager;
    Configure(manager);
    juce::Component content, first, second;
    first.setSize(kWidth, kHeight);
    second.setSize(kWidth, kHeight);
    manager.SetPluginEditor(&content);
    manager.SetMainComponent(&first);
    manager.SetMainComponent(&second);
    EXPECT_EQ(manager.GetMainComponent(), &second);

    first.setSize(2280, 1400);
    // The first component was replaced, so its growth to 2 x is ignored.
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 1.0f);
    second.setSize(2280, 1400);
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 2.0f);

    manager.SetMainComponent(nullptr);
    second.setSize(1140, 700);
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 2.0f);
}

// Main is set before the content here. Setting the content still applies main's current 2280 x
// 1400: 2280 / 1140 = 2, at exact aspect, so there is no offset.
TEST(ScaleManager, SettingTheContentAppliesTheCurrentSize)
{
    ScaleManager manager;
    Configure(manager);
    juce::Component content, main;
    main.setSize(2280, 1400);
    manager.SetMainComponent(&main);
    manager.SetPluginEditor(&content);
    EXPECT_EQ(content.getWidth(), kWidth);
    EXPECT_EQ(content.getHeight(), kHeight);
    EXPECT_EQ(content.getTransform(), juce::AffineTransform::scale(2.0f, 2.0f));
    manager.SetMainComponent(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Listeners

struct OrderListener : ScaleManager::Listener
{
    // Writes its name and event into a log shared by several listeners, so their relative order
    // can be compared.
    OrderListener(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    void ResizeStarted() override { mLog.push_back(mName + " started"); }
    void ResizeEnded() override { mLog.push_back(mName + " ended"); }

    // The log is held by reference and must outlive the listener.
    std::vector<std::string>& mLog;
    std::string mName;
};

// Duplicates and null are not registered twice. Listeners hear interactive resizes in the reverse
// order of adding.
TEST(ScaleManager, InteractiveResizesReachEachListenerOnceLastAddedFirst)
{
    ScaleManager manager;
    std::vector<std::string> log;
    OrderListener first(log, "first"), second(log, "second");
    manager.AddListener(&first);
    manager.AddListener(&second);
    // Adding first again neither duplicates it nor moves it to the front: the log still has second
    // before first.
    manager.AddListener(&first);
    manager.AddListener(nullptr);

    manager.resizeStart();
    manager.resizeEnd();
    EXPECT_EQ(log, (std::vector<std::string>{"second started", "first started", "second ended", "first ended"}));

    log.clear();
    manager.RemoveListener(&second);
    // An end without a matching start is still passed on to the remaining listeners.
    manager.resizeEnd();
    EXPECT_EQ(log, (std::vector<std::string>{"first ended"}));
    manager.RemoveListener(&first);
}

// ---------------------------------------------------------------------------------------------
// Editors, restored ratios, constraining

TEST(ScaleManager, AudioProcessorEditorGetsTheConstrainerAndTheRatioSize)
{
    const ProgramKind kind(ProgramKind::plugin);
    TestProcessor processor;
    ScaleManager manager;
    Configure(manager);
    // 1254 x 770 fits below a display's 100-pixel plug-in margin when one is connected.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        display != nullptr && display->userArea.getHeight() - 100 < 770)
        GTEST_SKIP() << "the display is too small for the editor";
    // Restored before an editor is attached, so the editor opens at 1140 x 1.1 = 1254 by 700 x 1.1
    // = 770.
    manager.RestoreWidthHeightRatios(1.1f, 1.1f);

    juce::Component content;
    {
        TestEditor editor(processor);
        editor.addAndMakeVisible(content);
        manager.SetPluginEditor(&content);
        // Attaching an AudioProcessorEditor as main installs the manager as its constrainer and
        // makes the editor resizable.
        manager.SetMainComponent(&editor);

        EXPECT_EQ(editor.getConstrainer(), &manager);
        EXPECT_TRUE(editor.isResizable());
        EXPECT_EQ(editor.getWidth(), 1254);
        EXPECT_EQ(editor.getHeight(), 770);
        EXPECT_FLOAT_EQ(content.getTransform().mat00, 1.1f);
        EXPECT_FLOAT_EQ(content.getTransform().mat11, 1.1f);

        // The content is declared outside the block, so it is detached and removed before the
        // editor is destroyed.
        manager.SetMainComponent(nullptr);
        manager.SetPluginEditor(nullptr);
        editor.removeChildComponent(&content);
    }
}

// checkBounds with every edge flag false is a move and keeps outside limits; any stretched edge
// recomputes them from the scale range.
TEST(ScaleManager, OnlyResizesRecomputeTheLimits)
{
    ScaleManager manager;
    Configure(manager);
    juce::Component content, main;
    main.setBounds(0, 0, kWidth, kHeight);
    manager.SetPluginEditor(&content);
    manager.SetMainComponent(&main);

    // Limits set from elsewhere survive a move and are recomputed by a resize.
    const juce::Rectangle<int> screen(0, 0, 1920, 1080);
    manager.setSizeLimits(1000, 600, 1200, 800);
    auto bounds = main.getBounds().translated(40, 30);
    // A pure move: the bounds come back unchanged and the outside limits survive.
    manager.checkBounds(bounds, main.getBounds(), screen, false, false, false, false);
    EXPECT_EQ(bounds, main.getBounds().translated(40, 30));
    ExpectLimits(manager, {1000, 600, 1200, 800});

    bounds = main.getBounds().withSize(1300, 800);
    // Stretching the bottom and right edges counts as a resize, so the limits return to 912 x 560
    // to 3420 x 2100.
    manager.checkBounds(bounds, main.getBounds(), screen, false, false, true, true);
    ExpectLimits(manager, {912, 560, 3420, 2100});
    manager.SetMainComponent(nullptr);
}

TEST(ScaleManager, WithoutADisplayNothingIsClampedToIt)
{
    if (HasDisplay())
    {
        // JUCE found an X server (it tries ":0.0" when DISPLAY is unset): check again in a
        // process whose display cannot be reached.
        ASSERT_FALSE(Orn::Test::IsChildRun()) << "the child still found a display";
        // The child reruns this same test with DISPLAY pointing at a server that cannot be
        // reached. The parent returns, so it never runs the checks while a display is present.
        ASSERT_EQ(Orn::Test::RunCurrentTestInChild({{"DISPLAY", "unix:65533"}}), 0)
            << "the checks failed without a display (see the child's output above)";
        return;
    }

    const ProgramKind kind(ProgramKind::plugin);
    ScaleManager manager;
    Configure(manager);
    RecordingScaleListener listener;
    manager.AddListener(&listener);
    juce::Component content, main;
    main.setSize(kWidth, kHeight);
    manager.SetPluginEditor(&content);
    manager.SetMainComponent(&main);

    EXPECT_FALSE(manager.IsFullScreen(&main));
    // Scale 3 is the maximum. With no display to fit, it is taken as is and announced once.
    manager.RestoreWidthHeightRatios(3.0f, 3.0f);
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 3.0f);
    EXPECT_FLOAT_EQ(manager.GetHeightRatio(), 3.0f);
    ASSERT_EQ(listener.scales.size(), 1u);
    EXPECT_EQ(listener.scales.back(), std::make_pair(3.0f, 3.0f));
    ExpectLimits(manager, {912, 560, 3420, 2100});

    // Only the scale range limits an interactive resize (dragging the bottom-right corner).
    manager.setBoundsForComponent(&main, {0, 0, 5000, 3070}, false, false, true, true);
    EXPECT_EQ(main.getHeight(), 2100);
    EXPECT_EQ(main.getWidth(), 3420);
    EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 3.0f);

    manager.SetMainComponent(nullptr);
    manager.RemoveListener(&listener);
}

// Zero, negative, NaN and infinite ratios are refused, and the ratios from the 1.5 restore stay.
TEST(ScaleManager, UnusableRestoredRatiosAreIgnored)
{
    ScaleManager manager;
    Configure(manager);
    manager.RestoreWidthHeightRatios(1.5f, 1.5f);
    RecordingScaleListener listener;
    manager.AddListener(&listener);

    for (const auto& ratios : {std::make_pair(0.0f, 1.0f), std::make_pair(1.0f, -2.0f),
                               std::make_pair(std::numeric_limits<float>::quiet_NaN(), 1.0f),
                               std::make_pair(1.0f, std::numeric_limits<float>::infinity())})
    {
        manager.RestoreWidthHeightRatios(ratios.first, ratios.second);
        EXPECT_FLOAT_EQ(manager.GetWidthRatio(), 1.5f);
        EXPECT_FLOAT_EQ(manager.GetHeightRatio(), 1.5f);
        // The listener was added after the 1.5 restore, so each 1.5 pair it holds was announced by
        // a refused restore.
        ASSERT_FALSE(listener.scales.empty());
        EXPECT_EQ(listener.scales.back(), std::make_pair(1.5f, 1.5f));
    }
    manager.RemoveListener(&listener);
}
} // namespace
