/*
 * Implements the update function's life cycle: attaching registers its triggers with a controller,
 * runs come from the queue's Tick or from ForceUpdate, and every run goes through Run, which
 * pushes a guard on the stack so that a function destroying its own object is noticed before any
 * member is touched again.
 */
#include "Common/State/UpdateFunction.h"

#include "Common/State/ValueTreeController.h"

namespace Orn::Products::VOR4::Common::State
{
UpdateFunction::~UpdateFunction()
{
    // Flags every run still on the stack through the outer links, so each pending Run returns
    // false instead of reading freed members.
    for (auto* guard = mRunGuard; guard != nullptr; guard = guard->outer)
        guard->destroyed = true;

    Detach();
}

void UpdateFunction::SetUpdate(Function update)
{
    mUpdate = std::move(update);
}

void UpdateFunction::SetTriggerProperties(std::vector<juce::Identifier> triggers)
{
    mTriggerProperties = std::move(triggers);

    if (auto* controller = mController)
    {
        // Detaching and attaching again rebuilds the controller's trigger lists under the new
        // names; true makes it run now.
        Detach();
        AttachTo(controller, true);
    }
}

void UpdateFunction::AttachTo(ValueTreeController* controller, bool updateNow)
{
    Detach();

    if (controller == nullptr)
        return;

    mController = controller;
    controller->Attach(this);

    if (updateNow)
        ForceUpdate();
}

void UpdateFunction::Detach()
{
    if (auto* controller = mController)
    {
        controller->Detach(this);
        mController = nullptr;
    }
}

void UpdateFunction::ForceUpdate()
{
    if (!mUpdate)
        return;

    if (!Run())
        return;

    mMarked = false;

    if (mController != nullptr)
        mController->RemoveFromQueue(this);
}

void UpdateFunction::Tick()
{
    if (!mMarked || !mUpdate)
        return;

    // Marked again during the run (after forcing itself, say): it stays queued and marked.
    const auto generation = mMarkGeneration;

    // A mark set during the run bumps mMarkGeneration, so the mark is kept and the queued entry
    // still ticks.
    if (Run() && generation == mMarkGeneration)
        mMarked = false;
}

bool UpdateFunction::Mark()
{
    if (mMarked)
        return false;

    mMarked = true;
    ++mMarkGeneration;
    return true;
}

void UpdateFunction::Unmark()
{
    mMarked = false;
}

bool UpdateFunction::Run()
{
    RunGuard guard;
    guard.outer = mRunGuard;
    mRunGuard = &guard;

    const auto update = mUpdate;
    update();

    if (guard.destroyed)
        return false;

    mRunGuard = guard.outer;
    return true;
}
} // namespace Orn::Products::VOR4::Common::State
