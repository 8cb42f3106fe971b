/*
 * Registers the product's custom widget factory and answers the layout system's queries from two
 * static tables. Painters maps each painter type to the lambda element it serves and to a maker
 * for its class. Listing a widget's painters and building one by type are both linear scans of
 * that list. EditorTable maps each painter type's property names to a colour, checkbox or text
 * editor, with a fallback per type. The LED meter is the only wrapper, offered in one category,
 * and its rows come from LedMeterWrapper; SetupCustomWidgets puts the factory into the Factory's
 * global hook.
 */
#include "CustomWidgets/LookAndFeel/VOR4_IB_MyCustomFactory.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_ActivityIndicator.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Components.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_LedMeterWrapper.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Meter.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Slider.h"

#include "ZincLayout/Identifiers.h"
#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/PropertyComponents/Checkbox.h"
#include "ZincLayout/PropertyComponents/ColorPicker.h"
#include "ZincLayout/PropertyComponents/String.h"

#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace Orn::Tools::InterfaceBuilder
{
namespace
{
using ZincLayout::ResourceManager;
namespace Identifiers = ZincLayout::Identifiers;
namespace Rows = ZincLayout::PropertyComponents;
using Editor = MyCustomFactory::Editor;

// A function-local static, built on first use; C++ constructs it exactly once even under
// concurrent first calls.
std::mutex& FactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

using ModifierMaker = std::function<std::unique_ptr<ZincLayout::Modifiers::Base>(juce::ValueTree&, ResourceManager*)>;

// Each maker builds a new painter of the given class for a tree, owned by the caller.
template <typename Modifier>
ModifierMaker Make()
{
    return [](juce::ValueTree& tree, ResourceManager* manager) { return std::make_unique<Modifier>(tree, manager); };
}

// One painter: its type, the lambda element it paints, and its class.
struct Painter
{
    // These are references, so type and element must name objects that outlive the table; the F::
    // names are static inline members.
    const juce::Identifier& type;
    const juce::Identifier& element;
    ModifierMaker make;
};

// Per element in position order: the "PaintFunction" numbers of layouts count in this list.
const std::vector<Painter>& Painters()
{
    using F = MyCustomFactory;
    // Built once on first call. LambdaSliderPainterVOR3 and LambdaSliderPainterVOR4 both build
    // LambdaSliderPainterModifierVOR4.
    static const std::vector<Painter> painters = {
        {F::LambdaButtonGlowPainter, Identifiers::ZincLambdaButton, Make<LambdaButtonGlowPainterModifier>()},
        {F::LambdaButtonArrowVOR4, Identifiers::ZincLambdaButton, Make<LambdaButtonArrowModifierVOR4>()},
        {F::LambdaButtonNextBackVOR4, Identifiers::ZincLambdaButton, Make<LambdaButtonNextBackModifierVOR4>()},
        {F::LambdaImageButtonVOR4, Identifiers::ZincLambdaButton, Make<LambdaImageButtonModifierVOR4>()},
        {F::LambdaButton, Identifiers::ZincLambdaButton, Make<LambdaButtonModifier>()},
        {F::LambdaTopButton, Identifiers::ZincLambdaButton, Make<LambdaTopButtonModifier>()},
        {F::LambdaButtonTextPainter, Identifiers::ZincLambdaButton, Make<LambdaButtonTextPainterModifier>()},
        {F::LambdaComponentPainter, Identifiers::ZincLambdaComponent, Make<LambdaComponentPainterModifier>()},
        {F::LambdaComponentSvg, Identifiers::ZincLambdaComponent, Make<LambdaComponentSvgModifier>()},
        {F::LambdaComponentActivityIndicator, Identifiers::ZincLambdaComponent,
         Make<LambdaComponentActivityIndicatorModifier>()},
        {F::LambdaSliderPainter, Identifiers::ZincLambdaSlider, Make<LambdaSliderPainterModifier>()},
        {F::LambdaSliderPainterVOR3, Identifiers::ZincLambdaSlider, Make<LambdaSliderPainterModifierVOR4>()},
        {F::LambdaSliderPainterVOR4, Identifiers::ZincLambdaSlider, Make<LambdaSliderPainterModifierVOR4>()},
        {F::LambdaSliderPainterVOR4Studio, Identifiers::ZincLambdaSlider,
         Make<LambdaSliderPainterModifierVOR4Studio>()},
        {F::LambdaMeter, Identifiers::ZincLambdaMeter, Make<LambdaMeterModifire>()},
        {F::LambdaMeterImage, Identifiers::ZincLambdaMeter, Make<LambdaImageMeterModifire>()},
        {F::LambdaMeterDynamicRange, Identifiers::ZincLambdaMeter, Make<LambdaDynamicRangeMeterModifire>()},
        {F::LambdaMeterVerticalPainter, Identifiers::ZincLambdaMeter, Make<LambdaMeterVerticalModifier>()},
    };
    return painters;
}

// The editors of one modifier type's properties; `others` is what any other name gets.
struct EditorRow
{
    // A property name is looked up in colours, then checkboxes, then texts; others answers for
    // names in none of them.
    const juce::Identifier& type;
    std::vector<juce::Identifier> colours;
    std::vector<juce::Identifier> checkboxes;
    std::vector<juce::Identifier> texts;
    Editor others;
};

std::vector<juce::Identifier> Names(std::initializer_list<const char*> names)
{
    // Turns C strings into identifiers for the table; an empty list gives an empty vector.
    std::vector<juce::Identifier> identifiers;
    for (const auto* name : names)
        identifiers.emplace_back(name);
    return identifiers;
}

const std::vector<EditorRow>& EditorTable()
{
    using F = MyCustomFactory;
    // Built once on first call; only the first row of a given type is ever read.
    static const std::vector<EditorRow> rows = {
        {F::LambdaButtonGlowPainter, Names({"GlowColor"}), {}, Names({"Text"}), Editor::None},
        {F::LambdaButtonArrowVOR4,
         {},
         {},
         Names({"Text", "Font", "FontSize", "ArrowX", "ArrowY", "ArrowWidth", "ArrowHeight"}),
         Editor::None},
        {F::LambdaButtonNextBackVOR4,
         {},
         Names({"LeftArrow"}),
         Names({"Text", "Font", "FontSize", "CornersRadius", "TextX", "TextY", "ArrowX", "ArrowY", "ArrowWidth",
                "ArrowHeight"}),
         Editor::None},
        {F::LambdaImageButtonVOR4,
         {},
         {},
         Names({"Text", "TextBelow", "ImagesFolder", "ImageNames", "Font", "FontSize"}),
         Editor::None},
        {F::LambdaButton, {}, {}, Names({"Text", "Font", "FontSize"}), Editor::None},
        {F::LambdaTopButton, Names({"SVGAndTextOffColor", "SVGAndTextOnColor", "ButtonOffColor", "ButtonOnColor"}),
         Names({"Text2", "MiniRect", "Rectangle", "TriangleRight", "TriangleBottom", "Triangle"}),
         Names({"Text", "InsertText2", "Font", "FontSize", "SVGPath", "SVGWidth", "SVGHeight", "SVGOffsetX",
                "SVGOffsetY", "TextPositionX", "TextPositionY", "SVGAlignmentX", "SVGAlignmentY", "RoundedRectangle"}),
         Editor::None},
        {F::LambdaButtonTextPainter,
         Names({"BackgroundOffColor", "BackgroundOnColor", "TextOffColor", "TextOnColor", "SVGOffColor", "SVGOnColor"}),
         Names({"DrawBackground", "InsertText2", "EnableGlow", "TransparentWhenDisabled"}),
         {},
         Editor::Text},
        {F::LambdaComponentPainter,
         Names({"StartColor", "EndColor"}),
         Names({"Radial", "IsHorizontal", "IsVertical"}),
         {},
         Editor::Text},
        {F::LambdaComponentSvg,
         Names({"SVGOffColor", "SVGOnColor"}),
         {},
         Names({"SVGPath", "SVGWidth", "SVGHeight", "SVGOffsetX", "SVGOffsetY", "SVGAlignmentX", "SVGAlignmentY"}),
         Editor::None},
        {F::LambdaComponentActivityIndicator, Names({"BackgroundColor", "WheelColor"}), {}, {}, Editor::Text},
        {F::LambdaSliderPainter,
         Names({"OffTrackColor", "FillColor", "TicksColor"}),
         Names({"Bipolar"}),
         {},
         Editor::Text},
        {F::LambdaSliderPainterVOR3, Names({"KnobColor", "OffTrackColor", "FillColor", "TicksColor"}),
         Names({"InvertDirection", "TrimVor3", "Bipolar", "HzLabel"}), Names({"LimitValue1", "LimitValue2"}),
         Editor::None},
        {F::LambdaSliderPainterVOR4, Names({"KnobColor", "OffTrackColor", "FillColor", "TicksColor"}),
         Names({"InvertDirection", "TrimVor3", "Bipolar", "HzLabel"}),
         Names({"LimitValue1", "LimitValue2", "ImageBackground", "ImageKnob", "GlowIntensity"}), Editor::None},
        {F::LambdaSliderPainterVOR4Studio, Names({"KnobColor", "OffTrackColor", "FillColor", "TicksColor"}),
         Names({"HzLabel"}), Names({"LimitValue1", "LimitValue2", "ImageBackground", "ImageKnob", "GlowIntensity"}),
         Editor::None},
        // "LedNumber": an integer, held within 0 ... 256 (LambdaMeterModifire::scMaxLeds).
        {F::LambdaMeter, Names({"BackgroundColour", "StartColor", "EndColor"}), Names({"LevelTest"}),
         Names({"LedNumber"}), Editor::Text},
        {F::LambdaMeterImage, Names({"BackgroundColours"}), Names({"Tick", "UseImageBackground"}),
         Names({"ImagesFolder", "ImageNames", "ImageNames2", "CornerRadius"}), Editor::None},
        {F::LambdaMeterDynamicRange, Names({"ColorMeter"}), {}, {}, Editor::None},
        {F::LambdaMeterVerticalPainter,
         Names({"BackgroundColour", "StartColor", "EndColor"}),
         Names({"Radial", "Tick", "DrawBackground"}),
         {},
         Editor::Text},
    };
    return rows;
}

bool Contains(const std::vector<juce::Identifier>& names, const juce::Identifier& name)
{
    // Linear scan by identifier equality.
    for (const auto& n : names)
        if (n == name)
            return true;
    return false;
}
} // namespace

void SetupCustomWidgets()
{
    // The lock orders concurrent calls of this function. A factory already in the hook is kept, so
    // repeated calls install one only once.
    const std::lock_guard<std::mutex> lock(FactoryMutex());
    auto& hook = ZincLayout::Interface::Factory::spCustomFactory;
    if (hook == nullptr)
        hook = std::make_unique<MyCustomFactory>();
}

juce::Array<juce::Identifier> MyCustomFactory::GetAvailableCategories()
{
    // VORStudio is the only category.
    return {VORStudio};
}

juce::Array<juce::Identifier> MyCustomFactory::GetAvailableWrappers(const juce::Identifier& category)
{
    // Only the LedMeter wrapper, and only for VORStudio; other categories get an empty list.
    if (category == VORStudio)
        return {LedMeter};
    return {};
}

juce::Array<juce::Identifier> MyCustomFactory::GetAvailableModifiersForWrapper(juce::ValueTree& widgetTree)
{
    // Collects, in table order, every painter type whose element matches the widget tree's type. A
    // ZincLambdaMeter tree gets LambdaMeter, LambdaMeterImage, LambdaMeterDynamicRange and
    // LambdaMeterVerticalPainter, and trees of other types get an empty list.
    juce::Array<juce::Identifier> types;
    for (const auto& painter : Painters())
        if (widgetTree.hasType(painter.element))
            types.add(painter.type);
    return types;
}

std::unique_ptr<ZincLayout::Wrappers::Base> MyCustomFactory::CreateWrapper(juce::ValueTree& tree,
                                                                           ResourceManager* resourceManager)
{
    // LedMeter trees are the only ones this factory wraps; any other type returns nullptr.
    if (tree.hasType(LedMeter))
        return std::make_unique<LedMeterWrapper>(tree, resourceManager);
    return nullptr;
}

std::unique_ptr<ZincLayout::Modifiers::Base> MyCustomFactory::CreateModifierWrapper(juce::ValueTree& modifierTree,
                                                                                    ResourceManager* resourceManager)
{
    // The modifier tree's type names the painter: the first matching entry builds it, and unknown
    // types return nullptr.
    for (const auto& painter : Painters())
        if (modifierTree.hasType(painter.type))
            return painter.make(modifierTree, resourceManager);
    return nullptr;
}

Rows::Base* MyCustomFactory::CreatePropertyComponent(juce::ValueTree widgetTree, const juce::Identifier& property)
{
    // The tree is a juce::ValueTree handle, so the copy still refers to the element's data. Rows
    // exist only for LedMeter elements, and release hands the row to the caller as a raw pointer
    // it then owns.
    if (!widgetTree.hasType(LedMeter))
        return nullptr;
    return LedMeterWrapper::CreatePropertyComponent(widgetTree, property).release();
}

MyCustomFactory::Editor MyCustomFactory::GetModifierEditor(const juce::Identifier& modifierType,
                                                           const juce::Identifier& property)
{
    // The search ends at the first row of the type, whether or not the property is listed. For
    // LambdaMeter, LevelTest gives Checkbox, LedNumber gives Text and an unlisted name gives Text
    // through others; for LambdaMeterImage an unlisted name gives None. Types without a row give
    // None.
    for (const auto& row : EditorTable())
    {
        if (row.type != modifierType)
            continue;
        if (Contains(row.colours, property))
            return Editor::Colour;
        if (Contains(row.checkboxes, property))
            return Editor::Checkbox;
        if (Contains(row.texts, property))
            return Editor::Text;
        return row.others;
    }
    return Editor::None;
}

Rows::Base* MyCustomFactory::CreatePropertyComponentForModifier(juce::ValueTree modifierTree,
                                                                const juce::Identifier& property)
{
    // Each editor kind becomes a new row owned by the caller; None returns nullptr, so the
    // property gets no row here.
    switch (GetModifierEditor(modifierTree.getType(), property))
    {
        case Editor::Colour: return new Rows::ColorPicker(modifierTree, property, juce::String());
        case Editor::Checkbox: return new Rows::Checkbox(modifierTree, property, juce::String());
        case Editor::Text: return new Rows::String(modifierTree, property, juce::String());
        case Editor::None: break;
    }
    return nullptr;
}
} // namespace Orn::Tools::InterfaceBuilder
