// The wrappers of JUCE widgets: defaults written into the element and shown by the widget, live
// changes of their own properties, fonts from the resources, the slider's text box and reset to
// default, image buttons (image fallbacks, right click, reload from the image loader), image
// placement, and hyperlinks opened only through the launcher. Painting is off screen and mouse
// events are synthetic.
#include "LayoutTestSupport.h"

#include "ZincLayout/Wrappers/Juce/HyperlinkButton.h"
#include "ZincLayout/Wrappers/Juce/ImageButton.h"
#include "ZincLayout/Wrappers/Juce/ImageComponent.h"
#include "ZincLayout/Wrappers/Juce/Label.h"

#include "Layout/ScaleManager.h"
#include "Resources/ImageLoader.h"
#include "Utils/Launcher.h"
#include "Widgets/ResettableSlider.h"
#include "Widgets/SliderResetToDefault.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace
{
using Orn::Test::Click;
using Orn::Test::InkBounds;
using Orn::Test::MakeMouseEvent;
using Orn::Test::Panel;
using Orn::Test::Render;
using Orn::Test::SolidPng;
using Orn::Test::TestResources;
using Orn::ZincLayout::Interface::Builder;
namespace Juce = Orn::ZincLayout::Wrappers::Juce;

// A builder over a panel of one or more elements, with the test resources.
class Wrappers : public ::testing::Test
{
protected:
    // Each call parses new XML and replaces the builder, which destroys the previous one and its
    // widgets. Resources are equipped before Rebuild so that fonts and images resolve during the
    // build.
    void Build(const juce::String& xml)
    {
        panel = Panel(xml);
        builder = std::make_unique<Builder>(&host, panel);
        resources.Equip(*builder);
        builder->Rebuild();
    }

    // Casts the widget to the requested type. On failure it records the id through EXPECT and then
    // throws, because it cannot return a null reference. Google Test reports the exception as a
    // test failure.
    template <typename Widget>
    Widget& Get(const juce::String& id)
    {
        auto* widget = dynamic_cast<Widget*>(builder->GetWidget(id));
        EXPECT_NE(widget, nullptr) << id;
        if (widget == nullptr)
            throw std::runtime_error("no widget");
        return *widget;
    }

    // juce::ValueTree is a shared handle, so setting a property on the returned copy changes the
    // builder's element and reaches the wrapper's listeners.
    juce::ValueTree Tree(const juce::String& id) { return builder->GetTreeForWidget(id); }

    TestResources resources;
    // The host and panel are declared before the builder, so the builder is destroyed first.
    juce::Component host;
    juce::ValueTree panel;
    std::unique_ptr<Builder> builder;
};

// ---------------------------------------------------------------------------------------------
// Label

TEST_F(Wrappers, ABareLabelShowsInsertTextLeftIn12PointWhiteOnTransparent)
{
    Build(R"(<Panel><Label Id="l" X="0" Y="0" Width="120" Height="24" Visible="1"/></Panel>)");
    auto& label = Get<juce::Label>("l");

    EXPECT_EQ(label.getText(), "Insert text");
    EXPECT_EQ(label.getJustificationType(), juce::Justification(juce::Justification::left));
    EXPECT_FLOAT_EQ(label.getFont().getHeightInPoints(), 12.0f);
    // With no LabelFont, the typeface is JUCE's default font.
    EXPECT_EQ(label.getFont().getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_FLOAT_EQ(label.getFont().getExtraKerningFactor(), 0.0f);
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(label.findColour(juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(label.findColour(juce::TextEditor::textColourId), juce::Colours::white);
    EXPECT_EQ(label.findColour(juce::TextEditor::highlightedTextColourId), juce::Colours::black);
    EXPECT_EQ(label.findColour(juce::TextEditor::highlightColourId), juce::Colours::white);
    EXPECT_EQ(label.findColour(juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(label.findColour(juce::CaretComponent::caretColourId), juce::Colours::white);
    EXPECT_EQ(label.findColour(juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(label.findColour(juce::TextEditor::focusedOutlineColourId), juce::Colours::transparentBlack);

    // The defaults are written into the element, typed.
    const auto tree = Tree("l");
    EXPECT_EQ(tree["LabelText"], juce::var("Insert text"));
    EXPECT_EQ(tree["LabelFontSize"], juce::var(12));
    EXPECT_EQ(tree["LabelTextColor"], juce::var("ffffffff"));
    EXPECT_EQ(tree["EditorOutlineColor"], juce::var("0"));

    // White text on nothing: the ink is white and sits at the left.
    const auto image = Render(label);
    const auto ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.getX(), 10);
    EXPECT_LT(ink.getRight(), 80);
    // Counts pixels that are at least half opaque. Each must have all three channels at 240 or
    // more (near white), and more than 20 are required so that real glyphs were drawn.
    int solid = 0;
    for (int y = ink.getY(); y < ink.getBottom(); ++y)
        for (int x = ink.getX(); x < ink.getRight(); ++x)
            if (const auto pixel = image.getPixelAt(x, y); pixel.getAlpha() >= 128)
            {
                ++solid;
                EXPECT_GE(std::min({pixel.getRed(), pixel.getGreen(), pixel.getBlue()}), 240) << x << ", " << y;
            }
    EXPECT_GT(solid, 20);
}

TEST_F(Wrappers, LabelPropertiesApplyAtOnce)
{
    resources.AddRoboto();
    // LabelTextJustification is read as a number. The checks tie 20 to centred here and 10 to
    // centredRight below.
    Build(R"(<Panel><Label Id="l" LabelTextJustification="20" LabelText="abc"/></Panel>)");
    auto& label = Get<juce::Label>("l");
    auto tree = Tree("l");
    EXPECT_EQ(label.getJustificationType(), juce::Justification(juce::Justification::centred));

    int notices = 0;
    // The counter shows that changing the text through the element sets it without a change
    // notification.
    label.onTextChange = [&] { ++notices; };
    tree.setProperty("LabelText", "changed", nullptr);
    EXPECT_EQ(label.getText(), "changed");
    EXPECT_EQ(notices, 0);

    tree.setProperty("LabelTextJustification", "10", nullptr);
    EXPECT_EQ(label.getJustificationType(), juce::Justification(juce::Justification::centredRight));

    // Each font property applies as soon as it is set. The typeface comes from the Roboto file in
    // the resources, not from a system font.
    tree.setProperty("LabelFont", "Fonts/Roboto/Roboto-Bold.ttf", nullptr);
    tree.setProperty("LabelFontSize", "13.5", nullptr);
    tree.setProperty("LabelFontKerning", "0.25", nullptr);
    EXPECT_EQ(label.getFont().getTypefacePtr()->getName(), "Roboto");
    EXPECT_FLOAT_EQ(label.getFont().getHeightInPoints(), 13.5f);
    EXPECT_FLOAT_EQ(label.getFont().getExtraKerningFactor(), 0.25f);

    tree.setProperty("LabelTextColor", "ff102030", nullptr);
    tree.setProperty("LabelBackgroundColor", "80405060", nullptr);
    // EditorOutlineColor sets both the outline and the focused outline, as the two checks below
    // show.
    tree.setProperty("EditorOutlineColor", "ff00ff00", nullptr);
    tree.setProperty("EditorCaretColor", "ffff0000", nullptr);
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colour(0xff102030));
    EXPECT_EQ(label.findColour(juce::Label::backgroundColourId), juce::Colour(0x80405060));
    EXPECT_EQ(label.findColour(juce::TextEditor::outlineColourId), juce::Colour(0xff00ff00));
    EXPECT_EQ(label.findColour(juce::TextEditor::focusedOutlineColourId), juce::Colour(0xff00ff00));
    EXPECT_EQ(label.findColour(juce::CaretComponent::caretColourId), juce::Colour(0xffff0000));

    // Own attributes of a child element are not the label's.
    auto child = juce::ValueTree("Painter");
    tree.appendChild(child, nullptr);
    child.setProperty("LabelText", "from a child", nullptr);
    EXPECT_EQ(label.getText(), "changed");
}

// ---------------------------------------------------------------------------------------------
// Hyperlink

class RecordingLauncher : public Orn::Zinc::Launcher
{
public:
    // One entry per Run call, holding the exact argument list.
    juce::Array<juce::StringArray> runs;

protected:
    // Records the arguments and reports success without starting any process.
    bool Run(const juce::StringArray& arguments) override
    {
        runs.add(arguments);
        return true;
    }
};

TEST_F(Wrappers, HyperlinkDefaultsAndFont)
{
    Build(R"(<Panel><HyperlinkButton Id="h" Width="100" Height="20" TextFontSize="13.5"/></Panel>)");
    auto& link = Get<Juce::LauncherHyperlinkButton>("h");

    // With no attributes, the text, the empty link, the colour and the centred justification are
    // the wrapper's defaults, and fonts resize.
    EXPECT_EQ(link.getButtonText(), "Some Text");
    EXPECT_EQ(link.GetLink(), "");
    EXPECT_EQ(link.findColour(juce::HyperlinkButton::textColourId), juce::Colour(0xcc1111ee));
    EXPECT_EQ(link.getJustificationType(), juce::Justification(juce::Justification::centred));
    EXPECT_TRUE(link.GetResizesFont());
    EXPECT_FLOAT_EQ(link.GetLinkFont().getHeightInPoints(), 13.5f);

    auto tree = Tree("h");
    // The justification arrives as an integer and ResizeFontIfNeeded as the string "false". Both
    // are converted.
    tree.setProperty("TextJustification", 9, nullptr);
    tree.setProperty("ResizeFontIfNeeded", "false", nullptr);
    tree.setProperty("LinkText", "Manual", nullptr);
    tree.setProperty("TextColor", "ff00aaff", nullptr);
    EXPECT_EQ(link.getJustificationType(), juce::Justification(juce::Justification::centredLeft));
    EXPECT_FALSE(link.GetResizesFont());
    // The font height set by TextFontSize survives the other property changes.
    EXPECT_FLOAT_EQ(link.GetLinkFont().getHeightInPoints(), 13.5f);
    EXPECT_EQ(link.getButtonText(), "Manual");
    EXPECT_EQ(link.findColour(juce::HyperlinkButton::textColourId), juce::Colour(0xff00aaff));
}

// One row of the click table: the suffix for the test name, the URL written into LinkURL, and
// whether a launch is expected.
struct LinkCase
{
    const char* name;
    const char* url;
    bool opened;
};

// Google Test uses this to print a parameter in failure output, so a failure shows the case name.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class HyperlinkClicks : public Wrappers, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(HyperlinkClicks, OpenOnlyWebAndMailLinksThroughTheLauncher)
{
    // Every case builds a fresh link with a recording launcher. The launcher is set before the
    // click, so no real program is started.
    const auto& c = GetParam();
    Build(R"(<Panel><HyperlinkButton Id="h" X="0" Y="0" Width="100" Height="20" Visible="1"/></Panel>)");
    auto& link = Get<Juce::LauncherHyperlinkButton>("h");
    RecordingLauncher launcher;
    link.SetLauncher(launcher);

    // The URL goes through the element as UTF-8, and GetLink must return it unchanged.
    Tree("h").setProperty("LinkURL", juce::String::fromUTF8(c.url), nullptr);
    EXPECT_EQ(link.GetLink(), juce::String::fromUTF8(c.url));
    Click(link, juce::ModifierKeys::leftButtonModifier);

    if (c.opened)
    {
        ASSERT_EQ(launcher.runs.size(), 1);
        // The launcher receives exactly two arguments, "xdg-open" and the URL as one untouched
        // string, including the $(c) and the space in the https case.
        EXPECT_EQ(launcher.runs[0], juce::StringArray("xdg-open", juce::String::fromUTF8(c.url)));
    }
    else
    {
        // For the javascript, file, bare path and empty cases, the click reaches no launcher at
        // all.
        EXPECT_TRUE(launcher.runs.isEmpty());
    }
}

// Each case's name becomes the test name suffix through the generator lambda.
INSTANTIATE_TEST_SUITE_P(Table, HyperlinkClicks,
                         ::testing::Values(LinkCase{"http", "http://example.com/help", true},
                                           LinkCase{"https_with_query", "https://example.com/a?b=$(c)&d=e f", true},
                                           LinkCase{"mailto", "mailto:support@example.com", true},
                                           LinkCase{"javascript", "javascript:alert(1)", false},
                                           LinkCase{"file", "file:///bin/sh", false},
                                           LinkCase{"path", "/bin/sh", false}, LinkCase{"empty", "", false}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Slider

TEST_F(Wrappers, SliderStyleAndTextBoxFollowTheElement)
{
    // The numbers are JUCE enum ordinals: SliderStyle 6 is RotaryVerticalDrag and
    // SliderTextBoxStyle 2 is TextBoxRight.
    Build(R"(<Panel><Slider Id="s" Width="200" Height="40" SliderStyle="6" SliderTextBoxStyle="2"/></Panel>)");
    auto& slider = Get<juce::Slider>("s");
    auto tree = Tree("s");
    EXPECT_EQ(slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::TextBoxRight);

    // The editability and the 55 x 17 box are set directly on the slider, then only the position
    // is changed through the element. The wrapper must keep the read-only flag, width and height
    // and replace just the position. TextBoxAbove is 3 and TextBoxBelow is 4.
    for (const bool editable : {false, true})
    {
        slider.setTextBoxStyle(juce::Slider::TextBoxLeft, !editable, 55, 17);
        for (const auto position : {juce::Slider::TextBoxBelow, juce::Slider::TextBoxAbove})
        {
            tree.setProperty("SliderTextBoxStyle", static_cast<int>(position), nullptr);
            EXPECT_EQ(slider.getTextBoxPosition(), position);
            EXPECT_EQ(slider.isTextBoxEditable(), editable);
            EXPECT_EQ(slider.getTextBoxWidth(), 55);
            EXPECT_EQ(slider.getTextBoxHeight(), 17);
        }
    }

    // Numbers that name no JUCE style or position change nothing.
    tree.setProperty("SliderStyle", 13, nullptr);
    tree.setProperty("SliderTextBoxStyle", -1, nullptr);
    EXPECT_EQ(slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::TextBoxAbove);
    tree.setProperty("SliderStyle", 12, nullptr);
    EXPECT_EQ(slider.getSliderStyle(), juce::Slider::ThreeValueVertical);
}

TEST_F(Wrappers, ASliderElementsWidgetResetsOnACtrlClickOnceConfigured)
{
    Build(R"(<Panel><Slider Id="s" X="0" Y="0" Width="200" Height="30" Visible="1"/></Panel>)");
    auto& slider = Get<juce::Slider>("s");
    // The builder makes every Slider element's widget a ResettableSlider.
    EXPECT_NE(dynamic_cast<Orn::Zinc::ResettableSlider*>(&slider), nullptr);
    slider.setRange(0.0, 10.0);
    slider.setValue(7.0, juce::dontSendNotification);

    // Sends the press and release straight to the slider at (100, 15), the middle of the 200 x 30
    // slider, with the left button and ctrl held.
    const auto ctrlClick = [&] {
        const juce::Point<float> at(100.0f, 15.0f);
        const auto mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
        slider.mouseDown(MakeMouseEvent(slider, at, mods));
        slider.mouseUp(MakeMouseEvent(slider, at, mods));
    };

    slider.setValue(7.0, juce::dontSendNotification);
    ctrlClick();
    // The click may itself move the value, so the check is only that the unconfigured reset did
    // not produce 2.5.
    EXPECT_NE(slider.getValue(), 2.5); // not configured: no reset

    // Configures 2.5 as the default, with ctrl as the modifier that triggers the reset.
    Orn::Zinc::SetResetToDefaultParameters(slider, 2.5, true, false, juce::ModifierKeys::ctrlModifier);
    slider.setValue(7.0, juce::dontSendNotification);
    int changes = 0;
    slider.onValueChange = [&] { ++changes; };
    ctrlClick();
    EXPECT_EQ(slider.getValue(), 2.5);
    // The reset must notify, so onValueChange runs at least once.
    EXPECT_GE(changes, 1);
}

// ---------------------------------------------------------------------------------------------
// Buttons

TEST_F(Wrappers, TextAndToggleButtons)
{
    // The string "yes" for ButtonToggleState is read as true.
    Build(R"(<Panel><TextButton Id="t"/><ToggleButton Id="g" ButtonToggleState="yes"/></Panel>)");
    auto& text = Get<juce::TextButton>("t");
    auto& toggle = Get<juce::ToggleButton>("g");
    EXPECT_EQ(text.getButtonText(), "Insert text");
    EXPECT_EQ(toggle.getButtonText(), "Insert text");
    EXPECT_TRUE(toggle.getToggleState());

    int clicks = 0;
    toggle.onClick = [&] { ++clicks; };
    // The toggle button takes its text from ButtonTextLabel, while the text button uses
    // ButtonText. Setting the toggle state through the element sends no click.
    Tree("g").setProperty("ButtonToggleState", 0, nullptr);
    Tree("g").setProperty("ButtonTextLabel", "Bypass", nullptr);
    Tree("t").setProperty("ButtonText", "OK", nullptr);
    EXPECT_FALSE(toggle.getToggleState());
    EXPECT_EQ(clicks, 0); // no notification
    EXPECT_EQ(toggle.getButtonText(), "Bypass");
    EXPECT_EQ(text.getButtonText(), "OK");
}

class ImageButtons : public Wrappers
{
protected:
    // Two 20 x 10 images: red for normal and blue for down.
    ImageButtons()
    {
        resources.AddPng("Buttons/ib-normal.png", SolidPng(20, 10, kRed));
        resources.AddPng("Buttons/ib-down.png", SolidPng(20, 10, kBlue));
    }

    // Sets the state directly, renders the button off screen and returns the centre pixel. For 20
    // x 10 that is (10, 5).
    static juce::Colour CentreOf(juce::Button& button, juce::Button::ButtonState state)
    {
        button.setState(state);
        const auto image = Render(button);
        return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
    }

    const juce::Colour kRed{0xffff0000};
    const juce::Colour kBlue{0xff0000ff};
};

TEST_F(ImageButtons, AButtonWithOnlyANormalImageUsesItWhenHovered)
{
    Build(R"(<Panel><ImageButton Id="b" X="0" Y="0" Width="20" Height="10" Visible="1"
                                 ButtonNormalImage="Buttons/ib-normal.png"/></Panel>)");
    auto& button = Get<juce::ImageButton>("b");

    EXPECT_TRUE(button.getNormalImage().isValid());
    // Without an over image, the over image is the normal one.
    EXPECT_EQ(button.getOverImage(), button.getNormalImage());
    EXPECT_EQ(CentreOf(button, juce::Button::buttonNormal), kRed);
    EXPECT_EQ(CentreOf(button, juce::Button::buttonOver), kRed);

    // A down image added later; the normal image stays.
    Tree("b").setProperty("ButtonDownImage", "Buttons/ib-down.png", nullptr);
    EXPECT_EQ(CentreOf(button, juce::Button::buttonDown), kBlue);
    EXPECT_EQ(CentreOf(button, juce::Button::buttonOver), kRed);

    // Emptying the normal path keeps the current normal image.
    Tree("b").setProperty("ButtonNormalImage", "", nullptr);
    EXPECT_EQ(CentreOf(button, juce::Button::buttonNormal), kRed);
}

TEST_F(ImageButtons, RightClicksAreIgnoredUnlessEnabled)
{
    Build(R"(<Panel><ImageButton Id="b" X="0" Y="0" Width="20" Height="10" Visible="1"
                                 ButtonNormalImage="Buttons/ib-normal.png"/></Panel>)");
    auto& button = Get<Juce::RightClickAwareImageButton>("b");
    host.setSize(20, 10);
    EXPECT_FALSE(button.IsRightClickEnabled());
    // By default a click toggles the state.
    EXPECT_TRUE(button.getClickingTogglesState());
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    const auto centre = button.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // With right clicks disabled, a right press, drag and release never put the button down,
    // toggle it or call onClick.
    button.mouseDown(MakeMouseEvent(button, centre, right));
    EXPECT_FALSE(button.isDown());
    button.mouseDrag(MakeMouseEvent(button, centre, right));
    EXPECT_FALSE(button.isDown());
    button.mouseUp(MakeMouseEvent(button, centre, right));
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(clicks, 0);

    // A left click toggles it on and counts one click.
    Click(button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(button.getToggleState());
    EXPECT_EQ(clicks, 1);

    // Once EnableRightClick is set, a right click acts like a left one and toggles it back off.
    Tree("b").setProperty("EnableRightClick", "1", nullptr);
    Click(button, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(clicks, 2);

    // With ButtonClickingToggleState at 0, a click still calls onClick but leaves the state
    // unchanged.
    Tree("b").setProperty("ButtonClickingToggleState", "0", nullptr);
    Click(button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(clicks, 3);
}

TEST_F(ImageButtons, RadioGroupValueTriggerAndThreshold)
{
    // RadioGroupId goes to the JUCE radio group. RadioGroupValue and TriggerMode are stored in the
    // component's properties "Value" (an int) and "Trigger" (a bool), with "true" read as true.
    Build(R"(<Panel><ImageButton Id="b" RadioGroupId="4" RadioGroupValue="7" TriggerMode="true"
                                 AlphaThreshold="0.5" ButtonNormalImage="Buttons/ib-normal.png"/></Panel>)");
    auto& button = Get<juce::ImageButton>("b");
    EXPECT_EQ(button.getRadioGroupId(), 4);
    EXPECT_EQ(button.getProperties()["Value"], juce::var(7));
    EXPECT_EQ(button.getProperties()["Trigger"], juce::var(true));

    auto tree = Tree("b");
    tree.setProperty("RadioGroupValue", "2", nullptr);
    tree.setProperty("TriggerMode", 0, nullptr);
    EXPECT_EQ(button.getProperties()["Value"], juce::var(2));
    EXPECT_EQ(button.getProperties()["Trigger"], juce::var(false));
    // The element keeps AlphaThreshold as the string it was given and does not rewrite it as a
    // number.
    EXPECT_EQ(tree["AlphaThreshold"], juce::var("0.5"));

    // The default threshold is the double 0.3.
    Build(R"(<Panel><ImageButton Id="c"/></Panel>)");
    EXPECT_TRUE(Tree("c")["AlphaThreshold"].isDouble());
    EXPECT_DOUBLE_EQ(static_cast<double>(Tree("c")["AlphaThreshold"]), 0.3);
    EXPECT_EQ(Tree("c")["EnableRightClick"], juce::var(0));
}

// With an image loader the images come in their high-resolution variant and are fetched again
// when the loader says so; a destroyed wrapper is no longer told.
TEST_F(ImageButtons, ImagesComeThroughTheImageLoaderAndAreReloadedWhenItIsReady)
{
    // Only the @2x file exists, and the loader serves it as a 40 x 20 image for the 20 x 10
    // button.
    resources.AddPng("Buttons/ib-loaded@2x.png", SolidPng(40, 20, kBlue));
    Orn::Zinc::ScaleManager scaleManager;
    Orn::Zinc::ImageLoader loader(scaleManager);
    // The loader reads from the same image cache the resources fill.
    loader.SetImageCache(resources.GetImageCache());

    panel = Panel(R"(<Panel><ImageButton Id="b" X="0" Y="0" Width="20" Height="10" Visible="1"
                                         ButtonNormalImage="Buttons/ib-loaded.png"/></Panel>)");
    builder = std::make_unique<Builder>(&host, panel);
    resources.Equip(*builder);
    // The loader is set before Rebuild, so the first images already come through it.
    builder->SetImageLoader(&loader);
    builder->Rebuild();
    auto& button = Get<juce::ImageButton>("b");
    EXPECT_EQ(button.getNormalImage().getWidth(), 40);

    // Swapping in a 5 x 5 image makes a reload visible: the width returns to 40 only if the loader
    // fetched the image again.
    button.setImages(false, true, true, SolidPng(5, 5, kRed), 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    // The reload happens asynchronously after ResizeEnded, so the test pumps the message loop for
    // up to 10 s until it sees it.
    loader.ResizeEnded();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return button.getNormalImage().getWidth() == 40; }, 10000));

    // Destroying the builder destroys the wrapper. The second ResizeEnded then must reach nothing,
    // and 300 ms of pumping lets any queued callback run while the test is still alive.
    builder.reset();
    loader.ResizeEnded();
    Orn::Test::RunMessageLoopFor(300); // nobody left to tell
}

// ---------------------------------------------------------------------------------------------
// Image component

TEST_F(Wrappers, ImageComponentPlacementAndImage)
{
    // A 10 x 10 image drawn into a 40 x 20 component.
    resources.AddPng("Images/ic-square.png", SolidPng(10, 10, juce::Colours::red));
    Build(R"(<Panel><ImageComponent Id="i" X="0" Y="0" Width="40" Height="20" Visible="1"
                                    ImagePath="Images/ic-square.png" DrawingMode="2"/></Panel>)");
    auto& component = Get<juce::ImageComponent>("i");
    auto tree = Tree("i");
    ASSERT_TRUE(component.getImage().isValid());

    struct ModeCase
    {
        juce::var mode;
        int flags;
        juce::Rectangle<int> ink;
    };
    // Modes 2, 0 and the unknown string "-3" all give centred placement, and only 1 stretches.
    // Centred placement scales 10 x 10 up to 20 x 20 and centres it, giving ink from x 10 to 30.
    // Stretching fills the whole 40 x 20.
    const ModeCase modes[] = {
        {2, juce::RectanglePlacement::centred, {10, 0, 20, 20}},
        {1, juce::RectanglePlacement::stretchToFit, {0, 0, 40, 20}},
        {0, juce::RectanglePlacement::centred, {10, 0, 20, 20}},
        {"-3", juce::RectanglePlacement::centred, {10, 0, 20, 20}},
    };
    for (const auto& m : modes)
    {
        tree.setProperty("DrawingMode", m.mode, nullptr);
        EXPECT_EQ(component.getImagePlacement().getFlags(), m.flags) << m.mode.toString();
        EXPECT_EQ(InkBounds(Render(component)), m.ink) << m.mode.toString();
    }

    // Unlike the image button, a path that resolves to nothing, missing or empty, clears the
    // image, and a valid path loads it again.
    tree.setProperty("ImagePath", "Images/missing.png", nullptr);
    EXPECT_FALSE(component.getImage().isValid());
    tree.setProperty("ImagePath", "Images/ic-square.png", nullptr);
    EXPECT_TRUE(component.getImage().isValid());
    tree.setProperty("ImagePath", "", nullptr);
    EXPECT_FALSE(component.getImage().isValid());
}
} // namespace
