// Settings files: a refused file is kept aside byte for byte; an accepted one saves and loads
// back to the same values.
#include "Common/State/SettingsFile.h"
#include "FuzzSupport.h"

// The result of ScratchFolder is discarded here; only the call is made, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Orn::Fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Orn::Products::VOR4::Common::State::SettingsFile;

    const auto folder = Orn::Fuzz::ScratchFolder().getChildFile("settings");
    // The folder is wiped and recreated for each input, so no settings file or damaged copy from
    // an earlier run can be seen by this one.
    folder.deleteRecursively();
    ORN_FUZZ_CHECK(folder.createDirectory().wasOk());
    const auto file = folder.getChildFile("Fuzz.settings");
    Orn::Fuzz::WriteBytes(file, data, size);

    SettingsFile settings(file);
    // A damaged copy means the file was refused. The original must then be gone, the copy must
    // hold exactly the input bytes, and no properties may be loaded. The size test comes before
    // memcmp so an empty input is checked without it.
    if (settings.GetDamagedCopy() != juce::File())
    {
        juce::MemoryBlock kept;
        ORN_FUZZ_CHECK(!file.exists() && settings.GetDamagedCopy().loadFileAsData(kept));
        ORN_FUZZ_CHECK(kept.getSize() == size && (size == 0 || std::memcmp(kept.getData(), data, size) == 0));
        ORN_FUZZ_CHECK(settings.getAllProperties().size() == 0);
        return 0;
    }

    // An accepted file must save, and reading the saved file back must be accepted and give equal
    // properties.
    ORN_FUZZ_CHECK(settings.Save());
    SettingsFile again(file);
    ORN_FUZZ_CHECK(again.GetDamagedCopy() == juce::File());
    ORN_FUZZ_CHECK(again.getAllProperties() == settings.getAllProperties());
    return 0;
}
