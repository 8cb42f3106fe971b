#pragma once

// The popup lists of a section's combo boxes in the editor's two looks: each box's
// "PopupBackgroundColor" layout property becomes the panels' dark grey in the dark look and the
// palette's light-look popup colour in the light look. The item texts keep the box's light text
// colour, which reads on both. Called by the sections' look updates.
//
// Message thread only; allocates (property texts).

#include "ZincLayout/Interface/Builder.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace Orn::Products::VOR4::Correction::Components
{
// The popup background of a look (0 dark, 1 light).
juce::Colour PopupBackgroundFor(size_t look) noexcept;
// Writes it into every combo box the builder made.
void ApplyPopupLook(const ZincLayout::Interface::Builder& builder, size_t look);
} // namespace Orn::Products::VOR4::Correction::Components
