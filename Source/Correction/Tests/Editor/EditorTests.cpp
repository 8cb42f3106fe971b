// The plug-in's editor without a display: the bounds and stacking of its sections, the spinner,
// the alert shown while no analysis result exists, the look-and-feel handed back when the last
// editor closes, resources missing from the archive, and twenty editors built and destroyed while
// another thread processes audio.
#include "EditorTestSupport.h"

#include "AllocationCounter.h"
#include "Common/Locations.h"
#include "CommonUI/LookAndFeel/VOR4LookAndFeel.h"
#include "Correction/State/Properties.h"
#include "DebugLogCapture.h"
#include "Graphics/OpenGLAvailability.h"
#include "MessageLoop.h"
#include "Resources/SharedImageStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
namespace PanelId = Correction::State::ViewedMainPanelId;
using Correction::AudioProcessor;
using Correction::AudioProcessorEditor;

// Each test starts with the app's settings file deleted and with the build's resources in use, so
// nothing an earlier test stored is read back when a processor is built.
class Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseBuildResources();
        Orn::Products::VOR4::Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name).deleteFile();
    }

    // A painting of the component alone, transparent where it draws nothing.
    static juce::Image Snapshot(juce::Component& component)
    {
        // The last argument clears the image to transparent, so the pixels OpaquePixels counts are
        // only those the component paints.
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g(image);
        // With ignoreAlphaLevel true the component paints at full strength whatever its own alpha,
        // so a section caught mid-fade still shows all it draws.
        component.paintEntireComponent(g, true);
        return image;
    }

    // Counts every pixel with any alpha; a background that covers the whole 1140 × 700 design area
    // gives 798 000.
    static int OpaquePixels(const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    }

    // Walks a's area and stops at the first differing pixel; callers pass images of the same size.
    static bool SameImage(const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    }
};

