#pragma once

// The editable value balloon of the selected custom point: a rounded box with a downward pointer
// whose bottom edge sits 11 px above the point, showing the node's x property (upper label) and
// y property (lower label). A click on a label opens its editor (at most 7 of ".+-0123456789");
// the committed text goes into the property, clamped by the property itself. The labels and the
// position follow the node through a controller on the editor's GUI update queue (without an
// open editor, inside the property change). Placed by a translation only; buffered to an image.
// Message thread only; construction allocates.

#include "Common/State/Node.h"
#include "CommonUI/Components/Graph.h"
#include "CommonUI/State/ValueTreeWidgetController.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class GraphTooltip : public Common::Components::Graph::GraphElement
{
public:
    using Graph = Common::Components::Graph;

    static constexpr int scWidth = 70;
    static constexpr int scHeight = 50;
    static constexpr int scMaxChars = 7;
    static inline const juce::String scAllowedCharacters{".+-0123456789"};

    GraphTooltip(AppContext& context, const Common::State::Node& node, juce::Identifier xProperty,
                 juce::Identifier yProperty);
    ~GraphTooltip() override;

    // The index of the custom point shown; -1 until set.
    void SetID(int id) noexcept { mID = id; }
    int GetID() const noexcept { return mID; }

    juce::Label& GetXLabel() noexcept { return mXLabel; }
    juce::Label& GetYLabel() noexcept { return mYLabel; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Centres the balloon over the node's point; nothing before the tooltip is in a graph or for
    // a point the axes cannot place.
    void PositionGraphElement(Graph* target) override;
    void GraphSettingsChanged(Graph* target, const Graph::Settings& oldSettings,
                              const Graph::Settings& newSettings) override;
    void GraphBoundsChanged(Graph* target) override;

private:
    void SetUpLabel(juce::Label& label, const juce::Font& font);

    Common::State::Node mNode;
    juce::Identifier mXProperty;
    juce::Identifier mYProperty;
    Common::State::ValueTreeWidgetController mController;
    juce::Label mXLabel;
    juce::Label mYLabel;
    juce::Point<float> mOffset;
    int mID = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphTooltip)
};
} // namespace Orn::Products::VOR4::Correction::Components
