/*
 * Looks up wizard steps by identifier with a linear scan of the table from GetSteps. Each lookup
 * clamps its result index to the table's ends, so an unknown or edge identifier still yields a row
 * reference.
 */
#include "Analysis/Steps/StepLookup.h"

#include <algorithm>

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
// Index of the row of `id`, -1 when there is none.
int IndexOf(const std::vector<StepData>& steps, const juce::Identifier& id)
{
    // With duplicate identifiers, the first row wins.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].id == id)
            return static_cast<int>(i);

    return -1;
}
} // namespace

std::vector<juce::var> GetStepIds()
{
    const auto& steps = GetSteps();
    std::vector<juce::var> ids;
    ids.reserve(steps.size());

    for (const auto& step : steps)
        ids.emplace_back(step.id.toString());

    return ids;
}

const StepData& FindStep(const juce::Identifier& id)
{
    const auto& steps = GetSteps();
    const int index = IndexOf(steps, id);
    return steps[static_cast<size_t>(index < 0 ? 0 : index)];
}

const StepData& GetPreviousStep(const juce::Identifier& id)
{
    const auto& steps = GetSteps();
    const int index = IndexOf(steps, id);
    // Index 0 and an unknown id (-1) both give row 0; index 3 gives row 2.
    return steps[static_cast<size_t>(index <= 0 ? 0 : index - 1)];
}

const StepData& GetNextStep(const juce::Identifier& id)
{
    const auto& steps = GetSteps();
    const int index = IndexOf(steps, id);

    if (index < 0)
        return steps.front();

    // For a 10-row table, index 9 gives min(10, 9) = 9, so the last row returns itself.
    return steps[static_cast<size_t>(std::min(index + 1, static_cast<int>(steps.size()) - 1))];
}
} // namespace Orn::Products::VOR4::Analysis::Steps
