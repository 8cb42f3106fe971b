#include "Correction/Components/BottomSection.h"

#include "Common/Constants.h"
#include "Common/SpeakerData.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessorEditor.h"
#include "Correction/State/Properties.h"
#include "VexaLogger.h"

namespace Orn::Products::VOR4::Correction::Components
{
namespace P = State::Properties;
namespace Palette = Common::ColourPalette;

namespace
{
Common::State::UpdateQueue* GUIQueueOf(AppContext& context)
{
    auto* editor = dynamic_cast<AudioProcessorEditor*>(context.GetEditor());
    return editor != nullptr ? editor->GetGUIUpdateQueue() : nullptr;
}

// The picture scaled to fit the component, centred, keeping its proportions; mirrored about its
// vertical axis when asked.
void PaintPicture(const juce::Component& component, const juce::Image& picture, bool mirrored, juce::Graphics& g)
{
    const auto fit = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                         .getTransformToFit(picture.getBounds().toFloat(), component.getLocalBounds().toFloat());
    const auto transform = mirrored ? juce::AffineTransform::scale(-1.0f, 1.0f)
                                          .translated(static_cast<float>(picture.getWidth()), 0.0f)
                                          .followedBy(fit)
                                    : fit;
    g.drawImageTransformed(picture, transform, false);
}
} // namespace

BottomSection::BottomSection(AppContext& context)
    : mContext(context), mController(GUIQueueOf(context), context.rootNode), mBackground(Palette::backGroundBottom[0])
{
    mBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder != nullptr)
        mBuilder->Rebuild();
    else
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: panel " + scLayoutName + " missing");

    mController.CreateUpdater(
        {P::CorrectionSpeaker}, [this] { UpdatePictures(); }, false, true);
    mController.CreateUpdater(
        {P::LightMode}, [this] { UpdateLook(); }, false, true);
    mController.CreateUpdater(
        {P::Measurement}, [this] { UpdateVisibility(); }, false, true);
}

// The controller goes first, detaching its updaters, then the builder with the widgets.
BottomSection::~BottomSection() = default;

void BottomSection::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

std::pair<Zinc::LambdaComponent*, Zinc::LambdaComponent*> BottomSection::FindSpeakers() const
{
    if (mBuilder == nullptr)
        return {};
    auto* left = dynamic_cast<Zinc::LambdaComponent*>(mBuilder->GetWidget(scLeftId));
    auto* right = dynamic_cast<Zinc::LambdaComponent*>(mBuilder->GetWidget(scRightId));
    if (left == nullptr || right == nullptr)
        return {};
    return {left, right};
}

void BottomSection::UpdatePictures()
{
    const auto [left, right] = FindSpeakers();
    if (left == nullptr)
        return;

    const Zinc::Uuid id(mContext.rootNode.Get(P::CorrectionSpeaker).toString());
    const auto picture = mContext.GetImageLoader().GetImage(Common::GetSpeaker(id).image);
    if (!picture.isValid())
        return;

    left->SetPaint([picture](Zinc::LambdaComponent* c, juce::Graphics& g) { PaintPicture(*c, picture, true, g); });
    right->SetPaint([picture](Zinc::LambdaComponent* c, juce::Graphics& g) { PaintPicture(*c, picture, false, g); });
    left->repaint();
    right->repaint();
}

void BottomSection::UpdateLook()
{
    mBackground = Palette::backGroundBottom[static_cast<bool>(mContext.rootNode.Get(P::LightMode)) ? 1 : 0];
    repaint();
}

void BottomSection::UpdateVisibility()
{
    const auto [left, right] = FindSpeakers();
    if (left == nullptr)
        return;
    const bool show = !mContext.rootNode.Get(P::Measurement).toString().startsWith(Common::kNeutralMeasureDummyFileID);
    left->setVisible(show);
    right->setVisible(show);
}
} // namespace Orn::Products::VOR4::Correction::Components
