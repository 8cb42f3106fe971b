// Preferences files: a value found is plain ASCII of fewer than 512 bytes, and reading twice
// gives the same answer.
#include "Config.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Orn::Fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Orn::Tessel::Utils::Config config(1, "VOR4", "Ornwell");
    const auto path = config.GetFilePath();
    ORN_FUZZ_CHECK(!path.empty());
    // The input becomes the whole preferences file that config reads from its own path.
    Orn::Fuzz::WriteBytes(juce::File(juce::String::fromUTF8(path.c_str())), data, size);

    for (const char* key : {"ResPath", "HelpFile", "Other"})
    {
        // The sentinel shows that a key which is not found leaves the value untouched.
        std::string value = "unchanged";
        const bool found = config.GetString(key, value);
        if (!found)
        {
            ORN_FUZZ_CHECK(value == "unchanged");
            continue;
        }
        ORN_FUZZ_CHECK(value.size() < 512);
        for (const char c : value)
            ORN_FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
        std::string again;
        // A second read of the same key must find it again with the same value.
        ORN_FUZZ_CHECK(config.GetString(key, again) && again == value);
    }
    return 0;
}
