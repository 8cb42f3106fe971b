#pragma once

// Fixtures for the archive and resource tests: a temporary HOME holding every file the tests
// make, archives written byte by byte, PNG files and whole-file reads.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace Orn::Test
{
// Points HOME at a fresh folder for the lifetime of the object and removes it afterwards.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* home = std::getenv("HOME"))
        {
            mHadHome = true;
            mOldHome = home;
        }
        // Test processes run in parallel: the name must not be guessed by another one.
        const auto name = "zinc-resources-home-" + juce::String(static_cast<int>(::getpid())) + "-"
                          + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
        mHome = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, "", false);
        mHome.createDirectory();
        ::setenv("HOME", mHome.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (mHadHome)
            ::setenv("HOME", mOldHome.c_str(), 1);
        else
            ::unsetenv("HOME");
        mHome.deleteRecursively();
    }

    const juce::File& GetHome() const noexcept { return mHome; }

    // A fresh, empty folder below HOME.
    juce::File MakeFolder(const juce::String& name) const
    {
        auto folder = mHome.getNonexistentChildFile(name, "", false);
        folder.createDirectory();
        return folder;
    }

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    juce::File mHome;
    std::string mOldHome;
    bool mHadHome = false;
};

// Little-endian byte builder for hand-made archives.
class Bytes
{
public:
    Bytes& Text(const std::string& text)
    {
        mData.insert(mData.end(), text.begin(), text.end());
        return *this;
    }

    // A path and its terminating 0 byte.
    Bytes& Path(const std::string& path)
    {
        Text(path);
        mData.push_back(0);
        return *this;
    }

    Bytes& I32(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mData.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
        return *this;
    }

    Bytes& I64(std::int64_t value)
    {
        for (int i = 0; i < 8; ++i)
            mData.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
        return *this;
    }

    Bytes& Byte(std::uint8_t value)
    {
        mData.push_back(static_cast<char>(value));
        return *this;
    }

    std::int64_t Size() const noexcept { return static_cast<std::int64_t>(mData.size()); }
    const std::string& Data() const noexcept { return mData; }

private:
    std::string mData;
};

inline void WriteFile(const juce::File& file, const std::string& content)
{
    file.getParentDirectory().createDirectory();
    if (content.empty()) // replaceWithData deletes the file for no data
    {
        file.deleteFile();
        file.create();
        return;
    }
    file.replaceWithData(content.data(), content.size());
}

inline std::string ReadFile(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return {static_cast<const char*>(block.getData()), block.getSize()};
}

// Reads a stream to its end, but never more than limit bytes (so an unbounded stream shows).
inline std::string ReadStream(juce::InputStream& stream, std::int64_t limit = 1 << 24)
{
    std::string result;
    char buffer[1024];
    while (static_cast<std::int64_t>(result.size()) <= limit)
    {
        const auto got = stream.read(buffer, sizeof(buffer));
        if (got <= 0)
            break;
        result.append(buffer, static_cast<size_t>(got));
    }
    return result;
}

inline std::string ReadStream(std::unique_ptr<juce::InputStream> stream, std::int64_t limit = 1 << 24)
{
    return stream == nullptr ? std::string() : ReadStream(*stream, limit);
}

// A width x height PNG filled with colour.
inline std::string MakePng(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

// Every name in folder, hidden ones included.
inline std::vector<std::string> ListFolder(const juce::File& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        names.push_back(entry.getFile().getFileName().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace Orn::Test
