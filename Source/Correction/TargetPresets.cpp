/*
 * Builds the target-preset list (the factory entries, then numbered custom slots in the
 * correction-presets folder) and wires a combo box to it. The box's item ids map back into that
 * same list to write a name into the root node's Target property.
 */
#include "Correction/TargetPresets.h"

#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Correction/AppContext.h"
#include "Correction/State/Properties.h"

namespace Orn::Products::VOR4::Correction
{
using Common::TargetPreset::TargetPresetInfo;

std::vector<TargetPresetInfo> GetAllTargetPresets()
{
    const auto folder = Common::Locations::GetCorrectionPresetsFolder();
    const auto& factory = Common::TargetPreset::gcFactoryTargetPresets;

    std::vector<TargetPresetInfo> presets(factory.begin(), factory.end());
    presets.reserve(factory.size() + Common::TargetPreset::kNumCustomPresets);

    for (int n = 1; n <= Common::TargetPreset::kNumCustomPresets; ++n)
    {
        TargetPresetInfo custom;
        custom.name = "Custom " + juce::String(n);
        custom.file =
            folder.getChildFile("Custom" + juce::String(n) + "." + Common::FileExtensions::customTargetExtension);
        presets.push_back(std::move(custom));
    }

    return presets;
}

void SetupTargetComboBox(AppContext& context, juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    const auto target = context.rootNode.Get(State::Properties::Target).toString();
    auto presets = GetAllTargetPresets();

    box->clear(juce::dontSendNotification);

    for (size_t i = 0; i < presets.size(); ++i)
    {
        // Item ids are the list index plus one, because a ComboBox reserves id 0 for no selection.
        const int id = static_cast<int>(i) + 1;
        if (id == kFirstCustomPresetId)
            box->addSeparator();
        box->addItem(presets[i].name, id);
    }

    box->onChange = nullptr;

    // If no name matches Target, the first entry is selected; if names repeat, the last match
    // wins.
    int index = 0;
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == target)
            index = static_cast<int>(i);

    box->setSelectedItemIndex(index, juce::sendNotificationAsync);

    // The handler keeps its own copy of the list but holds the context by reference, so the
    // context must outlive the box.
    box->onChange = [box, &context, presets = std::move(presets)] {
        const int id = box->getSelectedId();
        // Id 0 (no selection) and unknown ids are ignored.
        if (id < 1 || id > static_cast<int>(presets.size()))
            return;
        context.rootNode.Set(State::Properties::Target, presets[static_cast<size_t>(id - 1)].name);
    };
}
} // namespace Orn::Products::VOR4::Correction
