// The play, edit and bottom sections of the editor without a display: what the choosers list and
// write, Save and Default of the target presets, the range knobs, the monitor pictures, both
// looks, and panels that are missing or lack widgets.
#include "EditorTestSupport.h"

#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Common/SpeakerData.h"
#include "Common/State/StateVocabulary.h"
#include "CommonUI/Components/AlertWindow.h"
#include "Correction/State/Properties.h"
#include "Correction/TargetPresets.h"
#include "DebugLogCapture.h"
#include "MessageLoop.h"
#include "WidgetTestSupport.h"
#include "Widgets/DynamicSlider.h"
#include "Widgets/LambdaSlider.h"
#include "Widgets/ResetToDefaultListener.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
namespace Common = Orn::Products::VOR4::Common;
namespace Palette = Common::ColourPalette;
namespace ZincLayout = Orn::ZincLayout;
using Correction::AudioProcessor;
using Correction::AudioProcessorEditor;

// The neutral entry is stored as the marker prefix followed by the text shown in the chooser. Only
// this exact form selects it; the plain word "Neutral" does not.
const juce::String kNeutral = Common::kNeutralMeasureDummyFileID + "Neutral";

// Runs the messages posted so far (the combo boxes' asynchronous change notices among them).
void Drain()
{
    // The flag is set by a message posted behind everything already queued. The loop has therefore
    // handled the earlier messages once the flag reads true, or it gives up at the 10000 limit.
    std::atomic<bool> done{false};
    juce::MessageManager::callAsync([&done] { done = true; });
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&done] { return done.load(); }, 10000));
}

// Replaces a resource file for the object's life.
class ReplacedResource
{
public:
    // mFile is declared before mOld, so it is already built when mOld's initializer reads the
    // current text from it. The resource is saved before it is overwritten, and the destructor
    // writes that text back.
    ReplacedResource(const juce::String& path, const juce::String& content)
        : mFile(ResourceFolder().getChildFile(path)), mOld(mFile.loadFileAsString())
    {
        EXPECT_TRUE(mFile.replaceWithText(content)) << path;
    }
    ~ReplacedResource() { mFile.replaceWithText(mOld); }

    // Copying is removed, so the saved text is written back by exactly one destructor.
    ReplacedResource(const ReplacedResource&) = delete;
    ReplacedResource& operator=(const ReplacedResource&) = delete;

private:
    juce::File mFile;
    juce::String mOld;
};

// Counts the changes of one property of a node.
class PropertyWatch : private juce::ValueTree::Listener
{
public:
    // The ValueTree is held as a handle to the node, so listening on the copy sees changes made
    // through Root(). The listener is added here and removed in the destructor, so it never
    // outlives the watch.
    PropertyWatch(juce::ValueTree tree, juce::Identifier property) : mTree(std::move(tree)), mProperty(property)
    {
        mTree.addListener(this);
    }
    ~PropertyWatch() override { mTree.removeListener(this); }
    int changes = 0;

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // A ValueTree listener also hears property changes of child trees. This check counts only
        // the watched node and property.
        if (tree == mTree && property == mProperty)
            ++changes;
    }
    juce::ValueTree mTree;
    juce::Identifier mProperty;
};

// A Ctrl-click (or a plain one) on a slider without moving, as JUCE hands it on.
void SliderClick(juce::Slider& slider, juce::ModifierKeys::Flags mods)
{
    // The same event is used for down and up, at one point, so the slider sees a click with no
    // drag between.
    const juce::Point<float> at{slider.getWidth() * 0.5f, slider.getHeight() * 0.3f};
    const auto event = Orn::Test::MakeMouseEvent(slider, at, juce::ModifierKeys(mods));
    slider.mouseDown(event);
    slider.mouseUp(event);
    // Calling mouseUp directly on the slider skips the component's registered mouse listeners. The
    // reset listener is therefore found and handed the up event by hand, as a real click would
    // deliver it.
    if (auto* listener = Orn::Zinc::ResetToDefaultListener::Find(slider))
        listener->mouseUp(event);
}

class Sections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleting the settings file stops state saved by an earlier run from reaching the new
        // processor.
        UseBuildResources();
        Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name).deleteFile();
        // The results folder is emptied and given exactly two files, a.vor4a and b.vor4a. The
        // measurement chooser lists them as "a" and "b" after the neutral entry.
        mResults = Common::Locations::GetAnalysisResultsFolder();
        mResults.deleteRecursively();
        ASSERT_TRUE(mResults.createDirectory().wasOk());
        for (const auto* name : {"a", "b"})
            ASSERT_TRUE(mResults.getChildFile(juce::String(name) + ".vor4a").create().wasOk());
        // The log is pointed at the test's file before the processor's threads start.
        mLog = std::make_unique<Orn::Test::DebugLogCapture>(
            Orn::Test::TemporaryUserFolders::GetHome().getChildFile("sections-log.txt"));
        mProcessor = std::make_unique<AudioProcessor>();
    }

    void TearDown() override
    {
        // The editor goes first because it works on the processor. The log capture goes last, so
        // lines written during shutdown still reach the test's file.
        mEditor.reset();
        mProcessor.reset();
        mLog.reset();
        mResults.deleteRecursively();
        // Presets written by Save are removed so they cannot show up in the next test.
        Common::Locations::GetCorrectionPresetsFolder().deleteRecursively();
    }

    Common::State::Node& Root() { return mProcessor->GetAppContext().rootNode; }

    AudioProcessorEditor& Open()
    {
        // Any previous editor is replaced. Tests that reopen call mEditor.reset() first, so the
        // old editor is gone before the property is set for the next one.
        mEditor = OpenEditor(*mProcessor);
        return *mEditor;
    }

    template <typename Widget>
    static Widget* Find(ZincLayout::Interface::Builder* builder, const juce::String& id)
    {
        // A null result means either the panel has no builder or the widget is missing or of
        // another type. One ASSERT_NE after the lookup covers all three cases.
        return builder != nullptr ? dynamic_cast<Widget*>(builder->GetWidget(id)) : nullptr;
    }

    // The six custom points in their preset form.
    juce::String Points() { return Root().Serialize(Common::State::Attributes::SavedToPreset).toXmlString(); }

    juce::File mResults;
    std::unique_ptr<Orn::Test::DebugLogCapture> mLog;
    std::unique_ptr<AudioProcessor> mProcessor;
    std::unique_ptr<AudioProcessorEditor> mEditor;
};

