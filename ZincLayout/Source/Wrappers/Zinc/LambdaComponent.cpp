/*
 * Gives a lambda component element its PaintFunction default and selects the painter again
 * whenever that property of its own tree changes. Every other change goes only to the base.
 */
#include "ZincLayout/Wrappers/Zinc/LambdaComponent.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
LambdaComponent::LambdaComponent(juce::ValueTree& tree, ResourceManager* resourceManager)
    : PainterSelection(tree, resourceManager)
{
    SetDefaultPropertyValue(PaintFunction, 0);
    UpdatePropertiesAndChildren();
}

void LambdaComponent::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree == mTree && property == PaintFunction)
        SelectPainter();
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
