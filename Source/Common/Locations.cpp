/*
 * Finds the per-user folders for presets and analysis results, and the resource location. Cached
 * getters keep their folder in a function-local static, so the path is computed, and for some
 * folders created, only at the first call. The resource lookup tries an absolute stored
 * preference, then a folder in the install folder, then a ".pak" file beside it, following
 * symbolic links.
 */
#include "Common/Locations.h"

#include "Common/Constants.h"
#include "Config.h"

#include <string>

namespace Orn::Products::VOR4::Common::Locations
{
namespace
{
juce::File CreatedFolder(const juce::File& folder)
{
    // A folder that cannot be created is returned all the same.
    folder.createDirectory();
    return folder;
}
} // namespace

juce::File GetPresetsRootFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile(Config::vendorName)
        .getChildFile(juce::String(Config::productFullName));
}

juce::File GetAnalysisResultsFolder()
{
    // If creating the folder fails, the path is cached anyway, and creation is never tried again.
    static const juce::File folder =
        CreatedFolder(GetPresetsRootFolder().getChildFile(Config::analysisResultsFolderName));
    return folder;
}

juce::File GetOldAnalysisResultsFolder()
{
    static const juce::File folder = GetPresetsRootFolder().getChildFile(Config::oldAnalysisResultsFolderName);
    return folder;
}

juce::File GetCorrectionPresetsFolder()
{
    static const juce::File folder = CreatedFolder(GetPresetsRootFolder().getChildFile(Config::presetFolderName));
    return folder;
}

juce::File GetDefaultInstallFolder()
{
    return juce::File("/usr/local/share").getChildFile(Config::vendorName).getChildFile(Config::installFolderName);
}

juce::File GetResPath()
{
    // The preferences reader is built only during the first call.
    static const juce::File path = Detail::FindResPath(
        GetDefaultInstallFolder(), Orn::Tessel::Utils::Config(0, Config::productId, Config::vendorName.toStdString()));
    return path;
}

juce::File Detail::FindResPath(const juce::File& installFolder, const Orn::Tessel::Utils::Config& preferences)
{
    std::string stored;

    // A preference that is unset, empty or relative, or that names nothing existing, falls through
    // to the install folder.
    if (preferences.GetString(RegisterKeys::resPakPathKey, stored) && !stored.empty())
    {
        const juce::String text(stored);

        if (juce::File::isAbsolutePath(text))
        {
            const juce::File given(text);

            if (given.exists())
                return given;
        }
    }

    // Following a symbolic link makes a linked folder count as the folder itself; anything that is
    // not a folder, a missing one included, falls through.
    const auto folder = installFolder.getChildFile(Config::resPakName).getLinkedTarget();

    if (folder.isDirectory())
        return folder;

    // This is returned even when no such file exists; the caller checks.
    return installFolder.getChildFile(Config::resPakName + ".pak").getLinkedTarget();
}
} // namespace Orn::Products::VOR4::Common::Locations
