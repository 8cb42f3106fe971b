// The settings window: its fixed size whatever the layout, the two pages and their buttons, the
// light/dark page (what it shows, what a click stores and tells, the popup colour), the version
// text, closing through the collector with the callback first, Show without a collector, the
// manual button's checks of the preferred file (with a recording launcher), and missing layouts.
// Windows are shown in a modal holder inside a plain component, off the desktop.
#include "Common/Constants.h"
#include "CommonUI/Components/ContentComponent.h"
#include "CommonUI/Components/InfoTabComponent.h"
#include "CommonUI/Components/SettingsTabComponent.h"
#include "CommonUI/Components/SettingsWindow.h"
#include "CommonUI/LookAndFeel/VOR4LookAndFeel.h"

#include "SettingsTestSupport.h"
#include "TemporaryUserFolders.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
using Orn::Products::VOR4::Common::AppContext;
using Orn::Products::VOR4::Common::Components::ContentComponent;
using Orn::Products::VOR4::Common::Components::InfoTabComponent;
using Orn::Products::VOR4::Common::Components::SettingsTabComponent;
using Orn::Products::VOR4::Common::Components::SettingsWindow;
using Orn::Products::VOR4::Common::LookAndFeel::VOR4LookAndFeel;
using Orn::Zinc::LambdaButton;
namespace ColourPalette = Orn::Products::VOR4::Common::ColourPalette;
namespace Settings = Orn::Test::Settings;

// Returns null in two cases: when the page's layout was not built (no builder) and when the name
// is absent or is not a LambdaButton. Callers can then hand the result straight to Click, whose
// assertion reports it.
LambdaButton* ButtonOf(Orn::ZincLayout::Interface::Builder* builder, const juce::String& name)
{
    return builder != nullptr ? dynamic_cast<LambdaButton*>(builder->GetWidget(name)) : nullptr;
}

// A null component fails the assertion before any click. The assertion returns only from this
// helper, so the calling test records the failure and goes on to its next line.
void Click(juce::Component* component)
{
    ASSERT_NE(component, nullptr);
    Orn::Test::Click(*component, juce::ModifierKeys::leftButtonModifier);
}

class SettingsWindowTest : public ::testing::Test
{
protected:
    // Each test starts with no settings file and an empty preferences file, so a mode or help file
    // stored by an earlier test cannot reach it. The context is made after both are cleared.
    void SetUp() override
    {
        Settings::SettingsFile().deleteFile();
        Settings::WritePreferences({});
        mContext = Settings::MakeContext();
    }

    // The host tree goes first, and with it any window its holder still owns. Only then does the
    // context those windows were built from go. The files are then cleared again for the next
    // test.
    void TearDown() override
    {
        mHosts.reset();
        mContext.reset();
        Settings::SettingsFile().deleteFile();
        Settings::WritePreferences({});
    }

    // The host tree is made on first use, so tests that never show a window build none. Later
    // calls return the same tree, so ShowWindow and the test's own holder checks see one holder.
    Settings::HostTree& Hosts()
    {
        if (mHosts == nullptr)
            mHosts = std::make_unique<Settings::HostTree>();
        return *mHosts;
    }

    // A window made on the heap and shown in the holder, which owns it.
    SettingsWindow* ShowWindow()
    {
        // A refused Show would leave the window with its caller, as ShowWithoutCollector shows.
        // EXPECT_TRUE records that ownership really passed to the holder. The returned pointer is
        // only good until the window closes.
        auto* window = new SettingsWindow(*mContext);
        EXPECT_TRUE(window->Show(&Hosts().holder));
        return window;
    }

    std::unique_ptr<AppContext> mContext;
    std::unique_ptr<Settings::HostTree> mHosts;
};

//==============================================================================
// Window

