#pragma once

// Serialises the processor's prepare and release steps for the hosts that are known to call
// them from several threads at once (the Cakewalk family); for every other host it locks
// nothing. The host type is read once, at construction.
//
// Threads: whichever thread the host prepares and releases on; never the audio thread's
// ProcessBlock. Allocates nothing.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace Orn::Products::VOR4::Correction
{
class OptionalPrepareToPlayLock
{
public:
    explicit OptionalPrepareToPlayLock(juce::PluginHostType::HostType hostType) noexcept
        : mHostType(static_cast<std::int32_t>(hostType))
    {
    }

    // Whether this host gets the lock.
    bool IsNeeded() const noexcept
    {
        return mHostType == juce::PluginHostType::CakewalkSonar8
               || mHostType == juce::PluginHostType::CakewalkSonarGeneric
               || mHostType == juce::PluginHostType::CakewalkByBandlab;
    }

    std::int32_t GetHostType() const noexcept { return mHostType; }

    // Holds the lock for its lifetime when the host needs it.
    class Scope
    {
    public:
        explicit Scope(OptionalPrepareToPlayLock& lock) : mLock(lock.IsNeeded() ? &lock.mSection : nullptr)
        {
            if (mLock != nullptr)
                mLock->enter();
        }
        ~Scope()
        {
            if (mLock != nullptr)
                mLock->exit();
        }

        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        juce::CriticalSection* mLock;
    };

private:
    const std::int32_t mHostType;
    juce::CriticalSection mSection;
};
} // namespace Orn::Products::VOR4::Correction
