#pragma once

// Base of the lambda widget wrappers: "PaintFunction" n selects the n-th painter modifier that
// the custom factory lists for the element's type (1-based, 0 none). A new selection deletes the
// previous painter with its child element and leaves the widget with an empty paint function
// before the next painter is bound; a number outside the list binds nothing. Painter elements
// that no selection names stay in the tree and are never instantiated.
// Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class PainterSelection : public Base
{
public:
    static inline const juce::Identifier PaintFunction{"PaintFunction"};

    // The element of the painter in use; invalid while none is.
    const juce::ValueTree& GetSelectedPainterTree() const noexcept { return mSelectedPainter; }

protected:
    PainterSelection(juce::ValueTree& tree, ResourceManager* resourceManager);

    // Applies the current "PaintFunction".
    void SelectPainter();
    // Gives the widget an empty paint function.
    virtual void ClearPaint() = 0;

private:
    juce::ValueTree mSelectedPainter;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