TEST_F(SettingsWindowTest, Is500By300CentredAndNotResizableWhateverTheLayout)
{
    // This second layout folder asks for an 800 by 120 settings panel. It shows that the window's
    // size does not follow its layout.
    const auto folder = Orn::Test::MakeTemporaryFolder("settings-layout");
    folder.getChildFile("Panels").createDirectory();
    folder.getChildFile("Panels/Settings_VOR4.xml").replaceWithText(R"(<Panel Width="800" Height="120"/>)");
    auto otherContext = Settings::MakeContext(folder);

    // Both contexts, the default layout and the odd one, must give the same window geometry.
    for (auto* context : {mContext.get(), otherContext.get()})
    {
        // The window is built on the stack and never shown, so it is not on the desktop and no
        // holder is involved.
        SettingsWindow window(*context);
        EXPECT_EQ(window.getWidth(), 500);
        EXPECT_EQ(window.getHeight(), 300);
        EXPECT_FALSE(window.isResizable());
        EXPECT_FALSE(window.isUsingNativeTitleBar());
        EXPECT_EQ(window.getTitleBarHeight(), 0);
        EXPECT_EQ(window.getName(), "SETTINGS");
        EXPECT_FALSE(window.isOnDesktop());
        ASSERT_NE(window.getConstrainer(), nullptr);
        // A minimum width of 10 and a maximum height of 1000 both admit 500 by 300. The fixed size
        // therefore does not come from clamping by the constrainer.
        EXPECT_EQ(window.getConstrainer()->getMinimumWidth(), 10);
        EXPECT_EQ(window.getConstrainer()->getMaximumHeight(), 1000);
        // The content stays in the window; the window keeps its size when the content changes.
        EXPECT_EQ(window.getContentComponent(), &window.GetContent());
        // No window border: the content fills the whole window.
        EXPECT_TRUE(window.getBorderThickness().isEmpty());
        // Both borders being empty is what lets the content's bounds equal the window's full 0, 0,
        // 500, 300.
        EXPECT_TRUE(window.getContentComponentBorder().isEmpty());
        EXPECT_EQ(window.GetContent().getBounds(), juce::Rectangle<int>(0, 0, 500, 300));
    }
    // The context made from the folder is dropped before the folder is deleted.
    otherContext.reset();
    folder.deleteRecursively();
}

TEST_F(SettingsWindowTest, ShownInTheHolderCentredOverTheDimLayer)
{
    // ShowWindow already expected Show to succeed; the checks below look at where the window ended
    // up.
    auto* window = ShowWindow();
    auto& holder = Hosts().holder;
    EXPECT_TRUE(holder.Holds(window));
    EXPECT_EQ(window->getParentComponent(), &holder);
    EXPECT_TRUE(window->isVisible());
    // The centres must match exactly. For example, a holder of 800 by 600 would put the 500 by 300
    // window at 150, 150, centre 400, 300.
    EXPECT_EQ(window->getBounds().getCentre(), holder.getLocalBounds().getCentre());
    // The holder is dimmed at 50 % black over its whole area.
    EXPECT_EQ(window->GetDimLayer().getParentComponent(), &holder);
    // The dim layer covers the whole holder. Test 462 relies on the same full-bounds check to find
    // a dim layer left behind.
    EXPECT_EQ(window->GetDimLayer().getBounds(), holder.getLocalBounds());
}

TEST_F(SettingsWindowTest, ShowWithoutCollectorReturnsFalseAndLeavesTheWindowToTheCaller)
{
    // A plain component is no modal holder, so Show refuses it. The window keeps no parent and the
    // unique_ptr still owns it.
    juce::Component lonely;
    lonely.setSize(800, 600);
    auto window = std::make_unique<SettingsWindow>(*mContext);
    EXPECT_FALSE(window->Show(&lonely));
    EXPECT_EQ(window->getParentComponent(), nullptr);
    // A null parent is refused the same way.
    EXPECT_FALSE(window->Show(nullptr));
    // Without a collector closing only runs the callback.
    int calls = 0;
    window->SetCloseCallback([&] { ++calls; });
    // With no collector, closing runs the callback exactly once and does not delete the window.
    // The reset below is what frees it.
    window->closeButtonPressed();
    EXPECT_EQ(calls, 1);
    window.reset();
}

TEST_F(SettingsWindowTest, CloseButtonRunsTheCallbackWhileTheWindowLivesThenDestroysIt)
{
    auto* window = ShowWindow();
    auto& holder = Hosts().holder;
    // The SafePointer turns null when the window is deleted, so the test can check destruction
    // without touching freed memory.
    juce::Component::SafePointer<juce::Component> alive(window);

    std::vector<std::string> log;
    window->SetCloseCallback([&] {
        // The callback looks at the window at the moment it runs. "alive" is tested first, so
        // Holds and isVisible are only evaluated on a live window.
        log.push_back(alive != nullptr && holder.Holds(window) && window->isVisible() ? "callback, window shown"
                                                                                      : "callback, window gone");
    });
    Click(ButtonOf(window->GetContent().GetBuilder(), "CloseButton"));

    // A single "shown" entry proves the callback ran once, before the window was removed.
    EXPECT_EQ(log, std::vector<std::string>{"callback, window shown"});
    // By the time the click returns, the window is destroyed and the holder holds none.
    EXPECT_EQ(alive, nullptr);
    EXPECT_EQ(holder.GetNumWindows(), 0);
    // The dim layer went with the window.
    for (auto* child : holder.getChildren())
        EXPECT_FALSE(child->isVisible() && child->getBounds() == holder.getLocalBounds()) << "dim layer left";
}

