// The top bar: recolouring from "LightMode" at construction and on every change (fill, painter
// colours, which logo shows), settings texts that are not 0 or 1, the hidden step list, tab
// registration, the underlines, the menu button opening the settings window in the enclosing
// modal holder and untoggling when it closes, a missing layout, and the bar going before its
// widget controller. Also the shipped panels of the build's resource archive. Off the desktop.
#include "Common/Constants.h"
#include "Common/Steps/StepData.h"
#include "CommonUI/Components/SettingsWindow.h"
#include "CommonUI/Components/TopBar.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Widgets/ImageButton.h"
#include "Widgets/LambdaComponent.h"

#include "SettingsTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::AppContext;
using Orn::Products::VOR4::Common::Components::SettingsWindow;
using Orn::Products::VOR4::Common::Components::TopBar;
using Orn::Products::VOR4::Common::State::ValueTreeWidgetController;
using Orn::Zinc::LambdaButton;
namespace Settings = Orn::Test::Settings;

// Gives a colour in the text form the painter properties store: ARGB hex with alpha first, so
// Colour(205, 205, 205) becomes "ffcdcdcd".
juce::String Text(juce::Colour colour)
{
    return colour.toString();
}

class TopBarTest : public ::testing::Test
{
protected:
    // The settings file is deleted before the context is made, so "LightMode" starts at its
    // declared default of false and not at a value saved by an earlier test.
    void SetUp() override
    {
        Settings::SettingsFile().deleteFile();
        mContext = Settings::MakeContext();
    }

    // Released in reverse order of creation: the host tree that displays the bar, then the bar,
    // then the controller it was built with, then the context both read from. The settings file is
    // removed last so the next test starts fresh.
    void TearDown() override
    {
        mHosts.reset();
        mBar.reset();
        mController.reset();
        mContext.reset();
        Settings::SettingsFile().deleteFile();
    }

    TopBar& MakeBar()
    {
        // The controller works on the context's root node, the same node SetLight writes to. The
        // bar is built over both, so the fixture keeps them alive at least as long as the bar.
        mController = std::make_unique<ValueTreeWidgetController>(nullptr, mContext->GetRootNode());
        mBar = std::make_unique<TopBar>(*mContext, *mController);
        // Uses the same 1000 by 50 size that ShippedPanels expects the "TopBarPlugin.xml" layout
        // to give its host.
        mBar->setBounds(0, 0, 1000, 50);
        return *mBar;
    }

    // The bar inside a modal holder, as the editor holds it.
    TopBar& MakeBarInHolder()
    {
        // The bar becomes a child of the host tree's modal holder, which the menu tests need for
        // the settings window to open.
        auto& bar = MakeBar();
        mHosts = std::make_unique<Settings::HostTree>();
        mHosts->holder.addAndMakeVisible(bar);
        return bar;
    }

    juce::Component* Widget(const juce::String& name) const
    {
        // Yields null when the bar has no builder, as in the missing-layout test, so lookups need
        // no separate check.
        return mBar->GetBuilder() != nullptr ? mBar->GetBuilder()->GetWidget(name) : nullptr;
    }

    juce::String Painter(const juce::String& widget, const juce::String& modifier, const juce::String& property) const
    {
        // Unlike Widget, this assumes a builder exists and reads one property of a widget's
        // painter element as text.
        return mBar->GetBuilder()->GetModifierTreeForWidget(widget, modifier).getProperty(property).toString();
    }

    // Changes "LightMode" on the live root node. The tests rely on the bar recolouring from this
    // change alone, with no explicit refresh.
    void SetLight(bool light) { mContext->GetRootNode().Set(Settings::kLightMode, light); }

    // Declared in creation order, so even without TearDown, destruction would run hosts, bar,
    // controller, context.
    std::unique_ptr<AppContext> mContext;
    std::unique_ptr<ValueTreeWidgetController> mController;
    std::unique_ptr<TopBar> mBar;
    std::unique_ptr<Settings::HostTree> mHosts;
};

