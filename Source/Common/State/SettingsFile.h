#pragma once

#include "Resources/SafeXmlReader.h"

#include <juce_data_structures/juce_data_structures.h>

// A program's settings: a juce::PropertySet stored in the XML form juce::PropertiesFile uses
// ("PROPERTIES" holding one "VALUE" element per key, with "name" and "val"), so files written
// by either load in the other (a value JUCE stores as an element reads as its one-line XML
// text). The file is read through the safe XML reader. A file that is refused (damaged,
// hostile, of another root, or with a value element that mixes text and elements, which no
// writer of settings makes) is moved aside as "<file name>.damaged" (a numbered name when that
// exists; never deleted or overwritten) and the settings start from defaults, with an error
// line in the log. Message thread; allocates and touches files.
namespace Orn::Products::VOR4::Common::State
{
class SettingsFile : public juce::PropertySet
{
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;
    static constexpr int kMaxDepth = 16;

    // Loads `file` when it exists.
    explicit SettingsFile(const juce::File& file);

    const juce::File& GetFile() const noexcept { return mFile; }

    // Where a refused file was moved, or an empty file.
    const juce::File& GetDamagedCopy() const noexcept { return mDamagedCopy; }

    // Writes every value, replacing the file only when the whole file was written. False when
    // the write fails, or when a refused file could not be moved aside (it is not overwritten).
    bool Save();

private:
    void Load();
    void SetAside(const juce::String& reason);

    juce::File mFile;
    juce::File mDamagedCopy;
    bool mMayOverwrite = true;
};
} // namespace Orn::Products::VOR4::Common::State
