#pragma once

// One numbered measuring point of the room canvas, bound to a MeasureStep node: a grey or white
// disc while the step waits, a progress ring while it is captured, green when it succeeded, red
// when it failed, with the step's number (its index in the layer plus one) in the middle; larger
// when selected. A mouse-down runs onClick. Shown again after "EasyMode" changed, or while the
// root's "LayerShouldReset" is set, it resets its step ("Ready" when selected, else
// "Disabled", progress 0).
//
// Message thread only; construction allocates. The room canvas sizes it 30 x 30 and places it by
// its transform.

#include "Analysis/Widgets/AppContext.h"
#include "Common/State/Node.h"
#include "Common/State/UpdateFunction.h"
#include "CommonUI/State/ValueTreeWidgetController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Products::VOR4::Analysis::Widgets
{
class MeasureStepPoint : public juce::Component
{
public:
    // Diameters of the disc and heights of the number's font, selected and not.
    static constexpr float scSelectedDiameter = 23.0f;
    static constexpr float scDiameter = 17.7f;
    static constexpr float scSelectedFontHeight = 12.0f;
    static constexpr float scFontHeight = 10.0f;

    MeasureStepPoint(AppContext& appContext, const Common::State::Node& stepNode);
    ~MeasureStepPoint() override;

    void SetSelected(bool shouldBeSelected);
    bool IsSelected() const noexcept { return selected; }

    // The disc the point draws, in its own coordinates.
    juce::Rectangle<float> GetCircleBounds() const;
    const Common::State::Node& GetStep() const noexcept { return step; }

    void mouseDown(const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;

    // Run on every mouse-down on the point, when set.
    std::function<void(const juce::MouseEvent&)> onClick;

    MeasureStepPoint(const MeasureStepPoint&) = delete;
    MeasureStepPoint& operator=(const MeasureStepPoint&) = delete;

private:
    AppContext* context;
    Common::State::Node step;
    Common::State::ValueTreeWidgetController controller;
    Common::State::UpdateFunction repaintUpdate;
    bool selected = false;
    bool lastEasyMode = false;
};
} // namespace Orn::Products::VOR4::Analysis::Widgets