//==============================================================================
// Measurement chooser
TEST_F(Sections, MeasurementChooserSelectsAndWritesBackByTheStoredText)
{
    // Each row pairs the text written to the Measurement property before the editor opens with the
    // entry the chooser should then select.
    struct Row
    {
        juce::String stored;
        juce::String shown; // empty: no selection
    };
    // "b" matches the b.vor4a file made in SetUp. "gone" has no file, so nothing is selected and
    // the stored text is kept as it is. The plain "Neutral" differs from kNeutral, so it selects
    // nothing either.
    const Row rows[] = {
        {kNeutral, "Neutral"},
        {"b", "b"},
        {"gone", ""},
        // Without a result of that name the plain text names nothing.
        {"Neutral", ""},
    };

    // Each row opens a fresh editor so the chooser reads the stored text when it is built, not
    // through a later change notice.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.stored);
        mEditor.reset();
        Root().Set(P::Measurement, row.stored);
        auto& editor = Open();
        auto* box = Find<juce::ComboBox>(editor.GetPlaySection().GetBuilder(), "Measurement");
        ASSERT_NE(box, nullptr);
        // The combo box sends its change notices asynchronously. They are run here so that any
        // write-back they cause has happened before the property is checked.
        Drain();

        // The list is the neutral entry followed by the two result files in name order, whatever
        // is stored.
        ASSERT_EQ(box->getNumItems(), 3);
        EXPECT_EQ(box->getItemText(0), "Neutral");
        EXPECT_EQ(box->getItemText(1), "a");
        EXPECT_EQ(box->getItemText(2), "b");
        // With no selection (id 0) the expected text is empty, whatever text the box may still
        // hold.
        EXPECT_EQ(box->getSelectedId() == 0 ? juce::String() : box->getText(), row.shown);
        // Opening and draining never rewrites the stored text, even when nothing in the list
        // matches it.
        EXPECT_EQ(Root().Get(P::Measurement).toString(), row.stored);
    }

    // Choosing the neutral entry writes the marker form.
    auto* box = Find<juce::ComboBox>(mEditor->GetPlaySection().GetBuilder(), "Measurement");
    // mEditor still holds the last row's editor. A synchronous notice makes the write happen
    // before the next line, with no Drain.
    box->setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(P::Measurement).toString(), kNeutral);
    box->setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(P::Measurement).toString(), "a");
}