TEST_F(Editor, SectionsKeepTheirBoundsAndStackingWhateverTheWindowSize)
{
    AudioProcessor processor;
    auto editor = OpenEditor(processor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(processor.GetAppContext().GetEditor(), editor.get());
    // Without a display (the suite's setting) the software renderer paints.
    EXPECT_EQ(editor->IsUsingOpenGL(), Orn::Zinc::IsOpenGLUsable());
    EXPECT_EQ(editor->GetOpenGLContext().isAttached(), editor->IsUsingOpenGL());
    EXPECT_TRUE(editor->isOpaque());

    auto& holder = editor->GetContentHolder();
    struct Row
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // Bounds in the 1140 × 700 design coordinates. Play and edit share one rectangle, 182 px in
    // from each side of the 1000 px bottom row (182 + 636 + 182 = 1000). The 20 × 20 spinner's
    // centre is at (500, 500).
    const Row rows[] = {
        {"background", &editor->GetBackground(), {0, 0, 1140, 700}},
        {"graph", &editor->GetGraphSection(), {0, 50, 1000, 468}},
        {"bottom", &editor->GetBottomSection(), {0, 518, 1000, 182}},
        {"play", &editor->GetPlaySection(), {182, 518, 636, 182}},
        {"edit", &editor->GetEditSection(), {182, 518, 636, 182}},
        {"meter", &editor->GetMeterSection(), {1000, 0, 140, 700}},
        {"top bar", &editor->GetTopBar(), {0, 0, 1000, 50}},
        {"spinner", &editor->GetSpinner(), {490, 490, 20, 20}},
    };

    // Runs after construction and again after each resize, because a resize may change only the
    // holder's transform, never a child's bounds or order.
    const auto check = [&](const juce::String& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(editor->getIndexOfChildComponent(&holder), 0);
        EXPECT_EQ(holder.getLocalBounds(), juce::Rectangle<int>(0, 0, 1140, 700));
        for (const auto& row : rows)
        {
            EXPECT_EQ(row.child->getParentComponent(), &holder) << row.name;
            EXPECT_EQ(row.child->getBounds(), row.bounds) << row.name;
        }

        // Back to front: background, bottom, play and edit, meter, top bar, graph, spinner; the
        // alert (and its dimming layer) in front of them all.
        const int play = ZIndex(editor->GetPlaySection());
        const int edit = ZIndex(editor->GetEditSection());
        EXPECT_EQ(ZIndex(editor->GetBackground()), 0);
        EXPECT_EQ(ZIndex(editor->GetBottomSection()), 1);
        // Play and edit trade places during a fade, with the incoming section in front, so only
        // their pair of indexes is fixed.
        EXPECT_EQ(std::min(play, edit), 2);
        EXPECT_EQ(std::max(play, edit), 3);
        EXPECT_EQ(ZIndex(editor->GetMeterSection()), 4);
        EXPECT_EQ(ZIndex(editor->GetTopBar()), 5);
        EXPECT_EQ(ZIndex(editor->GetGraphSection()), 6);
        EXPECT_EQ(ZIndex(editor->GetSpinner()), 7);
        // Relies on the alert being open, as it is while no analysis result exists. The ASSERT
        // leaves only this lambda, not the test.
        ASSERT_NE(editor->GetOpenAlert(), nullptr);
        EXPECT_GT(ZIndex(*editor->GetOpenAlert()), 7);
        EXPECT_TRUE(editor->GetGraphSection().isAlwaysOnTop());
        EXPECT_TRUE(editor->GetSpinner().isAlwaysOnTop());
        // Both flags start opposite to what is expected, so the call has to overwrite them for the
        // checks to pass.
        bool selfClicks = true, childClicks = false;
        // The graph stays always on top, yet clicks on its own empty area pass to the sections
        // behind it, while its children still take theirs.
        editor->GetGraphSection().getInterceptsMouseClicks(selfClicks, childClicks);
        EXPECT_FALSE(selfClicks);
        EXPECT_TRUE(childClicks);
    };

    EXPECT_EQ(editor->getWidth(), 1140);
    EXPECT_EQ(editor->getHeight(), 700);
    EXPECT_TRUE(holder.getTransform().isIdentity());
    check("after construction");

    // Only the content holder's scale follows the window.
    for (const auto& [width, height] : {std::pair{1710, 1050}, std::pair{912, 560}, std::pair{2280, 1400}})
    {
        // For example, 1710 × 1050 gives a scale of 1710 / 1140 = 1.5 and 1050 / 700 = 1.5.
        // Likewise 912 × 560 gives 0.8 and 2280 × 1400 gives 2.0.
        editor->setSize(width, height);
        check(juce::String(width) + " x " + juce::String(height));
        const auto transform = holder.getTransform();
        EXPECT_NEAR(transform.mat00, width / 1140.0, 1e-4);
        EXPECT_NEAR(transform.mat11, height / 700.0, 1e-4);
        EXPECT_NEAR(transform.mat01, 0.0, 1e-6);
        EXPECT_NEAR(transform.mat10, 0.0, 1e-6);
        // Once scaled, the holder covers the editor exactly, with no margin and no overflow.
        const auto covered = holder.getBoundsInParent();
        EXPECT_EQ(covered, editor->getLocalBounds());
    }
}

TEST_F(Editor, SpinnerShowsAtOnceWhileAFilterIsCalculatedAndStopsAfter)
{
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    // Set before the editor opens, so the spinner has to show from construction without waiting
    // for a tick.
    root.Set(P::IsCalculatingFilter, true);
    auto editor = OpenEditor(processor);

    auto& spinner = editor->GetSpinner();
    auto& timer = editor->GetSpinnerTimer();
    EXPECT_TRUE(spinner.isVisible());
    EXPECT_TRUE(timer.IsRunning());
    // The spinner timer is driven by the editor's animation timer. Changes to the flag therefore
    // land only on a master tick, as the next steps show.
    EXPECT_EQ(timer.GetMaster(), editor->GetAnimationTimer());

    // It turns: a later painting differs from the first one (1.5 turns a second).
    const auto first = Snapshot(spinner);
    EXPECT_GT(OpaquePixels(first), 40);
    // The message loop runs until a new painting differs from the first one, up to the given limit
    // of 5000.
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !SameImage(first, Snapshot(spinner)); }, 5000));

    root.Set(P::IsCalculatingFilter, false);
    EXPECT_TRUE(spinner.isVisible()) << "the change waits for the next master tick";
    Tick(*editor);
    EXPECT_FALSE(spinner.isVisible());
    EXPECT_FALSE(timer.IsRunning());

    // Turning again also takes effect only on the following master tick.
    root.Set(P::IsCalculatingFilter, true);
    Tick(*editor);
    EXPECT_TRUE(spinner.isVisible());
    EXPECT_TRUE(timer.IsRunning());
}

