/*
 * Reads and writes the pak format: a 6-byte magic, an int32 version, then a table of
 * null-terminated paths, each followed by a little-endian int64 offset and int64 size, then the
 * entries' bytes. The constructor opens one stream, checks the magic and dispatches on the version
 * to the V2 or V3 parser, which fill mTable with entries checked against the file length. GetFile
 * and GetFileInfo look up that table. Build lays out a version-3 archive in a temporary file and
 * moves it over the destination.
 */
#include "Resources/Pak.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace Orn::Zinc
{
namespace
{
// The 6-byte magic plus the int32 version come first, so both table formats start at byte 10.
constexpr std::int64_t kTableStart = 10;
// Two int64s follow each path's terminator: offset, then size.
constexpr std::int64_t kEntryNumbersSize = 16;
// Write buffer for the output stream in Build.
constexpr int kBuildBufferSize = 16384;

// Entries that point before the file, past its end or have a negative size cannot be opened.
Pak::FileInfo CheckedEntry(std::int64_t offset, std::int64_t size, std::int64_t fileLength) noexcept
{
    // Offset equal to fileLength passes (an empty entry at the end), and size is not checked
    // against the rest of the file: with fileLength 100, (90, 50) is kept and GetFileFromStream
    // later cuts it to 10 bytes.
    if (offset < 0 || size < 0 || offset > fileLength)
        return {};
    return {offset, size};
}

// Reads a stream through a fixed buffer, so that byte-wise parsing costs no call per byte.
class ChunkReader
{
public:
    explicit ChunkReader(juce::InputStream& stream) noexcept : mStream(stream) {}

    bool ReadByte(char& byte)
    {
        // Both counters start at 0, so the first call fills the buffer.
        if (mPos == mLength && !Refill())
            return false;
        byte = mBuffer[static_cast<size_t>(mPos++)];
        return true;
    }

    // Reads exactly count bytes; false at the end of the stream.
    bool ReadExactly(char* destination, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!ReadByte(destination[i]))
                return false;
        return true;
    }

    // A refill here only loads the buffer and resets mPos, so no byte is lost to ReadByte.
    bool AtEnd() { return mPos == mLength && !Refill(); }

private:
    bool Refill()
    {
        mPos = 0;
        // A negative read result counts as no bytes, so an error ends the stream.
        mLength = std::max(0, mStream.read(mBuffer.data(), static_cast<int>(mBuffer.size())));
        return mLength > 0;
    }

    juce::InputStream& mStream;
    std::array<char, 4096> mBuffer{};
    int mPos = 0;
    int mLength = 0;
};

std::int64_t ReadInt64(const char* bytes) noexcept
{
    // Values with the top bit set come out negative, which CheckedEntry rejects.
    return static_cast<std::int64_t>(juce::ByteOrder::littleEndianInt64(bytes));
}
} // namespace

Pak::Pak(const juce::File& archive) : mFile(archive)
{
    // mStream stays null, so Exists is false.
    if (archive.isDirectory())
        return;

    auto stream = std::make_unique<juce::FileInputStream>(archive);
    if (!stream->openedOk())
        return;
    // Set before the magic check, so a file that opens but is no archive still Exists with an
    // empty table.
    mStream = std::move(stream);

    std::array<char, scMagicSize> magic{};
    if (!mStream->setPosition(0) || mStream->read(magic.data(), scMagicSize) != scMagicSize
        || std::memcmp(magic.data(), scMagic, scMagicSize) != 0)
        return;

    std::array<char, 4> version{};
    if (mStream->read(version.data(), 4) != 4)
        return;

    // Any other version leaves the table empty.
    switch (static_cast<std::int32_t>(juce::ByteOrder::littleEndianInt(version.data())))
    {
        case 3: ParseFileTableV3(*mStream, mTable); break;
        case 2: ParseFileTableV2(*mStream, mTable); break;
        default: break;
    }
}

Pak::~Pak() = default;

bool Pak::Exists() const noexcept
{
    return mStream != nullptr;
}

juce::InputStream* Pak::GetFile(juce::StringRef path) const
{
    return GetFileFromStream(mStream.get(), mTable, path);
}

std::pair<std::int64_t, std::int64_t> Pak::GetFileInfo(const juce::String& path) const
{
    // A path stored as unopenable comes back as (-1, -1), which callers must reject like any
    // negative offset.
    const auto found = mTable.find(std::string(path.toRawUTF8()));
    if (found == mTable.end())
        return {0, 0};
    return {found->second.offset, found->second.size};
}

