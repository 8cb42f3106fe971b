// Resource archives: every entry the table lists reads back exactly as long as the table says,
// from inside the archive.
#include "FuzzSupport.h"
#include "Resources/Pak.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Orn::Fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = Orn::Fuzz::ScratchFolder().getChildFile("archive.pak");
    Orn::Fuzz::WriteBytes(file, data, size);

    const Orn::Zinc::Pak::Ptr pak(new Orn::Zinc::Pak(file));
    if (!pak->Exists())
        return 0;

    for (const auto& [name, info] : pak->GetFileTable())
    {
        const std::unique_ptr<juce::InputStream> entry(pak->GetFile(juce::String::fromUTF8(name.c_str())));
        if (info.offset < 0)
            continue;
        ORN_FUZZ_CHECK(entry != nullptr);
        ORN_FUZZ_CHECK(info.offset + info.size <= static_cast<std::int64_t>(size));
        juce::MemoryBlock bytes;
        entry->readIntoMemoryBlock(bytes);
        ORN_FUZZ_CHECK(static_cast<std::int64_t>(bytes.getSize()) == info.size);
        ORN_FUZZ_CHECK(bytes.isEmpty() || std::memcmp(bytes.getData(), data + info.offset, bytes.getSize()) == 0);
    }
    return 0;
}
