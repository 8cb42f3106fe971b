// Resource archives: every entry the table lists reads back what the archive holds of it: the
// stream's length is the entry's size or what is left of the file, never more.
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
        // Looked up by the raw bytes: names need not be valid UTF-8.
        const std::unique_ptr<juce::InputStream> entry(pak->GetFile(juce::StringRef(name.c_str())));
        if (info.offset < 0)
            continue;
        ORN_FUZZ_CHECK(entry != nullptr);
        const auto held = std::min<std::int64_t>(info.size, static_cast<std::int64_t>(size) - info.offset);
        ORN_FUZZ_CHECK(entry->getTotalLength() == held);
        juce::MemoryBlock bytes;
        entry->readIntoMemoryBlock(bytes);
        ORN_FUZZ_CHECK(static_cast<std::int64_t>(bytes.getSize()) == held);
        ORN_FUZZ_CHECK(bytes.isEmpty() || std::memcmp(bytes.getData(), data + info.offset, bytes.getSize()) == 0);
    }
    return 0;
}