//==============================================================================
// Virtual monitoring chooser
TEST_F(Sections, VirtualMonitoringListsOffThenThreeHeadedGroupsAndFollowsTheProperty)
{
    auto& editor = Open();
    auto* box = Find<juce::ComboBox>(editor.GetPlaySection().GetBuilder(), "Virtual Monitoring");
    ASSERT_NE(box, nullptr);
    // 27 items are the "Off" entry plus 20 studio, 3 hi-fi and 3 consumer entries.
    ASSERT_EQ(box->getNumItems(), 27);

    // The menu: items, separators and headings in order.
    juce::StringArray shape;
    int lastId = 0;
    // The iterator also returns separators and section headings, which carry no item id.
    for (juce::PopupMenu::MenuItemIterator it(*box->getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            shape.add("-");
        else if (item.isSectionHeader)
            shape.add("#" + item.text);
        else
        {
            // Item ids run from 1 upward with no gaps across the groups. The menu position of an
            // item is its id minus one.
            EXPECT_EQ(item.itemID, lastId + 1) << item.text;
            lastId = item.itemID;
            // A run of plain items is folded into one "*n" token. For example, three items after
            // the "#HI-FI" heading become "*3".
            if (shape.isEmpty() || !shape[shape.size() - 1].startsWith("*"))
                shape.add("*1");
            else
                shape.set(shape.size() - 1, "*" + juce::String(shape[shape.size() - 1].substring(1).getIntValue() + 1));
        }
    }
    EXPECT_EQ(shape.joinIntoString(" "), "*1 - #STUDIO MONITORS *20 - #HI-FI *3 - #CONSUMER *3");
    EXPECT_EQ(box->getItemText(0), "Off");

    // The property descriptor's allowed values are listed in menu order, so item id n writes value
    // n - 1.
    const auto& desc = Root().GetDesc(P::VirtualMonitoring);
    const auto* values = desc.mAttributes[Common::State::Attributes::AllowedValues].getArray();
    ASSERT_NE(values, nullptr);

    // Choosing writes the entry's value.
    box->setSelectedId(23, juce::sendNotificationSync);
    // Id 23 is index 22 in the allowed values.
    EXPECT_EQ(Root().Get(P::VirtualMonitoring).toString(), (*values)[22].toString());

    // A property change reselects without writing again.
    PropertyWatch watch(Root().GetNodeRef(), P::VirtualMonitoring);
    Root().Set(P::VirtualMonitoring, (*values)[4]);
    // The editor is given its update pass and the queued notices before the checks.
    Tick(editor);
    Drain();
    EXPECT_EQ(box->getSelectedId(), 5);
    // One change means reselecting item 5 (value index 4) did not write the property a second
    // time.
    EXPECT_EQ(watch.changes, 1);
    EXPECT_EQ(Root().Get(P::VirtualMonitoring).toString(), (*values)[4].toString());
}

//==============================================================================
// Target chooser, Save and Default
TEST_F(Sections, EmptyTargetShowsDefaultWritesItAndLeavesSaveDisabled)
{
    Root().Set(P::Target, juce::String());
    auto& editor = Open();
    auto* builder = editor.GetEditSection().GetBuilder();
    auto* box = Find<juce::ComboBox>(builder, "Target");
    auto* save = Find<Orn::Zinc::LambdaButton>(builder, "Save");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(save, nullptr);
    // The chooser already shows "Default" before any queued message has run.
    EXPECT_EQ(box->getText(), "Default");
    // Save is disabled here, as it is for any built-in preset.
    EXPECT_FALSE(save->isEnabled());

    Drain();
    // The empty value is replaced by "Default" only after the queued messages run, so the write is
    // asynchronous.
    EXPECT_EQ(Root().Get(P::Target).toString(), "Default");
    Tick(editor);
    EXPECT_EQ(box->getText(), "Default");
    EXPECT_FALSE(save->isEnabled());
    // The play section's chooser shows the same.
    EXPECT_EQ(Find<juce::ComboBox>(editor.GetPlaySection().GetBuilder(), "Target")->getText(), "Default");
}

TEST_F(Sections, SaveWritesTheCustomPresetThatLoadsBackAndASecondSaveIsIdentical)
{
    auto& editor = Open();
    auto* builder = editor.GetEditSection().GetBuilder();
    auto* save = Find<Orn::Zinc::LambdaButton>(builder, "Save");
    ASSERT_NE(save, nullptr);

    Root().Set(P::Target, "Custom 3");
    Tick(editor);
    Drain();
    EXPECT_EQ(Find<juce::ComboBox>(builder, "Target")->getText(), "Custom 3");
    EXPECT_TRUE(save->isEnabled());

    // Points of our own, then Save.
    for (int i = 0; i < Root().GetNumChildren(); ++i)
        Root().GetChild(i).Set(P::PointGain, 0.5 * (i + 1));
    const auto saved = Points();
    const auto folder = Common::Locations::GetCorrectionPresetsFolder();
    folder.deleteRecursively(); // the cached folder is made again by Save
    Orn::Test::Click(*save, juce::ModifierKeys::leftButtonModifier);
    // The click is handled synchronously, so the file exists as soon as Click returns.
    const auto file = folder.getChildFile("Custom3.vor4t");
    ASSERT_TRUE(file.existsAsFile());
    juce::MemoryBlock first;
    ASSERT_TRUE(file.loadFileAsData(first));
    // Saving writes the file without changing the points.
    EXPECT_EQ(Points(), saved);

    // Other points, then the preset read back.
    mProcessor->LoadTargetPreset("Default");
    EXPECT_NE(Points(), saved);
    mProcessor->LoadTargetPreset("Custom 3");
    EXPECT_EQ(Points(), saved);

    Orn::Test::Click(*save, juce::ModifierKeys::leftButtonModifier);
    juce::MemoryBlock second;
    ASSERT_TRUE(file.loadFileAsData(second));
    // Saving unchanged points twice gives identical bytes.
    EXPECT_EQ(first, second);

    // A built-in preset disables Save.
    Root().Set(P::Target, "Default");
    Tick(editor);
    EXPECT_FALSE(save->isEnabled());
}

// A directory with the preset's file name sits where Save would write, so the write must fail.
TEST_F(Sections, SaveOntoADirectoryKeepsItLogsOneErrorAndShowsTheAlert)
{
    auto& log = *mLog;
    auto& editor = Open();
    auto* save = Find<Orn::Zinc::LambdaButton>(editor.GetEditSection().GetBuilder(), "Save");
    ASSERT_NE(save, nullptr);
    Root().Set(P::Target, "Custom 3");
    Tick(editor);

    // create() on a child file also makes its missing parent, so the preset path becomes a
    // directory holding inside.txt.
    const auto target = Common::Locations::GetCorrectionPresetsFolder().getChildFile("Custom3.vor4t");
    ASSERT_TRUE(target.getChildFile("inside.txt").create().wasOk());
    const auto before = Points();
    // Lines logged so far are dropped, so only errors caused by the click are counted.
    log.Take();
    Orn::Test::Click(*save, juce::ModifierKeys::leftButtonModifier);

    EXPECT_TRUE(target.isDirectory());
    EXPECT_TRUE(target.getChildFile("inside.txt").existsAsFile());
    // The failed save leaves both the directory and the points untouched.
    EXPECT_EQ(Points(), before);

    juce::StringArray errors;
    for (const auto& line : log.Take())
        if (line.startsWith("ERROR: "))
            errors.add(line);
    // Exactly one ERROR line is expected. It carries the GUI prefix and the full path of the
    // blocking directory.
    ASSERT_EQ(errors.size(), 1) << errors.joinIntoString("\n");
    EXPECT_TRUE(errors[0].startsWith("ERROR: GUI: ")) << errors[0];
    EXPECT_TRUE(errors[0].contains(target.getFullPathName())) << errors[0];

    auto& holder = editor.GetContentHolder();
    // The alert is the only window in the content holder, and closing it brings the count back to
    // zero.
    ASSERT_EQ(holder.GetNumWindows(), 1);
    Common::Components::AlertWindow* alert = nullptr;
    for (auto* child : holder.getChildren())
        if (auto* found = dynamic_cast<Common::Components::AlertWindow*>(child))
            alert = found;
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->GetAlertDescription().contains(target.getFullPathName()));
    alert->closeButtonPressed();
    EXPECT_EQ(holder.GetNumWindows(), 0);
}

