#pragma once

// Ordered list of resource sources (folders and ".pak" archives); a relative path is served by
// the first source that has it. Message thread (one thread at a time); allocates.

#include "Resources/Pak.h"

#include <juce_core/juce_core.h>

namespace Orn::Zinc
{
class Resources : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Resources>;

    // One source: a folder (archive null) or an archive file.
    struct Source
    {
        juce::File location;
        Pak::Ptr archive;
    };

    Resources() = default;
    ~Resources() override;

    // Adds an existing folder or ".pak" archive as the next source; a missing location or one
    // already added is ignored.
    void AddPath(const juce::File& location);

    // A new stream for path from the first source that has it, owned by the caller, or null.
    // Folder sources only serve files below their folder.
    juce::InputStream* GetFile(const juce::String& path) const;

    const juce::Array<Source>& GetSources() const noexcept { return mSources; }

private:
    juce::WeakReference<Resources>::Master masterReference;
    friend class juce::WeakReference<Resources>;

    juce::Array<Source> mSources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Resources)
};
} // namespace Orn::Zinc
