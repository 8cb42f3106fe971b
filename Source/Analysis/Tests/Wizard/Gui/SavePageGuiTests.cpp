// The intro, save and done pages on the virtual display from the shipped resources: names typed
// and pasted into the save page's name (refused characters, the neutral entry's marker, the
// 8-character limit), the list of saved results opened by "SelectButton" (no neutral entry, an
// unmatched typed name kept, a picked entry written, its texts drawn in the pop-up), and
// screenshots build/screenshots/wizard-intro.png, wizard-save-*.png and wizard-done.png.
#include "Analysis/App/Steps/DoneComponent.h"
#include "Analysis/App/Steps/IntroComponent.h"
#include "Analysis/App/Steps/SaveComponent.h"

#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "DisplayFocusLock.h"
#include "MessageLoop.h"
#include "SavePageTestSupport.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Common = Orn::Products::VOR4::Common;
namespace Properties = Analysis::State::Properties;
using Analysis::Steps::SaveComponent;
using Common::Components::AlertWindow;
using Orn::Zinc::CentredLabel;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::WidgetOf;

// Screenshots from these tests are written under this directory.
const juce::File kScreens(ORN_SCREENSHOT_DIR);
// The pop-up list's background, which the pixel counter Inked compares against.
const juce::Colour kPopupBackground(0xff1b1b1b);

class SaveOnScreen : public WizardTest::ScreenFixture
{
protected:
    // Saved results are cleared after the base setup so each test starts with empty result
    // folders, and easy mode is switched on for every page.
    void SetUp() override
    {
        WizardTest::ScreenFixture::SetUp();
        SaveTest::ClearResults();
        Root().Set(Properties::EasyMode, true);
    }

    // Results are cleared again after the base teardown so files planted by one test do not reach
    // the next.
    void TearDown() override
    {
        WizardTest::ScreenFixture::TearDown();
        SaveTest::ClearResults();
    }

    // Posts a message and runs the loop until it arrives: whatever was posted before has run.
    static bool DrainPosted()
    {
        // The flag is shared with the posted lambda so it still exists if the loop gives up before
        // the message runs and the lambda runs later.
        auto arrived = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([arrived] { *arrived = true; });
        // Posted messages run in order, so true means every message posted before this one has
        // run; false means the time limit passed first.
        return Orn::Test::RunMessageLoopUntil([arrived] { return *arrived; }, 10000);
    }

    // The page's Next button, which these tests read as the SAVE button.
    LambdaButton& Next() { return *page->GetNextButton(); }
    // The name the save page writes, read back from the root.
    juce::String Name() { return Root().Get(Properties::CorrectionName).toString(); }

    CentredLabel& NameLabel()
    {
        // The editable name is the label with Id "Save" in the page's builder.
        auto* label = WidgetOf<CentredLabel>(page->GetBuilder(), "Save");
        EXPECT_NE(label, nullptr);
        return *label;
    }

    juce::ComboBox& Box()
    {
        // The ComboBox that holds the list of saved results.
        auto* box = WidgetOf<juce::ComboBox>(page->GetBuilder(), "ComboBox");
        EXPECT_NE(box, nullptr);
        return *box;
    }

    LambdaButton& SelectButton()
    {
        // The button that opens the list.
        auto* button = WidgetOf<LambdaButton>(page->GetBuilder(), "SelectButton");
        EXPECT_NE(button, nullptr);
        return *button;
    }

    // Clears the name's editor and types `text` key by key, or pastes it in one go.
    void Enter(const juce::String& text, bool paste)
    {
        auto& label = NameLabel();
        // Editing starts from the label's editor, so it is opened first.
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        // Select-all then Backspace empties the editor, checked before any input, so each case
        // starts from empty text.
        editor->selectAll();
        editor->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
        ASSERT_EQ(editor->getText(), "");
        // Pasting inserts the whole text at once, while typing sends one key press per character,
        // so both input paths are checked.
        if (paste)
            editor->insertTextAtCaret(text);
        else
            for (auto c : text)
                editor->keyPressed(juce::KeyPress(0, juce::ModifierKeys(), c));
    }