// A studio machine runs for weeks: one frame (1/30 s) turns the wheel as far at a millisecond
// counter of 30 days as at one of a minute.
TEST_F(Editor, SpinnerTurnsAsSmoothlyAfterWeeksOfUptimeAsAfterAMinute)
{
    // The counter is in milliseconds; one frame is 1000 / 30 ≈ 33.3 ms.
    constexpr double kSecond = 1000.0;
    constexpr double kDay = 24.0 * 3600.0 * kSecond;
    constexpr double kFrame = kSecond / 30.0;
    const auto degreesPerFrame = [&](double counter) {
        const double before = AudioProcessorEditor::SpinnerAngle(counter);
        const double after = AudioProcessorEditor::SpinnerAngle(counter + kFrame);
        // std::remainder maps the difference into −π … π, so a wrap past 2π between the two angles
        // still yields the small forward step.
        return juce::radiansToDegrees(std::remainder(after - before, juce::MathConstants<double>::twoPi));
    };

    const double atAMinute = degreesPerFrame(60.0 * kSecond);
    // 1.5 turns a second is 540° a second, and 540 / 30 = 18° a frame.
    EXPECT_NEAR(atAMinute, 18.0, 0.01) << "1.5 turns a second";
    for (const double counter : {60.0 * kSecond + 0.25, 7.0 * kDay + 123.4, 30.0 * kDay, 30.0 * kDay + 1234.567,
                                 49.7 * kDay, 365.0 * kDay + 999.9})
    {
        SCOPED_TRACE(counter);
        // Allows 1° of the 18° step at each counter.
        EXPECT_NEAR(degreesPerFrame(counter), atAMinute, 1.0);
        const auto angle = AudioProcessorEditor::SpinnerAngle(counter);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, juce::MathConstants<float>::twoPi);
    }

    // The painting follows the counter it is given: the wheel at 30 days and one frame is the wheel
    // at one minute and one frame (both counters are whole periods of three turns), and differs
    // from the wheel one frame earlier.
    AudioProcessor processor;
    const auto wheel =
        processor.GetAppContext().GetImageLoader().GetUnscaledImage(AudioProcessorEditor::scSpinnerImagePath);
    ASSERT_TRUE(wheel.isValid());
    // A bare 200 × 200 component painted through the static PaintSpinner with a chosen counter, so
    // neither an editor nor a timer takes part.
    juce::Component spinner;
    spinner.setSize(200, 200);
    const auto paintAt = [&](double counter) {
        juce::Image image(juce::Image::ARGB, 200, 200, true);
        juce::Graphics g(image);
        AudioProcessorEditor::PaintSpinner(spinner, wheel, g, counter);
        return image;
    };
    const auto lateFrame = paintAt(30.0 * kDay + kFrame);
    EXPECT_GT(OpaquePixels(lateFrame), 4000);
    // Three turns take 2 s at 1.5 turns a second. 60 000 ms is 30 such periods and 30 days (2 592
    // 000 000 ms) is 1 296 000, so both paint the same wheel.
    EXPECT_TRUE(SameImage(lateFrame, paintAt(60.0 * kSecond + kFrame)));
    EXPECT_FALSE(SameImage(lateFrame, paintAt(30.0 * kDay)));
}

TEST_F(Editor, GammaStaysOneWhateverTheSettingHolds)
{
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    auto editor = OpenEditor(processor);
    EXPECT_EQ(editor->GetOpenGLContext().GetGammaCoefficient(), 1.0f);

    for (const float setting : {-1.0f, 0.4f, 1.0f})
    {
        // The coefficient is pushed off 1 before each tick, so a tick that did nothing would fail.
        // The settings include the out-of-range −1.
        editor->GetOpenGLContext().SetGammaCoefficient(0.5f);
        root.Set(P::GammaCorrection, setting);
        Tick(*editor);
        EXPECT_EQ(editor->GetOpenGLContext().GetGammaCoefficient(), 1.0f) << setting;
    }
}

