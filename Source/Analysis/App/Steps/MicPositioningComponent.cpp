/*
 * Shows the orientation page. The room canvas is placed over the placeholder at construction and
 * on every show, and a head picture and caption pair follow the selected microphone type. The
 * constructor looks up five panel widgets and attaches the picture update only when all five cast
 * to their expected types. UpdatePicture reads SelectedMicType from the root node, shows either
 * the vertical or the horizontal caption pair, and swaps in a newly made drawing that the picture
 * widget owns.
 */
#include "Analysis/App/Steps/MicPositioningComponent.h"

#include "Analysis/App/Steps/RoomAnalysisLayerPage.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "Analysis/Widgets/Scenario.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
namespace Properties = State::Properties;
const juce::String kPlaceholder{"Component"};
} // namespace

MicPositioningComponent::MicPositioningComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("MicPositioning")))
{
    RoomAnalysisLayerPage::PlaceRoomCanvas(*this, mAppContext, mBuilder.get(), kPlaceholder);
    // Without a panel there are no widgets to look up, so nothing beyond the canvas is wired.
    if (mBuilder == nullptr)
        return;

    mPicture = dynamic_cast<Orn::Zinc::LambdaComponent*>(mBuilder->GetWidget("SVG"));
    mVerticalCaption = dynamic_cast<juce::Label*>(mBuilder->GetWidget(" vertically Label"));
    mHorizontalCaption = dynamic_cast<juce::Label*>(mBuilder->GetWidget("horizontally Label"));
    mHorizontalText = dynamic_cast<juce::Label*>(mBuilder->GetWidget("Horizontally_text"));
    mVerticalText = dynamic_cast<juce::Label*>(mBuilder->GetWidget("Vertically_text"));
    // Any widget that is missing or of another type leaves the picture update unattached, so
    // UpdatePicture never runs with a null widget pointer.
    if (mPicture == nullptr || mVerticalCaption == nullptr || mHorizontalCaption == nullptr
        || mHorizontalText == nullptr || mVerticalText == nullptr)
        return;

    mPictureUpdate.SetUpdate([this] { UpdatePicture(); });
    mPictureUpdate.SetTriggerProperties({Properties::SelectedMicType});
    mPictureUpdate.AttachTo(&mController, true);
}

MicPositioningComponent::~MicPositioningComponent()
{
    // The update is detached first, so a later SelectedMicType change cannot reach UpdatePicture
    // while the page is being destroyed.
    mPictureUpdate.Detach();
}

const juce::String& MicPositioningComponent::PictureFor(const juce::String& micType)
{
    // "Generic" is checked first, so it always gets the generic picture whatever IsVerticalMic
    // says about it.
    if (micType == "Generic")
        return scGenericPicture;
    return Widgets::IsVerticalMic(micType) ? scVerticalPicture : scHorizontalPicture;
}

void MicPositioningComponent::UpdatePicture()
{
    const auto micType = mAppContext.GetRootNode().Get(Properties::SelectedMicType).toString();
    // This follows the same order as PictureFor, so the generic type always shows the horizontal
    // captions.
    const bool vertical = micType != "Generic" && Widgets::IsVerticalMic(micType);
    mVerticalCaption->setVisible(vertical);
    mHorizontalCaption->setVisible(!vertical);
    mHorizontalText->setVisible(!vertical);
    mVerticalText->setVisible(vertical);

    auto drawing = mAppContext.CreateSVG(PictureFor(micType));
    // If the drawing cannot be made, the previous picture and its paint stay in place and only the
    // captions change.
    if (drawing == nullptr)
        return;
    // The paint lambda keeps a raw pointer. The drawing stays alive because it becomes an owned
    // child of the picture widget below, and the old owned drawing is cleared only after the new
    // paint has replaced the one that used it.
    auto* shown = drawing.get();
    mPicture->SetPaint([shown](Orn::Zinc::LambdaComponent* component, juce::Graphics& g) {
        shown->drawWithin(g, component->getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    });
    mPicture->ClearOwnedComponents();
    mPicture->AttachOwnedComponent(drawing.release());
}

void MicPositioningComponent::visibilityChanged()
{
    // Placing the canvas again on each show takes back the context's room canvas, which the
    // capture page also places over its own placeholder.
    if (isVisible())
        RoomAnalysisLayerPage::PlaceRoomCanvas(*this, mAppContext, mBuilder.get(), kPlaceholder);
}
} // namespace Orn::Products::VOR4::Analysis::Steps