    // Opens the list with a click on "SelectButton" and waits for the pop-up.
    juce::Component* OpenList()
    {
        // Desktop components present before the click are recorded so the pop-up can be told apart
        // as the new one.
        std::set<juce::Component*> before;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            before.insert(juce::Desktop::getInstance().getComponent(i));
        LeftClick(SelectButton());
        juce::Component* popup = nullptr;
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil(
            [&] {
                for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                {
                    auto* component = juce::Desktop::getInstance().getComponent(i);
                    // Among new showing components, the last one found is taken as the pop-up.
                    if (before.count(component) == 0 && component->isShowing())
                        popup = component;
                }
                // The wait ends only when the box reports its pop-up active and a new component is
                // showing, within the time limit of 10000.
                return Box().isPopupActive() && popup != nullptr;
            },
            10000));
        return popup;
    }

    void CloseList()
    {
        // All active menus are dismissed, then the loop runs until the box no longer reports its
        // pop-up active.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([this] { return !Box().isPopupActive(); }, 10000));
    }

    // The texts of all the box's items in order.
    juce::StringArray Items()
    {
        juce::StringArray items;
        for (int i = 0; i < Box().getNumItems(); ++i)
            items.add(Box().getItemText(i));
        return items;
    }

    // Pixels of the pop-up's inside (its outline left out) unlike its background.
    static int Inked(juce::Component& popup)
    {
        const auto image = popup.createComponentSnapshot(popup.getLocalBounds(), true, 1.0f);
        int count = 0;
        // A 3-pixel margin on each side leaves the outline out.
        for (int y = 3; y < image.getHeight() - 3; ++y)
            for (int x = 3; x < image.getWidth() - 3; ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                // A pixel counts when its red or green differs by more than 40 from the
                // background; blue is not compared. With a background red of 0x1b (27), a red of
                // 90 differs by 63 and counts.
                count += std::abs(pixel.getRed() - kPopupBackground.getRed()) > 40
                                 || std::abs(pixel.getGreen() - kPopupBackground.getGreen()) > 40
                             ? 1
                             : 0;
            }
        return count;
    }

    // Counts pixels in area brighter than half, to tell drawn text and pictures from the dark
    // page.
    static int Lit(const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return count;
    }
};

