#pragma once

// Shared by the save page's tests: the results folders of the test's temporary Documents emptied,
// stand-ins for saved results, and captures of the quick layer that a save can build a result
// from. Message thread only.

#include "Analysis/State/AnalysisVocabulary.h"
#include "Common/Locations.h"
#include "Common/State/Node.h"
#include "RoomRecordings.h"

#include <gtest/gtest.h>

namespace SaveTest
{
inline juce::File Current()
{
    return Orn::Products::VOR4::Common::Locations::GetAnalysisResultsFolder();
}

inline juce::File Legacy()
{
    return Orn::Products::VOR4::Common::Locations::GetOldAnalysisResultsFolder();
}

// Deletes everything in both results folders (the folders stay).
inline void ClearResults()
{
    for (const auto& folder : {Current(), Legacy()})
        for (const auto& child : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
            child.deleteRecursively();
}

inline constexpr const char* kPlantedContent = "an older result";

// A file of a few bytes standing for a saved result `name` in `folder`.
inline juce::File Plant(const juce::File& folder, const juce::String& name)
{
    EXPECT_TRUE(folder.createDirectory().wasOk());
    const auto file = folder.getChildFile(name + ".vor4a");
    EXPECT_TRUE(file.replaceWithText(kPlantedContent));
    return file;
}

// One sweep per monitor at each point of the first layer, at the root's rate.
inline void RecordQuickLayer(Orn::Products::VOR4::Common::State::Node& root)
{
    namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
    const double rate = root.Get(Properties::SampleRate);
    ASSERT_TRUE(rate == 44100.0 || rate == 48000.0) << rate;
    for (int p = 0; p < 7; ++p)
        Orn::Test::Rooms::Capture(root.GetChild(0).GetChild(p), rate, {{30, 1.0}, {90 + 7 * p, 0.4}},
                                  {{30, 1.0}, {240 + 11 * p, -0.3}}, 1);
}
} // namespace SaveTest
