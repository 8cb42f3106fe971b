// Packs the resource files into the program's resource archive.
//
//   orn_pack_resources <archive.pak> <entry path>=<file> ...
//
// Every file is copied to its entry path in a fresh staging folder next to the archive, which is
// then packed with Pak::Build (the archive is replaced only when the whole archive was written)
// and removed. Entry paths are relative and stay below the staging folder. Exit code 0 on
// success, 1 with a message on standard error otherwise.

#include "Resources/Pak.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
int Fail(const juce::String& message)
{
    std::cerr << "orn_pack_resources: " << message << std::endl;
    return 1;
}

bool IsSafeEntry(const juce::String& entry)
{
    if (entry.isEmpty() || juce::File::isAbsolutePath(entry) || entry.startsWithChar('~'))
        return false;
    for (const auto& part : juce::StringArray::fromTokens(entry, "/", ""))
        if (part.isEmpty() || part == "." || part == ".." || part.startsWithChar('.'))
            return false;
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return Fail("usage: orn_pack_resources <archive.pak> <entry path>=<file> ...");

    const juce::File archive(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1])));
    const auto staging = archive.getSiblingFile(archive.getFileNameWithoutExtension() + "-staging");
    staging.deleteRecursively();
    if (!staging.createDirectory())
        return Fail("cannot create " + staging.getFullPathName());

    int result = 0;
    for (int i = 2; i < argc && result == 0; ++i)
    {
        const auto argument = juce::String::fromUTF8(argv[i]);
        const auto entry = argument.upToFirstOccurrenceOf("=", false, false);
        const juce::File source(
            juce::File::getCurrentWorkingDirectory().getChildFile(argument.fromFirstOccurrenceOf("=", false, false)));

        if (!argument.containsChar('=') || !IsSafeEntry(entry))
            result = Fail("not an entry path and a file: " + argument);
        else if (!source.existsAsFile())
            result = Fail("missing file: " + source.getFullPathName());
        else
        {
            const auto target = staging.getChildFile(entry);
            if (target.exists())
                result = Fail("entry given twice: " + entry);
            else if (!target.getParentDirectory().createDirectory() || !source.copyFileTo(target))
                result = Fail("cannot copy " + source.getFullPathName() + " to " + target.getFullPathName());
        }
    }

    if (result == 0 && !Orn::Zinc::Pak::Build(staging, archive))
        result = Fail("cannot write " + archive.getFullPathName());

    staging.deleteRecursively();
    return result;
}