juce::InputStream* Pak::GetFileFromStream(const juce::FileInputStream* stream, const FileTable& table,
                                          juce::StringRef path)
{
    // path.text can hold a null pointer, which std::string cannot take.
    if (stream == nullptr || path.text.getAddress() == nullptr)
        return nullptr;

    const auto found = table.find(std::string(path.text.getAddress()));
    if (found == table.end() || found->second.offset < 0 || found->second.size < 0)
        return nullptr;

    // Each returned stream reads through its own handle, so open entries never share a position.
    auto entryStream = std::make_unique<juce::FileInputStream>(stream->getFile());
    if (!entryStream->openedOk())
        return nullptr;

    // An entry that reaches past the end of the file (a truncated archive) gives a stream of
    // what is there: readers size their work by the stream's length, which must not be a lie.
    const auto available = std::max<std::int64_t>(0, entryStream->getTotalLength() - found->second.offset);
    const auto length = std::min(found->second.size, available);
    // The subregion stream takes ownership of entryStream and deletes it with itself.
    return new juce::SubregionStream(entryStream.release(), found->second.offset, length, true);
}

bool Pak::ParseFileTableV2(juce::FileInputStream& stream, FileTable& table)
{
    if (stream.getStatus().failed() || !stream.setPosition(kTableStart))
        return false;

    // Each entry is checked against this length.
    const auto fileLength = stream.getTotalLength();
    ChunkReader reader(stream);

    std::array<char, 4> countBytes{};
    if (!reader.ReadExactly(countBytes.data(), 4))
        return false;
    // A zero or negative count reads no entries.
    const auto count = static_cast<std::int32_t>(juce::ByteOrder::littleEndianInt(countBytes.data()));

    std::string path;
    std::array<char, kEntryNumbersSize> numbers{};

    // Stops at the end of the file: a count larger than the entries present reads no further.
    for (std::int32_t i = 0; i < count && !reader.AtEnd(); ++i)
    {
        path.clear();
        char c = 0;
        bool terminated = false;
        // A path runs to its zero byte; a path cut off by the end of the file stops parsing.
        while (reader.ReadByte(c))
        {
            if (c == 0)
            {
                terminated = true;
                break;
            }
            path.push_back(c);
        }

        if (!terminated || !reader.ReadExactly(numbers.data(), kEntryNumbersSize))
            break;

        if (stream.getStatus().failed())
            break;

        // A path listed twice keeps its last entry.
        table[path] = CheckedEntry(ReadInt64(numbers.data()), ReadInt64(numbers.data() + 8), fileLength);
    }

    return stream.getStatus().wasOk();
}

bool Pak::ParseFileTableV3(juce::FileInputStream& stream, FileTable& table)
{
    if (stream.getStatus().failed() || !stream.setPosition(kTableStart))
        return false;

    std::array<char, 16> header{};
    if (stream.read(header.data(), 16) != 16)
        return false;

    // The V3 header holds an int64 entry count and the table's byte size.
    const auto count = ReadInt64(header.data());
    const auto claimedTableSize = ReadInt64(header.data() + 8);
    const auto fileLength = stream.getTotalLength();

    // The table cannot be longer than what follows the header.
    const auto available = std::max<std::int64_t>(0, fileLength - scV3HeaderSize);
    // For a 126-byte file claiming a 1000-byte table, available is 100 and only 100 bytes are
    // read.
    const auto tableSize = std::clamp<std::int64_t>(claimedTableSize, 0, available);
    // Nothing to parse is not an error.
    if (count <= 0 || tableSize == 0)
        return stream.getStatus().wasOk();

    // Only reachable where size_t is narrower than 64 bits.
    if (static_cast<std::uint64_t>(tableSize) > std::numeric_limits<size_t>::max())
        return false;

    juce::HeapBlock<char> block;
    block.malloc(static_cast<size_t>(tableSize));
    if (block == nullptr)
        return false;

    std::int64_t blockLength = 0;
    while (blockLength < tableSize)
    {
        // read takes an int, so the block is filled in chunks of at most 2^30 bytes.
        const auto chunk = static_cast<int>(std::min<std::int64_t>(tableSize - blockLength, 1 << 30));
        const auto got = stream.read(block + blockLength, chunk);
        // A short file leaves blockLength below tableSize; parsing only walks the bytes actually
        // read.
        if (got <= 0)
            break;
        blockLength += got;
    }

    // Stops at the first entry that does not fit in the block.
    std::int64_t pos = 0;
    for (std::int64_t i = 0; i < count; ++i)
    {
        const auto* start = block + pos;
        // Searching only the bytes left keeps memchr inside the block; at the block's end the
        // length is 0 and nothing is found.
        const auto* terminator =
            static_cast<const char*>(std::memchr(start, 0, static_cast<size_t>(blockLength - pos)));
        if (terminator == nullptr)
            break;

        const auto pathLength = terminator - start;
        // Needs 16 bytes after the terminator: with blockLength 30, pos 0 and a 10-byte path, 19
        // remain, so it is read and pos moves to 27.
        if (blockLength - pos - pathLength - 1 < kEntryNumbersSize)
            break;

        const auto* numbers = terminator + 1;
        table[std::string(start, static_cast<size_t>(pathLength))] =
            CheckedEntry(ReadInt64(numbers), ReadInt64(numbers + 8), fileLength);
        // Each entry advances pos by at least 17 bytes, so a huge count still ends at the block's
        // end.
        pos += pathLength + 1 + kEntryNumbersSize;
    }

    return stream.getStatus().wasOk();
}

