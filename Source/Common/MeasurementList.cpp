#include "Common/MeasurementList.h"

#include "Common/Constants.h"
#include "Common/Locations.h"

#include <algorithm>

namespace Orn::Products::VOR4::Common
{
std::vector<juce::File> GetAllMeasurements()
{
    std::vector<juce::File> files;
    const auto pattern = "*." + FileExtensions::anaylsisResultExtension;

    // The directory iterator folds case on Linux; the loader opens name + ".vor4a" exactly,
    // so other spellings of the extension are left out here.
    for (const auto& folder : {Locations::GetOldAnalysisResultsFolder(), Locations::GetAnalysisResultsFolder()})
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, pattern, juce::File::findFiles))
            if (entry.getFile().getFileName().matchesWildcard(pattern, false))
                files.push_back(entry.getFile());

    // A stable sort stays within bounds even should the natural order not be strict; names
    // that differ only in case keep a fixed order.
    std::stable_sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        const auto& pathA = a.getFullPathName();
        const auto& pathB = b.getFullPathName();
        const int order = pathA.compareNatural(pathB, false);
        return order != 0 ? order < 0 : pathA.compare(pathB) < 0;
    });
    return files;
}

std::vector<juce::File> GetAllMeasurementsWithNeutral()
{
    auto measurements = GetAllMeasurements();
    measurements.insert(measurements.begin(), neutralMeasureDummyFile);
    return measurements;
}

void SetupMeasurementComboBox(State::Node& root, juce::ComboBox* box, juce::Identifier property, bool withNeutral)
{
    if (box == nullptr)
        return;

    const auto files = withNeutral ? GetAllMeasurementsWithNeutral() : GetAllMeasurements();
    box->clear(juce::sendNotificationAsync);

    juce::StringArray names;

    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension();

        // A file named only by its extension can be neither shown nor chosen.
        if (name.isEmpty())
            continue;

        names.add(name);
        box->addItem(name, names.size());
    }

    const auto stored = root.Get(property).toString();
    int index = -1;

    if (stored.startsWith(kNeutralMeasureDummyFileID))
        index = withNeutral ? 0 : names.indexOf(stored.fromLastOccurrenceOf(kNeutralMeasureDummyFileID, false, false));
    else
        index = names.indexOf(stored, false, withNeutral ? 1 : 0);

    if (index >= 0)
        box->setSelectedId(index + 1, juce::sendNotificationAsync);

    box->onChange = [box, names, node = State::Node(root), property, withNeutral]() mutable {
        const int id = box->getSelectedId();

        // Nothing selected (a stale name, or the list was just cleared): keep the stored name.
        if (id < 1 || id > names.size())
            return;

        auto text = names[id - 1];

        if (withNeutral && id == 1)
            text = kNeutralMeasureDummyFileID + text;

        node.Set(property, text);
    };
}
} // namespace Orn::Products::VOR4::Common
