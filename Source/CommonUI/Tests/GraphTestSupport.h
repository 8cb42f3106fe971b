/*
 * Gives tests one log of every element's notifications, in the order they arrive, so the order
 * across elements can be compared. Hooks let a test act from inside a notification, or see at
 * destruction whether the element was still attached.
 */
#pragma once

// Helpers of the graph tests: an element that writes every call it gets into a shared log.
// Message thread only.

#include "CommonUI/Components/Graph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace Orn::Test::GraphTests
{
using Orn::Products::VOR4::Common::Components::Graph;

inline std::string NameOf(const Graph* graph)
{
    return graph == nullptr ? "null" : graph->getName().toStdString();
}

// Logs "<name>.<call>(<graphs>)". Positioning also logs whether the element is a child yet.
class RecordingElement : public Graph::GraphElement
{
public:
    RecordingElement(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    // Passes the base's graph pointer, which stays set unless a graph detached the element first.
    ~RecordingElement() override
    {
        if (onDestroyed)
            onDestroyed(mName, graph);
    }

    void PositionGraphElement(Graph* target) override
    {
        mLog.push_back(mName + ".Position(" + NameOf(target) + ")" + (getParentComponent() == nullptr ? "" : " child"));
        // Takes the whole plot rectangle, so tests can read where positioning placed it.
        if (target != nullptr)
            setBounds(target->GetGraphBounds());
    }
    void ParentChanged(Graph* oldGraph, Graph* newGraph) override
    {
        mLog.push_back(mName + ".ParentChanged(" + NameOf(oldGraph) + "," + NameOf(newGraph) + ")");
    }
    void GraphSettingsChanged(Graph* target, const Graph::Settings& oldSettings,
                              const Graph::Settings& newSettings) override
    {
        mLog.push_back(mName + ".SettingsChanged(" + NameOf(target) + ")");
        settingsCalls.push_back({oldSettings, newSettings});
        if (onNotified)
            onNotified();
    }
    void GraphBoundsChanged(Graph* target) override
    {
        mLog.push_back(mName + ".BoundsChanged(" + NameOf(target) + ")");
        if (onNotified)
            onNotified();
    }

    // Old and new settings of each SettingsChanged call, in order.
    std::vector<std::pair<Graph::Settings, Graph::Settings>> settingsCalls;
    // Runs after a settings or bounds notification is logged, so a test can change the graph
    // mid-notification.
    std::function<void()> onNotified;
    std::function<void(const std::string&, Graph*)> onDestroyed;

private:
    // A reference: the log must outlive the element.
    std::vector<std::string>& mLog;
    std::string mName;
};

} // namespace Orn::Test::GraphTests
