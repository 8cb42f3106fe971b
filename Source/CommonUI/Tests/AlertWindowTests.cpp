// The generic alert and the alert: panel size and cross placement, the panel's background, the
// cross drawing and its colour, missing resources, closing through the cross or a button's own
// function inside the collector (also two alerts in one holder, and the holder going first),
// where the texts land, the two buttons, the icon, and the shipped layout. Windows are shown in
// a modal holder inside a plain component, off the desktop; texts are probed by position.
#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "CommonUI/Components/GenericAlertWindow.h"
#include "ZincLayout/Interface/PanelReader.h"

#include "AlertTestSupport.h"
#include "AudioProcessorTestSupport.h"
#include "TemporaryUserFolders.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::AppContext;
using Orn::Products::VOR4::Common::Components::AlertWindow;
using Orn::Products::VOR4::Common::Components::GenericAlertWindow;
namespace ColourPalette = Orn::Products::VOR4::Common::ColourPalette;
using Orn::Test::Alert::AlertResources;
using Orn::Test::Alert::HostTree;

// A window that notes its destruction.
template <typename Window>
struct Logged : Window
{
    // Forwards every argument after the log and the name to the wrapped window's constructor. Only
    // a reference to the log is kept, so the vector must outlive the window; each test declares
    // its log before showing any window.
    template <typename... Args>
    Logged(std::vector<std::string>& logToUse, std::string nameToLog, Args&&... args)
        : Window(std::forward<Args>(args)...), log(logToUse), name(std::move(nameToLog))
    {
    }
    // Appends the name as soon as destruction starts, so the log's order is the order in which
    // windows were deleted. The tests compare whole logs, which catches a window deleted twice as
    // well as one never deleted.
    ~Logged() override { log.push_back(name); }

    std::vector<std::string>& log;
    std::string name;
};

// Equal but for the rounding of premultiplied pixels and edge coverage.
bool Near(juce::Colour a, juce::Colour b)
{
    // Allows up to 2 per channel. For example, a red of 253 against 255 passes, and 252 against
    // 255 fails.
    return std::abs(a.getAlpha() - b.getAlpha()) <= 2 && std::abs(a.getRed() - b.getRed()) <= 2
           && std::abs(a.getGreen() - b.getGreen()) <= 2 && std::abs(a.getBlue() - b.getBlue()) <= 2;
}

juce::Image RenderOf(const juce::Component& component)
{
    // The render helper takes a non-const component, so const is cast away here. That lets the
    // tests render parts reached through const accessors, such as the text layer of a const alert.
    return Orn::Test::Render(const_cast<juce::Component&>(component));
}

// The most opaque pixel of the image (the first one found).
juce::Colour MostOpaque(const juce::Image& image)
{
    // Starts at alpha 0 and replaces the best pixel only on a strictly higher alpha. Ties keep the
    // first pixel in row-major order, and an image with no ink returns transparent black.
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt(x, y);
    return best;
}

// Each test gets its own resource folder and context from SetUp. The host tree is made only when a
// test first asks for it.
class AlertTest : public ::testing::Test
{
protected:
    void SetUp() override { mContext = mResources.MakeContext(); }

    void TearDown() override
    {
        // The holder's windows were built from the context, so they are destroyed while it still
        // exists. Resetting the context first would reverse that order.
        mHosts.reset();
        mContext.reset();
    }

    // A fresh context after the resource folder changed.
    void ReopenContext() { mContext = mResources.MakeContext(); }

    HostTree& Hosts()
    {
        // Also recreates the tree after a test has reset it, so a later call never dereferences
        // null.
        if (mHosts == nullptr)
            mHosts = std::make_unique<HostTree>();
        return *mHosts;
    }

    // Shows the window (made on the heap) in the holder, which owns it from then on.
    template <typename Window>
    Window* Show(Window* window)
    {
        // The returned pointer is the one passed in, which lets a test show a window and keep its
        // address in a single expression. The caller must not delete it, because the holder does
        // that on close or on its own destruction.
        window->Show(&Hosts().holder, true);
        return window;
    }

    // Owns the temporary resource files. A test that writes or removes files calls ReopenContext
    // before building windows that should see the change.
    AlertResources mResources;
    std::unique_ptr<AppContext> mContext;
    // Null until Hosts() is first called. Resetting it destroys every window still held, which
    // several tests use to check deletion.
    std::unique_ptr<HostTree> mHosts;
};

//==============================================================================
// Generic alert

TEST_F(AlertTest, WithoutLayoutThePanelHasTheDefaultSizeAndTheCrossSitsTopRight)
{
    // Both an empty layout name and a file that does not exist must fall back to the built-in
    // panel without a builder.
    for (const juce::String layout : {"", "Missing.xml"})
    {
        GenericAlertWindow window(*mContext, layout);
        EXPECT_EQ(window.GetBuilder(), nullptr) << layout;
        // The default panel is 449 by 217. The cross sits at x 417, which is 449 − 32.
        EXPECT_EQ(window.GetContent().getBounds().withZeroOrigin(), juce::Rectangle<int>(0, 0, 449, 217)) << layout;
        EXPECT_EQ(window.GetCloseButton().getBounds(), juce::Rectangle<int>(417, 15, 17, 17)) << layout;
        EXPECT_TRUE(window.GetCloseButton().isVisible());
        // Only the cross on the panel.
        EXPECT_EQ(window.GetContent().getNumChildComponents(), 1) << layout;
        // The window is the panel plus the document window's one-pixel border.
        EXPECT_EQ(window.getWidth(), 451);
        // 217 plus one pixel of border above and below gives 219.
        EXPECT_EQ(window.getHeight(), 219);
        EXPECT_FALSE(window.isOpaque());
        EXPECT_FALSE(window.isResizable());
    }
}

