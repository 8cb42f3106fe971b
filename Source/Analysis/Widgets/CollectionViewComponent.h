#pragma once

// The monitor picker of the save page: a vertically scrolling grid (Orn::Zinc::CollectionView)
// with one square cell per row of the monitor-model table, 131 x 131 with 20 px spacing. This
// component is the grid's model: one section without header, one cell per table row. Each cell
// is a button showing the model's picture, bound as a radio button to the root's
// "CorrectionSpeaker" (a click stores the model's identifier as text). The cell of the selected
// index is drawn with an orange outline and tint when it is handed out; the owner sets the
// index after "CorrectionSpeaker" changed and then calls Update on the grid.
//
// Every cell binds through a widget controller of its own, on the context's update queue and
// root node, so that its binding dies with it when the grid trims or replaces it.
//
// Message thread only; construction, Update and scrolling allocate (cells, bindings).

#include "Analysis/Widgets/AppContext.h"
#include "Common/SpeakerData.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Widgets/CollectionView.h"
#include "Widgets/CollectionViewModel.h"
#include "Widgets/LambdaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Analysis::Widgets
{
class CollectionViewComponent : public juce::Component, public Orn::Zinc::CollectionViewModel
{
public:
    static constexpr int scCellSize = 131;
    static constexpr int scCellSpacing = 20;

    // One grid cell: a button filling it, painted with the picture of its table row.
    class CustomCellComponent : public juce::Component
    {
    public:
        CustomCellComponent(AppContext& context, int index);
        ~CustomCellComponent() override;

        // Points the cell at another table row: loads its picture and binds the button to the
        // row's identifier. An index outside the table leaves the cell as it was.
        void SetIndex(int index);
        // The table row shown; -1 before a valid SetIndex.
        int GetIndex() const noexcept { return mIndex; }
        Orn::Zinc::LambdaButton& GetButton() noexcept { return *mButton; }

        void resized() override;
        void paint(juce::Graphics&) override {}

        CustomCellComponent(const CustomCellComponent&) = delete;
        CustomCellComponent& operator=(const CustomCellComponent&) = delete;

    private:
        AppContext& mContext;
        const std::vector<Common::SpeakerData>& mTable;
        Common::State::ValueTreeWidgetController mController;
        std::unique_ptr<Orn::Zinc::LambdaButton> mButton;
        int mIndex = -1;
    };

    // `pageController` is the owning page's controller; the cells bind through their own.
    CollectionViewComponent(AppContext& context, Common::State::ValueTreeWidgetController& pageController);
    ~CollectionViewComponent() override;

    // The inner grid; the owner calls its Update after SetSelectedIndex.
    Orn::Zinc::CollectionView& GetCollectionView() noexcept { return mCollectionView; }
    Common::State::ValueTreeWidgetController& GetPageController() noexcept { return mPageController; }

    // The table row drawn selected in the cells handed out from now on; -1 for none.
    void SetSelectedIndex(int index) noexcept { mSelectedIndex = index; }
    int GetSelectedIndex() const noexcept { return mSelectedIndex; }

    // Orn::Zinc::CollectionViewModel
    int GetNumSections() override { return 1; }
    int GetNumItems(int section) override;
    // A cell for every index below GetNumItems, `existing` reused when it is a cell of this
    // kind; null for any other index (`existing` is then left to the view).
    juce::Component* GetItemComponent(int section, int index, juce::Component* existing) override;
    juce::Component* GetSectionHeader(int) override { return nullptr; }
    bool IsSectionHidden(int) override { return false; }

    void resized() override;
    void paint(juce::Graphics&) override {}

    CollectionViewComponent(const CollectionViewComponent&) = delete;
    CollectionViewComponent& operator=(const CollectionViewComponent&) = delete;

private:
    AppContext& mContext;
    Common::State::ValueTreeWidgetController& mPageController;
    int mSelectedIndex = -1;
    Orn::Zinc::CollectionView mCollectionView;
};
} // namespace Orn::Products::VOR4::Analysis::Widgets
