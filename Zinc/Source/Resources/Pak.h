#pragma once

// Single-file archive ("ORNPAK"): a table of entries addressed by relative path, then the
// entries' bytes. Used for the resource archive and for analysis-result files, so every
// number in a file is treated as untrusted.
// Message thread (or any one thread at a time); allocates. Returned streams are independent
// of each other and of the Pak's own stream.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace Orn::Zinc
{
class Pak : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Pak>;

    // Where an entry's bytes lie in the archive file. Offset -1 marks an entry that cannot be opened.
    struct FileInfo
    {
        std::int64_t offset = -1;
        std::int64_t size = -1;
    };

    // One file to pack, while building.
    struct TempFileInfo
    {
        juce::String path;
        std::int64_t offset = 0;
        std::int64_t size = 0;
    };

    // Entry path (its exact UTF-8 bytes) to its place in the file.
    using FileTable = std::unordered_map<std::string, FileInfo>;

    static constexpr const char* scMagic = "ORNPAK";
    static constexpr int scMagicSize = 6;
    static constexpr int scVersion = 3;
    static constexpr std::int64_t scV3HeaderSize = 26;

    // Opens the archive and reads its table; a file that is not an archive gives an empty table.
    explicit Pak(const juce::File& archive);
    ~Pak() override;

    // True when the archive file could be opened, whether or not it held a readable table.
    bool Exists() const noexcept;

    // A new stream over the entry's bytes, owned by the caller; null when the archive is not
    // open, the path is not in the table or the entry cannot be opened.
    juce::InputStream* GetFile(juce::StringRef path) const;

    // The entry's (offset, size); (0, 0) when the path is not in the table.
    std::pair<std::int64_t, std::int64_t> GetFileInfo(const juce::String& path) const;

    const juce::File& GetArchiveFile() const noexcept { return mFile; }
    const FileTable& GetFileTable() const noexcept { return mTable; }

    // Writes a version-3 archive of every non-hidden file below folder. The destination is only
    // replaced when the whole archive was written; on failure it is left as it was.
    // progress runs from 0 to 1 while the files are copied.
    static bool Build(const juce::File& folder, const juce::File& destination, double& progress);
    static bool Build(const juce::File& folder, const juce::File& destination);

    // Table readers: fill table from an archive stream positioned anywhere; false when the
    // stream failed. Entries that do not fit in the file are not read.
    static bool ParseFileTableV2(juce::FileInputStream& stream, FileTable& table);
    static bool ParseFileTableV3(juce::FileInputStream& stream, FileTable& table);

    // The lookup behind GetFile: a stream over path's entry in the archive that stream reads,
    // through a file handle of its own; its length is what the file holds of the entry.
    static juce::InputStream* GetFileFromStream(const juce::FileInputStream* stream, const FileTable& table,
                                                juce::StringRef path);

private:
    juce::File mFile;
    std::unique_ptr<juce::FileInputStream> mStream;
    FileTable mTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Pak)
};
} // namespace Orn::Zinc