TEST_F(SettingsWindowTest, CloseButtonOutsideAWindowDoesNothing)
{
    // The content is built on its own, not inside a SettingsWindow, so its close button has no
    // window to close.
    ContentComponent content(*mContext);
    auto* close = ButtonOf(content.GetBuilder(), "CloseButton");
    ASSERT_NE(close, nullptr);
    // Being always on top keeps the close button above pages added after it.
    EXPECT_TRUE(close->isAlwaysOnTop());
    Click(close);
    // The click neither hid nor removed the button.
    EXPECT_TRUE(close->isShowing() || close->isVisible());
}

//==============================================================================
// Pages

TEST_F(SettingsWindowTest, SettingsButtonChoosesThePageAndInfoButtonSwapsThem)
{
    // Both pages are real children of one content component; only their visibility changes.
    ContentComponent content(*mContext);
    auto& settings = content.GetSettingsPage();
    auto& info = content.GetInfoPage();
    auto* settingsButton = ButtonOf(content.GetBuilder(), "SettingsButton");
    auto* infoButton = ButtonOf(content.GetBuilder(), "InfoButton");
    ASSERT_NE(settingsButton, nullptr);
    ASSERT_NE(infoButton, nullptr);

    for (auto* page : {static_cast<juce::Component*>(&settings), static_cast<juce::Component*>(&info)})
    {
        EXPECT_EQ(page->getParentComponent(), &content);
        // Both pages share the area under a 30-pixel strip, 270 high, which together make up the
        // window's 300.
        EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(0, 30, 500, 270));
    }
    // The settings page is the one shown at first.
    EXPECT_TRUE(settingsButton->getToggleState());
    EXPECT_TRUE(settings.isVisible());
    EXPECT_FALSE(info.isVisible());

    Click(infoButton);
    EXPECT_FALSE(settingsButton->getToggleState());
    EXPECT_TRUE(infoButton->getToggleState());
    EXPECT_TRUE(info.isVisible());
    EXPECT_FALSE(settings.isVisible());

    // Clicking the page already shown keeps it.
    Click(infoButton);
    // A click on the shown page's button does not toggle it away.
    EXPECT_TRUE(info.isVisible());
    EXPECT_FALSE(settings.isVisible());

    // Going back turns the information button's toggle off as well.
    Click(settingsButton);
    EXPECT_TRUE(settings.isVisible());
    EXPECT_FALSE(info.isVisible());
    EXPECT_FALSE(infoButton->getToggleState());

    // The close button lies above both pages.
    auto* close = ButtonOf(content.GetBuilder(), "CloseButton");
    ASSERT_NE(close, nullptr);
    // A higher child index is painted later and hit-tested first, so the close button stays
    // clickable over the information page.
    EXPECT_GT(content.getIndexOfChildComponent(close), content.getIndexOfChildComponent(&info));
}

TEST_F(SettingsWindowTest, InfoPageShowsTheVersionWithTheBuildPostfix)
{
    // Built standalone, the information page takes 500 by 270 from its own layout.
    InfoTabComponent info(*mContext);
    EXPECT_EQ(info.getWidth(), 500);
    EXPECT_EQ(info.getHeight(), 270);
    auto* label = info.GetBuilder() != nullptr
                      ? dynamic_cast<juce::Label*>(info.GetBuilder()->GetWidget("VersionLabel"))
                      : nullptr;
    ASSERT_NE(label, nullptr);
    // The comparison is exact, down to the double space before the parenthesised part.
    EXPECT_EQ(label->getText(), "4.0.0  (24B20) 64-bit");
    // The plug-in keeps the layout's product text.
    auto* product = dynamic_cast<juce::Label*>(info.GetBuilder()->GetWidget("ProductLabel"));
    ASSERT_NE(product, nullptr);
    // The version label is filled in by code, but the product label keeps the text the layout
    // gives it.
    EXPECT_EQ(product->getText(), "Room correction plug-in");
}

