/*
 * Builds the correction notice's content from its panel and gives the OK button the job of closing
 * the enclosing AlertCorrectionWindow. The window is found by walking up the parents at click
 * time, so the button closes something only while the content sits inside such a window.
 */
#include "Analysis/App/Window/AlertCorrectionContentComponent.h"

#include "Analysis/App/Window/AlertCorrectionWindow.h"

namespace Orn::Products::VOR4::Analysis::Window
{
AlertCorrectionContentComponent::AlertCorrectionContentComponent(Common::AppContext& context) : mAppContext(context)
{
    mBuilder = mAppContext.CreatePanelBuilder(this, scLayoutName);
    // Without a panel there are no widgets, so no button is wired.
    if (mBuilder == nullptr)
        return;
    mBuilder->Rebuild();

    if (auto* ok = GetOkButton())
    {
        // Always-on-top keeps the button in front of its sibling widgets.
        ok->setAlwaysOnTop(true);
        // The window is deleted inside the call; nothing is touched after it.
        ok->SetButtonClicked([this](Orn::Zinc::LambdaButton*) {
            if (auto* window = findParentComponentOfClass<AlertCorrectionWindow>())
                window->closeButtonPressed();
        });
    }
}

AlertCorrectionContentComponent::~AlertCorrectionContentComponent() = default;

Orn::Zinc::LambdaButton* AlertCorrectionContentComponent::GetOkButton() const
{
    if (mBuilder == nullptr)
        return nullptr;
    return dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(scOkButtonId));
}
} // namespace Orn::Products::VOR4::Analysis::Window
