/*
 * Implements the two painters for LambdaComponent widgets: a gradient fill and a recoloured SVG
 * drawing. Each constructor writes its property defaults, and SetWidget installs a lambda that
 * reads the tree again at every paint. Layout numbers pass through Finite before they become
 * coordinates. The SVG painter loads its drawing only at attach time and gives it to the
 * component, keeping a raw pointer that the paint lambda captures. Its alignment reuses the top
 * button's placement flags.
 */
#include "CustomWidgets/LookAndFeel/VOR4_IB_Components.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"

#include "ZincLayout/Values.h"

#include "Resources/SafeDrawingReader.h"

#include <cmath>
#include <memory>

namespace Orn::Tools::InterfaceBuilder
{
namespace Values = ZincLayout::Values;

namespace
{
// A layout number as a coordinate: a non-finite one counts as 0.
float Finite(float value)
{
    // Turns NaN and ±infinity into 0, for example an infinite EndX times the width, so no
    // non-finite point reaches a gradient or a drawing box.
    return std::isfinite(value) ? value : 0.0f;
}
} // namespace

//==============================================================================
// Gradient painter

LambdaComponentPainterModifier::LambdaComponentPainterModifier(juce::ValueTree& tree,
                                                               ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(StartColor, Values::ToText(juce::Colours::red));
    SetDefaultPropertyValue(StartX, 0);
    SetDefaultPropertyValue(StartY, 0);
    SetDefaultPropertyValue(EndColor, Values::ToText(juce::Colours::green));
    SetDefaultPropertyValue(EndX, 1);
    SetDefaultPropertyValue(EndY, 1);
    SetDefaultPropertyValue(Radial, false);
    SetDefaultPropertyValue(CornerRadius, 0);
    SetDefaultPropertyValue(IsHorizontal, false);
    SetDefaultPropertyValue(IsVertical, false);
}

void LambdaComponentPainterModifier::SetWidget(juce::Component* widget)
{
    // Any other widget type fails the cast, so no paint function is installed.
    if (auto* component = dynamic_cast<Zinc::LambdaComponent*>(widget))
        component->SetPaint([this](Zinc::LambdaComponent* c, juce::Graphics& g) { Paint(*c, g); });
}

juce::ColourGradient LambdaComponentPainterModifier::Gradient(float width, float height, bool enabled) const
{
    auto start = Values::ToColour(mTree[StartColor]);
    auto end = Values::ToColour(mTree[EndColor]);
    // Disabled widgets halve each colour's alpha: opaque 255 becomes about 128.
    if (!enabled)
    {
        start = start.withMultipliedAlpha(0.5f);
        end = end.withMultipliedAlpha(0.5f);
    }
    // For a 200 × 100 widget with EndX 1 and EndY 1, the end is (200, 100). Horizontal mode then
    // runs from (0, 0) to (200, 0), and vertical mode from (0, 0) to (0, 100).
    const float endX = Finite(width * Values::ToFloat(mTree[EndX]));
    const float endY = Finite(height * Values::ToFloat(mTree[EndY]));
    juce::Point<float> from, to;
    if (Values::ToBool(mTree[IsHorizontal]))
        to = {endX, 0.0f};
    else if (Values::ToBool(mTree[IsVertical]))
        to = {0.0f, endY};
    else
    {
        // StartX and StartY matter only in free mode; the other two modes start at the origin.
        from = {Finite(width * Values::ToFloat(mTree[StartX])), Finite(height * Values::ToFloat(mTree[StartY]))};
        to = {endX, endY};
    }
    return juce::ColourGradient(start, from, end, to, Values::ToBool(mTree[Radial]));
}

void LambdaComponentPainterModifier::Paint(Zinc::LambdaComponent& component, juce::Graphics& g)
{
    const auto bounds = component.getLocalBounds().toFloat();
    // An empty widget draws nothing, so the gradient never gets zero size.
    if (bounds.isEmpty())
        return;
    g.setGradientFill(Gradient(bounds.getWidth(), bounds.getHeight(), component.isEnabled()));
    g.fillRoundedRectangle(bounds, Finite(Values::ToFloat(mTree[CornerRadius])));
}

//==============================================================================
// SVG painter

LambdaComponentSvgModifier::LambdaComponentSvgModifier(juce::ValueTree& tree,
                                                       ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(SVGPath, "");
    SetDefaultPropertyValue(SVGOffColor, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(SVGOnColor, Values::ToText(juce::Colours::white));
    SetDefaultPropertyValue(SVGWidth, 10);
    SetDefaultPropertyValue(SVGHeight, 10);
    SetDefaultPropertyValue(SVGOffsetX, 0);
    SetDefaultPropertyValue(SVGOffsetY, 0);
    SetDefaultPropertyValue(SVGAlignmentX, 2);
    SetDefaultPropertyValue(SVGAlignmentY, 2);
}

void LambdaComponentSvgModifier::SetWidget(juce::Component* widget)
{
    auto* component = dynamic_cast<Zinc::LambdaComponent*>(widget);
    if (component == nullptr)
        return;

    // Cleared first, so a failed load does not leave the pointer from an earlier attach. That
    // earlier drawing stays owned by the component.
    mDrawing = nullptr;
    const auto path = mTree[SVGPath].toString();
    if (path.isNotEmpty() && mResourceManager != nullptr)
        if (const auto resources = mResourceManager->GetResourcesPtr())
            if (std::unique_ptr<juce::InputStream> stream{resources->GetFile(path)})
                if (auto drawable = Zinc::ReadSvgDrawing(*stream))
                {
                    // The raw pointer is taken before release() hands ownership to the component.
                    mDrawing = drawable.get();
                    component->AttachOwnedComponent(drawable.release());
                }

    // The pointer is captured by value, so this lambda keeps drawing the drawing from this attach.
    component->SetPaint([this, drawing = mDrawing](Zinc::LambdaComponent* c, juce::Graphics& g) {
        if (drawing == nullptr)
            return;
        const float width = Finite(Values::ToFloat(mTree[SVGWidth]));
        const float height = Finite(Values::ToFloat(mTree[SVGHeight]));
        // A zero or negative box draws nothing.
        if (!(width > 0.0f) || !(height > 0.0f))
            return;
        const auto bounds = c->getLocalBounds();
        // Integer halving: a width of 25 gives a centre at 12. A 10 × 10 box with no offset then
        // becomes (7, 7, 10, 10).
        const float centreX = static_cast<float>(bounds.getX() + bounds.getWidth() / 2);
        const float centreY = static_cast<float>(bounds.getY() + bounds.getHeight() / 2);
        const juce::Rectangle<float> target(centreX + Finite(Values::ToFloat(mTree[SVGOffsetX])) - 0.5f * width,
                                            centreY + Finite(Values::ToFloat(mTree[SVGOffsetY])) - 0.5f * height, width,
                                            height);
        // Recolouring a fresh copy at each paint leaves the stored drawing's black intact, so the
        // colour change never builds up across paints.
        const auto copy = drawing->createCopy();
        copy->replaceColour(juce::Colours::black, Values::ToColour(mTree[SVGOnColor]));
        // The default alignment numbers, 2 and 2, centre the drawing in its box on both axes.
        copy->drawWithin(g, target,
                         juce::RectanglePlacement(LambdaTopButtonModifier::PlacementFlags(
                             Values::ToInt(mTree[SVGAlignmentX]), Values::ToInt(mTree[SVGAlignmentY]))),
                         1.0f);
    });
}
} // namespace Orn::Tools::InterfaceBuilder
