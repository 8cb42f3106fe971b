/*
 * Gives "PaintFunction" a default of 0 and applies the element. Later changes of that property on
 * the wrapper's own element reselect the painter. Every change goes to the base first.
 */
#include "ZincLayout/Wrappers/Zinc/LambdaMeter.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
LambdaMeter::LambdaMeter(juce::ValueTree& tree, ResourceManager* resourceManager)
    : PainterSelection(tree, resourceManager)
{
    SetDefaultPropertyValue(PaintFunction, 0);
    UpdatePropertiesAndChildren();
}

void LambdaMeter::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree == mTree && property == PaintFunction)
        SelectPainter();
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
