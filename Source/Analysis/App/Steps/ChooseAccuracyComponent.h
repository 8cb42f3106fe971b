#pragma once

// The wizard page "ChooseAccuracy": two choice buttons ("QuickMode", "AdvancedMode", one radio
// group of click-toggling siblings in the panel) that set "EasyMode", "Next" to the first room
// analysis page of the chosen mode and "Prev" back to "LevelTesting". A choice button that is
// missing or of another type is left out with the steps that use it.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class ChooseAccuracyComponent : public VOR4WizardStepComponent
{
public:
    // The four texts of a choice button, top to bottom.
    struct ChoiceTexts
    {
        juce::String title;
        juce::String count;
        juce::String unit;
        juce::String note;
    };

    static inline const juce::Colour scChoiceOnColour{juce::Colour::fromRGB(27, 27, 27)};
    static inline const juce::Colour scChoiceOffColour{juce::Colour::fromRGB(50, 50, 50)};
    static constexpr float scChoiceCornerSize = 8.0f;

    explicit ChooseAccuracyComponent(AppContext& context);

    // The painter of a choice button: a rounded card, outlined and orange-lettered when on.
    static Orn::Zinc::LambdaButton::PaintFunction MakeChoicePainter(const AppContext& context, ChoiceTexts texts);

    void visibilityChanged() override {}
    void resized() override {}

private:
    Orn::Zinc::LambdaButton* GetChoiceButton(const juce::String& name) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChooseAccuracyComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