TEST_F(Editor, AlertAsksForAMeasurementOnlyWhileNoAnalysisResultExists)
{
    {
        AudioProcessor processor;
        auto editor = OpenEditor(processor);
        auto* alert = editor->GetOpenAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->getParentComponent(), &editor->GetContentHolder());
        const auto centre = editor->GetContentHolder().getLocalBounds().getCentre();
        // A tolerance of 1 allows for the rounding of an odd width or height when centring.
        EXPECT_NEAR(alert->getBounds().getCentreX(), centre.x, 1);
        EXPECT_NEAR(alert->getBounds().getCentreY(), centre.y, 1);
        ASSERT_NE(alert->GetBuilder(), nullptr) << "OpenAlert.xml";
        // dynamic_cast gives null if the widget is missing or is not a Label; the ASSERT stops
        // there.
        auto* description = dynamic_cast<juce::Label*>(alert->GetBuilder()->GetWidget("Description"));
        ASSERT_NE(description, nullptr);
        EXPECT_TRUE(description->getText().contains("VOR 4 Analysis"));

        // The user can close it.
        EXPECT_TRUE(alert->GetCloseButton().isVisible());
        // Closing the alert makes the editor forget it and leaves the content holder with no
        // windows.
        alert->closeButtonPressed();
        EXPECT_EQ(editor->GetOpenAlert(), nullptr);
        EXPECT_EQ(editor->GetContentHolder().GetNumWindows(), 0);
    }

    // create() makes an empty file; a file of this name in the results folder is enough for a new
    // editor to open without the alert.
    const auto result = Orn::Products::VOR4::Common::Locations::GetAnalysisResultsFolder().getChildFile("Room.vor4a");
    ASSERT_TRUE(result.create().wasOk());
    {
        AudioProcessor processor;
        auto editor = OpenEditor(processor);
        EXPECT_EQ(editor->GetOpenAlert(), nullptr);
        EXPECT_EQ(editor->GetContentHolder().GetNumWindows(), 0);
    }
    // Removed so that later tests again find no analysis result.
    EXPECT_TRUE(result.deleteFile());
}

TEST_F(Editor, LastEditorToCloseTakesTheLookAndFeelOffTheDesktop)
{
    using Orn::Products::VOR4::Common::LookAndFeel::VOR4LookAndFeel;
    // Two processors, each with its own editor. The product's look-and-feel must stay the desktop
    // default while either editor is open.
    AudioProcessor first, second;
    auto one = OpenEditor(first);
    auto two = OpenEditor(second);
    // getInstanceWithoutCreating only reports the singleton; it is non-null here because opening
    // an editor made it.
    auto* product = VOR4LookAndFeel::getInstanceWithoutCreating();
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), product);

    one.reset();
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), product);
    EXPECT_EQ(first.GetAppContext().GetEditor(), nullptr);
    EXPECT_EQ(second.GetAppContext().GetEditor(), two.get());

    two.reset();
    // Closing the second, last editor hands the default look-and-feel back to the desktop.
    EXPECT_NE(&juce::Desktop::getInstance().getDefaultLookAndFeel(), product);
    EXPECT_EQ(second.GetAppContext().GetEditor(), nullptr);
}

TEST_F(Editor, OpensBlankWithOneErrorLineEachWithoutBackgroundOrSpinnerImage)
{
    Orn::Test::DebugLogCapture log(Orn::Test::TemporaryUserFolders::GetHome().getChildFile("editor-log.txt"));
    {
        // Both resources are hidden only inside this block; the second half opens an editor with
        // them available again.
        HiddenResource background("Panels/Background.xml");
        HiddenResource wheel("Images/SpinningWheel.png");
        // Images of earlier editors of this process may still be in the shared image store.
        Orn::Zinc::SharedImageStore::ReleaseUnusedImages();

        AudioProcessor processor;
        processor.GetAppContext().rootNode.Set(P::IsCalculatingFilter, true);
        // Drops what building the processor logged, so the count below covers only opening the
        // editor and one tick.
        log.Take();
        auto editor = OpenEditor(processor);
        ASSERT_NE(editor, nullptr);

        EXPECT_EQ(editor->GetBackground().GetBuilder(), nullptr);
        EXPECT_EQ(editor->GetBackground().getNumChildComponents(), 0);
        EXPECT_EQ(editor->GetBackground().getBounds(), juce::Rectangle<int>(0, 0, 1140, 700));
        // Without its panel the background paints nothing at all, against all 798 000 pixels when
        // the panel is present.
        EXPECT_EQ(OpaquePixels(Snapshot(editor->GetBackground())), 0);
        EXPECT_TRUE(editor->GetSpinner().isVisible());
        EXPECT_EQ(OpaquePixels(Snapshot(editor->GetSpinner())), 0);
        // One tick before the log is read, so anything logged on the first master tick counts as
        // well.
        Tick(*editor);

        const auto taken = log.Take();
        const auto all = taken.joinIntoString("\n");
        juce::StringArray lines;
        for (const auto& line : taken)
            if (line.startsWith("ERROR: "))
                lines.add(line);
        // Exactly one error line for each missing file, background first. The whole log is printed
        // on failure.
        EXPECT_EQ(lines.size(), 2) << all;
        EXPECT_EQ(lines.indexOf("ERROR: GUI: panel Background.xml missing"), 0) << all;
        EXPECT_EQ(lines.indexOf("ERROR: GUI: image Images/SpinningWheel.png missing"), 1) << all;
    }

    // With the files back the next editor has both.
    AudioProcessor processor;
    auto editor = OpenEditor(processor);
    ASSERT_NE(editor->GetBackground().GetBuilder(), nullptr);
    EXPECT_GT(editor->GetBackground().getNumChildComponents(), 0);
    EXPECT_EQ(OpaquePixels(Snapshot(editor->GetBackground())), 1140 * 700);
    processor.GetAppContext().rootNode.Set(P::IsCalculatingFilter, true);
    Tick(*editor);
    EXPECT_GT(OpaquePixels(Snapshot(editor->GetSpinner())), 40);
}

