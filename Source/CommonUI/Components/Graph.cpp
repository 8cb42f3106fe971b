// GCC 12 reports a false dangling pointer inside juce::ListenerList::call (the list registers
// its iterator on the stack); the diagnostic is off where that template is parsed.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "CommonUI/Components/Graph.h"

#include "CommonUI/Components/GraphLayer.h"

#include <algorithm>
#include <cmath>

namespace Orn::Products::VOR4::Common::Components
{
namespace
{
template <typename T>
bool Contains(const std::vector<T*>& list, const T* item)
{
    // Compares pointers only: linear search, no ownership implied.
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void EraseAll(std::vector<T*>& list, const T* item)
{
    // Erase-remove drops every occurrence, so an element listed twice goes entirely.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

double ToValue(double position, double size, bool logarithmic, double start, double end, double logStart,
               double logEnd) noexcept
{
    // t is the fraction of the plot size. The logarithmic case interpolates the exponent: logStart
    // 1, logEnd 4 and position 50 of 100 give 10^2.5, about 316.2. Linear 0 to 1 gives 0.5.
    const double t = position / size;
    if (logarithmic)
        return std::pow(10.0, logStart + (logEnd - logStart) * t);
    return start + (end - start) * t;
}

double ToPosition(double value, double size, bool logarithmic, double start, double end, double logStart,
                  double logEnd) noexcept
{
    if (logarithmic)
        return size * (std::log10(value) - logStart) / (logEnd - logStart);
    return size * (value - start) / (end - start);
}
} // namespace

Graph::GraphElement::~GraphElement()
{
    // Every graph or layer that still names the element drops it, so none keeps a pointer to it.
    for (auto* listing : mListedIn)
        listing->ForgetElement(this);
    for (auto* layer : mGroupedIn)
        layer->ForgetElement(this);
}

void Graph::GraphElement::ParentChanged(Graph*, Graph*) {}

Graph::Graph() = default;

Graph::~Graph()
{
    // Drops this graph from the element's back-links, so an element destroyed later does not call
    // into this graph. The element's graph pointer is cleared only if it still points here.
    const auto forget = [this](GraphElement* element) {
        EraseAll(element->mListedIn, this);
        if (element->graph == this)
            element->graph = nullptr;
    };
    for (auto* element : mElements)
        forget(element);
    for (auto* listener : mListeners.getListeners())
        forget(static_cast<GraphElement*>(listener));
    mListeners.clear();
    mElements.clear();

    while (!mOwnedElements.empty())
    {
        // Popped before reset, so the vector never holds the element while its destructor runs.
        // The lists were cleared above, so that destructor finds nothing of this graph left to
        // forget.
        auto last = std::move(mOwnedElements.back());
        mOwnedElements.pop_back();
        last.reset();
    }
}

void Graph::SetGraphBounds(const juce::Rectangle<int>& bounds)
{
    mGraphBounds = bounds;
    // By index: an element may leave the list while another one is placed.
    for (size_t i = 0; i < mElements.size(); ++i)
        mElements[i]->PositionGraphElement(this);
    // Listeners are told only after every direct element has been placed.
    mListeners.call([this](Listener& listener) { listener.GraphBoundsChanged(this); });
}

void Graph::SetSettings(const Settings& newSettings)
{
    const Settings oldSettings = mSettings;
    mSettings = newSettings;
    // The logs are read only for an axis whose scale is non-zero.
    mLogXStart = std::log10(mSettings.xStart);
    mLogXEnd = std::log10(mSettings.xEnd);
    mLogYStart = std::log10(mSettings.yStart);
    mLogYEnd = std::log10(mSettings.yEnd);
    // Listeners get this copy by reference, so a listener that calls SetSettings again cannot
    // change what later listeners of this call are told.
    const Settings current = mSettings;
    mListeners.call([&](Listener& listener) { listener.GraphSettingsChanged(this, oldSettings, current); });
}

void Graph::Adopt(GraphElement* element)
{
    // ParentChanged sees the previous graph before the pointer is overwritten.
    element->ParentChanged(element->graph, this);
    element->graph = this;
    mElements.push_back(element);
    // The listener list ignores an element already in it, so adding twice gives two entries in
    // mElements but one listener.
    Register(element);
}

void Graph::Add(GraphElement* element)
{
    if (element == nullptr)
        return;
    Adopt(element);
    element->PositionGraphElement(this);
    addChildComponent(element);
}

void Graph::AddAndMakeVisible(GraphElement* element)
{
    if (element == nullptr)
        return;
    Adopt(element);
    // Skipped while this component has no size; the next SetGraphBounds places the element.
    if (getWidth() > 0 && getHeight() > 0)
        element->PositionGraphElement(this);
    addAndMakeVisible(element);
}

void Graph::AddAndMakeVisible(std::unique_ptr<GraphElement> element)
{
    if (element == nullptr)
        return;
    AddAndMakeVisible(element.get());
    // The raw pointer was taken before the move, so the graph lists the same object it now owns.
    mOwnedElements.push_back(std::move(element));
}

void Graph::Remove(GraphElement* element)
{
    const auto found = std::find(mElements.begin(), mElements.end(), element);
    if (element == nullptr || found == mElements.end())
        return;
    element->ParentChanged(element->graph, nullptr);
    element->graph = nullptr;
    // Looked up again: ParentChanged may have changed the list.
    const auto first = std::find(mElements.begin(), mElements.end(), element);
    if (first != mElements.end())
        mElements.erase(first);
    Unregister(element);
    // Only the child link goes; an owned element stays in mOwnedElements.
    removeChildComponent(element);
}

double Graph::PosToValueX(double position) const noexcept
{
    // A non-zero xScale selects the logarithmic mapping. The size is the plot rectangle's width,
    // not the component's.
    return ToValue(position, mGraphBounds.getWidth(), mSettings.xScale != 0, mSettings.xStart, mSettings.xEnd,
                   mLogXStart, mLogXEnd);
}

double Graph::PosToValueY(double position) const noexcept
{
    return ToValue(position, mGraphBounds.getHeight(), mSettings.yScale != 0, mSettings.yStart, mSettings.yEnd,
                   mLogYStart, mLogYEnd);
}

double Graph::ValueToPosX(double value) const noexcept
{
    return ToPosition(value, mGraphBounds.getWidth(), mSettings.xScale != 0, mSettings.xStart, mSettings.xEnd,
                      mLogXStart, mLogXEnd);
}

double Graph::ValueToPosY(double value) const noexcept
{
    return ToPosition(value, mGraphBounds.getHeight(), mSettings.yScale != 0, mSettings.yStart, mSettings.yEnd,
                      mLogYStart, mLogYEnd);
}

void Graph::SetFreqLabelColour(juce::Colour colour)
{
    mFreqLabelColour = colour;
    repaint();
}

void Graph::SetGainLabelColour(juce::Colour colour)
{
    mGainLabelColour = colour;
    repaint();
}

void Graph::SetGridColour(juce::Colour colour)
{
    mGridColour = colour;
    repaint();
}

bool Graph::IsRegistered(const GraphElement* element) const
{
    // The const_cast is needed because ListenerList::contains takes a non-const pointer; nothing
    // is modified.
    return element != nullptr && mListeners.contains(const_cast<GraphElement*>(element));
}

void Graph::Register(GraphElement* element)
{
    mListeners.add(element);
    UpdateLink(element);
}

void Graph::Unregister(GraphElement* element)
{
    mListeners.remove(element);
    UpdateLink(element);
}

void Graph::UpdateLink(GraphElement* element)
{
    // The back-link exists exactly while either list names the element. Example: an element
    // removed from mElements but still a listener keeps its link.
    const bool listed = Contains(mElements, element) || mListeners.contains(element);
    const bool linked = Contains(element->mListedIn, this);
    if (listed && !linked)
        element->mListedIn.push_back(this);
    else if (!listed && linked)
        EraseAll(element->mListedIn, this);
}

void Graph::ForgetElement(GraphElement* element) noexcept
{
    // The element's own back-links are left to its destructor, which is iterating them.
    EraseAll(mElements, element);
    mListeners.remove(element);
}
} // namespace Orn::Products::VOR4::Common::Components
