#pragma once

#include "Common/VMResponse.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction::VirtualMonitoring
{
// The response of a virtual-monitoring type (positions 1 to 31 of the type table, compared
// exactly): its table row with reference level 0 and IR width 1.0. Any other text ("off",
// "", a misspelt or unknown type) gives the empty response. Never null; a new object on
// every call. Message thread; allocates.
Common::VMResponse::Ptr CreateResponse(const juce::String& type);

// Rearranges a combo box filled from the `VirtualMonitoring` choices (item id = position + 1,
// display names): the items in ascending id order, with a separator and the headings
// "STUDIO MONITORS" before position 1, "HI-FI" before position 21 and "CONSUMER" before
// position 24. Ids and the selected item (by id) are kept; nothing is notified. Message thread.
void CustomizeVMComboBox(juce::ComboBox* box);
} // namespace Orn::Products::VOR4::Correction::VirtualMonitoring
