/*
 * Binds each listed choice button to ListeningArea as a radio choice carrying its value string. It
 * also places the context's shared room canvas over the page's placeholder.
 */
#include "Analysis/App/Steps/ListeningAreaSelectionComponent.h"

#include "Analysis/App/Steps/RoomAnalysisLayerPage.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
const juce::String kPlaceholder{"Component"};
} // namespace

ListeningAreaSelectionComponent::ListeningAreaSelectionComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("ListeningAreaSelection")))
{
    // Without a built panel no button is bound; the canvas placement below still receives the null
    // builder.
    if (mBuilder != nullptr)
        for (const auto& choice : scChoices)
            if (auto* button = dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(choice.widget)))
                mController.BindButtonRadio(button, State::Properties::ListeningArea, juce::var(choice.value));

    // Done again in visibilityChanged, because other pages such as LevelTesting move the same
    // canvas onto themselves.
    RoomAnalysisLayerPage::PlaceRoomCanvas(*this, mAppContext, mBuilder.get(), kPlaceholder);
}

void ListeningAreaSelectionComponent::visibilityChanged()
{
    if (isVisible())
        RoomAnalysisLayerPage::PlaceRoomCanvas(*this, mAppContext, mBuilder.get(), kPlaceholder);
}
} // namespace Orn::Products::VOR4::Analysis::Steps