//==============================================================================
// Light and dark

TEST_F(SettingsWindowTest, ModePageShowsTheStoredMode)
{
    // The mode is stored before each page is built, so the page shows it from construction on.
    for (const bool light : {false, true})
    {
        mContext->GetRootNode().Set(Settings::kLightMode, light);
        SettingsTabComponent page(*mContext);
        auto* builder = page.GetBuilder();
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(page.getWidth(), 500);
        EXPECT_EQ(page.getHeight(), 270);
        // In each pair exactly one is toggled and one background visible, matching the stored
        // mode.
        EXPECT_EQ(ButtonOf(builder, "LightModeButton")->getToggleState(), light) << light;
        EXPECT_EQ(ButtonOf(builder, "DarkModeButton")->getToggleState(), !light) << light;
        EXPECT_EQ(ButtonOf(builder, "LightModeBackground")->isVisible(), light) << light;
        EXPECT_EQ(ButtonOf(builder, "DarkModeBackground")->isVisible(), !light) << light;
    }
}

TEST_F(SettingsWindowTest, ModeClicksStoreTellAndSetThePopupColourEvenWhenUnchanged)
{
    // The look-and-feel is a shared singleton; the test puts its popup colour back at the end.
    auto* lookAndFeel = VOR4LookAndFeel::getInstance();
    auto& root = mContext->GetRootNode();
    std::vector<juce::Identifier> told;
    // Records every property the page reports after a user change, in order.
    root.SetAfterUserChangeFunc([&](juce::Identifier property) { told.push_back(property); });

    // Building does not touch the popup colour.
    const auto marker = juce::Colours::red;
    // Red is set before building, so if it is still red afterwards, building did not write the
    // popup colour.
    lookAndFeel->setColour(juce::PopupMenu::backgroundColourId, marker);
    SettingsTabComponent page(*mContext);
    EXPECT_EQ(lookAndFeel->findColour(juce::PopupMenu::backgroundColourId), marker);
    EXPECT_TRUE(told.empty());

    auto* builder = page.GetBuilder();
    ASSERT_NE(builder, nullptr);
    const auto popup = [&] { return lookAndFeel->findColour(juce::PopupMenu::backgroundColourId); };

    struct Step
    {
        // Name of the button to click.
        const char* button;
        // Mode the click must leave stored.
        bool light;
    };
    // Light twice: the second click changes nothing stored but still writes and tells.
    for (const auto& step :
         {Step{"LightModeButton", true}, Step{"LightModeButton", true}, Step{"DarkModeButton", false},
          Step{"DarkModeButton", false}, Step{"LightModeButton", true}})
    {
        // Cleared before each step, so each click must report exactly one property itself.
        told.clear();
        // The marker is reset before each step, so even a repeated click must write the colour
        // again itself.
        lookAndFeel->setColour(juce::PopupMenu::backgroundColourId, marker);
        Click(ButtonOf(builder, step.button));
        EXPECT_EQ(static_cast<bool>(root.Get(Settings::kLightMode)), step.light) << step.button;
        // Exactly one report, of kLightMode, even when the stored value did not change.
        EXPECT_EQ(told, std::vector<juce::Identifier>{Settings::kLightMode}) << step.button;
        // Forcing alpha to 1 compares only the RGB: 59, 59, 59 for light and black for dark.
        EXPECT_EQ(popup().withAlpha(1.0f), step.light ? juce::Colour(59, 59, 59) : juce::Colour(0, 0, 0))
            << step.button;
        // Alpha is held in 8 bits. 0.99 × 255 = 252.45 is stored as 252, and 252 / 255 ≈ 0.9882
        // lies within 0.003 of 0.99.
        EXPECT_NEAR(popup().getFloatAlpha(), 0.99f, 0.003f) << step.button;
        EXPECT_EQ(ButtonOf(builder, "LightModeBackground")->isVisible(), step.light) << step.button;
        EXPECT_EQ(ButtonOf(builder, "DarkModeBackground")->isVisible(), !step.light) << step.button;
        EXPECT_EQ(ButtonOf(builder, "LightModeButton")->getToggleState(), step.light) << step.button;
    }

    // Without an after-user-change function a click only stores, highlights and colours.
    root.SetAfterUserChangeFunc({});
    // With the function cleared, nothing is recorded in "told", but the click must still store the
    // mode and set the colour.
    Click(ButtonOf(builder, "DarkModeButton"));
    EXPECT_FALSE(static_cast<bool>(root.Get(Settings::kLightMode)));
    EXPECT_EQ(popup().withAlpha(1.0f), juce::Colour(0, 0, 0));
    // The singleton's popup colour goes back to the palette's first popup background at 0.99
    // alpha, so later tests do not see black.
    lookAndFeel->setColour(juce::PopupMenu::backgroundColourId, ColourPalette::backGroundPopup[0].withAlpha(0.99f));
}