TEST_F(AlertTest, TheCrossKeeps32PixelsFromTheRightEdge)
{
    // The layout is written under Panels but requested by its bare file name.
    mResources.Write("Panels/Wide.xml", R"(<Panel Width="600" Height="300"/>)");
    GenericAlertWindow window(*mContext, "Wide.xml");
    ASSERT_NE(window.GetBuilder(), nullptr);
    EXPECT_EQ(window.GetContent().getBounds().withZeroOrigin(), juce::Rectangle<int>(0, 0, 600, 300));
    // 600 − 32 = 568.
    EXPECT_EQ(window.GetCloseButton().getBounds(), juce::Rectangle<int>(568, 15, 17, 17));

    // Resizing the panel alone re-places the cross: 500 − 32 = 468. The window grows to 500 + 2 =
    // 502.
    window.GetContent().setSize(500, 240);
    EXPECT_EQ(window.GetCloseButton().getBounds(), juce::Rectangle<int>(468, 15, 17, 17));
    // The window follows its panel.
    EXPECT_EQ(window.getWidth(), 502);
}

TEST_F(AlertTest, PanelIsTheRoundedDialogBackground)
{
    GenericAlertWindow window(*mContext, "");
    // Hides the cross so that the render contains only the panel's own painting.
    window.SetCloseButtonEnabled(false);
    const auto image = RenderOf(window.GetContent());

    // Fill and outline cover the panel to its edges (0.6665 in, outline 1.333 wide)...
    for (const auto& p : {juce::Point<int>(224, 108), juce::Point<int>(224, 0), juce::Point<int>(224, 216),
                          juce::Point<int>(0, 108), juce::Point<int>(448, 108), juce::Point<int>(6, 1)})
        EXPECT_TRUE(Near(image.getPixelAt(p.x, p.y), ColourPalette::dialogBackground)) << p.toString();
    // ...except at the rounded corners.
    for (const auto& p :
         {juce::Point<int>(0, 0), juce::Point<int>(448, 0), juce::Point<int>(0, 216), juce::Point<int>(448, 216)})
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha(), 0) << p.toString();
    // The pixel one step in from the corner lies on the anti-aliased curve, so it is only partly
    // covered: neither empty nor opaque.
    EXPECT_GT(image.getPixelAt(1, 1).getAlpha(), 0);
    EXPECT_LT(image.getPixelAt(1, 1).getAlpha(), 255);

    // A panel narrower and lower than the outline draws without negative sizes.
    window.GetContent().setSize(1, 1);
    // Only checks that rendering a 1 by 1 panel completes; its result is not looked at.
    RenderOf(window.GetContent());
}

TEST_F(AlertTest, TheCrossIsDrawnInBrightGrayAndOtherColoursStay)
{
    {
        GenericAlertWindow window(*mContext, "");
        const auto image = RenderOf(window.GetCloseButton());
        // The cross's centre pixel must carry the recolour.
        EXPECT_EQ(image.getPixelAt(8, 8).getARGB(), ColourPalette::brightGray.getARGB());
        int opaque = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() == 255)
                {
                    ++opaque;
                    // Only fully covered pixels are compared, because anti-aliased edges mix the
                    // colour with transparency.
                    EXPECT_EQ(image.getPixelAt(x, y).getARGB(), juce::Colour(179, 179, 179).getARGB());
                }
        // More than 20 such pixels shows that a real shape was drawn, not a stray dot.
        EXPECT_GT(opaque, 20);
    }

    // Only opaque black is recoloured.
    mResources.Write("SVG/Cross.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="17">
  <rect x="0" y="0" width="8" height="17" fill="#ff0000"/>
  <rect x="9" y="0" width="8" height="17" fill="#000000"/>
</svg>)");
    // The SVG was rewritten, so the context is recreated before a window is built from it. The
    // left rectangle covers x 0 to 7 in red and the right one x 9 to 16 in black.
    ReopenContext();
    GenericAlertWindow window(*mContext, "");
    const auto image = RenderOf(window.GetCloseButton());
    // The sampled pixel at x 3 lies in the red rectangle and stays red. The pixel at x 13 lies in
    // the black one and turns bright gray.
    EXPECT_EQ(image.getPixelAt(3, 8).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ(image.getPixelAt(13, 8).getARGB(), ColourPalette::brightGray.getARGB());
}

