#pragma once

#include "Common/State/Node.h"
#include "Common/State/NodeDescriptor.h"
#include "Common/State/UpdateFunction.h"
#include "Common/State/UpdateQueue.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orn::Products::VOR4::Common::State
{
// Listens to one or more nodes and, when a property changes, runs the update functions
// attached for that property name: at once, or marked in the UpdateQueue to run later (a
// null queue, or an always-synchronous function, runs at once inside the Set). Also
// forwards child-added and child-removed events to two callbacks. A property name triggers
// the same functions whichever of the nodes changed. The queue is not owned and must
// outlive the controller. Update functions may attach, detach, re-trigger or destroy other
// functions (or themselves) while the controller dispatches; the controller itself, and a
// node handle it is dispatching for, must not be destroyed from inside its callbacks.
// Message thread only; allocates.
class ValueTreeController : public Node::Listener
{
public:
    using ChildAddedFunc = std::function<void(Node& parent, int index)>;
    using ChildRemovedFunc = std::function<void(Node& parent, Node& child, int index)>;

    explicit ValueTreeController(UpdateQueue* queue);
    ValueTreeController(UpdateQueue* queue, const Node& node);
    // Detaches every attached function (clearing its controller), then releases the
    // callbacks, the node handles and the owned functions.
    ~ValueTreeController() override;

    ValueTreeController(const ValueTreeController&) = delete;
    ValueTreeController& operator=(const ValueTreeController&) = delete;

    // Listens to a new handle on the node's tree; adding a node twice doubles its events.
    void AddNode(const Node& node);
    // Stops listening to the first stored handle on the same tree.
    void RemoveNode(const Node& node);

    // An update function owned by this controller, attached to it, valid as long as the
    // controller. With `updateNow` it runs once during the call.
    UpdateFunction* CreateUpdater(const std::vector<juce::Identifier>& triggers, const UpdateFunction::Function& update,
                                  bool alwaysSynchronous, bool updateNow);

    // Registers the function under each of its trigger names (each once). Null and a
    // function attached here already are ignored; a function attached to another
    // controller moves here.
    void Attach(UpdateFunction* function);
    // Removes the function from the attached list, the trigger lists and the queue
    // (unmarking it). Null and functions not attached here are ignored.
    void Detach(UpdateFunction* function);
    // Takes the function out of the queue (unmarking it), when there is a queue.
    void RemoveFromQueue(UpdateFunction* function);

    void SetChildAdded(ChildAddedFunc func);
    void SetChildRemoved(ChildRemovedFunc func);
    // Calls the child-added callback (when set) for every child index of every stored node,
    // nodes in the order added: existing children are handled like new ones.
    void InitChildren();

    // ForceUpdate on every attached function, in attach order.
    void ForceUpdates();

    UpdateQueue* GetQueue() const noexcept { return mQueue; }

    // Node::Listener
    void PropertyChanged(Node& node, juce::Identifier property) override;
    void ChildAdded(Node& parent, int index) override;
    void ChildRemoved(Node& parent, Node& child, int index) override;

private:
    bool IsAttached(const UpdateFunction* function) const;

    std::vector<std::unique_ptr<UpdateFunction>> mUpdaters;
    std::vector<std::unique_ptr<Node>> mNodes;
    UpdateQueue* mQueue = nullptr;
    std::vector<UpdateFunction*> mAttached;
    std::unordered_map<juce::Identifier, std::vector<UpdateFunction*>, IdentifierHash> mTriggerMap;
    ChildAddedFunc mChildAddedFunc;
    ChildRemovedFunc mChildRemovedFunc;
};
} // namespace Orn::Products::VOR4::Common::State
