#pragma once

// The fixed folders through which the plug-in and the measurement application find their
// files. Any thread; the first call of a cached function computes and stores its folder
// (thread-safe), later calls return a copy of it. A folder created at the first call is not
// created again when it is deleted later. Nothing is reported on failure: the caller checks
// whether a returned folder exists. All functions allocate.

#include <juce_core/juce_core.h>

namespace Orn::Tessel::Utils
{
class Config;
}

namespace Orn::Products::VOR4::Common::Locations
{
// The user's Documents folder / "Ornwell" / "VOR System 4". Not cached, never created.
juce::File GetPresetsRootFolder();

// The root's "AnalysisResults" folder; cached, created at the first call.
juce::File GetAnalysisResultsFolder();

// The root's "AnaylsisResults" folder written by older versions; cached, never created.
juce::File GetOldAnalysisResultsFolder();

// The root's "CorrectionPresets" folder; cached, created at the first call.
juce::File GetCorrectionPresetsFolder();

// The machine-wide install folder, "/usr/local/share/Ornwell/VOR System 4". Not cached.
juce::File GetDefaultInstallFolder();

// The resource folder or archive, which may not exist: the machine-wide preference
// "ResPath" when it names an existing file or folder, else the install folder's "VOR4"
// folder, else its "VOR4.pak". Cached, whether it exists or not.
juce::File GetResPath();

namespace Detail
{
// The steps of GetResPath, uncached, with the install folder and the preferences reader
// given. Only an absolute "ResPath" is taken; a relative one would depend on the host's
// working folder.
juce::File FindResPath(const juce::File& installFolder, const Orn::Tessel::Utils::Config& preferences);
} // namespace Detail
} // namespace Orn::Products::VOR4::Common::Locations
