#pragma once

// Ordered list of resource sources (folders and ".pak" archives); a relative path is served by
// the first source that has it. Any thread: one lock per object guards the source list, so the
// image loader's thread may read through the image cache while the message thread reads panels
// or adds a source. Returned streams are independent of each other and of the object.
// Allocates.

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
    // already added is ignored. The archive's table is read under the lock.
    void AddPath(const juce::File& location);

    // A new stream for path from the first source that has it, owned by the caller, or null.
    // Folder sources only serve files below their folder.
    juce::InputStream* GetFile(const juce::String& path) const;

    // A copy of the source list, in lookup order.
    juce::Array<Source> GetSources() const;

private:
    juce::WeakReference<Resources>::Master masterReference;
    friend class juce::WeakReference<Resources>;

    juce::CriticalSection mLock;
    juce::Array<Source> mSources; // guarded by mLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Resources)
};
} // namespace Orn::Zinc