//==============================================================================
// Manual

struct ManualCase
{
    // This becomes the instance's test name through the generator at the instantiation, and is
    // what PrintTo prints.
    const char* name;
    // What the preference holds: "" writes no key, "<empty>" an empty value, otherwise the
    // file's name in the test folder ("<folder>" the folder itself, "<relative>" a relative
    // path).
    const char* preference;
    // When true, the document gets mode 0755.
    bool executable;
    // Whether the click must launch exactly one opener.
    bool opened;
    // When set, the preference's file is a symbolic link to the first of these names ("a|b": a
    // link to a link), and the last one is the document ("<missing>": none); the executable
    // bit applies to the document.
    const char* linkTo = nullptr;
};

// The path with every link followed; empty when it does not exist.
juce::String Resolved(const juce::File& file)
{
    // With a null buffer, realpath allocates the result, which is freed below. It gives null when
    // any part of the path does not exist, so a dangling link resolves to empty.
    char* resolved = ::realpath(file.getFullPathName().toRawUTF8(), nullptr);
    const auto path = resolved != nullptr ? juce::String::fromUTF8(resolved) : juce::String();
    std::free(resolved);
    return path;
}

// GoogleTest uses this to print a parameter in failure messages, showing only the case name.
void PrintTo(const ManualCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture's clean settings and preferences are combined with one row of the table per
// instance.
class ManualButton : public SettingsWindowTest, public ::testing::WithParamInterface<ManualCase>
{
};

TEST_P(ManualButton, OpensOnlyAnExistingNonExecutableDocumentWithoutAShell)
{
    const auto& c = GetParam();
    const auto folder = Orn::Test::MakeTemporaryFolder("settings-manual");
    // The preference string picks which branch below builds the preference value and the document.
    const juce::String entry = c.preference;

    juce::String value;
    juce::File target;
    // The key is written with an empty value. The target stays a default File, so nothing exists
    // to open.
    if (entry == "<empty>")
        value = "";
    else if (entry == "<folder>")
    {
        // The directory carries a PDF name, so only the directory check can reject it.
        target = folder.getChildFile("manual.pdf");
        target.createDirectory();
        value = target.getFullPathName();
    }
    else if (entry == "<relative>")
    {
        // The name alone is a relative path. Whether a file of that name exists in the working
        // folder does not matter.
        value = "manual.pdf";
        // Even with such a file in the working folder.
    }
    else if (c.linkTo != nullptr)
    {
        // The preference's name links to the first hop, each hop to the next.
        const auto hops = juce::StringArray::fromTokens(c.linkTo, "|", "");
        // The preference names the first link. Each pass makes "from" a link to the next hop, then
        // moves on. For example, "hop.pdf|manual.sh" with entry manual.pdf gives manual.pdf →
        // hop.pdf → manual.sh.
        auto from = folder.getChildFile(entry);
        value = from.getFullPathName();
        for (const auto& hop : hops)
        {
            const auto to = folder.getChildFile(hop == "<missing>" ? "missing.pdf" : hop);
            // The link is created at "from" and points at "to", replacing anything already there.
            ASSERT_TRUE(to.createSymbolicLink(from, true)) << hop;
            from = to;
        }
        // A last hop of "<missing>" leaves the chain pointing at a file never made, so target
        // stays empty.
        if (hops[hops.size() - 1] != "<missing>")
        {
            target = from;
            // Content and execute bit go on the document the chain finally reaches, not on any
            // link.
            ASSERT_TRUE(target.replaceWithText("%PDF-1.4\n"));
            if (c.executable)
                ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 0755), 0);
        }
    }
    else if (entry.isNotEmpty() && entry != "<missing>")
    {
        // The name is used as written, including any quotes, spaces or dollar signs in it.
        target = folder.getChildFile(entry);
        ASSERT_TRUE(target.replaceWithText("%PDF-1.4\n"));
        if (c.executable)
            ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 0755), 0);
        value = target.getFullPathName();
    }
    else if (entry == "<missing>")
        value = folder.getChildFile("missing.pdf").getFullPathName();

    // The absent-key case still writes a preferences file, just one without a HelpFile line.
    if (entry.isEmpty())
        Settings::WritePreferences("# nothing about the manual\nResPath=/nowhere\n");
    else
        Settings::WritePreferences("HelpFile=" + value + "\n");

    ContentComponent content(*mContext);
    // The recording launcher stands in for the real opener, so nothing is started. Each run keeps
    // its argument list.
    Settings::RecordingLauncher launcher;
    content.SetLauncher(launcher);
    // The click is what runs the checks of the preferred file and any launch.
    Click(ButtonOf(content.GetBuilder(), "ManualButton"));

    if (c.opened)
    {
        // The document itself (links followed) reaches the opener as one unchanged argument.
        ASSERT_EQ(launcher.runs.size(), 1);
        // Guards against passing by comparing two empty strings when no document was created.
        ASSERT_TRUE(Resolved(target).isNotEmpty());
        // Exactly two arguments. A name full of shell characters, like PdfWithShellText, must
        // arrive as one element, unchanged.
        EXPECT_EQ(launcher.runs[0], juce::StringArray("xdg-open", Resolved(target)));
        // Without links, the launched path equals the preference's own value. With links it must
        // differ, showing the link was followed rather than passed on.
        if (c.linkTo == nullptr)
            EXPECT_EQ(Resolved(target), value);
        else
            EXPECT_NE(launcher.runs[0][1], value);
    }
    else
        EXPECT_TRUE(launcher.runs.isEmpty()) << launcher.runs[0].joinIntoString(" ");
    // Each case removes its own folder, links included.
    folder.deleteRecursively();
}

