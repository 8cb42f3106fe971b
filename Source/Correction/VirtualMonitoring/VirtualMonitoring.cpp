/*
 * Builds virtual-monitoring responses from the type table and regroups the type combo box.
 * CreateResponse finds the text among positions 1 to 31 of gcTypes and copies the matching row of
 * gcVirtualMonitoringResponses into new response data. CustomizeVMComboBox reads every item into a
 * map sorted by id and clears the box. It then adds the items back in that order, with a separator
 * and heading at the start of each model group, and restores the selection by id.
 */
#include "Correction/VirtualMonitoring/VirtualMonitoring.h"

#include "Correction/VirtualMonitoring/VirtualMonitoringResponses.h"
#include "Correction/VirtualMonitoring/VirtualMonitoringType.h"

#include <map>

namespace Orn::Products::VOR4::Correction::VirtualMonitoring
{
Common::VMResponse::Ptr CreateResponse(const juce::String& type)
{
    // Position 0 ("off") has no response row, so the scan starts at 1; text that matches no
    // position falls through to the empty response.
    for (int position = 1; position < kNumTypes; ++position)
    {
        if (gcTypes[static_cast<size_t>(position)] != type)
            continue;

        // Position p reads row p - 1, so "ornN5" at position 6 reads row 5.
        const auto& row = gcVirtualMonitoringResponses[position - 1];
        Common::ResponseData data;
        data.referenceLevel = 0.0f;
        data.irWidth = 1.0f;
        data.points.reserve(kNumResponsePoints);

        for (const auto& point : row)
            data.points.emplace_back(point[0], point[1]);

        return new Common::VMResponse(data);
    }

    return new Common::VMResponse();
}

void CustomizeVMComboBox(juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    // Later items of the same id replace earlier ones.
    std::map<int, juce::String> items;

    for (int i = 0; i < box->getNumItems(); ++i)
        items[box->getItemId(i)] = box->getItemText(i);

    // The selected item by its id: with the binding's numbering the same as by index, and
    // still the same item when the ids were not in ascending order.
    const int selected = box->getSelectedId();
    box->clear(juce::dontSendNotification);

    // With 20 studio and 3 hi-fi models these are 21 and 24. Position counts items in ascending id
    // order, so the item at position 0 (the first one, such as "Off") gets no heading.
    constexpr int firstHiFi = 1 + kNumStudioModels;
    constexpr int firstConsumer = firstHiFi + kNumHiFiModels;
    int position = 0;

    for (const auto& [id, text] : items)
    {
        const char* heading = position == 1               ? "STUDIO MONITORS"
                              : position == firstHiFi     ? "HI-FI"
                              : position == firstConsumer ? "CONSUMER"
                                                          : nullptr;

        if (heading != nullptr)
        {
            box->addSeparator();
            box->addSectionHeading(heading);
        }

        box->addItem(text, id);
        ++position;
    }

    // The rebuild left no selection, so the id read before clear() is set again.
    box->setSelectedId(selected, juce::dontSendNotification);
}
} // namespace Orn::Products::VOR4::Correction::VirtualMonitoring
