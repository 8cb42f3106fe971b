// The play and edit sections on the virtual display: a click on a chooser rebuilds its list and
// opens the desktop menu, and the editor's screenshots of both panels in both looks. The editor
// paints through the software renderer here (its OpenGL path has tests of its own).
#include "EditorTestSupport.h"

#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Correction/State/Properties.h"
#include "MessageLoop.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
namespace Common = Orn::Products::VOR4::Common;
using Correction::AudioProcessor;
using Correction::AudioProcessorEditor;

class SectionsOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseBuildResources();
        // Each test starts without the app's settings file on disk.
        Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name).deleteFile();
        mResults = Common::Locations::GetAnalysisResultsFolder();
        // Emptying the folder first drops results left by earlier runs, so the counts below hold:
        // these two files give the measurement box three items, and the file added in the first
        // test makes four.
        mResults.deleteRecursively();
        ASSERT_TRUE(mResults.createDirectory().wasOk());
        for (const auto* name : {"Control Room", "Vocal Booth"})
            ASSERT_TRUE(mResults.getChildFile(juce::String(name) + ".vor4a").create().wasOk());
    }

    // Also removes any result file a test added while it ran.
    void TearDown() override { mResults.deleteRecursively(); }

    // Puts the editor on the desktop as a temporary window at the screen's origin, so screenshot
    // coordinates match the editor's own.
    static void Show(juce::Component& editor)
    {
        editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor.setTopLeftPosition(0, 0);
        editor.setVisible(true);
        ASSERT_NE(editor.getPeer(), nullptr);
    }

    // Closes the open menu and waits until the box knows.
    static void Dismiss(juce::ComboBox& box)
    {
        // Closing the menu and the box noticing it can happen at different times, so the wait
        // below keeps the next check from seeing the box still open.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&box] { return !box.isPopupActive(); }, 10000));
    }

    juce::File mResults;
};