TEST_F(SaveOnScreen, TypedAndPastedNamesEnableSaveOnlyWhenTheyCanBeSaved)
{
    struct Case
    {
        const char* entered;
        bool paste;
        const char* edited; // the editor's text after the input
        bool savable;
    };
    // Refused characters such as # and ~ are dropped ("a#b" gives "ab"), names are cut at 8
    // characters ("Livingroom12" gives "Livingro"), and only blanks or nothing cannot be saved.
    const Case cases[] = {
        {"###", false, "", false},
        {"###", true, "", false},
        {"   ", false, "   ", false},
        {"   ", true, "   ", false},
        {" Room 1 ", false, " Room 1 ", true},
        {"Livingroom12", false, "Livingro", true},
        {"Livingroom12", true, "Livingro", true},
        // The neutral entry's marker: its characters are refused, typed or pasted.
        {"~~~ORNFLAT~~~", false, "ORNFLAT", true},
        {"~~~ORNFLAT~~~", true, "ORNFLAT", true},
        {"~~~", false, "", false},
        {"~~~", true, "", false},
        {"a#b", false, "ab", true},
    };
    // Held for the whole test, since the name's editor is driven through the display.
    Orn::Test::DisplayFocusLock focus;
    Show<SaveComponent>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.entered) + (c.paste ? " pasted" : " typed"));
        // Each case starts from the savable name "Start", so Next is enabled before the input and
        // any change comes from the input.
        Root().Set(Properties::CorrectionName, "Start");
        clock->Tick();
        ASSERT_TRUE(Next().isEnabled());
        Enter(c.entered, c.paste);
        auto* editor = NameLabel().getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getText(), c.edited);
        // The editor's change notices arrive asynchronously: after the last one SAVE follows the
        // whole text (a savable text first turns it off with the emptied editor).
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return Next().isEnabled() == c.savable; }, 10000));

        // Passing false keeps the editor's text, so the label and the stored name take the edited
        // text.
        NameLabel().hideEditor(false);
        EXPECT_EQ(Name(), c.edited);
        // Even after the marker's characters are dropped, the stored name never starts with the
        // neutral entry's ID.
        EXPECT_FALSE(Name().startsWith(Common::kNeutralMeasureDummyFileID));
        clock->Tick();
        EXPECT_EQ(Next().isEnabled(), c.savable);
    }
    // Typing and pasting alone must never have written a file.
    EXPECT_TRUE(SaveTest::Current().findChildFiles(juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST_F(SaveOnScreen, ATypedSpacedNameIsSavedTrimmed)
{
    Orn::Test::DisplayFocusLock focus;
    // A recorded quick layer gives the page something to save.
    SaveTest::RecordQuickLayer(Root());
    Show<SaveComponent>();
    Enter(" Room 1 ", false);
    NameLabel().hideEditor(false);
    // The name stays untrimmed until Next is clicked; saving trims it, writes "Room 1.vor4a" and
    // moves on to Done.
    EXPECT_EQ(Name(), " Room 1 ");
    clock->Tick();
    ASSERT_TRUE(Next().isEnabled());
    LeftClick(Next());
    EXPECT_EQ(Name(), "Room 1");
    EXPECT_TRUE(SaveTest::Current().getChildFile("Room 1.vor4a").existsAsFile());
    EXPECT_EQ(Viewed(), "Done");
}

TEST_F(SaveOnScreen, TheListKeepsAnUnmatchedNameAndWritesAPickedOne)
{
    Orn::Test::DisplayFocusLock focus;
    // The 25-character name is longer than the 8 characters the editor allows, so it can only come
    // from the list.
    const juce::String longName("Abcdefghijklmnopqrstuvwxy");
    ASSERT_EQ(longName.length(), 25);
    // One result in the current folder and one in the legacy folder; the list must show both,
    // current first.
    SaveTest::Plant(SaveTest::Current(), "Control Room");
    SaveTest::Plant(SaveTest::Legacy(), longName);
    Show<SaveComponent>();
    bool self = true;
    bool children = true;
    // The box takes no clicks and lies exactly under SelectButton, so the button opens the list
    // and the box only shows it.
    Box().getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    EXPECT_EQ(Box().getBounds(), SelectButton().getBounds());

    Enter("Kitchen", false);
    NameLabel().hideEditor(false);
    ASSERT_EQ(Name(), "Kitchen");

    ASSERT_NE(OpenList(), nullptr);
    EXPECT_EQ(Items().joinIntoString("|"), "Control Room|" + longName);
    // The typed name matches no entry, so nothing is selected and the name must stay.
    EXPECT_EQ(Box().getSelectedId(), 0);
    // The list's own notices (cleared, refilled) were posted before this message: once it has
    // arrived they have run, and wrote nothing.
    EXPECT_TRUE(DrainPosted());
    EXPECT_EQ(Name(), "Kitchen");
    CloseList();
    EXPECT_EQ(Name(), "Kitchen");
    clock->Tick();
    EXPECT_EQ(NameLabel().getText(), "Kitchen");

    // Picking the longer entry (the pop-up hands its choice to the box asynchronously).
    ASSERT_NE(OpenList(), nullptr);
    CloseList();
    // Item ids start at 1, so id 2 is the long name; the pop-up was closed first, and the name
    // then arrives asynchronously.
    Box().setSelectedId(2);
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return Name() == longName; }, 10000));
    clock->Tick();
    EXPECT_EQ(NameLabel().getText(), longName);
    EXPECT_TRUE(Next().isEnabled());

    // Opened again, the list selects the stored name.
    ASSERT_NE(OpenList(), nullptr);
    // The list marks the entry equal to the stored name.
    EXPECT_EQ(Box().getSelectedId(), 2);
    CloseList();
    EXPECT_EQ(Name(), longName);
}

TEST_F(SaveOnScreen, AnEmptyListStaysEmpty)
{
    // With no saved results the list opens empty and leaves the stored name as it was.
    Show<SaveComponent>();
    Root().Set(Properties::CorrectionName, "Kitchen");
    ASSERT_NE(OpenList(), nullptr);
    EXPECT_EQ(Box().getNumItems(), 0);
    CloseList();
    EXPECT_EQ(Name(), "Kitchen");
}