TEST_F(Sections, DefaultGivesACustomPresetTheBuiltInDefaultAndRestoresABuiltInOne)
{
    auto& editor = Open();
    auto* builder = editor.GetEditSection().GetBuilder();
    auto* reset = Find<Orn::Zinc::LambdaButton>(builder, "Default");
    auto* box = Find<juce::ComboBox>(builder, "Target");
    ASSERT_NE(reset, nullptr);
    ASSERT_NE(box, nullptr);

    // The built-in default points are captured by loading that preset directly.
    mProcessor->LoadTargetPreset("Default");
    const auto builtInDefault = Points();

    // A custom preset: the built-in "Default" values, the chooser stays.
    Root().Set(P::Target, "Custom 3");
    Tick(editor);
    Drain();
    // The points are set to -1, -2, … so that the reset's effect can be seen.
    for (int i = 0; i < Root().GetNumChildren(); ++i)
        Root().GetChild(i).Set(P::PointGain, -1.0 - i);
    // On a custom preset, Default copies the built-in "Default" points but keeps the Target
    // property and the chooser on "Custom 3".
    Orn::Test::Click(*reset, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(Points(), builtInDefault);
    Tick(editor);
    Drain();
    EXPECT_EQ(Root().Get(P::Target).toString(), "Custom 3");
    EXPECT_EQ(box->getText(), "Custom 3");

    // A built-in preset other than "Default": dragged points return to it.
    const auto other = Correction::GetAllTargetPresets()[1].name;
    Root().Set(P::Target, other);
    Tick(editor);
    Drain();
    // The preset is loaded explicitly to capture its points before one of them is moved.
    mProcessor->LoadTargetPreset(other);
    const auto otherPoints = Points();
    ASSERT_NE(otherPoints, builtInDefault);
    Root().GetChild(2).Set(P::PointGain, 5.5);
    ASSERT_NE(Points(), otherPoints);
    Orn::Test::Click(*reset, juce::ModifierKeys::leftButtonModifier);
    // On a built-in preset, Default restores that preset's own points rather than the built-in
    // "Default" points.
    EXPECT_EQ(Points(), otherPoints);
}

//==============================================================================
// Edit bindings
TEST_F(Sections, RangeKnobsAndSmoothingFollowTheirDescriptors)
{
    auto& editor = Open();
    auto* builder = editor.GetEditSection().GetBuilder();
    auto* low = Find<juce::Slider>(builder, "LowRange");
    auto* high = Find<juce::Slider>(builder, "HighRange");
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);

    struct Row
    {
        juce::Slider* slider;
        juce::Identifier property;
        double min, max, mid, reset, moved;
    };
    // Each row gives the knob's range, the value at half its travel, the value a Ctrl-click resets
    // to, and a value that differs from the reset. High's middle of 2000 is the geometric mean of
    // 200 and 20000, a logarithmic scale. Low's 60 lies well off the linear middle of 110, so that
    // knob is skewed too.
    const Row rows[] = {{low, P::LowRange, 20.0, 200.0, 60.0, 40.0, 120.0},
                        {high, P::HighRange, 200.0, 20000.0, 2000.0, 20000.0, 5000.0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.property.toString());
        EXPECT_DOUBLE_EQ(row.slider->getMinimum(), row.min);
        EXPECT_DOUBLE_EQ(row.slider->getMaximum(), row.max);
        // The tolerance scales with the value: 6e-5 for low and 2e-3 for high.
        EXPECT_NEAR(row.slider->proportionOfLengthToValue(0.5), row.mid, 1e-6 * row.mid);

        // Setting the property moves the knob after an update pass, with no mouse involved.
        Root().Set(row.property, row.moved);
        Tick(editor);
        EXPECT_DOUBLE_EQ(row.slider->getValue(), row.moved);

        // A plain click leaves it, a Ctrl-click without a drag resets it.
        SliderClick(*row.slider, juce::ModifierKeys::leftButtonModifier);
        // A plain click with no movement leaves the property at the moved value.
        EXPECT_DOUBLE_EQ(static_cast<double>(Root().Get(row.property)), row.moved);
        // OR-ing two flags yields an int, so the result is cast back to the Flags type the helper
        // takes.
        SliderClick(*row.slider, static_cast<juce::ModifierKeys::Flags>(juce::ModifierKeys::leftButtonModifier
                                                                        | juce::ModifierKeys::ctrlModifier));
        EXPECT_DOUBLE_EQ(static_cast<double>(Root().Get(row.property)), row.reset);
    }

    auto* smoothing = Find<juce::ComboBox>(builder, "SmoothingType");
    ASSERT_NE(smoothing, nullptr);
    ASSERT_EQ(smoothing->getNumItems(), 3);
    EXPECT_EQ(smoothing->getItemText(0), "Sharp");
    EXPECT_EQ(smoothing->getItemText(1), "Default");
    EXPECT_EQ(smoothing->getItemText(2), "Broad");
    // The shown names differ from the stored ones: "Default" is stored as "Med", and the third
    // entry (id 3) as "Max".
    EXPECT_EQ(smoothing->getText(), "Default");
    EXPECT_EQ(Root().Get(P::SmoothingType).toString(), "Med");
    smoothing->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(P::SmoothingType).toString(), "Max");

    auto* combined = Find<Orn::Zinc::LambdaButton>(builder, "CombinedLR");
    ASSERT_NE(combined, nullptr);
    // The button's toggle state mirrors the property, and one click flips it.
    const bool was = static_cast<bool>(Root().Get(P::CombinedLR));
    EXPECT_EQ(combined->getToggleState(), was);
    Orn::Test::Click(*combined, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(static_cast<bool>(Root().Get(P::CombinedLR)), !was);
}

