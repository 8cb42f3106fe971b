#pragma once

// What the room analysis pages share: the start action of a layer, the placing of the context's
// room canvas over a placeholder of the page's panel and the warning before a restart.
// Message thread only.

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

// The orange "WARNING!" alert with `text` over the page, without a close cross: CANCEL only
// closes it; CONTINUE writes "LayerShouldReset" = true, "CurrentLayerIndex" = 0,
// "SelectedMeasureStepIndex" = 0 and "ViewedStepId" = the first layer's page of the mode, then
// closes it. Nothing without a modal collector above the page.
void ShowRestartWarning(juce::Component& page, AppContext& context, const juce::String& text);
} // namespace Orn::Products::VOR4::Analysis::Steps::RoomAnalysisLayerPage
