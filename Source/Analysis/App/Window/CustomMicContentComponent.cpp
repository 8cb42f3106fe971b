/*
 * Builds the calibration points alert from its panel. The label shows how many points were loaded,
 * and the OK button runs a caller-set function and then closes the enclosing AlertCustomMicWindow.
 * Each widget is looked up by id and cast to its type, so a missing panel or a wrongly typed
 * widget skips its step. SetOkFunc may come after construction, since the click reads mOkFunc only
 * when it happens.
 */
#include "Analysis/App/Window/CustomMicContentComponent.h"

#include "Analysis/App/Window/AlertCustomMicWindow.h"

namespace Orn::Products::VOR4::Analysis::Window
{
CustomMicContentComponent::CustomMicContentComponent(Common::AppContext& context, float points) : mAppContext(context)
{
    mBuilder = mAppContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder == nullptr)
        return;
    mBuilder->Rebuild();

    if (auto* ok = GetOkButton())
    {
        ok->setAlwaysOnTop(true);
        // The close deletes the window with this content; nothing is touched after it.
        ok->SetButtonClicked([this](Orn::Zinc::LambdaButton*) {
            // An empty function is skipped; a set one runs before the close, while this content
            // still exists.
            if (mOkFunc)
                mOkFunc();
            if (auto* window = findParentComponentOfClass<AlertCustomMicWindow>())
                window->closeButtonPressed();
        });
    }

    // The text is set without notification, so no label listener fires.
    if (auto* label = GetPointsLabel())
        label->setText(PointsText(points), juce::dontSendNotification);
}

CustomMicContentComponent::~CustomMicContentComponent() = default;

juce::String CustomMicContentComponent::PointsText(float points)
{
    // The cast truncates towards zero: 12.9 gives "12 Points loaded." and -0.5 gives "0 Points
    // loaded.".
    return juce::String(static_cast<int>(points)) + " Points loaded.";
}

void CustomMicContentComponent::SetOkFunc(std::function<void()> function)
{
    mOkFunc = std::move(function);
}

Orn::Zinc::LambdaButton* CustomMicContentComponent::GetOkButton() const
{
    if (mBuilder == nullptr)
        return nullptr;
    return dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(scOkButtonId));
}

juce::Label* CustomMicContentComponent::GetPointsLabel() const
{
    if (mBuilder == nullptr)
        return nullptr;
    return dynamic_cast<juce::Label*>(mBuilder->GetWidget(scPointsLabelId));
}
} // namespace Orn::Products::VOR4::Analysis::Window
