#pragma once

// Modifier "ZincDynamicSlider": configures the floating name-and-value label of the toolkit's
// dynamic sliders (Orn::Zinc::DynamicSlider over Slider, LambdaSlider and Knob): offset,
// visibility, colour, font, image, text, size, justification and stacking. On any other widget
// it does nothing. It stays the widget's component listener and re-centres the label when the
// widget moves to another parent. Message thread only; allocates.

#include "ZincLayout/Modifiers/Base.h"

#include "Widgets/DynamicLabelHandler.h"

namespace Orn::ZincLayout::Modifiers
{
class ZincDynamicSlider : public Base, public juce::ComponentListener
{
public:
    static inline const juce::Identifier KnobLabelOffsetX{"LabelOffsetX"};
    static inline const juce::Identifier KnobLabelOffsetY{"LabelOffsetY"};
    static inline const juce::Identifier KnobLabelColor{"LabelColor"};
    static inline const juce::Identifier KnobLabelFont{"LabelFont"};
    static inline const juce::Identifier KnobLabelFontSize{"LabelFontSize"};
    static inline const juce::Identifier KnobLabelImage{"LabelImage"};
    static inline const juce::Identifier KnobLabelText{"LabelText"};
    static inline const juce::Identifier KnobLabelWidth{"LabelWidth"};
    static inline const juce::Identifier KnobLabelHeight{"LabelHeight"};
    static inline const juce::Identifier KnobLabelTextNumLines{"LabelTextNumLines"};
    static inline const juce::Identifier KnobLabelTextJustification{"LabelTextJustification"};
    static inline const juce::Identifier KnobLabelIsVisible{"LabelIsVisible"};
    static inline const juce::Identifier KnobLabelAlternatesWithValue{"LabelAlternatesWithValue"};
    static inline const juce::Identifier KnobLabelOnTop{"KnobLabelOnTop"};

    ZincDynamicSlider(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ZincDynamicSlider() override;

    // Listens to the widget, then replays every property.
    void SetWidget(juce::Component* widget) override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    // Re-applies the label offset while the widget is visible.
    void componentParentHierarchyChanged(juce::Component& component) override;

    void SetLabelOffset();
    void ShowLabel();
    void SetLabelAlternatesWithValue();
    void SetOnTop();
    void SetLabelColor();
    void SetLabelFont();
    void SetLabelImage();
    void SetLabelText();
    void SetLabelWidth();
    void SetLabelHeight();
    void SetLabelJustification();

private:
    juce::Component::SafePointer<juce::Component> mWidget;
    // The label handler and the label-visible flag of the widget when it is a dynamic slider.
    Zinc::DynamicLabelHandler* mHandler = nullptr;
    bool* mLabelVisible = nullptr;
};
} // namespace Orn::ZincLayout::Modifiers
