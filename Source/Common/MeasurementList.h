#pragma once

// The saved analyses of both results folders, and the combo box that chooses one of them.
// The lists may be made on any thread; the combo box is set up and used on the message
// thread. Everything here allocates.

#include "Common/State/Node.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Orn::Products::VOR4::Common
{
// The analysis files (extension "vor4a", matched with its case; hidden files included,
// folders not) of the legacy and the current results folders, sorted naturally and without
// regard to case by full path: the current folder's first, then the legacy folder's. A
// name saved in both folders is listed twice.
std::vector<juce::File> GetAllMeasurements();

// neutralMeasureDummyFile ("Neutral") followed by GetAllMeasurements().
std::vector<juce::File> GetAllMeasurementsWithNeutral();

// Fills `box` with the names (without extension) of the measurements, item ids from 1 (with
// `withNeutral`, item 1 is "Neutral"), selects the one `property` of `root` names and makes
// the box write the chosen name into that property. Clearing and selecting notify the box's
// listeners asynchronously, so the new change callback runs once soon after whenever the
// selection changed; it writes back the same name.
// Stored texts: a measurement is stored by its bare name, the neutral entry as
// kNeutralMeasureDummyFileID + "Neutral". With the neutral item, a text beginning with the
// marker selects item 1 and any other text is looked for among the analyses only, so an
// analysis named "Neutral" stays itself; without it, a text beginning with the marker is
// looked for by what follows the marker's last occurrence. The first item of that name is
// selected (names are matched with their case). A text naming nothing leaves the box without a
// selection, and then nothing is written. The callback captures the box, a copy of the
// names, a copy of `root` and the property; it replaces any earlier onChange. Call it again
// to refresh the list. A null box does nothing.
void SetupMeasurementComboBox(State::Node& root, juce::ComboBox* box, juce::Identifier property, bool withNeutral);
} // namespace Orn::Products::VOR4::Common
