#pragma once

#include "Common/State/UpdateQueue.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace Orn::Products::VOR4::Common::State
{
class ValueTreeController;

// A function object with the property names that trigger it, attached to at most one
// ValueTreeController. The controller runs it at once or marks it in its UpdateQueue when a
// trigger changes. It may be run from the queue, forced, or detached, and it may detach,
// re-trigger or destroy itself from inside its own run. Message thread only; setting the
// function or the triggers and running it may allocate.
class UpdateFunction : public UpdateQueue::Element
{
public:
    using Function = std::function<void()>;

    // No controller, no function, no triggers, not marked, not always synchronous.
    UpdateFunction() = default;
    // Detaches from its controller when attached.
    ~UpdateFunction() override;

    UpdateFunction(const UpdateFunction&) = delete;
    UpdateFunction& operator=(const UpdateFunction&) = delete;

    void SetUpdate(Function update);

    // Replaces the triggers. When attached, registers again under the new names and then
    // runs the function at once (as ForceUpdate does).
    void SetTriggerProperties(std::vector<juce::Identifier> triggers);
    const std::vector<juce::Identifier>& GetTriggerProperties() const noexcept { return mTriggerProperties; }

    // An always-synchronous function runs inside the change of its trigger even when its
    // controller has a queue.
    void SetAlwaysSynchronous(bool alwaysSynchronous) noexcept { mAlwaysSynchronous = alwaysSynchronous; }
    bool IsAlwaysSynchronous() const noexcept { return mAlwaysSynchronous; }

    // Detaches from the current controller, then attaches to `controller` (stays detached
    // with null). With `updateNow` the function then runs at once (as ForceUpdate does).
    void AttachTo(ValueTreeController* controller, bool updateNow);
    // Leaves the controller (and its queue) when attached.
    void Detach();
    ValueTreeController* GetController() const noexcept { return mController; }

    // Runs the function when set, clears the mark and takes it out of the controller's
    // queue. Without a function nothing happens.
    void ForceUpdate();

    bool IsMarked() const noexcept { return mMarked; }

    // UpdateQueue::Element: Tick runs the function when marked and then clears the mark
    // (which stays set during the call, so that changing its own trigger does not queue it
    // again); Mark returns true only when it was clear before.
    void Tick() override;
    bool Mark() override;
    void Unmark() override;

private:
    friend class ValueTreeController;

    // Set on the stack by every running call; the destructor flags all of them, so a call
    // whose function destroyed this object touches no member afterwards.
    struct RunGuard
    {
        bool destroyed = false;
        RunGuard* outer = nullptr;
    };

    // Runs a copy of mUpdate (the function may replace itself); false when this object was
    // destroyed during the call.
    bool Run();

    ValueTreeController* mController = nullptr;
    std::vector<juce::Identifier> mTriggerProperties;
    Function mUpdate;
    bool mMarked = false;
    bool mAlwaysSynchronous = false;
    unsigned int mMarkGeneration = 0;
    RunGuard* mRunGuard = nullptr;
};
} // namespace Orn::Products::VOR4::Common::State