// In this table, the cases that open are regular, non-executable documents ending in pdf, html or
// htm, the last two in any letter case. The link's own name never counts, as OddlyNamedLinkToPdf
// and PdfNamedLinkToScript show.
INSTANTIATE_TEST_SUITE_P(
    Table, ManualButton,
    ::testing::Values(
        ManualCase{"KeyAbsent", "", false, false}, ManualCase{"KeyEmpty", "<empty>", false, false},
        ManualCase{"MissingFile", "<missing>", false, false}, ManualCase{"Directory", "<folder>", false, false},
        ManualCase{"RelativePath", "<relative>", false, false}, ManualCase{"ExecutablePdf", "manual.pdf", true, false},
        ManualCase{"DesktopFile", "manual.desktop", false, false}, ManualCase{"ShellScript", "manual.sh", false, false},
        ManualCase{"NoExtension", "manual", false, false}, ManualCase{"Pdf", "manual.pdf", false, true},
        ManualCase{"PdfWithShellText", "$(touch pwned) 'quoted' \"manual\"; ls.pdf", false, true},
        ManualCase{"HtmlUpperCase", "Manual.HTML", false, true}, ManualCase{"Htm", "manual.htm", false, true},
        // Links: the document they finally name is checked and opened, whatever the link's name.
        ManualCase{"LinkToPdf", "link.pdf", false, true, "manual.pdf"},
        ManualCase{"OddlyNamedLinkToPdf", "manual.sh", false, true, "manual.pdf"},
        ManualCase{"PdfNamedLinkToScript", "manual.pdf", false, false, "manual.sh"},
        ManualCase{"PdfNamedLinkChainToScript", "manual.pdf", false, false, "hop.pdf|manual.sh"},
        ManualCase{"LinkChainToPdf", "manual.pdf", false, true, "hop.sh|guide.pdf"},
        ManualCase{"LinkToExecutablePdf", "link.pdf", true, false, "manual.pdf"},
        ManualCase{"DanglingLink", "link.pdf", false, false, "<missing>"}),
    [](const ::testing::TestParamInfo<ManualCase>& info) { return std::string(info.param.name); });

