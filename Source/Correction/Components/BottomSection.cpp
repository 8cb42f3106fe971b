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

bool RowIsClear(const juce::Image::BitmapData& data, int y)
{
    for (int x = 0; x < data.width; ++x)
        if (data.getPixelColour(x, y).getAlpha() != 0)
            return false;
    return true;
}

// Where the picture's caption begins: the middle of the clear rows above the lowest band of
// drawn rows, when content lies above those clear rows (the monitor above its name). A picture
// without such a band (nothing below the monitor) gives its height: no caption.
int CaptionSplit(const juce::Image& picture)
{
    if (!picture.isValid())
        return 0;
    const juce::Image::BitmapData data(picture, juce::Image::BitmapData::readOnly);
    int y = data.height - 1;
    while (y >= 0 && RowIsClear(data, y))
        --y;
    while (y >= 0 && !RowIsClear(data, y))
        --y;
    const int bandTop = y + 1;
    while (y >= 0 && RowIsClear(data, y))
        --y;
    if (y < 0)
        return data.height;
    return (y + 1 + bandTop) / 2;
}

// The picture scaled to fit the component, centred, keeping its proportions. Mirrored about its
// vertical axis when asked, all but the caption: the rows from `captionSplit` down are drawn as
// they are, so the model's name reads the right way round under the mirrored monitor.
void PaintPicture(const juce::Component& component, const juce::Image& picture, int captionSplit, bool mirrored,
                  juce::Graphics& g)
{
    const auto fit = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                         .getTransformToFit(picture.getBounds().toFloat(), component.getLocalBounds().toFloat());
    if (!mirrored)
    {
        g.drawImageTransformed(picture, fit, false);
        return;
    }

    const auto mirror =
        juce::AffineTransform::scale(-1.0f, 1.0f).translated(static_cast<float>(picture.getWidth()), 0.0f);
    const auto monitorArea =
        juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(picture.getWidth()), static_cast<float>(captionSplit))
            .transformedBy(fit)
            .toNearestInt();
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(monitorArea);
        g.drawImageTransformed(picture, mirror.followedBy(fit), false);
    }
    const juce::Graphics::ScopedSaveState state(g);
    g.excludeClipRegion(monitorArea);
    g.drawImageTransformed(picture, fit, false);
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

    const int split = CaptionSplit(picture);
    left->SetPaint(
        [picture, split](Zinc::LambdaComponent* c, juce::Graphics& g) { PaintPicture(*c, picture, split, true, g); });
    right->SetPaint(
        [picture, split](Zinc::LambdaComponent* c, juce::Graphics& g) { PaintPicture(*c, picture, split, false, g); });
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
