#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Orn::Test
{
// Stand-in for an audio module driven through a DSPController: three parameters set by
// bindings, a record of one-off calls and one object installed by a pointer swap. Every call is logged as an event; recording neither
// allocates nor frees while the log stays within the capacity reserved at construction (more
// events are counted as overflow, not stored). Used on one thread at a time.
class MockModule
{
public:
    static constexpr int kNumParameters = 3;

    enum class Kind
    {
        Parameter,
        OneShot
    };

    struct Event
    {
        Kind kind;
        int index; // parameter index, or the one-off call's id
        int value;
    };

    explicit MockModule(std::size_t capacity) { mEvents.reserve(capacity); }

    void SetParameter(int index, int value) noexcept
    {
        // Bindings push values in increasing order: an older value after a newer one means a
        // stale function ran.
        if (mApplied[index] > 0 && value <= mParameters[index])
            ++mOutOfOrder;
        mParameters[index] = value;
        ++mApplied[index];
        Record({Kind::Parameter, index, value});
    }

    void OneShot(int id) noexcept { Record({Kind::OneShot, id, 0}); }

    // Something prepared elsewhere that the module takes over by a pointer swap (a filter, say);
    // the caller's pointer receives the replaced object.
    struct Installed
    {
        virtual ~Installed() = default;
    };

    void SwapInstalled(std::unique_ptr<Installed>& other) noexcept { mInstalled.swap(other); }
    const Installed* GetInstalled() const noexcept { return mInstalled.get(); }

    int GetParameter(int index) const noexcept { return mParameters[index]; }
    int GetAppliedCount(int index) const noexcept { return mApplied[index]; }
    int GetOutOfOrderCount() const noexcept { return mOutOfOrder; }
    std::size_t GetOverflowCount() const noexcept { return mOverflow; }
    const std::vector<Event>& GetEvents() const noexcept { return mEvents; }

    // "A=3" for parameter 0 set to 3, "once 7" for the one-off call 7.
    static std::string Describe(const Event& e)
    {
        if (e.kind == Kind::OneShot)
            return "once " + std::to_string(e.index);
        return std::string(1, static_cast<char>('A' + e.index)) + "=" + std::to_string(e.value);
    }

private:
    void Record(const Event& e) noexcept
    {
        if (mEvents.size() < mEvents.capacity())
            mEvents.push_back(e);
        else
            ++mOverflow;
    }

    std::unique_ptr<Installed> mInstalled;
    std::array<int, kNumParameters> mParameters{};
    std::array<int, kNumParameters> mApplied{};
    int mOutOfOrder = 0;
    std::size_t mOverflow = 0;
    std::vector<Event> mEvents;
};
} // namespace Orn::Test
