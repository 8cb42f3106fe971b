/*
 * Builds the top bar from one of two layouts, binds the hidden step list and the menu button, and
 * recolours the bar when the light mode changes. A fixed table names each recoloured widget, the
 * painter modifier that colours it and the palette pair behind each property. Recolour writes the
 * pair's entry for the current mode into those modifier trees and swaps the two logos. Tab buttons
 * are kept both in a map by identifier and in a list in registration order. The menu button opens
 * a settings window whose close callback untoggles it again.
 */
#include "CommonUI/Components/TopBar.h"

#include "Common/Constants.h"
#include "Common/Steps/StepData.h"
#include "CommonUI/Components/SettingsWindow.h"
#include "VexaLogger.h"

namespace Orn::Products::VOR4::Common::Components
{
namespace
{
// A recoloured property of a widget's painter and its palette pair.
struct Recoloured
{
    // Name of the painter property; Recolour writes the colour into it as a string.
    const char* property;
    // Held by reference. Index 0 is the dark colour and index 1 the light one, as Recolour reads
    // it.
    const ColourPalette::Pair& colours;
};

struct RecolouredWidget
{
    // Name of the widget in the layout; the same name finds the component to repaint.
    const char* widget;
    // Type of the modifier tree under the widget that holds the properties.
    const char* modifier;
    std::vector<Recoloured> properties;
};

const std::vector<RecolouredWidget>& RecolouredWidgets()
{
    using namespace ColourPalette;
    // Built once, on first use. It holds references to the palette pairs, not copies.
    static const std::vector<RecolouredWidget> widgets = {
        {"PLAY",
         "LambdaButtonTextPainter",
         {{"BackgroundOffColor", backGroundTopBar}, {"BackgroundOnColor", BGButton}, {"TextOffColor", buttonTextOff}}},
        {"EDIT",
         "LambdaButtonTextPainter",
         {{"BackgroundOffColor", backGroundTopBar}, {"BackgroundOnColor", BGButton}, {"TextOffColor", buttonTextOff}}},
        {"MenuButton",
         "LambdaButtonTextPainter",
         {{"BackgroundOffColor", backGroundTopBar},
          {"BackgroundOnColor", BGButton},
          {"SVGOffColor", buttonTextOff},
          {"SVGOnColor", buttonTextOn}}},
        {"LogoSVG", "LambdaComponentSvg", {{"SVGOffColor", buttonTextOff}, {"SVGOnColor", buttonTextOff}}},
        {"Separator0", "LambdaComponentPainter", {{"StartColor", topBarSeparator}, {"EndColor", topBarSeparator}}},
        {"Separator1", "LambdaComponentPainter", {{"StartColor", topBarSeparator}, {"EndColor", topBarSeparator}}},
        {"Separator2", "LambdaComponentPainter", {{"StartColor", topBarSeparator}, {"EndColor", topBarSeparator}}},
        {"Separator3", "LambdaComponentPainter", {{"StartColor", topBarSeparator}, {"EndColor", topBarSeparator}}},
    };
    return widgets;
}
} // namespace

TopBar::TopBar(AppContext& context, State::ValueTreeWidgetController& widgetController)
    : mContext(context), mIsApplication(context.GetAppInfo().isApplication), mWidgetController(widgetController),
      mBackgroundColour(ColourPalette::backGroundTopBar[0])
{
    // The choice of layout depends only on the application flag, which is fixed at construction.
    const auto& layoutName = mIsApplication ? scApplicationLayoutName : scLayoutName;
    mBuilder = mContext.CreatePanelBuilder(this, layoutName);
    if (mBuilder != nullptr)
        mBuilder->Rebuild();
    else
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: Top bar panel '" + layoutName + "' missing or unreadable");

    mStateComboBox = dynamic_cast<juce::ComboBox*>(FindWidget(scStateComboBox));
    if (mStateComboBox != nullptr)
    {
        mStateComboBox->setVisible(false);
        // Items get ids from 1, because a ComboBox uses 0 for no selection: step i gets id i + 1,
        // so the third step gets id 3. The asynchronous clear notification can arrive after the
        // listener is added, with id 0, which comboBoxChanged ignores.
        mStateComboBox->clear(juce::sendNotificationAsync);
        mStateComboBox->setEnabled(true);
        const auto& steps = Analysis::Steps::GetSteps();
        for (size_t i = 0; i < steps.size(); ++i)
            mStateComboBox->addItem(steps[i].id.toString(), static_cast<int>(i) + 1);
        mStateComboBox->addListener(this);
    }

    if (auto* menu = dynamic_cast<Zinc::LambdaButton*>(FindWidget(scMenuButton)))
        menu->SetButtonClicked([this](Zinc::LambdaButton*) { OpenSettings(); });

    // The application has one look.
    if (!mIsApplication)
        mLightModeUpdater = mWidgetController.CreateUpdater(
            {scLightMode}, [this] { Recolour(); }, false, true);
}

TopBar::~TopBar()
{
    mWidgetController.Detach(mLightModeUpdater);
    if (mStateComboBox != nullptr)
        mStateComboBox->removeListener(this);
    mTabButtons.clear();
    mTabButtonList.clear();
    mBuilder.reset();
}

juce::Component* TopBar::FindWidget(const juce::String& name) const
{
    return mBuilder != nullptr ? mBuilder->GetWidget(name) : nullptr;
}

Zinc::LambdaButton* TopBar::AddTabButton(juce::Identifier id, const juce::String& widgetName)
{
    if (mIsApplication)
        return nullptr;
    auto* button = dynamic_cast<Zinc::LambdaButton*>(FindWidget(widgetName));
    // A missing or mistyped widget is stored as null in both containers, so callers walking the
    // list must check each entry.
    mTabButtonList.push_back(button);
    mTabButtons[id] = button;
    resized();
    return button;
}

Zinc::LambdaButton* TopBar::GetTabButton(juce::Identifier id) const
{
    const auto found = mTabButtons.find(id);
    return found != mTabButtons.end() ? found->second : nullptr;
}

void TopBar::ShowUnderline(bool first)
{
    if (mIsApplication)
        return;
    if (auto* line = FindWidget(scTabSubLine1))
        line->setVisible(first);
    if (auto* line = FindWidget(scTabSubLine2))
        line->setVisible(!first);
}

void TopBar::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void TopBar::comboBoxChanged(juce::ComboBox* comboBox)
{
    if (comboBox == nullptr || comboBox != mStateComboBox || !mSwitchStep)
        return;
    // Id 0 follows a clear; an empty text would make an invalid identifier.
    const int id = comboBox->getSelectedId();
    // Id n names item index n - 1. With 4 items, ids 0 and 5 return here.
    if (id <= 0 || id > comboBox->getNumItems())
        return;
    const auto text = comboBox->getItemText(id - 1);
    if (text.isEmpty())
        return;
    // A copy: the call may end in a switch that touches the bar.
    const auto switchStep = mSwitchStep;
    switchStep(juce::Identifier(text));
}

void TopBar::Recolour()
{
    // Any true value is light: settings texts such as "true" or "2" must not index past the pairs.
    const int mode = static_cast<bool>(mContext.GetRootNode().Get(scLightMode)) ? 1 : 0;
    mBackgroundColour = ColourPalette::backGroundTopBar[static_cast<size_t>(mode)];

    if (mBuilder != nullptr)
        for (const auto& widget : RecolouredWidgets())
        {
            // A widget missing from the layout, or one without that modifier, gives an invalid
            // tree and is skipped.
            auto painter = mBuilder->GetModifierTreeForWidget(widget.widget, widget.modifier);
            if (!painter.isValid())
                continue;
            for (const auto& property : widget.properties)
                painter.setProperty(property.property, property.colours[static_cast<size_t>(mode)].toString(), nullptr);
            // Painters read their colours when they paint.
            if (auto* component = FindWidget(widget.widget))
                component->repaint();
        }

    // The dark logo shows at mode 0 and the light one at mode 1; a logo missing from the layout is
    // left alone.
    if (auto* logo = FindWidget(scLogo))
        logo->setVisible(mode == 0);
    if (auto* logo = FindWidget(scLogoLightMode))
        logo->setVisible(mode != 0);
    // Repaints the bar itself so paint fills the new background colour.
    repaint();
}

void TopBar::OpenSettings()
{
    // A new window on each click; the menu button is looked up again here rather than kept.
    auto window = std::make_unique<SettingsWindow>(mContext);
    auto* menu = dynamic_cast<Zinc::LambdaButton*>(FindWidget(scMenuButton));
    // The SafePointer becomes null if the button is deleted before the window closes, so the
    // callback never touches a deleted button.
    juce::Component::SafePointer<juce::Component> safeMenu(menu);
    window->SetCloseCallback([safeMenu] {
        if (safeMenu != nullptr)
            if (auto* button = dynamic_cast<juce::Button*>(safeMenu.getComponent()))
                button->setToggleState(false, juce::dontSendNotification);
    });
    // The collector owns the window from now on; without one it goes here.
    if (window->Show(this))
        window.release();
    else if (menu != nullptr)
        menu->setToggleState(false, juce::dontSendNotification);
}
} // namespace Orn::Products::VOR4::Common::Components
