/*
 * Implements the save page's monitor picker: a grid model that hands out one button cell per
 * monitor-table row, plus the cell type itself. The grid calls GetNumItems and GetItemComponent,
 * and each cell either is reused through SetIndex or is newly built. SetIndex fetches the row's
 * picture, installs a paint lambda that draws it with PaintCell, and binds the button as a radio
 * button on the cell's own controller. GetItemComponent then sets each cell's toggle from
 * mSelectedIndex, which PaintCell turns into the orange frame.
 */
#include "Analysis/Widgets/CollectionViewComponent.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Common/Constants.h"

#include <algorithm>

namespace Orn::Products::VOR4::Analysis::Widgets
{
namespace
{
namespace Properties = State::Properties;
namespace ColourPalette = Common::ColourPalette;

const juce::Colour kCellFill(50, 50, 50);
const juce::Colour kScrollThumb(59, 59, 59);
const juce::Colour kScrollTrack(22, 22, 22);
// The inset keeps the 2.5 px outline stroke, centred on the frame edge, inside the button's
// bounds.
constexpr float kFrameInset = 1.75f;
constexpr float kCornerSize = 8.0f;
constexpr float kOutlineWidth = 2.5f;
constexpr float kSelectedFillAlpha = 0.3f;

// A rounded frame inside the button, orange outline and tint when it is on, dark grey otherwise,
// and the picture fitted into the frame, centred.
void PaintCell(Orn::Zinc::LambdaButton& button, juce::Graphics& g, const juce::Image& picture)
{
    const auto bounds = button.getLocalBounds().toFloat();
    // For a 131 x 131 cell the frame is at 1.75, 1.75 and 127.5 x 127.5; a cell of 3.5 px or less
    // gets an empty frame instead of a negative size.
    const juce::Rectangle<float> frame(bounds.getX() + kFrameInset, bounds.getY() + kFrameInset,
                                       std::max(0.0f, bounds.getWidth() - 2.0f * kFrameInset),
                                       std::max(0.0f, bounds.getHeight() - 2.0f * kFrameInset));
    juce::Path path;
    path.addRoundedRectangle(frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight(), kCornerSize, kCornerSize,
                             true, true, true, true);

    if (button.getToggleState())
    {
        g.setColour(ColourPalette::mainOrange.withAlpha(kSelectedFillAlpha));
        g.fillPath(path);
        g.setColour(ColourPalette::mainOrange);
        g.strokePath(path, juce::PathStrokeType(kOutlineWidth));
    }
    else
    {
        g.setColour(kCellFill);
        g.fillPath(path);
    }

    // A missing picture (null image) draws nothing.
    g.drawImageWithin(picture, static_cast<int>(frame.getX()), static_cast<int>(frame.getY()),
                      static_cast<int>(frame.getWidth()), static_cast<int>(frame.getHeight()),
                      juce::RectanglePlacement::centred, false);
}
} // namespace

//==============================================================================
CollectionViewComponent::CustomCellComponent::CustomCellComponent(AppContext& context, int index)
    : mContext(context), mTable(Common::GetSpeakers()), mController(&context.GetUpdateQueue(), context.GetRootNode()),
      mButton(std::make_unique<Orn::Zinc::LambdaButton>(juce::String()))
{
    // Runs before the button is shown, so the paint lambda and binding exist from the first paint.
    SetIndex(index);
    addAndMakeVisible(*mButton);
}

CollectionViewComponent::CustomCellComponent::~CustomCellComponent()
{
    mButton.reset();
}

void CollectionViewComponent::CustomCellComponent::SetIndex(int index)
{
    // An index outside the table returns early, leaving mIndex at -1 for a new cell.
    if (index < 0 || index >= static_cast<int>(mTable.size()))
        return;
    mIndex = index;
    const auto& entry = mTable[static_cast<size_t>(index)];
    const auto picture = mContext.GetImageLoader().GetImage(entry.image);
    // The image is captured by value, so the lambda keeps drawing this row's picture until the
    // next SetIndex replaces it.
    mButton->SetPaint(
        [picture](Orn::Zinc::LambdaButton* button, juce::Graphics& g) { PaintCell(*button, g, picture); });
    // Binds through the cell's own controller, so the binding is tied to this cell, not to the
    // page.
    mController.BindButtonRadio(mButton.get(), Properties::CorrectionSpeaker, entry.uuid.ToString());
}

void CollectionViewComponent::CustomCellComponent::resized()
{
    mButton->setBounds(getLocalBounds());
}

//==============================================================================
CollectionViewComponent::CollectionViewComponent(AppContext& context,
                                                 Common::State::ValueTreeWidgetController& pageController)
    : mContext(context), mPageController(pageController)
{
    // The grid is added before its model and sizes are set; nothing is laid out until Update.
    addAndMakeVisible(mCollectionView, -1);
    mCollectionView.SetModel(this);
    mCollectionView.SetCellSize(scCellSize, scCellSize, -1);
    mCollectionView.SetCellSpacing(scCellSpacing, scCellSpacing, -1);

    // Only the vertical bar is coloured, since the grid scrolls vertically.
    auto& scrollBar = mCollectionView.GetViewport()->getVerticalScrollBar();
    scrollBar.setColour(juce::ScrollBar::thumbColourId, kScrollThumb);
    scrollBar.setColour(juce::ScrollBar::trackColourId, kScrollTrack);
    scrollBar.setColour(juce::ScrollBar::backgroundColourId, kScrollTrack);

    // Runs last, so the first layout uses the model, cell size and spacing set above.
    mCollectionView.Update();
}

CollectionViewComponent::~CollectionViewComponent()
{
    // The cells go with the view; the view must not outlive its model.
    removeChildComponent(&mCollectionView);
    mCollectionView.SetModel(nullptr);
}

int CollectionViewComponent::GetNumItems(int)
{
    // The section is ignored: there is only one, holding every table row.
    return static_cast<int>(Common::GetSpeakers().size());
}

juce::Component* CollectionViewComponent::GetItemComponent(int section, int index, juce::Component* existing)
{
    if (index < 0 || index >= GetNumItems(section))
        return nullptr;

    // A component of another kind is not reused; a new cell is built and `existing` is left to the
    // view.
    auto* cell = dynamic_cast<CustomCellComponent*>(existing);
    if (cell != nullptr)
        cell->SetIndex(index);
    else
        cell = new CustomCellComponent(mContext, index);

    auto& button = cell->GetButton();
    // dontSendNotification changes the drawn state without notifying the button's listeners, so
    // marking the selection does not act as a click.
    button.setToggleState(index == mSelectedIndex, juce::dontSendNotification);
    // A reused cell may keep its old toggle look until this repaint.
    button.repaint();
    return cell;
}

void CollectionViewComponent::resized()
{
    mCollectionView.setBounds(getLocalBounds());
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