// Twenty editors, each closed in another state (right after opening, during a panel fade, with the
// spinner turning; the alert is open in all of them), while another thread runs processBlock.
TEST_F(Editor, TwentyEditorsComeAndGoWhileAnotherThreadProcessesWithoutAllocating)
{
    constexpr int kBlock = 256;
    AudioProcessor processor;
    processor.prepareToPlay(48000.0, kBlock);
    auto& context = processor.GetAppContext();
    auto& root = context.rootNode;

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // Both counts start at 1 and the flag at false, so the checks fail if the audio thread never
    // writes its results.
    std::uint64_t allocations = 1;
    std::uint64_t frees = 1;
    bool finite = false;
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        bool allFinite = true;
        // The counter is built after the audio and MIDI buffers, which allocate themselves, so it
        // sees only the processing loop.
        Orn::Test::AllocationCounter counter;
        for (int n = 0; !stop.load(std::memory_order_acquire); ++n)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlock; ++i)
                    buffer.setSample(c, i, 0.25f * std::sin(0.01f * static_cast<float>(n * kBlock + i)));
            processor.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlock; ++i)
                    allFinite = allFinite && std::isfinite(buffer.getSample(c, i));
            // Release here pairs with the acquire loads on the message thread, which wait for
            // progress.
            blocks.fetch_add(1, std::memory_order_release);
        }
        // Written after the loop; the main thread reads them only after join, which orders the
        // accesses.
        allocations = counter.GetAllocations();
        frees = counter.GetDeallocations();
        finite = allFinite;
    });

    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const int before = blocks.load(std::memory_order_acquire);
        auto editor = OpenEditor(processor);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(context.GetEditor(), editor.get());
        EXPECT_NE(editor->GetOpenAlert(), nullptr);

        // Case 0 closes right after opening, case 1 during a panel fade, case 2 with the spinner
        // turning. In case 1, i = 4, 10, 16 asks for play and i = 1, 7, 13, 19 for edit.
        switch (i % 3)
        {
            case 0: break;
            case 1:
                root.Set(P::ViewedMainPanelId, i % 2 == 0 ? PanelId::PanelPlay : PanelId::PanelEdit);
                Tick(*editor);
                Tick(*editor);
                EXPECT_TRUE(editor->GetPanelFade().IsRunning());
                break;
            default:
                root.Set(P::IsCalculatingFilter, true);
                Tick(*editor);
                EXPECT_TRUE(editor->GetSpinnerTimer().IsRunning());
                break;
        }
        // Audio went on while the editor was open.
        EXPECT_TRUE(
            Orn::Test::RunMessageLoopUntil([&] { return blocks.load(std::memory_order_acquire) > before + 2; }, 10000));

        editor.reset();
        EXPECT_EQ(context.GetEditor(), nullptr);
        // Cleared so the next editor opens without the spinner unless its own case sets the flag.
        root.Set(P::IsCalculatingFilter, false);
    }

    // Release pairs with the thread's acquire load, so the loop sees the stop and ends after its
    // current block.
    stop.store(true, std::memory_order_release);
    audio.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(frees, 0u);
    EXPECT_TRUE(finite);
}
} // namespace