// The palette per mode, as the bar shows it.
struct Look
{
    // buttonOn is a button's on background; textOff and textOn colour text and drawings in their
    // off and on states.
    juce::Colour fill, buttonOn, textOff, textOn, separator;
};

const Look kDark{{50, 50, 50}, {40, 40, 40}, {192, 192, 192}, {241, 101, 35}, {45, 45, 45}};
// In the light palette, textOn equals textOff, so the menu icon keeps the same colour when
// toggled.
const Look kLight{{205, 205, 205}, {196, 196, 196}, {57, 57, 57}, {57, 57, 57}, {188, 188, 188}};

void ExpectLook(const TopBar& bar, const Look& look, bool light, const std::string& where)
{
    // The trace names the mode step, so a failure shows which transition broke.
    SCOPED_TRACE(where);
    EXPECT_EQ(bar.GetBackgroundColour(), look.fill);
    auto* builder = bar.GetBuilder();
    // An ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_NE(builder, nullptr);
    // Each call reads one property of a widget's painter element as its string form, to compare
    // with Text.
    const auto painter = [&](const char* widget, const char* modifier, const char* property) {
        return builder->GetModifierTreeForWidget(widget, modifier).getProperty(property).toString();
    };
    for (const auto* tab : {"PLAY", "EDIT"})
    {
        EXPECT_EQ(painter(tab, "LambdaButtonTextPainter", "BackgroundOffColor"), Text(look.fill)) << tab;
        EXPECT_EQ(painter(tab, "LambdaButtonTextPainter", "BackgroundOnColor"), Text(look.buttonOn)) << tab;
        EXPECT_EQ(painter(tab, "LambdaButtonTextPainter", "TextOffColor"), Text(look.textOff)) << tab;
    }
    EXPECT_EQ(painter("MenuButton", "LambdaButtonTextPainter", "BackgroundOffColor"), Text(look.fill));
    EXPECT_EQ(painter("MenuButton", "LambdaButtonTextPainter", "BackgroundOnColor"), Text(look.buttonOn));
    EXPECT_EQ(painter("MenuButton", "LambdaButtonTextPainter", "SVGOffColor"), Text(look.textOff));
    EXPECT_EQ(painter("MenuButton", "LambdaButtonTextPainter", "SVGOnColor"), Text(look.textOn));
    EXPECT_EQ(painter("LogoSVG", "LambdaComponentSvg", "SVGOffColor"), Text(look.textOff));
    // The logo drawing uses textOff for both states, so it never highlights.
    EXPECT_EQ(painter("LogoSVG", "LambdaComponentSvg", "SVGOnColor"), Text(look.textOff));
    for (const auto* separator : {"Separator0", "Separator1", "Separator2", "Separator3"})
    {
        EXPECT_EQ(painter(separator, "LambdaComponentPainter", "StartColor"), Text(look.separator)) << separator;
        EXPECT_EQ(painter(separator, "LambdaComponentPainter", "EndColor"), Text(look.separator)) << separator;
    }
    // Exactly one of the two logo images is visible: the light-mode one only when light is true.
    EXPECT_EQ(builder->GetWidget("VOR4Logo")->isVisible(), !light);
    EXPECT_EQ(builder->GetWidget("VOR4Logo_LightMode")->isVisible(), light);
}

//==============================================================================
// Light and dark

TEST_F(TopBarTest, BuiltInLightModeShowsTheLightLook)
{
    SetLight(true);
    auto& bar = MakeBar();
    ExpectLook(bar, kLight, true, "built light");
    // Pins the exact stored string once: the light fill 205, 205, 205 is stored as "ffcdcdcd".
    EXPECT_EQ(Painter("PLAY", "LambdaButtonTextPainter", "BackgroundOffColor"), "ffcdcdcd");

    // The fill and the off buttons are painted in the light colours.
    const auto image = Orn::Test::Render(bar);
    // The test expects the bare light fill at this point in the middle of the bar.
    EXPECT_EQ(image.getPixelAt(600, 25), juce::Colour(205, 205, 205));
    // Three pixels into the PLAY tab, an untoggled tab paints its off background, which equals the
    // fill.
    EXPECT_EQ(image.getPixelAt(Widget("PLAY")->getX() + 3, 3), juce::Colour(205, 205, 205));
    EXPECT_EQ(image.getPixelAt(Widget("Separator1")->getX(), 25), juce::Colour(188, 188, 188));
}

