#pragma once

#include "Common/Steps/StepData.h"

#include <juce_core/juce_core.h>

#include <vector>

// Lookups in the wizard's step table, in table order only (which page a mode skips is the
// pages' business). The rows returned belong to the table and live as long as the program.
// Any thread; GetStepIds allocates (and the first call of any builds the table).
namespace Orn::Products::VOR4::Analysis::Steps
{
// Every step's identifier as text, in table order.
std::vector<juce::var> GetStepIds();

// The row of `id`; the first row when no row has it.
const StepData& FindStep(const juce::Identifier& id);

// The row before that of `id` (the first row stays itself); the first row for an unknown id.
const StepData& GetPreviousStep(const juce::Identifier& id);

// The row after that of `id` (the last row stays itself); the first row for an unknown id.
const StepData& GetNextStep(const juce::Identifier& id);
} // namespace Orn::Products::VOR4::Analysis::Steps
