/*
 * Keeps an ordered list of folder and archive sources under one lock; AddPath appends to it and
 * GetFile walks it in order, asking archives through Pak::GetFile and opening files below folders
 * directly.
 */
#include "Resources/Resources.h"

namespace Orn::Zinc
{
Resources::~Resources()
{
    // Clears weak references to this object before its members go.
    masterReference.clear();
}

void Resources::AddPath(const juce::File& location)
{
    if (!location.exists())
        return;

    const juce::ScopedLock lock(mLock);

    // Locations are compared as files, so re-adding a path does nothing.
    for (const auto& source : mSources)
        if (source.location == location)
            return;

    if (location.hasFileExtension("pak"))
        mSources.add({location, Pak::Ptr(new Pak(location))});
    else
        mSources.add({location, nullptr});
}

juce::Array<Resources::Source> Resources::GetSources() const
{
    const juce::ScopedLock lock(mLock);
    return mSources;
}

juce::InputStream* Resources::GetFile(const juce::String& path) const
{
    const juce::ScopedLock lock(mLock);

    for (const auto& source : mSources)
    {
        if (source.archive != nullptr)
        {
            // An archive miss moves to the next source without trying it as a folder.
            if (auto* stream = source.archive->GetFile(path))
                return stream;
            continue;
        }

        // An absolute path or one climbing out with ".." would leave the resource folder.
        if (path.isEmpty() || juce::File::isAbsolutePath(path))
            continue;

        const auto file = source.location.getChildFile(path);
        // isAChildOf rejects a ".." path that resolves outside the folder.
        if (!file.isAChildOf(source.location) || !file.existsAsFile())
            continue;

        auto stream = std::make_unique<juce::FileInputStream>(file);
        if (stream->openedOk())
            return stream.release();
    }

    return nullptr;
}
} // namespace Orn::Zinc
