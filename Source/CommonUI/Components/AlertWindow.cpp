#include "CommonUI/Components/AlertWindow.h"

#include "Common/Constants.h"
#include "ZincLayout/Properties.h"
#include "ZincLayout/Values.h"

#include <utility>

namespace Orn::Products::VOR4::Common::Components
{
AlertWindow::AlertWindow(AppContext& context)
    : GenericAlertWindow(context, scLayoutName), mAlertColour(ColourPalette::errorRed)
{
    mTextLayer.SetPaint([this](Zinc::LambdaComponent*, juce::Graphics& g) { PaintTexts(g); });
    // Drawn over the panel's background, under the layout's widgets and the cross; it keeps
    // these bounds.
    mTextLayer.setBounds(mContent.getLocalBounds());
    mTextLayer.setInterceptsMouseClicks(false, false);
    mContent.addAndMakeVisible(mTextLayer);
    mTextLayer.toBack();
}

AlertWindow::~AlertWindow()
{
    clearContentComponent();
}

void AlertWindow::PaintTexts(juce::Graphics& g)
{
    const auto bounds = mTextLayer.getLocalBounds().toFloat();
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();

    auto iconHeight = scIconSize - static_cast<float>(scIconShift);
    if (mIcon != nullptr)
    {
        mIcon->drawWithin(g, {x + w / 2.0f - scIconSize / 2.0f, y + scIconTop, scIconSize, scIconSize},
                          juce::RectanglePlacement::centred, 1.0f);
        iconHeight = scIconSize;
    }

    g.setFont(mContext.GetMediumFont().withHeight(scTitleFontHeight));
    g.setColour(mAlertColour);
    g.drawText(mTitle, juce::Rectangle<float>(x, y + scIconTop + iconHeight + scTitleGap, w, scTitleHeight),
               juce::Justification::centred, true);

    g.setFont(mContext.GetRegularFont().withHeight(mDescriptionSize));
    g.setColour(ColourPalette::lightText);
    const auto description =
        juce::Rectangle<float>(x + scDescriptionInset, y + scIconTop + iconHeight + scDescriptionGap,
                               juce::jmax(0.0f, w - 2.0f * scDescriptionInset), scDescriptionHeight)
            .toNearestInt();
    g.drawFittedText(mDescription, description, juce::Justification::centred, scDescriptionMaxLines, 1.0f);
}

void AlertWindow::SetButton1(bool visible, const juce::String& label, std::function<void()> onClick)
{
    SetButton(scButton1Id, visible, label, std::move(onClick));
}

void AlertWindow::SetButton2(bool visible, const juce::String& label, std::function<void()> onClick)
{
    SetButton(scButton2Id, visible, label, std::move(onClick));
}

void AlertWindow::SetButton(const juce::String& id, bool visible, const juce::String& label,
                            std::function<void()> onClick)
{
    if (mBuilder == nullptr)
        return;
    auto* button = dynamic_cast<Zinc::LambdaButton*>(mBuilder->GetWidget(id));
    if (button == nullptr)
        return;

    // Without the painter's element the label is not stored; the rest still applies.
    auto painter = mBuilder->GetModifierTreeForWidget(id, scTextPainterType);
    if (painter.isValid())
        painter.setProperty(scTextProperty, label, nullptr);

    button->setVisible(visible);
    // The click may close (delete) the window; the function runs from a copy the button keeps
    // alive and touches nothing of the window afterwards.
    button->SetButtonClicked([function = std::move(onClick)](Zinc::LambdaButton*) {
        if (function)
            function();
    });
    // The painter reads the label at each paint but does not repaint on its own.
    button->repaint();
}

void AlertWindow::SetAlertColour(juce::Colour colour)
{
    mAlertColour = colour;
    mContent.repaint();
}

void AlertWindow::SetAlertTitle(const juce::String& title)
{
    mTitle = title;
    mContent.repaint();
}

void AlertWindow::SetAlertDescription(const juce::String& description)
{
    mDescription = description;
    mContent.repaint();
}

void AlertWindow::SetDescriptionSize(float size)
{
    mDescriptionSize = size;
    mContent.repaint();
}

void AlertWindow::SetAlertIcon(std::unique_ptr<juce::Drawable> icon)
{
    const bool hadIcon = mIcon != nullptr;
    mIcon = std::move(icon);
    if (hadIcon != (mIcon != nullptr))
        ShiftLayout(hadIcon ? -scIconShift : scIconShift);
    mContent.resized();
    mContent.repaint();
}

void AlertWindow::ShiftLayout(int dy)
{
    namespace Layout = ZincLayout;
    if (mBuilder != nullptr)
    {
        // Through the panel's tree, the layout's live model: each wrapper moves its widget, and a
        // later rebuild keeps the shifted layout.
        auto panel = mBuilder->GetPanelTree();
        for (auto element : panel)
            element.setProperty(Layout::Properties::Y, Layout::Values::ToInt(element[Layout::Properties::Y]) + dy,
                                nullptr);
        panel.setProperty(Layout::Properties::Height, juce::jmax(0, mContent.getHeight() + dy), nullptr);
    }
    // The window follows its panel; the text layer covers the whole panel.
    mContent.setSize(mContent.getWidth(), juce::jmax(0, mContent.getHeight() + dy));
    mTextLayer.setBounds(mContent.getLocalBounds());
}
} // namespace Orn::Products::VOR4::Common::Components
