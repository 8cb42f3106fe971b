/*
 * Links tree nodes to update functions: it listens to each stored node, maps each trigger property
 * name to the functions naming it, and on a change marks those functions in the queue or runs them
 * at once. Attach and Detach keep mAttached, the trigger map and each function's mController in
 * step; child events go to optional callbacks, each called through a copy.
 */
#include "Common/State/ValueTreeController.h"

#include <algorithm>

namespace Orn::Products::VOR4::Common::State
{
namespace
{
// Removes every occurrence, not just the first, so no duplicate entry survives a detach.
void EraseAll(std::vector<UpdateFunction*>& list, const UpdateFunction* function)
{
    list.erase(std::remove(list.begin(), list.end(), function), list.end());
}

bool Contains(const std::vector<UpdateFunction*>& list, const UpdateFunction* function)
{
    return std::find(list.begin(), list.end(), function) != list.end();
}
} // namespace

ValueTreeController::ValueTreeController(UpdateQueue* queue) : mQueue(queue) {}

ValueTreeController::ValueTreeController(UpdateQueue* queue, const Node& node) : ValueTreeController(queue)
{
    AddNode(node);
}

ValueTreeController::~ValueTreeController()
{
    // Walks a copy because each Detach erases from mAttached; IsAttached skips a function an
    // earlier detach already removed.
    const auto attached = mAttached;

    for (auto* function : attached)
        if (IsAttached(function))
            function->Detach();

    mChildAddedFunc = nullptr;
    mChildRemovedFunc = nullptr;
    mTriggerMap.clear();
    mNodes.clear();
    // Owned updaters go last: those attached here are already detached, so their destructors do
    // not call back into this controller.
    mUpdaters.clear();
}

void ValueTreeController::AddNode(const Node& node)
{
    mNodes.push_back(std::make_unique<Node>(node));
    mNodes.back()->AddListener(this);
}

void ValueTreeController::RemoveNode(const Node& node)
{
    // Matches by GetNode, so any Node wrapping the same underlying node removes the first matching
    // stored entry; no match does nothing.
    const auto found = std::find_if(mNodes.begin(), mNodes.end(),
                                    [&node](const auto& stored) { return stored->GetNode() == node.GetNode(); });

    if (found != mNodes.end())
        mNodes.erase(found);
}

UpdateFunction* ValueTreeController::CreateUpdater(const std::vector<juce::Identifier>& triggers,
                                                   const UpdateFunction::Function& update, bool alwaysSynchronous,
                                                   bool updateNow)
{
    mUpdaters.push_back(std::make_unique<UpdateFunction>());
    auto* function = mUpdaters.back().get();

    function->SetUpdate(update);
    // Triggers are set while still detached, so the function registers under them once, in
    // AttachTo.
    function->SetTriggerProperties(triggers);
    function->SetAlwaysSynchronous(alwaysSynchronous);
    function->AttachTo(this, updateNow);
    return function;
}

void ValueTreeController::Attach(UpdateFunction* function)
{
    if (function == nullptr || IsAttached(function))
        return;

    // Keeps both sides in step: a function listed here always names this controller.
    if (function->mController != this)
    {
        // AttachTo detaches it from any other controller, sets mController to this and calls back
        // here, where the branch below registers it.
        function->AttachTo(this, false);
        return;
    }

    mAttached.push_back(function);

    for (const auto& trigger : function->GetTriggerProperties())
    {
        auto& list = mTriggerMap[trigger];

        if (!Contains(list, function))
            list.push_back(function);
    }
}

void ValueTreeController::Detach(UpdateFunction* function)
{
    if (function == nullptr || !IsAttached(function))
        return;

    EraseAll(mAttached, function);

    // Queued entries are dropped too, unmarking the function, so this queue never ticks a detached
    // function.
    if (mQueue != nullptr)
        mQueue->RemoveAllReferences(function);

    for (auto entry = mTriggerMap.begin(); entry != mTriggerMap.end();)
    {
        EraseAll(entry->second, function);
        entry = entry->second.empty() ? mTriggerMap.erase(entry) : std::next(entry);
    }

    if (function->mController == this)
        function->mController = nullptr;
}

void ValueTreeController::RemoveFromQueue(UpdateFunction* function)
{
    if (mQueue != nullptr)
        mQueue->RemoveAllReferences(function);
}

void ValueTreeController::SetChildAdded(ChildAddedFunc func)
{
    mChildAddedFunc = std::move(func);
}

void ValueTreeController::SetChildRemoved(ChildRemovedFunc func)
{
    mChildRemovedFunc = std::move(func);
}

void ValueTreeController::InitChildren()
{
    if (!mChildAddedFunc)
        return;

    // A copy: the callback may replace itself or add nodes.
    const auto callback = mChildAddedFunc;

    for (size_t n = 0; n < mNodes.size(); ++n)
    {
        // A copy, because the callback may add nodes and reallocate mNodes; the count is read
        // once, so children added meanwhile are not visited, while nodes added are reached by the
        // outer loop.
        Node node(*mNodes[n]);
        const int count = node.GetNumChildren();

        for (int i = 0; i < count; ++i)
            callback(node, i);
    }
}

void ValueTreeController::ForceUpdates()
{
    const auto attached = mAttached;

    for (auto* function : attached)
        if (IsAttached(function))
            function->ForceUpdate();
}

void ValueTreeController::PropertyChanged(Node&, juce::Identifier property)
{
    const auto found = mTriggerMap.find(property);

    if (found == mTriggerMap.end())
        return;

    // The functions may attach, detach or destroy functions: walk a copy and skip those
    // that left this property's list meanwhile.
    const auto functions = found->second;

    for (auto* function : functions)
    {
        // Looked up afresh each time, since an earlier function may have erased this property's
        // entry.
        const auto current = mTriggerMap.find(property);

        if (current == mTriggerMap.end() || !Contains(current->second, function))
            continue;

        // With a queue, repeated changes mark a function once and it runs at the next drain;
        // without one, or when always synchronous, it runs inside this change.
        if (mQueue != nullptr && !function->IsAlwaysSynchronous())
            mQueue->Mark(function);
        else
            function->ForceUpdate();
    }
}

void ValueTreeController::ChildAdded(Node& parent, int index)
{
    if (mChildAddedFunc)
    {
        const auto callback = mChildAddedFunc;
        callback(parent, index);
    }
}

void ValueTreeController::ChildRemoved(Node& parent, Node& child, int index)
{
    if (mChildRemovedFunc)
    {
        const auto callback = mChildRemovedFunc;
        callback(parent, child, index);
    }
}

bool ValueTreeController::IsAttached(const UpdateFunction* function) const
{
    return Contains(mAttached, function);
}
} // namespace Orn::Products::VOR4::Common::State
