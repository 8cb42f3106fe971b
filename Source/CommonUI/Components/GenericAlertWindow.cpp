/*
 * Builds the alert as a borderless, transparent dimmed window whose non-owned content is a
 * LambdaComponent. The content paints a rounded panel, carries a cross button at its top right and
 * optionally holds a layout's widgets. The cross drawing passes to the button. The content's
 * resize function re-places the button from the content width whenever the content is sized.
 */
#include "CommonUI/Components/GenericAlertWindow.h"

#include "Common/Constants.h"

namespace Orn::Products::VOR4::Common::Components
{
GenericAlertWindow::GenericAlertWindow(AppContext& context, const juce::String& layoutName)
    : Zinc::DimmedWindow({}, juce::Colours::black.withAlpha(0.0f), 0, false, nullptr), mContext(context)
{
    setOpaque(false);
    setResizable(false, false);
    setDropShadowEnabled(false);
    setUsingNativeTitleBar(false);
    setTitleBarHeight(0);

    // release gives up the unique_ptr so AttachOwnedComponent below can take the drawing. The
    // paint lambda keeps a plain copy of the same pointer.
    auto* cross = mContext.CreateSVG(scCrossPath).release();
    if (cross != nullptr)
        cross->replaceColour(juce::Colours::black, ColourPalette::brightGray);

    // The button owns the drawing (deleted before its paint function) and only paints it.
    mCloseButton.SetPaint([cross](Zinc::LambdaButton* button, juce::Graphics& g) {
        if (cross != nullptr)
            cross->drawWithin(g, button->getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    });
    // The window is gone when Close returns.
    mCloseButton.SetButtonClicked([this](Zinc::LambdaButton*) { Close(this); });
    mCloseButton.AttachOwnedComponent(cross);
    mContent.addAndMakeVisible(mCloseButton);

    if (layoutName.isNotEmpty())
    {
        mBuilder = mContext.CreatePanelBuilder(&mContent, layoutName);
        if (mBuilder != nullptr)
            mBuilder->Rebuild();
    }

    mContent.SetPaint([](Zinc::LambdaComponent* content, juce::Graphics& g) {
        const auto bounds = content->getLocalBounds().toFloat();
        juce::Path panel;
        // The inset is half the outline width, so the stroke, centred on the path, stays inside
        // the component.
        panel.addRoundedRectangle(bounds.getX() + scPanelInset, bounds.getY() + scPanelInset,
                                  juce::jmax(0.0f, bounds.getWidth() - scPanelOutline),
                                  juce::jmax(0.0f, bounds.getHeight() - scPanelOutline), scPanelCornerSize,
                                  scPanelCornerSize);
        g.setColour(ColourPalette::dialogBackground);
        g.fillPath(panel);
        g.strokePath(panel, juce::PathStrokeType(scPanelOutline));
    });
    mContent.SetResized([this](Zinc::LambdaComponent* content) {
        // Example: a content 449 wide puts the cross at x 417, y 15, 17 by 17.
        mCloseButton.setBounds(content->getWidth() - scCloseButtonRightOffset, scCloseButtonY, scCloseButtonSize,
                               scCloseButtonSize);
    });

    // A window without a panel could be neither seen nor closed over its dimmed host.
    if (mBuilder == nullptr)
        mContent.setSize(scDefaultWidth, scDefaultHeight);

    // With the second argument true the window takes the content's size. The content stays a
    // member and is not deleted by the window.
    setContentNonOwned(&mContent, true);
    // The layout's widgets were added to the content after the cross; this keeps the cross above
    // them.
    mCloseButton.setAlwaysOnTop(true);
}

GenericAlertWindow::~GenericAlertWindow()
{
    // The window lets go of the panel before the members go.
    clearContentComponent();
}

void GenericAlertWindow::SetCloseButtonEnabled(bool enabled)
{
    // A hidden cross takes no clicks, but closeButtonPressed still closes the window.
    mCloseButton.setVisible(enabled);
}

void GenericAlertWindow::closeButtonPressed()
{
    // Close deletes the window through its collector, so nothing may touch members after this
    // call.
    Close(this);
}
} // namespace Orn::Products::VOR4::Common::Components
