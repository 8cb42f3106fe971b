#pragma once

// The wizard page "MicPositioning": a head holding the selected microphone ("SVG"), the caption
// and instruction of its orientation (" vertically Label" with its leading blank and
// "Vertically_text", or "horizontally Label" and "Horizontally_text"), and the context's room
// canvas over the placeholder "Component", taken when built and whenever the page is shown. The
// picture update follows "SelectedMicType" only when all five picture widgets have their types;
// otherwise the panel stays as it is drawn.
//
// Message thread only; construction and the picture update allocate and read the resources.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Common/State/UpdateFunction.h"
#include "Widgets/LambdaComponent.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class MicPositioningComponent : public VOR4WizardStepComponent
{
public:
    static inline const juce::String scGenericPicture{"SVG/HeadWithHorGenericMic.svg"};
    static inline const juce::String scVerticalPicture{"SVG/HeadWithVerGenericMic.svg"};
    static inline const juce::String scHorizontalPicture{"SVG/HeadWithHorMic.svg"};

    explicit MicPositioningComponent(AppContext& context);
    ~MicPositioningComponent() override;

    // The picture of a microphone type: the generic one first, then the vertical rule.
    static const juce::String& PictureFor(const juce::String& micType);

    // When shown: takes the room canvas over the placeholder again.
    void visibilityChanged() override;
    void resized() override {}

private:
    void UpdatePicture();

    Common::State::UpdateFunction mPictureUpdate;
    Orn::Zinc::LambdaComponent* mPicture = nullptr;
    juce::Label* mVerticalCaption = nullptr;
    juce::Label* mHorizontalCaption = nullptr;
    juce::Label* mHorizontalText = nullptr;
    juce::Label* mVerticalText = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MicPositioningComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
