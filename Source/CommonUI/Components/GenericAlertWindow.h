#pragma once

// The in-editor alert of both programs: a borderless window over the program's main panel that
// dims its host, shows a rounded dark panel whose widgets come from a named layout, and carries a
// small cross that closes it. It is shown on the heap with ModalWindow::Show (host, true) into a
// modal holder, whose collector owns it from then on and deletes it when it is closed.
// Message thread only; construction allocates and reads the context's resources.

#include "CommonUI/AppContext.h"
#include "Widgets/LambdaButton.h"
#include "Widgets/LambdaComponent.h"
#include "Windows/DimmedWindow.h"
#include "Windows/ModalWindow.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Common::Components
{
class GenericAlertWindow : public Zinc::ModalWindow, public Zinc::DimmedWindow
{
public:
    // The content size without a layout, and where the cross sits.
    static constexpr int scDefaultWidth = 449;
    static constexpr int scDefaultHeight = 217;
    static constexpr int scCloseButtonSize = 17;
    static constexpr int scCloseButtonRightOffset = 32;
    static constexpr int scCloseButtonY = 15;
    // The rounded panel: inset on the left and top, outline width (also the size reduction).
    static constexpr float scPanelInset = 0.6665f;
    static constexpr float scPanelOutline = 1.333f;
    static constexpr float scPanelCornerSize = 5.0f;

    static inline const juce::String scCrossPath{"SVG/Cross.svg"};

    // Builds the panel from "Panels/" + layoutName (none for an empty name). Without a layout,
    // or when the layout cannot be read, the panel has the default size and no widgets. Without
    // the cross drawing the cross draws nothing but still closes the window.
    GenericAlertWindow(AppContext& context, const juce::String& layoutName);
    // Deletes the cross, then the layout's widgets, then the panel.
    ~GenericAlertWindow() override;

    // Shows or hides the cross; its bounds stay.
    void SetCloseButtonEnabled(bool enabled);

    // Closes the window through the collector that holds it: the window is deleted on return.
    void closeButtonPressed() override;

    Zinc::LambdaComponent& GetContent() noexcept { return mContent; }
    Zinc::LambdaButton& GetCloseButton() noexcept { return mCloseButton; }
    // Null when the window has no layout.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }

protected:
    AppContext& mContext;
    Zinc::LambdaComponent mContent;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    Zinc::LambdaButton mCloseButton{{}};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GenericAlertWindow)
};
} // namespace Orn::Products::VOR4::Common::Components
