#pragma once

// What the room analysis layer pages share: the start action of a layer and the placing of the
// context's room canvas over a placeholder of the page's panel. Message thread only.

#include "Analysis/Widgets/AppContext.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Analysis::Steps::RoomAnalysisLayerPage
{
// Writes "CurrentLayerIndex" = layer, "SelectedMeasureStepIndex" = 0, then "ViewedStepId" =
// "RoomAnalysis", in this order.
void StartLayer(AppContext& context, int layer);

// Makes the room canvas a visible child of `page` at the bounds of the panel's LambdaComponent
// `placeholder` less one pixel on each side, in front of its other children. Nothing without
// the builder or the placeholder.
void PlaceRoomCanvas(juce::Component& page, AppContext& context, const ZincLayout::Interface::Builder* builder,
                     const juce::String& placeholder);
} // namespace Orn::Products::VOR4::Analysis::Steps::RoomAnalysisLayerPage
