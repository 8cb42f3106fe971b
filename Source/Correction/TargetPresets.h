#pragma once

// The target-preset list of the plug-in (the built-in presets, then the eight custom slots,
// whose files live in the correction-presets folder) and the combo boxes that choose one.
// Message thread; everything here allocates.

#include "Common/TargetPreset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Orn::Products::VOR4::Correction
{
class AppContext;

// The built-in presets in table order, then "Custom 1" .. "Custom 8" with the files
// "Custom1.vor4t" .. "Custom8.vor4t" of the correction-presets folder (whether they exist or
// not). Built afresh on every call.
std::vector<Common::TargetPreset::TargetPresetInfo> GetAllTargetPresets();

// The item id of the first custom slot (built-in presets have ids 1 .. 9).
constexpr int kFirstCustomPresetId = 10;

// Fills `box` with the preset names (ids 1..9, a separator, custom slots 10..17), selects the
// one Target of the context's root node names ("Default" when it names none) with an
// asynchronous notification, and makes the box write the chosen name into Target. The handler
// replaces any earlier onChange, holds a copy of the list and ignores a change without a
// selection; since the selection notifies, it runs once after every set-up. Null is ignored.
void SetupTargetComboBox(AppContext& context, juce::ComboBox* box);
} // namespace Orn::Products::VOR4::Correction
