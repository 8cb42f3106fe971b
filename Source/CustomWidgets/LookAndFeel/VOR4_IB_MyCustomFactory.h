#pragma once

// The product's custom factory for the layout engine: the widget type "LedMeter" (category
// "VOR STUDIO") and the eighteen painter modifiers of the toolkit's lambda widgets, listed per
// lambda element type in the order their "PaintFunction" numbers select them (that order is
// part of the layout format). It also offers the property-editor rows of its types to
// layout-editing tools. Stateless.
//
// SetupCustomWidgets installs one factory into the engine's hook when the hook holds none; the
// check and the installation happen under one process-wide lock, and later calls keep the
// installed factory, so a program context constructed while another one's panels are being
// built never frees the factory in use.
//
// Message thread (SetupCustomWidgets: any thread). Allocates.

#include "ZincLayout/Interface/CustomFactory.h"
#include "ZincLayout/PropertyComponents/Base.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace Orn::Tools::InterfaceBuilder
{
// Installs a MyCustomFactory into ZincLayout::Interface::Factory::spCustomFactory unless the
// hook already holds a factory, which is then kept.
void SetupCustomWidgets();

class MyCustomFactory : public ZincLayout::Interface::CustomFactory
{
public:
    // Category
    static inline const juce::Identifier VORStudio{"VOR STUDIO"};

    // Widget type
    static inline const juce::Identifier LedMeter{"LedMeter"};

    // Painters of "ZincLambdaButton", in position order
    static inline const juce::Identifier LambdaButtonGlowPainter{"LambdaButtonGlowPainter"};
    static inline const juce::Identifier LambdaButtonArrowVOR4{"LambdaButtonArrowVOR4"};
    static inline const juce::Identifier LambdaButtonNextBackVOR4{"LambdaButtonNextBackVOR4"};
    static inline const juce::Identifier LambdaImageButtonVOR4{"LambdaImageButtonVOR4"};
    static inline const juce::Identifier LambdaButton{"LambdaButton"};
    static inline const juce::Identifier LambdaTopButton{"LambdaTopButton"};
    static inline const juce::Identifier LambdaButtonTextPainter{"LambdaButtonTextPainter"};

    // Painters of "ZincLambdaComponent"
    static inline const juce::Identifier LambdaComponentPainter{"LambdaComponentPainter"};
    static inline const juce::Identifier LambdaComponentSvg{"LambdaComponentSvg"};
    static inline const juce::Identifier LambdaComponentActivityIndicator{"LambdaComponentActivityIndicator"};

    // Painters of "ZincLambdaSlider"
    static inline const juce::Identifier LambdaSliderPainter{"LambdaSliderPainter"};
    static inline const juce::Identifier LambdaSliderPainterVOR3{"LambdaSliderPainterVOR3"};
    static inline const juce::Identifier LambdaSliderPainterVOR4{"LambdaSliderPainterVOR4"};
    static inline const juce::Identifier LambdaSliderPainterVOR4Studio{"LambdaSliderPainterVOR4Studio"};

    // Painters of "ZincLambdaMeter"
    static inline const juce::Identifier LambdaMeter{"LambdaMeter"};
    static inline const juce::Identifier LambdaMeterImage{"LambdaMeterImage"};
    static inline const juce::Identifier LambdaMeterDynamicRange{"LambdaMeterDynamicRange"};
    static inline const juce::Identifier LambdaMeterVerticalPainter{"LambdaMeterVerticalPainter"};

    MyCustomFactory() = default;
    ~MyCustomFactory() override = default;

    // ["VOR STUDIO"].
    juce::Array<juce::Identifier> GetAvailableCategories() override;
    // ["LedMeter"] for "VOR STUDIO", else empty.
    juce::Array<juce::Identifier> GetAvailableWrappers(const juce::Identifier& category) override;
    // The painters of a lambda widget element in position order; empty for any other type.
    juce::Array<juce::Identifier> GetAvailableModifiersForWrapper(juce::ValueTree& widgetTree) override;

    // A LedMeterWrapper for a "LedMeter" element (exact, case-sensitive); null otherwise.
    std::unique_ptr<ZincLayout::Wrappers::Base> CreateWrapper(juce::ValueTree& tree,
                                                              ZincLayout::ResourceManager* resourceManager) override;
    // The painter of the modifier element's type; null for a type not listed.
    std::unique_ptr<ZincLayout::Modifiers::Base>
    CreateModifierWrapper(juce::ValueTree& modifierTree, ZincLayout::ResourceManager* resourceManager) override;

    // The LED meter's row for a property of a "LedMeter" element; null for other types.
    ZincLayout::PropertyComponents::Base* CreatePropertyComponent(juce::ValueTree widgetTree,
                                                                  const juce::Identifier& property) override;
    // The row the editor table gives for the modifier's type and the property (colour, check
    // box or text row), or null.
    ZincLayout::PropertyComponents::Base* CreatePropertyComponentForModifier(juce::ValueTree modifierTree,
                                                                             const juce::Identifier& property) override;

    // Which row the editor table gives a property of a modifier type.
    enum class Editor
    {
        None,
        Colour,
        Checkbox,
        Text
    };
    static Editor GetModifierEditor(const juce::Identifier& modifierType, const juce::Identifier& property);

private:
    JUCE_DECLARE_NON_COPYABLE(MyCustomFactory)
};
} // namespace Orn::Tools::InterfaceBuilder