bool Pak::Build(const juce::File& folder, const juce::File& destination)
{
    double progress = 0.0;
    return Build(folder, destination, progress);
}

bool Pak::Build(const juce::File& folder, const juce::File& destination, double& progress)
{
    // Reset first so a failed build reports 0.
    progress = 0.0;

    if (!folder.isDirectory() || destination == juce::File())
        return false;

    juce::Array<TempFileInfo> entries;
    juce::Array<juce::File> sources;
    std::int64_t tableSize = 0;

    for (const auto& item :
         juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                       juce::File::FollowSymlinks::noCycles))
    {
        const auto file = item.getFile();
        TempFileInfo info;
        // Forward slashes on every platform, so lookups use the same paths wherever the archive
        // was built.
        info.path = file.getRelativePathFrom(folder).replaceCharacter('\\', '/');
        info.size = file.getSize();
        // Path bytes, terminator and 16 number bytes: "a/b.png" takes 7 + 1 + 16 = 24.
        tableSize += static_cast<std::int64_t>(info.path.getNumBytesAsUTF8()) + 1 + kEntryNumbersSize;
        entries.add(info);
        sources.add(file);
    }

    const auto count = static_cast<std::int64_t>(entries.size());
    // Data starts after header and table: two 24-byte entries put the first at 26 + 48 = 74.
    auto offset = scV3HeaderSize + tableSize;
    for (auto& entry : entries)
    {
        entry.offset = offset;
        offset += entry.size;
    }

    // Written beside the destination and moved over it only when complete.
    juce::TemporaryFile temporary(destination, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temporary.getFile(), kBuildBufferSize);
        // Returning lets the temporary file be deleted with its object, so the destination is
        // untouched.
        if (out.failedToOpen())
            return false;

        out.write(scMagic, scMagicSize);
        out.writeInt(scVersion);
        out.writeInt64(count);
        out.writeInt64(tableSize);

        for (const auto& entry : entries)
        {
            // The + 1 writes the zero byte that ends the path.
            out.write(entry.path.toRawUTF8(), entry.path.getNumBytesAsUTF8() + 1);
            out.writeInt64(entry.offset);
            out.writeInt64(entry.size);
        }

        for (int i = 0; i < entries.size(); ++i)
        {
            juce::FileInputStream in(sources.getReference(i));
            if (!in.openedOk())
                return false;

            const auto size = entries.getReference(i).size;
            // A file that shrank since it was listed writes fewer bytes than its table entry says.
            if (out.writeFromInputStream(in, size) != size)
                return false;

            // A file that grew since it was listed would not match its table entry either.
            char extra = 0;
            if (in.read(&extra, 1) != 0 || in.getStatus().failed())
                return false;

            // With 4 files this reports 0, 0.25, 0.5 and 0.75; 1.0 only after the move succeeds.
            progress = static_cast<double>(i) / static_cast<double>(count);
        }

        // Flushing before the status check catches write errors still held in the buffer.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // Only now is the destination replaced by the complete archive.
    if (!temporary.overwriteTargetFileWithTemporary())
        return false;

    progress = 1.0;
    return true;
}
} // namespace Orn::Zinc