TEST_F(AlertTest, MissingLayoutOrCrossStillGivesAWindowThatTheCrossCloses)
{
    mResources.Remove("Panels/Alert.xml");
    mResources.Remove("SVG/Cross.svg");
    ReopenContext();

    std::vector<std::string> log;
    // The alert has no layout and no cross image, yet it must still be shown and closable.
    auto* alert = Show(new Logged<AlertWindow>(log, "alert", *mContext));
    EXPECT_EQ(alert->GetBuilder(), nullptr);
    EXPECT_EQ(alert->GetContent().getWidth(), 449);
    // With no SVG, the cross draws nothing but keeps its bounds, so a click on it still reaches
    // it.
    EXPECT_TRUE(Orn::Test::AllTransparent(RenderOf(alert->GetCloseButton())));
    // The buttons are missing: the setters do nothing.
    alert->SetButton1(true, "OK", [] {});
    alert->SetButton2(false, "NO", {});

    Orn::Test::Click(alert->GetCloseButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(log, std::vector<std::string>{"alert"});
    // Both the window count and the holder's children are checked, so the dimming overlay must be
    // gone as well.
    EXPECT_EQ(Hosts().holder.GetNumWindows(), 0);
    EXPECT_EQ(Hosts().holder.getNumChildComponents(), 0);
}

TEST_F(AlertTest, AHiddenCrossLetsTheClickReachTheWidgetBeneath)
{
    // The "Under" button covers x 410 to 440 and y 10 to 40. It overlaps the cross at 417 to 434
    // and 15 to 32, and the point (425, 23) lies in both.
    mResources.Write("Panels/Under.xml", R"(<Panel Width="449" Height="217">
  <TextButton Id="Under" X="410" Y="10" Width="30" Height="30" Visible="1"/>
</Panel>)");
    GenericAlertWindow window(*mContext, "Under.xml");
    ASSERT_NE(window.GetBuilder(), nullptr);
    auto* under = window.GetBuilder()->GetWidget("Under");
    ASSERT_NE(under, nullptr);

    // While visible, the cross is found first at the shared point, so it is in front of the
    // layout's button.
    EXPECT_EQ(window.GetContent().getComponentAt(425, 23), &window.GetCloseButton());
    window.SetCloseButtonEnabled(false);
    EXPECT_FALSE(window.GetCloseButton().isVisible());
    // Hiding keeps the cross's bounds. Only its visibility decides that the hit test now falls
    // through to the button beneath.
    EXPECT_EQ(window.GetCloseButton().getBounds(), juce::Rectangle<int>(417, 15, 17, 17));
    EXPECT_EQ(window.GetContent().getComponentAt(425, 23), under);
    window.SetCloseButtonEnabled(true);
    EXPECT_EQ(window.GetContent().getComponentAt(425, 23), &window.GetCloseButton());
}

//==============================================================================
// Closing

TEST_F(AlertTest, TheCrossClosesTheWindowInsideItsCollectorAndTakesTheOverlay)
{
    std::vector<std::string> log;
    // The generic alert is built without a layout, with an empty name.
    auto* alert = Show(new Logged<GenericAlertWindow>(log, "alert", *mContext, ""));
    auto& holder = Hosts().holder;
    ASSERT_EQ(alert->getParentComponent(), &holder);
    EXPECT_TRUE(alert->isVisible());
    // The overlay is a sibling of the window in the holder, not a child of the window, and it
    // covers the holder's whole area.
    EXPECT_EQ(alert->GetDimmingLayer().getParentComponent(), &holder);
    EXPECT_EQ(alert->GetDimmingLayer().getBounds(), holder.getLocalBounds());
    // Centred in the holder.
    EXPECT_EQ(alert->getBounds(), holder.getLocalBounds().withSizeKeepingCentre(alert->getWidth(), alert->getHeight()));

    Orn::Test::Click(alert->GetCloseButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(log, std::vector<std::string>{"alert"});
    EXPECT_EQ(holder.GetNumWindows(), 0);
    // Zero children means the overlay was removed together with the window.
    EXPECT_EQ(holder.getNumChildComponents(), 0);

    // The window part's close request does the same.
    auto* second = Show(new Logged<GenericAlertWindow>(log, "second", *mContext, ""));
    // Calls the document window's close hook directly instead of clicking the cross. The log shows
    // it deletes the second window in the same way.
    second->closeButtonPressed();
    EXPECT_EQ(log, (std::vector<std::string>{"alert", "second"}));
    EXPECT_EQ(holder.getNumChildComponents(), 0);
}

TEST_F(AlertTest, InAnEditorTheHolderIsDimmedAndOwnsTheAlert)
{
    struct Editor : juce::AudioProcessorEditor
    {
        // 900 by 600 is enough room for the holder placed at (50, 40) with a size of 800 by 500.
        explicit Editor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) { setSize(900, 600); }
    };
    Orn::Test::TestProcessor processor;
    Editor editor(processor);
    Orn::Zinc::ModalHolder holder;
    editor.addAndMakeVisible(holder);
    holder.setBounds(50, 40, 800, 500);
    juce::Component inside;
    holder.addAndMakeVisible(inside);
    inside.setBounds(10, 10, 100, 100);

    std::vector<std::string> log;
    // Made on the heap and never deleted by the test: closing it must delete it.
    auto* alert = new Logged<AlertWindow>(log, "alert", *mContext);
    // The alert is shown from a component nested inside the holder, yet it lands in the holder
    // itself, as the next checks show.
    alert->Show(&inside, true);
    EXPECT_EQ(alert->getParentComponent(), &holder);
    EXPECT_TRUE(holder.Holds(alert));
    EXPECT_EQ(alert->GetDimmingLayer().getParentComponent(), &holder);
    EXPECT_EQ(alert->GetDimmingLayer().getBounds(), holder.getLocalBounds());

    Orn::Test::Click(alert->GetCloseButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(log, std::vector<std::string>{"alert"});
    // The holder and the nested component live on the stack, so only the alert and its overlay may
    // leave.
    EXPECT_EQ(holder.getNumChildComponents(), 1); // only the component that was there
}

TEST_F(AlertTest, AButtonFunctionMayCloseItsOwnAlert)
{
    // The rest of the test needs the alert built with a layout, because it takes the button widget
    // from the builder.
    ReopenContext();
    std::vector<std::string> log;
    auto* alert = Show(new Logged<AlertWindow>(log, "alert", *mContext));
    alert->SetCloseButtonEnabled(false);
    int calls = 0;
    auto counter = std::make_shared<int>(0);
    // SetButton2 configures the widget with the id "Button1", as in the later button tests. The
    // function closes its own alert while the click is still being handled. It captures the
    // pointer and the counter by value and the call count by reference to the test's local.
    alert->SetButton2(true, "CLOSE", [alert, &calls, counter] {
        alert->Close(alert);
        // Only the function's own copies are used after the window is gone.
        ++calls;
        ++*counter;
    });
    auto* button = alert->GetBuilder()->GetWidget("Button1");
    ASSERT_NE(button, nullptr);

    // The click deletes the alert during the button's handling. The log entry, together with a
    // count of exactly one, shows the function ran to its end once.
    Orn::Test::Click(*button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(log, std::vector<std::string>{"alert"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*counter, 1);
    EXPECT_EQ(Hosts().holder.GetNumWindows(), 0);
    EXPECT_EQ(Hosts().holder.getNumChildComponents(), 0);
}

TEST_F(AlertTest, TwoAlertsInOneHolderCloseIndependently)
{
    std::vector<std::string> log;
    auto* first = Show(new Logged<GenericAlertWindow>(log, "first", *mContext, ""));
    auto* second = Show(new Logged<GenericAlertWindow>(log, "second", *mContext, ""));
    auto& holder = Hosts().holder;
    // Both windows are in the same holder, each with its own overlay.
    EXPECT_EQ(holder.GetNumWindows(), 2);

    Orn::Test::Click(first->GetCloseButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_TRUE(holder.Holds(second));
    EXPECT_EQ(second->GetDimmingLayer().getParentComponent(), &holder);
    // The first window's close left the second window and its overlay untouched.
    EXPECT_EQ(holder.getNumChildComponents(), 2); // the second window and its overlay

    Orn::Test::Click(second->GetCloseButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(holder.getNumChildComponents(), 0);
}

TEST_F(AlertTest, DestroyingTheHolderDestroysOpenAlertsTheLastFirst)
{
    std::vector<std::string> log;
    // The three windows are of mixed types, shown in the order a, b, c.
    Show(new Logged<GenericAlertWindow>(log, "a", *mContext, ""));
    Show(new Logged<AlertWindow>(log, "b", *mContext));
    Show(new Logged<GenericAlertWindow>(log, "c", *mContext, ""));
    // Destroying the holder deletes the open windows in the reverse order of showing.
    mHosts.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
}

//==============================================================================
// Alert texts

// The text layer alone, painted on a transparent ground.
juce::Image Texts(const AlertWindow& alert)
{
    // The layer covers the whole panel (checked below), so image coordinates are panel
    // coordinates.
    return RenderOf(alert.GetTextLayer());
}

juce::Rectangle<int> Ink(const juce::Image& image)
{
    // Short alias, so the text tests can compare the returned rectangles directly with the panel's
    // text boxes.
    return Orn::Test::InkBounds(image);
}

TEST_F(AlertTest, TitleAndDescriptionLandInTheirBoxesInTheirColours)
{
    AlertWindow alert(*mContext);
    const auto width = alert.GetContent().getWidth();
    ASSERT_EQ(alert.GetTextLayer().getBounds(), alert.GetContent().getLocalBounds());
    EXPECT_EQ(alert.GetAlertColour(), ColourPalette::errorRed);
    // These defaults hold before any setter is called.
    EXPECT_FLOAT_EQ(alert.GetDescriptionSize(), 16.0f);

    alert.SetAlertTitle("WARNING!");
    const auto titleImage = Texts(alert);
    const auto title = Ink(titleImage);
    // Title box: y 24, height 20, centred in the panel's width.
    EXPECT_GE(title.getY(), 24);
    EXPECT_LE(title.getBottom(), 44);
    // width / 2 is integer division: 449 / 2 = 224.
    EXPECT_NEAR(title.getCentreX(), width / 2, 2);
    EXPECT_EQ(MostOpaque(titleImage).getARGB(), juce::Colour(255, 78, 77).getARGB());

    // Clearing the title leaves only the description's ink in the next render.
    alert.SetAlertTitle({});
    alert.SetAlertDescription("The microphone input is too weak for a measurement. Check the cable, the phantom "
                              "power and the input gain of the audio interface, then try again.");
    const auto descriptionImage = Texts(alert);
    const auto description = Ink(descriptionImage);
    // Description box: y 51, height 90, 20 pixels in from either side; lines wrap inside it.
    EXPECT_GE(description.getY(), 51);
    EXPECT_LE(description.getBottom(), 141);
    EXPECT_GE(description.getX(), 20);
    // With the 449 panel, the right limit is 429.
    EXPECT_LE(description.getRight(), width - 20);
    // One line at size 16 is well under 30 pixels tall, so a taller ink box means the text
    // wrapped.
    EXPECT_GT(description.getHeight(), 30); // more than one line
    EXPECT_EQ(MostOpaque(descriptionImage).getARGB(), ColourPalette::lightText.getARGB());

    alert.SetAlertColour(juce::Colours::orange);
    alert.SetAlertTitle("TITLE");
    alert.SetAlertDescription({});
    // The alert colour applies to the title; the description was cleared so that only the title is
    // measured.
    EXPECT_EQ(MostOpaque(Texts(alert)).getARGB(), juce::Colours::orange.getARGB());
}

TEST_F(AlertTest, AnIconTakesA45PixelBoxAndMovesTheTextsDown)
{
    AlertWindow alert(*mContext);
    const auto width = alert.GetContent().getWidth();
    alert.SetAlertTitle("TITLE");
    // The positions of each text without an icon, used below as the reference for the 44-pixel
    // shift.
    const auto titleAlone = Ink(Texts(alert));
    alert.SetAlertTitle({});
    alert.SetAlertDescription("Description");
    const auto descriptionAlone = Ink(Texts(alert));

    auto icon = std::make_unique<juce::DrawableRectangle>();
    // The drawable is 90 pixels square, but its ink comes out 45 wide and 45 high, so the icon is
    // fitted to its box rather than drawn at its own size.
    icon->setRectangle(juce::Parallelogram<float>({0.0f, 0.0f, 90.0f, 90.0f}));
    icon->setFill(juce::Colours::blue);
    alert.SetAlertIcon(std::move(icon));
    alert.SetAlertDescription({});
    const auto iconInk = Ink(Texts(alert));
    // 449 / 2.0 − 22.5 = 202, floored to 202: the 45-pixel box is centred on the panel.
    const auto left = static_cast<int>(std::floor(width / 2.0f - 22.5f));
    EXPECT_NEAR(iconInk.getX(), left, 1);
    // The icon box starts at y 18 and ends at 63, so clips that begin at y 64 or lower contain no
    // icon ink.
    EXPECT_EQ(iconInk.getY(), 18);
    EXPECT_NEAR(iconInk.getWidth(), 45, 1);
    EXPECT_EQ(iconInk.getHeight(), 45);

    // Both texts move down by 44 pixels (to 68 and 95).
    alert.SetAlertTitle("TITLE");
    // The clip starts at y 64 to leave out the icon. Its ink is measured from the clip's own
    // origin and is moved back by 64 before comparing.
    auto withIcon = Ink(Texts(alert).getClippedImage({0, 64, width, 40}));
    EXPECT_EQ(withIcon.translated(0, 64), titleAlone.translated(0, 44));
    alert.SetAlertTitle({});
    alert.SetAlertDescription("Description");
    // The clip starts at y 90, below the title and the icon, so only the description's ink is
    // measured.
    withIcon = Ink(Texts(alert).getClippedImage({0, 90, width, 100}));
    EXPECT_EQ(withIcon.translated(0, 90), descriptionAlone.translated(0, 44));
}

// A description of the four lines the box holds, with and without an icon: the panel grows and
// the buttons move with the icon, so the texts never reach a button; removing the icon (or setting
// a second one) undoes (or repeats) nothing twice.
TEST_F(AlertTest, AnIconGrowsThePanelAndMovesTheButtonsBelowTheTexts)
{
    // A local host tree is used instead of the fixture's. The alert is closed before it goes out
    // of scope, at the end of the test.
    HostTree hosts;
    auto* alert = new AlertWindow(*mContext);
    alert->SetAlertTitle("TITLE");
    alert->SetAlertDescription("A description long enough to fill every line the description box holds, and then "
                               "some more words: the box shows four lines at most and never squeezes them, so "
                               "this text is cut at the end of its fourth line instead of running further down.");
    // The texts are set before showing, so the first check sees the shown layout with its texts
    // already laid out.
    alert->Show(&hosts.holder, true);
    ASSERT_NE(alert->GetBuilder(), nullptr);
    const auto& content = alert->GetContent();
    const auto windowHeight = alert->getHeight();

    const auto buttonTops = [&] {
        std::vector<int> tops;
        for (const auto& id : {AlertWindow::scButton1Id, AlertWindow::scButton2Id})
            tops.push_back(alert->GetBuilder()->GetWidget(id)->getY());
        return tops;
    };
    const auto textsClearOfButtons = [&](const char* state) {
        const auto ink = Ink(Texts(*alert));
        ASSERT_FALSE(ink.isEmpty()) << state;
        // 3 × 16 pixels: one title line plus a description of at least two lines at size 16.
        EXPECT_GT(ink.getHeight(), 3 * 16) << state; // title and a description of several lines
        for (const auto& id : {AlertWindow::scButton1Id, AlertWindow::scButton2Id})
        {
            const auto bounds = alert->GetBuilder()->GetWidget(id)->getBounds();
            EXPECT_FALSE(ink.intersects(bounds))
                << state << ": " << id << " at " << bounds.toString() << ", texts over " << ink.toString();
            // The buttons must also stay inside the panel after it grows, not just clear of the
            // texts.
            EXPECT_TRUE(content.getLocalBounds().contains(bounds)) << state << ": " << id;
        }
    };

    EXPECT_EQ(content.getHeight(), 217);
    // Both buttons sit at y 160 in the default layout.
    EXPECT_EQ(buttonTops(), (std::vector<int>{160, 160}));
    textsClearOfButtons("without icon");

    const auto icon = [] {
        auto drawable = std::make_unique<juce::DrawableRectangle>();
        drawable->setRectangle(juce::Parallelogram<float>({0.0f, 0.0f, 45.0f, 45.0f}));
        drawable->setFill(juce::Colours::blue);
        return drawable;
    };
    // Setting an icon twice must shift things once. The second pass expects exactly the same sizes
    // as the first.
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        alert->SetAlertIcon(icon());
        EXPECT_EQ(content.getHeight(), 217 + AlertWindow::scIconShift);
        EXPECT_EQ(alert->getHeight(), windowHeight + AlertWindow::scIconShift);
        EXPECT_EQ(alert->GetTextLayer().getBounds(), content.getLocalBounds());
        // 204 − 160 = 44, so scIconShift is 44 here, and the panel grows from 217 to 261.
        EXPECT_EQ(buttonTops(), (std::vector<int>{204, 204}));
        // The layout's model holds the shift: the panel's tree says where the buttons are.
        EXPECT_EQ(alert->GetBuilder()->GetTreeForWidget(AlertWindow::scButton1Id)["Y"].toString(), "204");
        textsClearOfButtons("with icon");
    }

    // Removing the icon undoes the shift once, restoring the original numbers.
    alert->SetAlertIcon(nullptr);
    EXPECT_EQ(content.getHeight(), 217);
    EXPECT_EQ(alert->getHeight(), windowHeight);
    EXPECT_EQ(buttonTops(), (std::vector<int>{160, 160}));
    textsClearOfButtons("icon removed");
    // Closing hands the alert back to the local holder's close path, which deletes it.
    alert->closeButtonPressed();
}

TEST_F(AlertTest, DescriptionSizeChangesOnlyTheFont)
{
    AlertWindow alert(*mContext);
    alert.SetAlertDescription("Description");
    const auto at16 = Ink(Texts(alert));
    alert.SetDescriptionSize(17.0f);
    const auto at17 = Ink(Texts(alert));
    EXPECT_GT(at17.getHeight(), at16.getHeight());
    EXPECT_GT(at17.getWidth(), at16.getWidth());
    // Centred in the same box (51 to 141).
    EXPECT_NEAR(at16.getCentreY(), 96, 4);
    EXPECT_NEAR(at17.getCentreY(), 96, 4);
}

TEST_F(AlertTest, AnOverlongTitleStaysOnOneLineAndEndsInAnEllipsis)
{
    AlertWindow alert(*mContext);
    const auto width = alert.GetContent().getWidth();
    // Twenty copies of "WARNING" make 159 characters, far wider than the 449 panel.
    alert.SetAlertTitle(juce::String::repeatedString("WARNING ", 20).trim());
    const auto image = Texts(alert);
    const auto ink = Ink(image);
    EXPECT_GE(ink.getX(), 0);
    EXPECT_LE(ink.getRight(), width);
    EXPECT_GE(ink.getY(), 24);
    EXPECT_LE(ink.getBottom(), 44);
    // Wider than the panel minus 40, so the truncated line still fills the box.
    EXPECT_GT(ink.getWidth(), width - 40);
    // The last glyphs are dots on the base line, far lower than the capitals.
    const auto tail = Ink(image.getClippedImage({ink.getRight() - 8, 0, 8, image.getHeight()}));
    // Dots are much shorter than capitals, so the tail is at most a third of the line's height.
    EXPECT_LE(tail.getHeight(), ink.getHeight() / 3);
    EXPECT_NEAR(tail.getBottom(), ink.getBottom(), 1);
}

TEST_F(AlertTest, AContentResizeMovesNoText)
{
    AlertWindow alert(*mContext);
    alert.SetAlertTitle("TITLE");
    alert.SetAlertDescription("Line one of the description that is long enough to wrap onto a second line.");
    const auto before = Texts(alert);
    // Enlarging the panel to 700 by 400 must not move the text layer or any of its pixels.
    alert.GetContent().setSize(700, 400);
    EXPECT_EQ(alert.GetTextLayer().getBounds(), before.getBounds());
    EXPECT_TRUE(Orn::Test::SameImages(Texts(alert), before));
}

//==============================================================================
// Buttons

TEST_F(AlertTest, SetButtonStoresLabelVisibilityAndFunctionAndNeverCloses)
{
    // The buttons come from the builder, so the alert is built from the layout in the reopened
    // context.
    ReopenContext();
    std::vector<std::string> log;
    auto* alert = Show(new Logged<AlertWindow>(log, "alert", *mContext));
    auto* builder = alert->GetBuilder();
    ASSERT_NE(builder, nullptr);
    // SetButton1 drives the widget "Button0" and SetButton2 drives "Button1".
    auto* button0 = dynamic_cast<Orn::Zinc::LambdaButton*>(builder->GetWidget("Button0"));
    auto* button1 = dynamic_cast<Orn::Zinc::LambdaButton*>(builder->GetWidget("Button1"));
    ASSERT_NE(button0, nullptr);
    ASSERT_NE(button1, nullptr);

    int ok = 0;
    // Hiding the button still stores its label and function; the test shows the button again only
    // so that it can be clicked.
    alert->SetButton1(false, "OK", [&ok] { ++ok; });
    EXPECT_FALSE(button0->isVisible());
    EXPECT_EQ(builder->GetModifierTreeForWidget("Button0", "LambdaButtonTextPainter").getProperty("Text").toString(),
              "OK");
    // Shows the button again only so that the click reaches it.
    button0->setVisible(true);
    Orn::Test::Click(*button0, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(ok, 1);

    // An empty function makes the click a no-op: the count stays at 1.
    alert->SetButton2(true, "CONTINUE", {});
    EXPECT_TRUE(button1->isVisible());
    EXPECT_EQ(builder->GetModifierTreeForWidget("Button1", "LambdaButtonTextPainter").getProperty("Text").toString(),
              "CONTINUE");
    Orn::Test::Click(*button1, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(ok, 1);

    // A later call replaces the function.
    int replaced = 0;
    alert->SetButton1(true, "OK", [&replaced] { ++replaced; });
    // The replaced function is the one called, and the old one never is.
    Orn::Test::Click(*button0, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(replaced, 1);

    // No setter and no click has closed the alert: it is still held and not deleted.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Hosts().holder.Holds(alert));
    mHosts.reset();
    // Only destroying the holder deletes it.
    EXPECT_EQ(log, std::vector<std::string>{"alert"});
}

TEST_F(AlertTest, EachButtonSetterGetsTheNewLabelDrawn)
{
    ReopenContext();
    auto* alert = Show(new AlertWindow(*mContext));
    // Pairs each widget id with its setter through a member function pointer, so the same checks
    // run for both buttons.
    for (const auto& [id, setter] :
         {std::pair<juce::String, void (AlertWindow::*)(bool, const juce::String&, std::function<void()>)>{
              "Button0", &AlertWindow::SetButton1},
          {"Button1", &AlertWindow::SetButton2}})
    {
        auto* button = alert->GetBuilder()->GetWidget(id);
        ASSERT_NE(button, nullptr);
        (alert->*setter)(true, "OK", {});
        // The rendering with "OK" is the reference that the later renders are compared against.
        const auto ok = RenderOf(*button);
        EXPECT_FALSE(Orn::Test::AllTransparent(ok)) << id;

        int repaints = 0;
        // The counter is installed as the button's cached image so that it sees the repaint
        // requests. Installing nullptr afterwards lets the component discard it.
        button->setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
        (alert->*setter)(true, "LABEL " + id, {});
        // The setter itself must request a repaint, not only change the stored label.
        EXPECT_GT(repaints, 0) << id;
        button->setCachedComponentImage(nullptr);
        // The shipped text painter draws the new label, and the old one again when it comes back.
        EXPECT_FALSE(Orn::Test::SameImages(RenderOf(*button), ok)) << id;
        (alert->*setter)(true, "OK", {});
        // Returning to "OK" must give exactly the first image back.
        EXPECT_TRUE(Orn::Test::SameImages(RenderOf(*button), ok)) << id;
    }
}

TEST_F(AlertTest, ButtonSettersLeaveMissingOrForeignWidgetsAlone)
{
    // "Button0" is a label carrying a painter element; "Button1" is missing; "Bare" has no painter.
    mResources.Write("Panels/Alert.xml", R"(<Panel Width="449" Height="217">
  <Label Id="Button0" X="10" Y="150" Width="100" Height="30" Visible="1">
    <LambdaButtonTextPainter Text="Before"/>
  </Label>
  <ZincLambdaButton Id="Button2" X="200" Y="150" Width="100" Height="30" Visible="1"/>
</Panel>)");
    ReopenContext();
    AlertWindow alert(*mContext);
    ASSERT_NE(alert.GetBuilder(), nullptr);
    auto* label = alert.GetBuilder()->GetWidget("Button0");
    ASSERT_NE(label, nullptr);

    // Both setters are asked to hide and relabel. Neither may touch a widget that is not a lambda
    // button, and SetButton2 finds no widget at all.
    alert.SetButton1(false, "After", [] {});
    alert.SetButton2(false, "After", [] {});
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(alert.GetBuilder()->GetModifierTreeForWidget("Button0", "LambdaButtonTextPainter").getProperty("Text"),
              juce::var("Before"));
}

TEST_F(AlertTest, AButtonWithoutTextPainterStillTakesVisibilityAndFunction)
{
    // The button has no painter element at all.
    mResources.Write("Panels/Alert.xml", R"(<Panel Width="449" Height="217">
  <ZincLambdaButton Id="Button0" X="10" Y="150" Width="100" Height="30" Visible="1"/>
</Panel>)");
    ReopenContext();
    AlertWindow alert(*mContext);
    auto* button = dynamic_cast<Orn::Zinc::LambdaButton*>(alert.GetBuilder()->GetWidget("Button0"));
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    alert.SetButton1(false, "OK", [&clicks] { ++clicks; });
    EXPECT_FALSE(button->isVisible());
    // The setter does not create a painter tree where the layout had none.
    EXPECT_FALSE(alert.GetBuilder()->GetModifierTreeForWidget("Button0", "LambdaButtonTextPainter").isValid());
    button->setVisible(true);
    Orn::Test::Click(*button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(clicks, 1);
}

//==============================================================================
// Icon

struct CountedDrawable : juce::DrawableRectangle
{
    // Counts live instances through the shared integer, so the test can see when the alert deletes
    // a replaced icon.
    explicit CountedDrawable(int& liveToUse) : live(liveToUse) { ++live; }
    ~CountedDrawable() override { --live; }
    int& live;
};

TEST_F(AlertTest, SetAlertIconReplacesTheIconRelaysOutAndRepaints)
{
    AlertWindow alert(*mContext);
    int live = 0;
    auto icon = std::make_unique<CountedDrawable>(live);
    icon->setRectangle(juce::Parallelogram<float>({0.0f, 0.0f, 10.0f, 10.0f}));
    icon->setFill(juce::Colours::green);
    std::unique_ptr<juce::Drawable> given = std::move(icon);
    alert.SetAlertIcon(std::move(given));
    // The alert took ownership: the caller's pointer is now empty.
    EXPECT_EQ(given, nullptr);
    EXPECT_EQ(live, 1);

    // The panel's layout runs again: a moved cross goes back.
    alert.GetCloseButton().setTopLeftPosition(0, 0);
    int repaints = 0;
    RenderOf(alert.GetContent());
    alert.GetContent().setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
    alert.SetAlertIcon(std::make_unique<CountedDrawable>(live));
    // One new icon and one deleted old icon leave the count at 1.
    EXPECT_EQ(live, 1); // the first one was deleted
    EXPECT_EQ(alert.GetCloseButton().getBounds(), juce::Rectangle<int>(417, 15, 17, 17));
    EXPECT_GT(repaints, 0);
    alert.GetContent().setCachedComponentImage(nullptr);

    alert.SetAlertTitle("TITLE");
    alert.SetAlertIcon(nullptr);
    // Setting null deletes the current icon and leaves no icon behind.
    EXPECT_EQ(live, 0);
    EXPECT_EQ(alert.GetAlertIcon(), nullptr);
    // Without the icon the title is back at 24.
    const auto ink = Ink(Texts(alert));
    // With no icon, the title is back at y 24 to 44, with the shift of 44 undone.
    EXPECT_GE(ink.getY(), 24);
    EXPECT_LE(ink.getBottom(), 44);
}

TEST_F(AlertTest, SettersRepaintThePanel)
{
    AlertWindow alert(*mContext);
    RenderOf(alert.GetContent());
    int repaints = 0;
    alert.GetContent().setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
    // Each setter is measured against the count taken just before it, so every one of them must
    // add a repaint of its own.
    auto before = repaints;
    alert.SetAlertColour(juce::Colours::yellow);
    EXPECT_GT(repaints, before);
    before = repaints;
    alert.SetAlertTitle("T");
    EXPECT_GT(repaints, before);
    before = repaints;
    alert.SetAlertDescription("D");
    EXPECT_GT(repaints, before);
    before = repaints;
    alert.SetDescriptionSize(12.0f);
    EXPECT_GT(repaints, before);
    alert.GetContent().setCachedComponentImage(nullptr);
}

//==============================================================================
// The shipped layout

TEST_F(AlertTest, ShippedLayoutDescribesTwoLambdaButtonsWithTheTextPainter)
{
    Orn::Products::VOR4::Common::AppInfo info;
    info.name = "AlertTests";
    // Built from the packed resource archive rather than the temporary folder, so this checks the
    // layout that ships.
    info.resources = juce::File(ORN_RESOURCE_PAK);
    info.rootNodeType = Orn::Test::Alert::AlertTestRoot::GetTypeName();
    ASSERT_TRUE(info.resources.existsAsFile());
    AppContext packed(info);

    const auto xml = packed.GetPanelXml("Alert.xml");
    ASSERT_NE(xml, nullptr);
    EXPECT_GT(xml->getIntAttribute("Width"), 0);
    EXPECT_GT(xml->getIntAttribute("Height"), 0);
    for (const auto* id : {"Button0", "Button1"})
    {
        const auto* element = xml->getChildByAttribute("Id", id);
        ASSERT_NE(element, nullptr) << id;
        EXPECT_TRUE(element->hasTagName("ZincLambdaButton")) << id;
        // The shipped value for PaintFunction is compared exactly.
        EXPECT_EQ(element->getIntAttribute("PaintFunction"), 7) << id;
        const auto* painter = element->getChildByName("LambdaButtonTextPainter");
        ASSERT_NE(painter, nullptr) << id;
        EXPECT_TRUE(painter->getStringAttribute("Text").isNotEmpty()) << id;
    }
    // The shipped cross image must load from the archive.
    EXPECT_NE(packed.CreateSVG("SVG/Cross.svg"), nullptr);

    // Built from the archive, both are lambda buttons of the alert.
    AlertWindow alert(packed);
    ASSERT_NE(alert.GetBuilder(), nullptr);
    for (const auto* id : {"Button0", "Button1"})
        EXPECT_NE(dynamic_cast<Orn::Zinc::LambdaButton*>(alert.GetBuilder()->GetWidget(id)), nullptr) << id;
    // The panel takes its width from the shipped layout.
    EXPECT_EQ(alert.GetContent().getWidth(), xml->getIntAttribute("Width"));
}
} // namespace