TEST_F(TopBarTest, EveryChangeOfLightModeRecolours)
{
    auto& bar = MakeBar();
    ExpectLook(bar, kDark, false, "built dark");
    SetLight(true);
    ExpectLook(bar, kLight, true, "to light");
    SetLight(false);
    ExpectLook(bar, kDark, false, "back to dark");
    // After going back to dark, the separator is 45, 45, 45, stored as "ff2d2d2d".
    EXPECT_EQ(Painter("Separator2", "LambdaComponentPainter", "StartColor"), "ff2d2d2d");
    EXPECT_EQ(Orn::Test::Render(bar).getPixelAt(600, 25), juce::Colour(50, 50, 50));
}

struct SettingsTextCase
{
    const char* text;
    bool light;
};

class TopBarSettingsText : public TopBarTest, public ::testing::WithParamInterface<SettingsTextCase>
{
};

TEST_P(TopBarSettingsText, AnyTrueValueIsLight)
{
    const auto& c = GetParam();
    // The context from SetUp was made before this file existed, so a new one is made to read the
    // written value.
    Settings::WriteLightModeSetting(c.text);
    mContext = Settings::MakeContext();
    auto& bar = MakeBar();
    ExpectLook(bar, c.light ? kLight : kDark, c.light, std::string("settings text ") + c.text);
}

// Any text other than "0" or "false" counts as light, including "2" and "7". The name generator
// yields names such as "Light_true" and "Dark_0", which stay valid test names because every text
// is alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, TopBarSettingsText,
                         ::testing::Values(SettingsTextCase{"1", true}, SettingsTextCase{"true", true},
                                           SettingsTextCase{"2", true}, SettingsTextCase{"7", true},
                                           SettingsTextCase{"0", false}, SettingsTextCase{"false", false}),
                         [](const ::testing::TestParamInfo<SettingsTextCase>& info) {
                             return std::string(info.param.light ? "Light_" : "Dark_") + info.param.text;
                         });

//==============================================================================
// Widgets

TEST_F(TopBarTest, HiddenStepListHoldsTheWizardStepsInOrder)
{
    auto& bar = MakeBar();
    auto* box = bar.GetStateComboBox();
    ASSERT_NE(box, nullptr);
    // The list is hidden but enabled, so it can still be driven through code.
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(box->isEnabled());
    const auto& steps = Orn::Products::VOR4::Analysis::Steps::GetSteps();
    ASSERT_EQ(steps.size(), 14u);
    ASSERT_EQ(box->getNumItems(), 14);
    for (int i = 0; i < 14; ++i)
    {
        // Item ids are the index plus one, because a JUCE ComboBox treats id 0 as no selection.
        EXPECT_EQ(box->getItemId(i), i + 1);
        EXPECT_EQ(box->getItemText(i), steps[static_cast<size_t>(i)].id.toString());
    }
    EXPECT_EQ(box->getItemText(0), "Intro");

    // Choosing one changes nothing else.
    box->setSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(box->getSelectedId(), 5);
    // Selecting step 5 must leave the mode untouched; it stays at its default of false.
    EXPECT_EQ(mContext->GetRootNode().Get(Settings::kLightMode), juce::var(false));
}