//==============================================================================
// Bottom section
class Pictures
{
public:
    // Both pictures are looked up as plain components. Either is null when the section has no
    // builder or no such widget.
    explicit Pictures(ZincLayout::Interface::Builder* builder)
        : left(Find(builder, "SpeakerL")), right(Find(builder, "SpeakerR"))
    {
    }
    static juce::Component* Find(ZincLayout::Interface::Builder* builder, const juce::String& id)
    {
        return builder != nullptr ? builder->GetWidget(id) : nullptr;
    }
    // Render dereferences the pointer, so callers check for null first.
    juce::Image Left() const { return Orn::Test::Render(*left); }
    juce::Image Right() const { return Orn::Test::Render(*right); }
    juce::Component* left;
    juce::Component* right;
};

// Whether `a` is `b` mirrored left to right, within a small difference of resampling.
bool Mirrored(const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes never count as mirrored.
    if (a.getBounds() != b.getBounds())
        return false;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(a.getWidth() - 1 - x, y);
            // A pixel differs when its alpha is more than 40 of 255 away from its mirror, or its
            // brightness more than 0.16 of 1.
            if (std::abs(p.getAlpha() - q.getAlpha()) > 40 || std::abs(p.getBrightness() - q.getBrightness()) > 0.16f)
                ++differing;
        }
    // Fewer than 0.5% of the pixels may differ. For a 120 × 150 picture that is 18000 / 200, so at
    // most 89 pixels.
    return differing < a.getWidth() * a.getHeight() / 200;
}

// The painted picture split at its caption: the rows above the middle of the clear gap over the
// lowest band of drawn rows (the model's name), and the rows from there down.
struct CaptionSplit
{
    explicit CaptionSplit(const juce::Image& picture)
    {
        // A row is clear only when every pixel in it has zero alpha.
        const auto clear = [&](int y) {
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt(x, y).getAlpha() != 0)
                    return false;
            return true;
        };
        // The scan goes upward: first the blank bottom margin, then the caption band, then the gap
        // above it. For example, in a 150-row picture drawn in rows 0–129 and 138–145,
        // captionBottom is 146, captionTop is 138, the scan stops at 129, and split is (130 + 138)
        // / 2 = 134.
        int y = picture.getHeight() - 1;
        while (y >= 0 && clear(y))
            --y;
        captionBottom = y + 1;
        while (y >= 0 && !clear(y))
            --y;
        captionTop = y + 1;
        while (y >= 0 && clear(y))
            --y;
        split = (y + 1 + captionTop) / 2;
        // Found needs a non-empty caption and drawn rows above the gap. A picture that is one
        // band, or empty, fails.
        found = y >= 0 && captionTop < captionBottom;
    }
    bool found = false;
    int split = 0;
    int captionTop = 0;
    int captionBottom = 0;
};

juce::Image Rows(const juce::Image& image, int top, int bottom)
{
    // The bottom row is excluded. createCopy gives the rows their own pixels instead of a view
    // that shares the source image.
    return image.getClippedImage({0, top, image.getWidth(), bottom - top}).createCopy();
}

