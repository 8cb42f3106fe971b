#include "ZincLayout/Wrappers/Zinc/PainterSelection.h"

#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/Values.h"

#include <algorithm>

namespace Orn::ZincLayout::Wrappers::Zinc
{
PainterSelection::PainterSelection(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
}

void PainterSelection::SelectPainter()
{
    if (mSelectedPainter.isValid())
    {
        // The widget lets go of the painter's function before the painter goes.
        ClearPaint();
        const auto found = std::find_if(mModifiers.begin(), mModifiers.end(), [this](const auto& modifier) {
            return modifier->GetTree() == mSelectedPainter;
        });
        if (found != mModifiers.end())
            mModifiers.erase(found);
        mTree.removeChild(mSelectedPainter, nullptr);
        mSelectedPainter = {};
    }

    const int number = Values::ToInt(mTree[PaintFunction]);
    if (number == 0)
        return;

    const auto painters = Interface::Factory::GetAvailableModifiersForWrapper(mTree);
    const auto index = static_cast<unsigned int>(number) - 1u;
    if (index >= static_cast<unsigned int>(painters.size()))
        return;

    const auto modifiersBefore = mModifiers.size();
    auto painter = AddModifierTree(painters.getReference(static_cast<int>(index)));
    // Only a painter that was made is remembered: a child of a type no factory makes stays.
    if (mModifiers.size() > modifiersBefore)
        mSelectedPainter = painter;
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
