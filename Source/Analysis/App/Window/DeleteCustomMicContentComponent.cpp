/*
 * Builds the calibration delete confirmation from its panel and wires its two buttons: OK runs a
 * caller-set function and then closes the enclosing DeleteCustomMicFileWindow, while Cancel only
 * closes it. Both close through CloseWindow, which looks for the window among the parents at click
 * time.
 */
#include "Analysis/App/Window/DeleteCustomMicContentComponent.h"

#include "Analysis/App/Window/DeleteCustomMicFileWindow.h"

namespace Orn::Products::VOR4::Analysis::Window
{
DeleteCustomMicContentComponent::DeleteCustomMicContentComponent(Common::AppContext& context) : mAppContext(context)
{
    mBuilder = mAppContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder == nullptr)
        return;
    mBuilder->Rebuild();

    if (auto* ok = GetOkButton())
    {
        ok->setAlwaysOnTop(true);
        ok->SetButtonClicked([this](Orn::Zinc::LambdaButton*) {
            // The OK function runs first, while the content is still alive; CloseWindow deletes
            // it, so the lambda ends right after.
            if (mOkFunc)
                mOkFunc();
            CloseWindow();
        });
    }
    if (auto* cancel = GetCancelButton())
        cancel->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { CloseWindow(); });
}

DeleteCustomMicContentComponent::~DeleteCustomMicContentComponent() = default;

void DeleteCustomMicContentComponent::SetOkFunc(std::function<void()> function)
{
    mOkFunc = std::move(function);
}

Orn::Zinc::LambdaButton* DeleteCustomMicContentComponent::GetOkButton() const
{
    return GetButton(scOkButtonId);
}

Orn::Zinc::LambdaButton* DeleteCustomMicContentComponent::GetCancelButton() const
{
    return GetButton(scCancelButtonId);
}

Orn::Zinc::LambdaButton* DeleteCustomMicContentComponent::GetButton(const juce::String& id) const
{
    if (mBuilder == nullptr)
        return nullptr;
    // The cast returns null for a widget that is not a LambdaButton.
    return dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(id));
}

void DeleteCustomMicContentComponent::CloseWindow()
{
    // Outside such a window nothing happens and the content stays.
    if (auto* window = findParentComponentOfClass<DeleteCustomMicFileWindow>())
        window->closeButtonPressed();
}
} // namespace Orn::Products::VOR4::Analysis::Window
