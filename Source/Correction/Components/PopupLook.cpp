/*
 * Sets the popup background of every combo box a layout builder made to the colour of the chosen
 * look, and leaves all other widgets alone.
 */
#include "Correction/Components/PopupLook.h"

#include "Common/Constants.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction::Components
{
juce::Colour PopupBackgroundFor(size_t look) noexcept
{
    // Dark: the colour the panels give their lists (1B1B1B). Light: the palette's light popup.
    return look == 0 ? Common::ColourPalette::darkGray0 : Common::ColourPalette::backGroundPopup[1];
}

void ApplyPopupLook(const ZincLayout::Interface::Builder& builder, size_t look)
{
    const auto colour = PopupBackgroundFor(look).toString();
    for (auto* widget : builder.GetAllWidgets())
    {
        if (dynamic_cast<juce::ComboBox*>(widget) == nullptr)
            continue;
        // The tree is looked up by component ID, so a box whose ID has no tree is skipped.
        auto tree = builder.GetTreeForWidget(widget->getComponentID());
        if (tree.isValid())
            tree.setProperty("PopupBackgroundColor", colour, nullptr);
    }
}
} // namespace Orn::Products::VOR4::Correction::Components
