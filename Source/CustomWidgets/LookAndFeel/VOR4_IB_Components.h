#pragma once

// The product's painters of "ZincLambdaComponent" elements, in the order the custom factory lists
// them: a gradient-filled rounded rectangle and a recoloured SVG drawing (the activity wheel is in
// VOR4_IB_ActivityIndicator.h). Each is a modifier on its child element: the constructor writes
// the defaults of its properties, SetWidget installs a paint function on the
// Orn::Zinc::LambdaComponent, and the paint function reads the element at every paint. Neither
// reacts to property changes nor repaints by itself.
//
// Construction and attachment: message thread. Painting: where JUCE paints the component;
// painting allocates (paths, gradients, a copy of the drawing).

#include "ZincLayout/Modifiers/Base.h"

#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Tools::InterfaceBuilder
{
// "LambdaComponentPainter": the widget filled as a rounded rectangle with a linear or radial
// gradient; both colours at half alpha when the widget is disabled.
class LambdaComponentPainterModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier StartColor{"StartColor"};
    static inline const juce::Identifier StartX{"StartX"};
    static inline const juce::Identifier StartY{"StartY"};
    static inline const juce::Identifier EndColor{"EndColor"};
    static inline const juce::Identifier EndX{"EndX"};
    static inline const juce::Identifier EndY{"EndY"};
    static inline const juce::Identifier Radial{"Radial"};
    static inline const juce::Identifier CornerRadius{"CornerRadius"};
    static inline const juce::Identifier IsHorizontal{"IsHorizontal"};
    static inline const juce::Identifier IsVertical{"IsVertical"};

    LambdaComponentPainterModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaComponentPainterModifier() override = default;

    void SetWidget(juce::Component* widget) override;

    // The gradient for a W × H widget: horizontal mode wins over vertical, else the free points.
    juce::ColourGradient Gradient(float width, float height, bool enabled) const;
    void Paint(Zinc::LambdaComponent& component, juce::Graphics& g);
};

// "LambdaComponentSvg": a drawing from the resources, its black drawn in "SVGOnColor", fitted into
// a box around the widget centre. The drawing is read once, when the painter attaches, and handed
// to the widget, which owns it; a later "SVGPath" takes effect with a new painter.
class LambdaComponentSvgModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier SVGPath{"SVGPath"};
    static inline const juce::Identifier SVGOffColor{"SVGOffColor"};
    static inline const juce::Identifier SVGOnColor{"SVGOnColor"};
    static inline const juce::Identifier SVGWidth{"SVGWidth"};
    static inline const juce::Identifier SVGHeight{"SVGHeight"};
    static inline const juce::Identifier SVGOffsetX{"SVGOffsetX"};
    static inline const juce::Identifier SVGOffsetY{"SVGOffsetY"};
    static inline const juce::Identifier SVGAlignmentX{"SVGAlignmentX"};
    static inline const juce::Identifier SVGAlignmentY{"SVGAlignmentY"};

    LambdaComponentSvgModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaComponentSvgModifier() override = default;

    // Loads the drawing (none for an empty path, a missing file or anything but an SVG drawing),
    // hands it to the widget and installs the paint function.
    void SetWidget(juce::Component* widget) override;

    // The drawing of the last attach; owned by the widget (null when there is none).
    const juce::Drawable* GetDrawing() const noexcept { return mDrawing; }

private:
    juce::Drawable* mDrawing = nullptr;
};
} // namespace Orn::Tools::InterfaceBuilder