// The left picture is the right one mirrored, but for its caption, which is the same as the
// right one's (so it reads the right way round), and is not its own mirror image.
::testing::AssertionResult MirroredButTheCaption(const juce::Image& left, const juce::Image& right)
{
    // The split is found in the right picture and applied to both. Mirrored then rejects the parts
    // if their sizes differ.
    const CaptionSplit parts(right);
    if (!parts.found)
        return ::testing::AssertionFailure() << "no caption under the monitor";
    const int h = right.getHeight();
    if (!Mirrored(Rows(left, 0, parts.split), Rows(right, 0, parts.split)))
        return ::testing::AssertionFailure() << "the monitor is not mirrored";
    const auto leftCaption = Rows(left, parts.split, h);
    const auto rightCaption = Rows(right, parts.split, h);
    if (!Orn::Test::SameImages(leftCaption, rightCaption))
        return ::testing::AssertionFailure() << "the captions differ";
    // A caption that looks the same when flipped would pass the mirror check anyway. The text must
    // not be its own mirror image, or the test could not tell that the left caption was left
    // unflipped.
    if (Mirrored(leftCaption, rightCaption))
        return ::testing::AssertionFailure() << "the caption is its own mirror image";
    return ::testing::AssertionSuccess();
}

TEST_F(Sections, BottomShowsTheMonitorTwiceTheLeftMirroredAndHidesForNeutral)
{
    const auto& speakers = Common::GetSpeakers();
    // At least six models are needed because index 5 is used.
    ASSERT_GT(speakers.size(), 5u);
    Root().Set(P::Measurement, "a");
    Root().Set(P::CorrectionSpeaker, speakers[5].uuid.ToString());
    auto& editor = Open();
    const Pictures pictures(editor.GetBottomSection().GetBuilder());
    ASSERT_NE(pictures.left, nullptr);
    ASSERT_NE(pictures.right, nullptr);
    EXPECT_TRUE(pictures.left->isVisible());
    EXPECT_TRUE(pictures.right->isVisible());

    const auto left = pictures.Left();
    const auto right = pictures.Right();
    EXPECT_FALSE(Orn::Test::AllTransparent(right));
    EXPECT_TRUE(MirroredButTheCaption(left, right));
    // The right picture itself must not be symmetric, or the mirror check on the left one would
    // prove nothing.
    EXPECT_FALSE(Mirrored(right, right)) << "the picture is not its own mirror image";
    // This keeps the picture for speakers[5] to compare after later changes.
    const auto fifth = right;

    // An unknown Uuid shows the first model.
    Root().Set(P::CorrectionSpeaker, speakers[0].uuid.ToString());
    Tick(editor);
    const auto first = pictures.Right();
    EXPECT_FALSE(Orn::Test::SameImages(first, fifth));
    // An unknown Uuid gives the same picture as speakers[0], on both sides.
    Root().Set(P::CorrectionSpeaker, "0badc0de-0000-4000-8000-000000000000");
    Tick(editor);
    EXPECT_TRUE(Orn::Test::SameImages(pictures.Right(), first));
    EXPECT_TRUE(MirroredButTheCaption(pictures.Left(), first));

    // The neutral entry hides both, a result shows them again.
    Root().Set(P::Measurement, kNeutral);
    Tick(editor);
    EXPECT_FALSE(pictures.left->isVisible());
    EXPECT_FALSE(pictures.right->isVisible());
    // A speaker change while hidden stays hidden, with the new picture.
    Root().Set(P::CorrectionSpeaker, speakers[5].uuid.ToString());
    Tick(editor);
    EXPECT_FALSE(pictures.left->isVisible());
    EXPECT_FALSE(pictures.right->isVisible());
    // Rendering works on a hidden component, so the picture can be shown to have changed while it
    // stays hidden.
    EXPECT_TRUE(Orn::Test::SameImages(pictures.Right(), fifth));

    // A result file, not the neutral entry, makes both pictures visible again.
    Root().Set(P::Measurement, "b");
    Tick(editor);
    EXPECT_TRUE(pictures.left->isVisible());
    EXPECT_TRUE(pictures.right->isVisible());
}

// Every model's name reads the right way round under both pictures, in a band below the monitor.
TEST_F(Sections, BottomWritesEveryModelsNameTheRightWayRoundUnderBothPictures)
{
    Root().Set(P::Measurement, "a");
    auto& editor = Open();
    const Pictures pictures(editor.GetBottomSection().GetBuilder());
    ASSERT_NE(pictures.left, nullptr);
    for (const auto& speaker : Common::GetSpeakers())
    {
        SCOPED_TRACE(speaker.image.toStdString());
        Root().Set(P::CorrectionSpeaker, speaker.uuid.ToString());
        Tick(editor);
        const auto right = pictures.Right();
        const CaptionSplit parts(right);
        EXPECT_TRUE(parts.found);
        EXPECT_GE(parts.captionBottom - parts.captionTop, 5) << "a line of text";
        EXPECT_LE(parts.captionBottom - parts.captionTop, 16);
        EXPECT_TRUE(MirroredButTheCaption(pictures.Left(), right));
    }
}

