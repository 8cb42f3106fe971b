#pragma once

// The frame of the frequency-response displays: the axis settings (each axis linear or
// base-10 logarithmic), the plot rectangle, the value <-> position mapping, and the elements
// placed from it. It draws nothing itself; grid, labels and curves are elements, which are
// told when the axes or the plot rectangle change. The graph keeps the colours that label and
// grid elements paint with.
//
// The lists hold plain pointers; an element destroyed first leaves them (and its layer's
// list), and a graph destroyed first clears the graph pointer of the elements it lists.
// Message thread only (elements painting elsewhere read the mapping); may allocate.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Common::Components
{
class GraphLayer;

class Graph : public juce::Component
{
public:
    struct Settings
    {
        std::int32_t xScale = 0; // 0 linear, anything else logarithmic (base 10)
        std::int32_t yScale = 0;
        double xStart = 0.0; // value at the left edge of the plot rectangle
        double xEnd = 1.0;
        double yStart = 0.0; // value at the top edge
        double yEnd = 1.0;

        bool operator==(const Settings& other) const noexcept
        {
            return xScale == other.xScale && yScale == other.yScale && xStart == other.xStart && xEnd == other.xEnd
                   && yStart == other.yStart && yEnd == other.yEnd;
        }
        bool operator!=(const Settings& other) const noexcept { return !(*this == other); }
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void GraphSettingsChanged(Graph* graph, const Settings& oldSettings, const Settings& newSettings) = 0;
        virtual void GraphBoundsChanged(Graph* graph) = 0;
    };

    // Base of everything drawn on a graph. `graph` is set by the graph or layer that adopts the
    // element and null while it is detached.
    class GraphElement : public juce::Component, public Listener
    {
    public:
        GraphElement() = default;
        // Leaves every graph list and layer list that still holds the element.
        ~GraphElement() override;

        // Place yourself in `graph`.
        virtual void PositionGraphElement(Graph* graph) = 0;
        // The element moves from `oldGraph` to `newGraph` (either may be null).
        virtual void ParentChanged(Graph* oldGraph, Graph* newGraph);

        Graph* graph = nullptr;

    private:
        friend class Graph;
        friend class GraphLayer;

        // The graphs and layers whose lists name this element.
        std::vector<Graph*> mListedIn;
        std::vector<GraphLayer*> mGroupedIn;

        JUCE_DECLARE_NON_COPYABLE(GraphElement)
    };

    Graph();
    // Forgets the listeners, clears the graph pointer of the elements it lists, then deletes
    // the owned elements, the last added first.
    ~Graph() override;

    // Stores the plot rectangle (graph coordinates), re-positions the direct elements in order,
    // then tells every listener.
    void SetGraphBounds(const juce::Rectangle<int>& bounds);
    const juce::Rectangle<int>& GetGraphBounds() const noexcept { return mGraphBounds; }

    // Stores the settings, recomputes the logs of all four limits and tells every listener,
    // with the previous settings (also when they are equal).
    void SetSettings(const Settings& newSettings);
    const Settings& GetSettings() const noexcept { return mSettings; }

    // Adopt the element as a hidden child (positioned at once), or as a visible child
    // (positioned only when this component has a non-empty size). Adding an element twice
    // lists it twice; it is registered as listener once. Null is ignored.
    void Add(GraphElement* element);
    void AddAndMakeVisible(GraphElement* element);
    // As above, and the graph owns the element from then on.
    void AddAndMakeVisible(std::unique_ptr<GraphElement> element);

    // Detaches the element (one occurrence of it): ParentChanged to null, unregistered, no
    // longer a child. An element that is not listed is left alone. Ownership stays.
    void Remove(GraphElement* element);

    // Positions are measured from the plot rectangle's left or top edge; nothing is clamped.
    double PosToValueX(double position) const noexcept;
    double PosToValueY(double position) const noexcept;
    double ValueToPosX(double value) const noexcept;
    double ValueToPosY(double value) const noexcept;

    // Colours that label and grid elements paint with (transparent black at first); setting
    // one repaints the graph.
    void SetFreqLabelColour(juce::Colour colour);
    void SetGainLabelColour(juce::Colour colour);
    void SetGridColour(juce::Colour colour);
    juce::Colour GetFreqLabelColour() const noexcept { return mFreqLabelColour; }
    juce::Colour GetGainLabelColour() const noexcept { return mGainLabelColour; }
    juce::Colour GetGridColour() const noexcept { return mGridColour; }

    // The direct elements in insertion order (an element added twice appears twice).
    const std::vector<GraphElement*>& GetElements() const noexcept { return mElements; }
    bool IsRegistered(const GraphElement* element) const;
    int GetNumRegistered() const noexcept { return mListeners.size(); }

private:
    friend class GraphLayer;

    void Register(GraphElement* element);
    void Unregister(GraphElement* element);
    // Keeps the element's link to this graph while a list here names it.
    void UpdateLink(GraphElement* element);
    // The element is being destroyed: every trace of it goes.
    void ForgetElement(GraphElement* element) noexcept;
    void Adopt(GraphElement* element);

    double mLogXStart = 0.0, mLogXEnd = 0.0, mLogYStart = 0.0, mLogYEnd = 0.0;
    juce::Colour mFreqLabelColour, mGainLabelColour, mGridColour;
    juce::Rectangle<int> mGraphBounds;
    Settings mSettings;
    std::vector<GraphElement*> mElements;
    std::vector<std::unique_ptr<GraphElement>> mOwnedElements;
    juce::ListenerList<Listener> mListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Graph)
};
} // namespace Orn::Products::VOR4::Common::Components