// The check is called directly here, with no preferences, window or launcher.
TEST(ManualFiles, OnlyRegularNonExecutableDocumentsQualify)
{
    const auto folder = Orn::Test::MakeTemporaryFolder("settings-manual-kinds");
    const auto document = folder.getChildFile("guide.pdf");
    ASSERT_TRUE(document.replaceWithText("%PDF"));
    EXPECT_TRUE(ContentComponent::IsOpenableManual(document));

    // A link to a document is followed; a link to a folder is not a document.
    const auto link = folder.getChildFile("link.pdf");
    // link.pdf points at guide.pdf.
    ASSERT_TRUE(document.createSymbolicLink(link, true));
    EXPECT_TRUE(ContentComponent::IsOpenableManual(link));
    const auto folderLink = folder.getChildFile("folder.pdf");
    ASSERT_TRUE(folder.getChildFile("sub").createDirectory());
    // The PDF-named link leads to a directory, and the name does not help it qualify.
    ASSERT_TRUE(folder.getChildFile("sub").createSymbolicLink(folderLink, true));
    EXPECT_FALSE(ContentComponent::IsOpenableManual(folderLink));

    // Any execute bit refuses it.
    for (const mode_t mode : {0744, 0654, 0645})
    {
        // Each mode sets one execute bit, with every class still able to read. 0744 is the owner's
        // bit, 0654 the group's and 0645 others'.
        ASSERT_EQ(::chmod(document.getFullPathName().toRawUTF8(), mode), 0);
        EXPECT_FALSE(ContentComponent::IsOpenableManual(document)) << std::oct << mode;
    }
    // A fifo is no regular file.
    const auto fifo = folder.getChildFile("pipe.pdf");
    // The fifo has no execute bits, so only its file type can reject it.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_FALSE(ContentComponent::IsOpenableManual(fifo));
    // The folder goes, along with the fifo and the links.
    folder.deleteRecursively();
}

//==============================================================================
// Missing layouts

TEST_F(SettingsWindowTest, WithoutLayoutsTheWindowStillBuildsShowsAndCloses)
{
    // An empty folder holds no panels, so no layout can be found.
    const auto folder = Orn::Test::MakeTemporaryFolder("settings-empty");
    // This replaces the fixture's context before any window is made from it.
    mContext = Settings::MakeContext(folder);

    auto* window = ShowWindow();
    auto& content = window->GetContent();
    // All three builders are null, yet the window still takes its fixed width.
    EXPECT_EQ(content.GetBuilder(), nullptr);
    EXPECT_EQ(content.GetSettingsPage().GetBuilder(), nullptr);
    EXPECT_EQ(content.GetInfoPage().GetBuilder(), nullptr);
    EXPECT_EQ(window->getWidth(), 500);
    // Without "SettingsButton" the information page shows.
    EXPECT_TRUE(content.GetInfoPage().isVisible());
    // Only one page is visible even without a layout.
    EXPECT_FALSE(content.GetSettingsPage().isVisible());
    // Both calls must cope with no builder. OpenUserManual reports false with no layout and the
    // empty preferences SetUp wrote.
    content.RefreshWindow();
    EXPECT_FALSE(content.OpenUserManual());

    // A layout with the widgets under other types: they are skipped.
    folder.getChildFile("Panels").createDirectory();
    // These ids exist, but under other widget types. The page must skip them rather than cast them
    // wrongly.
    folder.getChildFile("Panels/SettingsTab.xml")
        .replaceWithText(
            R"(<Panel Width="500" Height="270"><Label Id="LightModeButton"/><ComboBox Id="DarkModeBackground"/></Panel>)");
    folder.getChildFile("Panels/InfoTab.xml")
        .replaceWithText(R"(<Panel Width="500" Height="270"><ZincLambdaButton Id="VersionLabel"/></Panel>)");
    // This context is made after the layout files exist, so only it, not the shown window's, reads
    // them.
    auto otherContext = Settings::MakeContext(folder);
    SettingsTabComponent page(*otherContext);
    ASSERT_NE(page.GetBuilder(), nullptr);
    InfoTabComponent info(*otherContext);
    ASSERT_NE(info.GetBuilder(), nullptr);
    // The page takes its width from the layout's 500.
    EXPECT_EQ(info.getWidth(), 500);

    // The window shown earlier closes through its holder as usual.
    window->closeButtonPressed();
    EXPECT_EQ(Hosts().holder.GetNumWindows(), 0);
    // Hosts go before the contexts they were built from, and the folder goes last. TearDown later
    // finds both already null.
    mHosts.reset();
    otherContext.reset();
    mContext.reset();
    folder.deleteRecursively();
}
} // namespace