TEST_F(TopBarTest, TabButtonsAreRegisteredByIdentifier)
{
    auto& bar = MakeBar();
    const juce::Identifier play("PlayPanel");
    const juce::Identifier edit("EditPanel");

    // AddTabButton returns the named widget cast to a LambdaButton and records it under the
    // identifier.
    auto* first = bar.AddTabButton(play, "PLAY");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, Widget("PLAY"));
    // Registering a second button under the same identifier replaces it for lookup, but both stay
    // in the list.
    auto* second = bar.AddTabButton(play, "EDIT");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, Widget("EDIT"));

    EXPECT_EQ(bar.GetTabButton(play), second);
    EXPECT_EQ(bar.GetTabButtonList(), (std::vector<LambdaButton*>{first, second}));
    EXPECT_EQ(bar.GetTabButton(edit), nullptr);

    // Unknown names and widgets of another type store null.
    EXPECT_EQ(bar.AddTabButton(edit, "NoSuchWidget"), nullptr);
    EXPECT_EQ(bar.GetTabButton(edit), nullptr);
    // A widget that exists but is not a LambdaButton yields null, like an unknown name. Both nulls
    // are still appended, which takes the list from 2 to 4 entries.
    EXPECT_EQ(bar.AddTabButton(edit, "Separator0"), nullptr);
    EXPECT_EQ(bar.GetTabButtonList().size(), 4u);
    EXPECT_EQ(bar.GetTabButton(play), second);
}

TEST_F(TopBarTest, ShowUnderlineShowsOneOfTheTwo)
{
    auto& bar = MakeBar();
    auto* line1 = Widget("TabSubLine1");
    auto* line2 = Widget("TabSubLine2");
    ASSERT_NE(line1, nullptr);
    ASSERT_NE(line2, nullptr);
    // The repeated false checks that calling twice with the same value keeps the same single
    // underline.
    for (const bool first : {false, true, false, false})
    {
        bar.ShowUnderline(first);
        EXPECT_EQ(line1->isVisible(), first);
        EXPECT_EQ(line2->isVisible(), !first);
    }
}

//==============================================================================
// Menu

// Counts click notifications of a button.
struct ClickCounter : juce::Button::Listener
{
    // Counting the button's own click notifications shows whether closing the window toggles the
    // menu with or without a notification.
    void buttonClicked(juce::Button*) override { ++clicks; }
    int clicks = 0;
};

