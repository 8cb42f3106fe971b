#pragma once

// Helpers of the property-editor row tests: a listener that records what rows report, and the
// number of swatches a colour selector shows. Message thread only.

#include "ZincLayout/PropertyComponents/Base.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Orn::Test
{
// Records every report of the rows it listens to; `log` holds them as text ("changed <value>",
// "remove"), prefixed by the recorder's name.
class RowRecorder : public Orn::ZincLayout::PropertyComponents::Base::Listener
{
public:
    using Row = Orn::ZincLayout::PropertyComponents::Base;

    explicit RowRecorder(std::string name = {}) : mName(std::move(name)) {}

    void PropertyValueChanged(Row* source, const juce::var& value) override
    {
        sources.push_back(source);
        values.push_back(value);
        Note("changed " + value.toString().toStdString());
    }

    void PropertyRemoveRequested(Row* source) override
    {
        sources.push_back(source);
        Note("remove");
        if (onRemove)
            onRemove();
    }

    std::vector<Row*> sources;
    std::vector<juce::var> values;
    std::vector<std::string> log;
    // When set, every report also appends the recorder's name here.
    std::vector<std::string>* order = nullptr;
    std::function<void()> onRemove;

private:
    void Note(const std::string& what)
    {
        log.push_back(mName + what);
        if (order != nullptr)
            order->push_back(mName);
    }

    std::string mName;
};

// The swatch components a laid-out juce::ColourSelector shows.
inline int CountSwatches(const juce::ColourSelector& selector)
{
    int count = 0;
    for (auto* child : selector.getChildren())
        if (std::string(typeid(*child).name()).find("SwatchComponent") != std::string::npos)
            ++count;
    return count;
}
} // namespace Orn::Test