TEST_F(SectionsOnDisplay, MeasurementClickListsNewResultsSetsTheFlagAndOpensTheMenu)
{
    // The variable stays set for this scope; it is set before the processor and editor are made,
    // so the editor paints with the software renderer.
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    // Stored before the editor opens, so the box shows it from the start.
    root.Set(P::Measurement, "Vocal Booth");
    auto editor = OpenEditor(processor);
    Show(*editor);
    auto& play = editor->GetPlaySection();
    auto* box = dynamic_cast<juce::ComboBox*>(play.GetBuilder()->GetWidget("Measurement"));
    ASSERT_NE(box, nullptr);
    // The two saved results plus one more entry, which the list below shows as "Neutral".
    EXPECT_EQ(box->getNumItems(), 3);
    EXPECT_EQ(play.GetMeasurementOverlay().getBounds(), box->getBounds());
    // The overlay sits over the box with the same bounds and is second from the top among the
    // section's children, so it gets the click instead of the box.
    EXPECT_EQ(ZIndex(play.GetMeasurementOverlay()), play.getNumChildComponents() - 2);

    // A result saved while the editor is open, then a click that the user dismisses.
    ASSERT_TRUE(mResults.getChildFile("c.vor4a").create().wasOk());
    // Cleared here so that the click is what sets it again.
    root.Set(P::MeasurementChangedByUser, false);
    Orn::Test::Click(play.GetMeasurementOverlay(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([box] { return box->isPopupActive(); }, 10000));
    // Four items means the click read the folder again and found "c".
    ASSERT_EQ(box->getNumItems(), 4);
    juce::StringArray items;
    for (int i = 0; i < box->getNumItems(); ++i)
        items.add(box->getItemText(i));
    // "Neutral" comes first, then the three result names in the order shown.
    EXPECT_EQ(items.joinIntoString(", "), "Neutral, c, Control Room, Vocal Booth");
    EXPECT_EQ(box->getText(), "Vocal Booth");
    EXPECT_TRUE(static_cast<bool>(root.Get(P::MeasurementChangedByUser)));
    Dismiss(*box);
    // Dismissing the menu keeps the flag and the stored measurement.
    EXPECT_TRUE(static_cast<bool>(root.Get(P::MeasurementChangedByUser)));
    EXPECT_EQ(root.Get(P::Measurement).toString(), "Vocal Booth");
}

TEST_F(SectionsOnDisplay, TargetClicksRebuildTheListWithTheStoredPresetSelected)
{
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    auto editor = OpenEditor(processor);
    Show(*editor);
    // Set after the editor is open; the tick lets the sections pick it up.
    root.Set(P::Target, "Custom 3");
    Tick(*editor);

    struct Row
    {
        const char* name;
        Orn::ZincLayout::Interface::Builder* builder;
        Orn::Zinc::LambdaButton* overlay;
    };
    // Both sections have a target box with an overlay over it, and each goes through the same
    // checks.
    const Row rows[] = {
        {"play", editor->GetPlaySection().GetBuilder(), &editor->GetPlaySection().GetTargetOverlay()},
        {"edit", editor->GetEditSection().GetBuilder(), &editor->GetEditSection().GetTargetOverlay()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto* box = dynamic_cast<juce::ComboBox*>(row.builder->GetWidget("Target"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(row.overlay->getBounds(), box->getBounds());
        // Emptied behind the section's back: the click fills it again.
        box->clear(juce::dontSendNotification);
        // The click must rebuild the emptied box before the menu opens, or the item count below
        // would be zero.
        Orn::Test::Click(*row.overlay, juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([box] { return box->isPopupActive(); }, 10000));
        EXPECT_EQ(box->getNumItems(), 17);
        // After the rebuild the stored preset is selected again.
        EXPECT_EQ(box->getText(), "Custom 3");
        Dismiss(*box);
        EXPECT_EQ(root.Get(P::Target).toString(), "Custom 3");
    }
}

// The editor painted by the software renderer, PLAY and EDIT in both looks, saved for review.
TEST_F(SectionsOnDisplay, ScreenshotsOfPlayAndEditInBothLooks)
{
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    root.Set(P::Measurement, "Control Room");
    root.Set(P::Target, "Custom 2");
    auto editor = OpenEditor(processor);
    Show(*editor);
    const juce::File folder(ORN_SCREENSHOT_DIR);
    ASSERT_TRUE(folder.createDirectory().wasOk());

    // Four screenshots: dark, then light, each with play first and then edit.
    for (const bool light : {false, true})
        for (const auto& panel :
             {Correction::State::ViewedMainPanelId::PanelPlay, Correction::State::ViewedMainPanelId::PanelEdit})
        {
            const bool play = panel == Correction::State::ViewedMainPanelId::PanelPlay;
            const juce::String name =
                juce::String("plugin-sections-") + (play ? "play" : "edit") + (light ? "-light" : "") + ".png";
            SCOPED_TRACE(name);
            root.Set(P::LightMode, light);
            root.Set(P::ViewedMainPanelId, panel);
            juce::Component& shown = play ? static_cast<juce::Component&>(editor->GetPlaySection())
                                          : static_cast<juce::Component&>(editor->GetEditSection());
            juce::Component& hidden = play ? static_cast<juce::Component&>(editor->GetEditSection())
                                           : static_cast<juce::Component&>(editor->GetPlaySection());
            // The panel switch ends only when the shown section is fully opaque and the other is
            // hidden; a snapshot taken earlier would catch both panels.
            ASSERT_TRUE(Orn::Test::RunMessageLoopUntil(
                [&] { return shown.isVisible() && shown.getAlpha() == 1.0f && !hidden.isVisible(); }, 10000));

            const auto image = editor->createComponentSnapshot(editor->getLocalBounds());
            EXPECT_TRUE(Orn::Test::WritePng(folder.getChildFile(name), image));

            // The section's background at its top left corner, the bottom strip's beside it.
            const auto background = Common::ColourPalette::backGroundBottom[light ? 1 : 0];
            // The section's top left corner is at (182, 518). Three pixels in, at (185, 521), is
            // its background; (170, 521) lies in the strip beside it, and both must have the
            // look's colour.
            EXPECT_EQ(image.getPixelAt(182 + 3, 518 + 3), background);
            EXPECT_EQ(image.getPixelAt(170, 518 + 3), background);
        }
}
} // namespace