TEST_F(TopBarTest, MenuOpensTheSettingsInTheHolderAndClosingUntogglesItQuietly)
{
    MakeBarInHolder();
    auto* menu = dynamic_cast<LambdaButton*>(Widget("MenuButton"));
    ASSERT_NE(menu, nullptr);
    auto& holder = mHosts->holder;

    // A left click on the menu button finds the enclosing modal holder and shows a settings window
    // in it.
    Orn::Test::Click(*menu, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ(holder.GetNumWindows(), 1);
    // The window is taken as the holder's last child, which the test expects to be the newly shown
    // one.
    auto* window = dynamic_cast<SettingsWindow*>(holder.getChildComponent(holder.getNumChildComponents() - 1));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(holder.Holds(window));
    EXPECT_TRUE(window->isVisible());
    // The menu stays toggled on while its window is open.
    EXPECT_TRUE(menu->getToggleState());

    ClickCounter counter;
    menu->addListener(&counter);
    auto* close = dynamic_cast<LambdaButton*>(window->GetContent().GetBuilder()->GetWidget("CloseButton"));
    ASSERT_NE(close, nullptr);
    Orn::Test::Click(*close, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(holder.GetNumWindows(), 0);
    EXPECT_FALSE(menu->getToggleState());
    // Zero clicks means the untoggle on close happened without a click notification.
    EXPECT_EQ(counter.clicks, 0);
    menu->removeListener(&counter);

    // Each click opens a new window.
    Orn::Test::Click(*menu, juce::ModifierKeys::leftButtonModifier);
    // The earlier window was removed on close, so reopening counts exactly one window again.
    EXPECT_EQ(holder.GetNumWindows(), 1);
}

TEST_F(TopBarTest, MenuWithoutAHolderOpensNothingAndLeavesNothingBehind)
{
    auto& bar = MakeBar();
    juce::Component parent;
    parent.addAndMakeVisible(bar);
    auto* menu = dynamic_cast<LambdaButton*>(Widget("MenuButton"));
    ASSERT_NE(menu, nullptr);
    // With a plain parent and no modal holder on the way up, the click must not open a window.
    Orn::Test::Click(*menu, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(menu->getToggleState());
    // The parent still holds only the bar, and the bar holds exactly its builder's widgets, so no
    // window was added anywhere.
    EXPECT_EQ(parent.getNumChildComponents(), 1);
    EXPECT_EQ(bar.getNumChildComponents(), static_cast<int>(bar.GetBuilder()->GetAllWidgets().size()));
}

//==============================================================================
// Failure and lifetime

TEST_F(TopBarTest, WithoutItsLayoutTheBarOnlyPaintsItsBackground)
{
    const auto folder = Orn::Test::MakeTemporaryFolder("topbar-empty");
    SetLight(true);
    // The empty folder has no "TopBarPlugin.xml". The new context has its own root node, so light
    // mode is set again on it before building.
    mContext = Settings::MakeContext(folder);
    SetLight(true);
    auto& bar = MakeBar();
    EXPECT_EQ(bar.GetBuilder(), nullptr);
    EXPECT_EQ(bar.getNumChildComponents(), 0);
    EXPECT_EQ(bar.GetStateComboBox(), nullptr);
    EXPECT_EQ(bar.AddTabButton("PlayPanel", "PLAY"), nullptr);
    EXPECT_EQ(bar.GetTabButton("PlayPanel"), nullptr);
    bar.ShowUnderline(false);
    // Without a builder, the bar still takes the light fill, 205, 205, 205.
    EXPECT_EQ(bar.GetBackgroundColour(), juce::Colour(205, 205, 205));

    // Switching to dark must still recolour. Sampling every 7th row and 13th column of the
    // rendered image expects only the dark fill, 50, 50, 50.
    SetLight(false);
    const auto image = Orn::Test::Render(bar);
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 13)
            ASSERT_EQ(image.getPixelAt(x, y), juce::Colour(50, 50, 50)) << x << "," << y;
    // The bar, controller and context are released in TearDown's order before their resource
    // folder is removed.
    mBar.reset();
    mController.reset();
    mContext.reset();
    folder.deleteRecursively();
}

TEST_F(TopBarTest, ABarGoneBeforeItsControllerIsNoLongerCalled)
{
    MakeBar();
    // The bar is gone while the controller and the root node remain.
    mBar.reset();
    // The updater stays with the controller but must not reach the deleted bar.
    SetLight(true);
    SetLight(false);
    // Forced updates run the controller's updaters against the changed mode. The remaining check
    // shows the last value, false, is in place.
    mController->ForceUpdates();
    EXPECT_FALSE(static_cast<bool>(mContext->GetRootNode().Get(Settings::kLightMode)));
}

//==============================================================================
// The shipped panels

TEST(ShippedPanels, EveryNamedWidgetIsThereWithItsType)
{
    // A plain test without the fixture, so it clears and later removes the settings file itself.
    Settings::SettingsFile().deleteFile();
    auto context = Settings::MakeContext();

    enum class Kind
    {
        LambdaButton,
        LambdaComponent,
        ImageButton,
        ComboBox,
        Label
    };
    const auto matches = [](juce::Component* widget, Kind kind) {
        switch (kind)
        {
            case Kind::LambdaButton: return dynamic_cast<LambdaButton*>(widget) != nullptr;
            case Kind::LambdaComponent: return dynamic_cast<Orn::Zinc::LambdaComponent*>(widget) != nullptr;
            case Kind::ImageButton: return dynamic_cast<Orn::Zinc::ImageButton*>(widget) != nullptr;
            case Kind::ComboBox: return dynamic_cast<juce::ComboBox*>(widget) != nullptr;
            case Kind::Label: return dynamic_cast<juce::Label*>(widget) != nullptr;
        }
        // The switch covers every Kind. This return only satisfies compilers that flag a function
        // that can end without returning.
        return false;
    };

    struct Expected
    {
        const char* id;
        Kind kind;
        const char* modifier; // the painter element the code writes to, or null
    };
    struct Panel
    {
        const char* name;
        int width;
        int height;
        std::vector<Expected> widgets;
    };
    const std::vector<Panel> panels = {
        {"TopBarPlugin.xml",
         1000,
         50,
         {{"StateComboBox", Kind::ComboBox, nullptr},
          {"MenuButton", Kind::LambdaButton, "LambdaButtonTextPainter"},
          {"PLAY", Kind::LambdaButton, "LambdaButtonTextPainter"},
          {"EDIT", Kind::LambdaButton, "LambdaButtonTextPainter"},
          {"TabSubLine1", Kind::LambdaComponent, nullptr},
          {"TabSubLine2", Kind::LambdaComponent, nullptr},
          {"LogoSVG", Kind::LambdaComponent, "LambdaComponentSvg"},
          {"Separator0", Kind::LambdaComponent, "LambdaComponentPainter"},
          {"Separator1", Kind::LambdaComponent, "LambdaComponentPainter"},
          {"Separator2", Kind::LambdaComponent, "LambdaComponentPainter"},
          {"Separator3", Kind::LambdaComponent, "LambdaComponentPainter"},
          {"VOR4Logo", Kind::ImageButton, nullptr},
          {"VOR4Logo_LightMode", Kind::ImageButton, nullptr}}},
        {"Settings_VOR4.xml",
         500,
         300,
         {{"CloseButton", Kind::LambdaButton, nullptr},
          {"SettingsButton", Kind::LambdaButton, nullptr},
          {"InfoButton", Kind::LambdaButton, nullptr},
          {"ManualButton", Kind::LambdaButton, nullptr}}},
        {"SettingsTab.xml",
         500,
         270,
         {{"LightModeButton", Kind::LambdaButton, nullptr},
          {"DarkModeButton", Kind::LambdaButton, nullptr},
          {"LightModeBackground", Kind::LambdaButton, nullptr},
          {"DarkModeBackground", Kind::LambdaButton, nullptr}}},
        {"InfoTab.xml", 500, 270, {{"VersionLabel", Kind::Label, nullptr}}},
    };

    for (const auto& panel : panels)
    {
        SCOPED_TRACE(panel.name);
        juce::Component host;
        // Each panel is built over its own bare host. After Rebuild, the host is expected to take
        // the size the layout declares.
        auto builder = context->CreatePanelBuilder(&host, panel.name);
        ASSERT_NE(builder, nullptr);
        builder->Rebuild();
        EXPECT_EQ(host.getWidth(), panel.width);
        EXPECT_EQ(host.getHeight(), panel.height);
        for (const auto& widget : panel.widgets)
        {
            auto* component = builder->GetWidget(widget.id);
            ASSERT_NE(component, nullptr) << widget.id;
            EXPECT_TRUE(matches(component, widget.kind)) << widget.id;
            // The painter element is checked only for widgets whose painter colours the code
            // writes.
            if (widget.modifier != nullptr)
                EXPECT_TRUE(builder->GetModifierTreeForWidget(widget.id, widget.modifier).isValid()) << widget.id;
        }
        // Beyond widget presence, the settings window's two page buttons must form a radio pair.
        if (juce::String(panel.name) == "Settings_VOR4.xml")
        {
            // A radio pair with the settings page first.
            auto* settings = dynamic_cast<juce::Button*>(builder->GetWidget("SettingsButton"));
            auto* info = dynamic_cast<juce::Button*>(builder->GetWidget("InfoButton"));
            EXPECT_TRUE(settings->getToggleState());
            EXPECT_FALSE(info->getToggleState());
            // A radio group id of 0 means no group in JUCE, so both buttons need the same non-zero
            // id.
            EXPECT_NE(settings->getRadioGroupId(), 0);
            EXPECT_EQ(settings->getRadioGroupId(), info->getRadioGroupId());
            EXPECT_TRUE(settings->getClickingTogglesState());
            EXPECT_TRUE(info->getClickingTogglesState());
        }
    }

    // The drawings the panels and the editor name.
    for (const auto* path : {"SVG/DoneNoCircle.svg", "SVG/Logo.svg", "SVG/Menu.svg", "SVG/Cross.svg"})
        EXPECT_NE(context->CreateSVG(path), nullptr) << path;
    // The context is released before its settings file is removed, as in the fixture's TearDown.
    context.reset();
    Settings::SettingsFile().deleteFile();
}
} // namespace