TEST_F(SaveOnScreen, ThePopUpDrawsTheItemTextsThatTheBoxHides)
{
    SaveTest::Plant(SaveTest::Current(), "Control Room");
    SaveTest::Plant(SaveTest::Current(), "Vocal Booth");
    struct Case
    {
        const char* label;
        bool customPopup;
    };
    for (const auto& c : {Case{"shipped panel", true}, Case{"without CustomPopup", false}})
    {
        SCOPED_TRACE(c.label);
        auto panel = WizardTest::ShippedPanel("Save");
        ASSERT_NE(panel, nullptr);
        if (!c.customPopup)
            panel->getChildByAttribute("Id", "ComboBox")->removeAttribute("CustomPopup");
        // The edited panel stands in for the shipped Save panel while this object lives.
        WizardTest::ScopedPanel scoped("Save", panel->toString());
        Show<SaveComponent>();
        // The box itself shows no text.
        EXPECT_EQ(Box().findColour(juce::ComboBox::textColourId).getAlpha(), 0);

        auto* popup = OpenList();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(Box().getSelectedId(), 0);
        const int inked = Inked(*popup);
        if (c.customPopup)
            EXPECT_GT(inked, 200) << popup->getWidth() << " x " << popup->getHeight();
        else
            EXPECT_EQ(inked, 0);
        if (c.customPopup)
            Orn::Test::WritePng(kScreens.getChildFile("wizard-save-list.png"),
                                popup->createComponentSnapshot(popup->getLocalBounds(), true, 1.0f));
        CloseList();
        // The page is dropped inside the loop so the next case builds it from its own panel.
        page.reset();
    }
}

TEST_F(SaveOnScreen, ScreenshotsOfIntroSaveAndDone)
{
    {
        auto& intro = Show<Analysis::Steps::IntroComponent>();
        const auto image = Shoot("intro");
        // Text in the middle of the intro and a lit Next button.
        EXPECT_GT(Lit(image, {170, 140, 800, 420}), 3000);
        EXPECT_GT(Lit(image, intro.GetNextButton()->getBounds()), 500);
    }

    SaveTest::RecordQuickLayer(Root());
    auto& save = Show<SaveComponent>();
    const auto empty = Shoot("save-empty");
    // With no name Next is off, and Prev is off too on this page.
    EXPECT_FALSE(Next().isEnabled());
    EXPECT_FALSE(save.GetPrevButton()->isEnabled());
    // The monitor pictures fill the grid.
    EXPECT_GT(Lit(empty, save.GetGrid().getBounds()), 2000);

    Root().Set(Properties::CorrectionName, "Control Room");
    // The speaker is the sixth entry of the known speaker IDs.
    Root().Set(Properties::CorrectionSpeaker, Common::GetSpeakerUUIDs()[5]);
    const auto named = Shoot("save-named");
    EXPECT_TRUE(Next().isEnabled());
    // A named label must light at least 100 more pixels than the empty one.
    EXPECT_GT(Lit(named, NameLabel().getBounds()), Lit(empty, NameLabel().getBounds()) + 100);

    // A result with the same name already exists, so Next must open a warning window.
    SaveTest::Plant(SaveTest::Current(), "Control Room");
    LeftClick(Next());
    ASSERT_EQ(holder->GetNumWindows(), 1);
    Shoot("save-warning");
    auto* warning = WindowsOf<AlertWindow>().front();
    // The clash warning is answered with its Button0 before the results are cleared for the
    // failing case.
    LeftClick(*WidgetOf<LambdaButton>(warning->GetBuilder(), "Button0"));

    SaveTest::ClearResults();
    // A directory named like the result file makes writing it fail, so Next must open an error
    // window.
    ASSERT_TRUE(SaveTest::Current().getChildFile("Control Room.vor4a").createDirectory().wasOk());
    LeftClick(Next());
    ASSERT_EQ(holder->GetNumWindows(), 1);
    const auto failed = Shoot("save-error");
    auto* error = WindowsOf<AlertWindow>().front();
    int red = 0;
    for (int y = error->getY(); y < error->getBottom(); ++y)
        for (int x = error->getX(); x < error->getRight(); ++x)
        {
            const auto pixel = failed.getPixelAt(x, y);
            // A pixel counts as red when red is over 200 and green under 120.
            red += pixel.getRed() > 200 && pixel.getGreen() < 120 ? 1 : 0;
        }
    EXPECT_GT(red, 100);
    // Button1 must close the error and leave no window open.
    LeftClick(*WidgetOf<LambdaButton>(error->GetBuilder(), "Button1"));
    EXPECT_EQ(holder->GetNumWindows(), 0);

    Show<Analysis::Steps::DoneComponent>();
    const auto done = Shoot("done");
    // The done page must light over 300 pixels in its text band.
    EXPECT_GT(Lit(done, {170, 306, 800, 40}), 300);
}
} // namespace