TEST_F(Sections, BottomWithoutSpeakerLStillFollowsTheLook)
{
    // The replacement panel declares SpeakerL as a ZincLambdaButton and SpeakerR as a
    // ZincLambdaComponent, both with paint function 0.
    const ReplacedResource panel("Panels/BottomSection_VOR4.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Panel Width="1000" Height="182">
  <ZincLambdaButton Id="SpeakerL" X="31" Y="16" Width="120" Height="150" Visible="1" PaintFunction="0"/>
  <ZincLambdaComponent Id="SpeakerR" X="849" Y="16" Width="120" Height="150" Visible="1" PaintFunction="0"/>
</Panel>)");
    // Under the neutral entry the section would hide the pictures. With this panel, the right one
    // stays visible and fully transparent.
    Root().Set(P::Measurement, kNeutral);
    auto& editor = Open();
    auto& bottom = editor.GetBottomSection();
    const Pictures pictures(bottom.GetBuilder());
    ASSERT_NE(pictures.right, nullptr);
    // Neither pictures nor visibility changes.
    EXPECT_TRUE(pictures.right->isVisible());
    EXPECT_TRUE(Orn::Test::AllTransparent(pictures.Right()));

    for (const bool light : {true, false})
    {
        Root().Set(P::LightMode, light);
        Tick(editor);
        // Index 1 of the palette is the light look and index 0 the dark one. Both the stored
        // colour and a painted pixel near the top middle of the 1000-wide panel are checked.
        const auto expected = Palette::backGroundBottom[light ? 1 : 0];
        EXPECT_EQ(bottom.GetBackgroundColour(), expected);
        EXPECT_EQ(Orn::Test::Render(bottom).getPixelAt(500, 5), expected);
    }
}

//==============================================================================
// Missing panels
TEST_F(Sections, MissingPanelsLeaveTheBackgroundOnlyWithOneErrorLineEach)
{
    auto& log = *mLog;
    {
        // All three panel files are hidden only inside this block, so the editor opens with none
        // of them.
        const HiddenResource play("Panels/PlaySection.xml");
        const HiddenResource edit("Panels/EditSection.xml");
        const HiddenResource bottom("Panels/BottomSection_VOR4.xml");
        // The light look makes the expected background the palette's index 1.
        Root().Set(P::LightMode, true);
        // Lines from before the editor opens are dropped, so only errors from loading the panels
        // are counted.
        log.Take();
        auto& editor = Open();

        juce::Component* sections[] = {&editor.GetPlaySection(), &editor.GetEditSection(), &editor.GetBottomSection()};
        EXPECT_EQ(editor.GetPlaySection().GetBuilder(), nullptr);
        EXPECT_EQ(editor.GetEditSection().GetBuilder(), nullptr);
        EXPECT_EQ(editor.GetBottomSection().GetBuilder(), nullptr);
        for (auto* section : sections)
        {
            // A section without a builder has no children and paints only its background.
            EXPECT_EQ(section->getNumChildComponents(), 0);
            // The editor shows play and edit only when chosen, fading them in.
            section->setVisible(true);
            section->setAlpha(1.0f);
            EXPECT_EQ(Orn::Test::Render(*section).getPixelAt(10, 10), Palette::backGroundBottom[1]);
        }
        // One update pass runs before counting, so a section with no builder must not add error
        // lines when updated.
        Tick(editor);

        juce::StringArray errors;
        for (const auto& line : log.Take())
            if (line.startsWith("ERROR: GUI: "))
                errors.add(line);
        // Exactly one line per missing panel, naming the file.
        EXPECT_EQ(errors.size(), 3) << errors.joinIntoString("\n");
        EXPECT_TRUE(errors.contains("ERROR: GUI: panel BottomSection_VOR4.xml missing"));
        EXPECT_TRUE(errors.contains("ERROR: GUI: panel PlaySection.xml missing"));
        EXPECT_TRUE(errors.contains("ERROR: GUI: panel EditSection.xml missing"));
        // The editor is closed while the panels are still hidden, before the block ends and they
        // return.
        mEditor.reset();
    }
}

//==============================================================================
// Looks
class SectionLooks : public Sections, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SectionLooks, BackgroundsLabelsPaintersAndKnobArtworkFollowTheLook)
{
    const bool light = GetParam();
    // The look picks the palette index: 1 for light, 0 for dark.
    const auto i = static_cast<size_t>(light ? 1 : 0);
    auto& editor = Open();
    // Switched from the other look, so that every value is written by the update.
    Root().Set(P::LightMode, !light);
    Tick(editor);
    Root().Set(P::LightMode, light);
    Tick(editor);

    // Painter colours are stored in the modifier trees as text and parsed back into colours for
    // comparison.
    const auto colourOf = [](const juce::ValueTree& tree, const char* property) {
        return juce::Colour::fromString(tree[property].toString());
    };

    // Play section.
    auto& play = editor.GetPlaySection();
    auto* playBuilder = play.GetBuilder();
    ASSERT_NE(playBuilder, nullptr);
    // The editor shows play and edit only when chosen, fading them in.
    play.setVisible(true);
    play.setAlpha(1.0f);
    EXPECT_EQ(play.GetBackgroundColour(), Palette::backGroundBottom[i]);
    EXPECT_EQ(Orn::Test::Render(play).getPixelAt(3, 3), Palette::backGroundBottom[i]);
    for (const auto& id : Correction::Components::PlaySection::scBackgroundIds)
    {
        // Each background id must carry a text painter whose off and on backgrounds are both the
        // combo colour.
        const auto tree = playBuilder->GetModifierTreeForWidget(id, "LambdaButtonTextPainter");
        ASSERT_TRUE(tree.isValid()) << id;
        EXPECT_EQ(colourOf(tree, "BackgroundOffColor"), Palette::BGCombo[i]) << id;
        EXPECT_EQ(colourOf(tree, "BackgroundOnColor"), Palette::BGCombo[i]) << id;
    }

    // Edit section.
    auto& edit = editor.GetEditSection();
    auto* editBuilder = edit.GetBuilder();
    ASSERT_NE(editBuilder, nullptr);
    edit.setVisible(true);
    edit.setAlpha(1.0f);
    EXPECT_EQ(edit.GetBackgroundColour(), Palette::backGroundBottom[i]);
    EXPECT_EQ(Orn::Test::Render(edit).getPixelAt(3, 3), Palette::backGroundBottom[i]);
    for (const auto& id : Correction::Components::EditSection::scButtonIds)
    {
        // Each edit button's painter takes its background, text and SVG colours from the look,
        // separately for the off and on states.
        const auto tree = editBuilder->GetModifierTreeForWidget(id, "LambdaButtonTextPainter");
        ASSERT_TRUE(tree.isValid()) << id;
        EXPECT_EQ(colourOf(tree, "BackgroundOffColor"), Palette::ButtonOff[i]) << id;
        EXPECT_EQ(colourOf(tree, "BackgroundOnColor"), Palette::Button1On[i]) << id;
        EXPECT_EQ(colourOf(tree, "TextOffColor"), Palette::buttonTextOff[i]) << id;
        EXPECT_EQ(colourOf(tree, "TextOnColor"), Palette::buttonTextOn[i]) << id;
        EXPECT_EQ(colourOf(tree, "SVGOffColor"), Palette::buttonTextOff[i]) << id;
        EXPECT_EQ(colourOf(tree, "SVGOnColor"), Palette::buttonTextOn[i]) << id;
    }
    for (const auto& id : Correction::Components::EditSection::scBackgroundIds)
    {
        const auto tree = editBuilder->GetModifierTreeForWidget(id, "LambdaButtonTextPainter");
        ASSERT_TRUE(tree.isValid()) << id;
        EXPECT_EQ(colourOf(tree, "BackgroundOffColor"), Palette::BGCombo[i]) << id;
        EXPECT_EQ(colourOf(tree, "BackgroundOnColor"), Palette::BGCombo[i]) << id;
    }
    // Each knob has artwork for both looks, drawn by LambdaButtons. Only the set matching the
    // current look is visible.
    for (const auto& id : Correction::Components::EditSection::scDarkKnobIds)
    {
        auto* knob = Find<Orn::Zinc::LambdaButton>(editBuilder, id);
        ASSERT_NE(knob, nullptr) << id;
        EXPECT_EQ(knob->isVisible(), !light) << id;
    }
    for (const auto& id : Correction::Components::EditSection::scLightKnobIds)
    {
        auto* knob = Find<Orn::Zinc::LambdaButton>(editBuilder, id);
        ASSERT_NE(knob, nullptr) << id;
        EXPECT_EQ(knob->isVisible(), light) << id;
    }
    // Every DynamicSlider in the edit section gets value-label colours from the look. Exactly two
    // such knobs are expected.
    int knobs = 0;
    for (auto* widget : editBuilder->GetAllWidgets())
        if (auto* slider = dynamic_cast<Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>*>(widget))
        {
            ++knobs;
            auto& value = slider->labelHandler.GetValueLabel();
            EXPECT_EQ(value.findColour(juce::Label::textColourId), Palette::mainText[i]);
            EXPECT_EQ(value.findColour(juce::Label::backgroundColourId), Palette::backGroundBottom[i]);
        }
    EXPECT_EQ(knobs, 2);

    // Labels of both sections.
    int labels = 0;
    // Every label in the play and edit sections takes its text colour from the look. At least six
    // labels must be found, so the check cannot pass on an empty panel.
    for (auto* builder : {playBuilder, editBuilder})
        for (auto* widget : builder->GetAllWidgets())
            if (auto* label = dynamic_cast<juce::Label*>(widget))
            {
                ++labels;
                EXPECT_EQ(label->findColour(juce::Label::textColourId), Palette::mainText[i]) << label->getText();
            }
    EXPECT_GE(labels, 6);

    // The choosers' lists open in the look's popup colour: the palette's light popup in the light
    // look, the panels' own dark grey in the dark look.
    int boxes = 0;
    // The popup colour is read from each combo box's own look-and-feel, which sets the colour of
    // the list it opens.
    for (auto* builder : {playBuilder, editBuilder})
        for (auto* widget : builder->GetAllWidgets())
            if (auto* box = dynamic_cast<juce::ComboBox*>(widget))
            {
                ++boxes;
                EXPECT_EQ(box->getLookAndFeel().findColour(juce::PopupMenu::backgroundColourId),
                          light ? Palette::backGroundPopup[1] : juce::Colour(0xFF1B1B1B))
                    << box->getComponentID();
            }
    // Five choosers in all: Measurement, Virtual Monitoring and Target in the play section, and
    // Target and SmoothingType in the edit section.
    EXPECT_EQ(boxes, 5);

    // Bottom section.
    auto& bottom = editor.GetBottomSection();
    // The bottom section follows the same background as the other two, checked as stored and as
    // painted.
    EXPECT_EQ(bottom.GetBackgroundColour(), Palette::backGroundBottom[i]);
    EXPECT_EQ(Orn::Test::Render(bottom).getPixelAt(500, 5), Palette::backGroundBottom[i]);
}

// The parameter false runs first as "Dark", and true as "Light". These names become the test
// names' suffixes.
INSTANTIATE_TEST_SUITE_P(DarkAndLight, SectionLooks, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Light" : "Dark"); });
} // namespace
