/*
 * Turns panel elements into wrapper objects and modifier elements into modifier objects. Each
 * request first goes to the program's custom factory, when one is installed. If that returns null,
 * the element's type is looked up in a built-in table of name-and-maker pairs, and the first entry
 * whose name equals the type creates the object. A type that no factory knows gives null, which
 * Builder::Rebuild treats as skip this element. The tables are built once and then only read; they
 * hold plain function pointers, so a lookup allocates only the object it creates.
 */
#include "ZincLayout/Interface/Factory.h"

#include "ZincLayout/Identifiers.h"
#include "ZincLayout/Modifiers/ZincDynamicSlider.h"
#include "ZincLayout/Modifiers/ZincKnobLookAndFeel.h"
#include "ZincLayout/Modifiers/ZincSliderLookAndFeel.h"
#include "ZincLayout/Wrappers/Juce/ComboBox.h"
#include "ZincLayout/Wrappers/Juce/HyperlinkButton.h"
#include "ZincLayout/Wrappers/Juce/ImageButton.h"
#include "ZincLayout/Wrappers/Juce/ImageComponent.h"
#include "ZincLayout/Wrappers/Juce/Label.h"
#include "ZincLayout/Wrappers/Juce/Slider.h"
#include "ZincLayout/Wrappers/Juce/TextButton.h"
#include "ZincLayout/Wrappers/Juce/ToggleButton.h"
#include "ZincLayout/Wrappers/Zinc/AnalogMeter.h"
#include "ZincLayout/Wrappers/Zinc/CentredLabel.h"
#include "ZincLayout/Wrappers/Zinc/DelayGraph.h"
#include "ZincLayout/Wrappers/Zinc/DragButton.h"
#include "ZincLayout/Wrappers/Zinc/ImageButton.h"
#include "ZincLayout/Wrappers/Zinc/Knob.h"
#include "ZincLayout/Wrappers/Zinc/LambdaButton.h"
#include "ZincLayout/Wrappers/Zinc/LambdaComponent.h"
#include "ZincLayout/Wrappers/Zinc/LambdaMeter.h"
#include "ZincLayout/Wrappers/Zinc/LambdaSlider.h"
#include "ZincLayout/Wrappers/Zinc/LedMeterPeakWrapper.h"
#include "ZincLayout/Wrappers/Zinc/MeterPeak.h"
#include "ZincLayout/Wrappers/Zinc/MultipleStatesImageButton.h"
#include "ZincLayout/Wrappers/Zinc/RotatableKnob.h"
#include "ZincLayout/Wrappers/Zinc/SlicerButton.h"
#include "ZincLayout/Wrappers/Zinc/SlicerSlider.h"
#include "ZincLayout/Wrappers/Zinc/Slider.h"
#include "ZincLayout/Wrappers/Zinc/TunerOscilloscope.h"
#include "ZincLayout/Wrappers/Zinc/TunerSeismograph.h"
#include "ZincLayout/Wrappers/Zinc/WaveDisplayer.h"
#include "ZincLayout/Wrappers/Zinc/ZincComboBox.h"

#include <utility>
#include <vector>

namespace Orn::ZincLayout::Interface
{
// Owns the installed custom factory. It starts empty, so only the built-in tables answer until the
// program sets one.
std::unique_ptr<CustomFactory> Factory::spCustomFactory;

namespace
{
using WrapperMaker = std::unique_ptr<Wrappers::Base> (*)(juce::ValueTree&, ResourceManager*);
using ModifierMaker = std::unique_ptr<Modifiers::Base> (*)(juce::ValueTree&, ResourceManager*);

// Adapts each wrapper's constructor to a single function-pointer signature, so different wrapper
// classes can share one table.
template <typename WrapperType>
std::unique_ptr<Wrappers::Base> MakeWrapper(juce::ValueTree& tree, ResourceManager* resourceManager)
{
    return std::make_unique<WrapperType>(tree, resourceManager);
}

template <typename ModifierType>
std::unique_ptr<Modifiers::Base> MakeModifier(juce::ValueTree& tree, ResourceManager* resourceManager)
{
    return std::make_unique<ModifierType>(tree, resourceManager);
}

// The built-in widget types, compared in this order.
const std::vector<std::pair<juce::Identifier, WrapperMaker>>& WrapperTable()
{
    // A function-local static is built once, on the first call, by copying the Identifiers names
    // into the table. Every widget name in Identifiers appears here exactly once, so the order
    // only affects how long a lookup takes.
    static const std::vector<std::pair<juce::Identifier, WrapperMaker>> table{
        {Identifiers::ImageComponent, &MakeWrapper<Wrappers::Juce::ImageComponent>},
        {Identifiers::ComboBox, &MakeWrapper<Wrappers::Juce::ComboBox>},
        {Identifiers::HyperlinkButton, &MakeWrapper<Wrappers::Juce::HyperlinkButton>},
        {Identifiers::ImageButton, &MakeWrapper<Wrappers::Juce::ImageButton>},
        {Identifiers::Label, &MakeWrapper<Wrappers::Juce::Label>},
        {Identifiers::Slider, &MakeWrapper<Wrappers::Juce::Slider>},
        {Identifiers::TextButton, &MakeWrapper<Wrappers::Juce::TextButton>},
        {Identifiers::ToggleButton, &MakeWrapper<Wrappers::Juce::ToggleButton>},
        {Identifiers::ZincImageButton, &MakeWrapper<Wrappers::Zinc::ImageButton>},
        {Identifiers::ZincMultipleStatesImageButton, &MakeWrapper<Wrappers::Zinc::MultipleStatesImageButton>},
        {Identifiers::ZincDragButton, &MakeWrapper<Wrappers::Zinc::DragButton>},
        {Identifiers::ZincCentredLabel, &MakeWrapper<Wrappers::Zinc::CentredLabel>},
        {Identifiers::ZincAnalogMeter, &MakeWrapper<Wrappers::Zinc::AnalogMeter>},
        {Identifiers::ZincLedMeterPeak, &MakeWrapper<Wrappers::Zinc::LedMeterPeakWrapper>},
        {Identifiers::ZincMeterPeak, &MakeWrapper<Wrappers::Zinc::MeterPeak>},
        {Identifiers::ZincSlicerSlider, &MakeWrapper<Wrappers::Zinc::SlicerSlider>},
        {Identifiers::ZincSlicerButton, &MakeWrapper<Wrappers::Zinc::SlicerButton>},
        {Identifiers::ZincTunerOscilloscope, &MakeWrapper<Wrappers::Zinc::TunerOscilloscope>},
        {Identifiers::ZincTunerSeismograph, &MakeWrapper<Wrappers::Zinc::TunerSeismograph>},
        {Identifiers::ZincDelayGraph, &MakeWrapper<Wrappers::Zinc::DelayGraph>},
        {Identifiers::ZincWaveDisplayer, &MakeWrapper<Wrappers::Zinc::WaveDisplayer>},
        {Identifiers::ZincComboBox, &MakeWrapper<Wrappers::Zinc::ZincComboBox>},
        {Identifiers::ZincLambdaButton, &MakeWrapper<Wrappers::Zinc::LambdaButton>},
        {Identifiers::ZincLambdaComponent, &MakeWrapper<Wrappers::Zinc::LambdaComponent>},
        {Identifiers::ZincLambdaSlider, &MakeWrapper<Wrappers::Zinc::LambdaSlider>},
        {Identifiers::ZincKnob, &MakeWrapper<Wrappers::Zinc::Knob>},
        {Identifiers::ZincSlider, &MakeWrapper<Wrappers::Zinc::Slider>},
        {Identifiers::ZincLambdaMeter, &MakeWrapper<Wrappers::Zinc::LambdaMeter>},
        {Identifiers::ZincRotatableKnob, &MakeWrapper<Wrappers::Zinc::RotatableKnob>},
    };
    return table;
}

// The built-in modifier types, compared in this order.
const std::vector<std::pair<juce::Identifier, ModifierMaker>>& ModifierTable()
{
    // The same scheme for modifiers, with three built-in types.
    static const std::vector<std::pair<juce::Identifier, ModifierMaker>> table{
        {Identifiers::ZincKnobLookAndFeel, &MakeModifier<Modifiers::ZincKnobLookAndFeel>},
        {Identifiers::ZincSliderLookAndFeel, &MakeModifier<Modifiers::ZincSliderLookAndFeel>},
        {Identifiers::ZincDynamicSlider, &MakeModifier<Modifiers::ZincDynamicSlider>},
    };
    return table;
}
} // namespace

std::unique_ptr<Wrappers::Base> Factory::CreateWrapper(juce::ValueTree& tree, ResourceManager* resourceManager)
{
    // The custom factory is asked first, so it can take over a built-in name by returning its own
    // wrapper. Returning null hands the element on to the table.
    if (spCustomFactory != nullptr)
        if (auto wrapper = spCustomFactory->CreateWrapper(tree, resourceManager))
            return wrapper;

    // hasType compares the element's type with the entry's name. For an element named "ZincKnob",
    // the loop stops at the ZincKnob entry and builds a Wrappers::Zinc::Knob.
    for (const auto& [type, make] : WrapperTable())
        if (tree.hasType(type))
            return make(tree, resourceManager);
    // Null for an unknown type; the caller decides what to do with it.
    return nullptr;
}

std::unique_ptr<Modifiers::Base> Factory::CreateModifierWrapper(juce::ValueTree& modifierTree,
                                                                ResourceManager* resourceManager)
{
    // Same precedence as for wrappers: the custom factory first, then the built-in modifier table.
    if (spCustomFactory != nullptr)
        if (auto modifier = spCustomFactory->CreateModifierWrapper(modifierTree, resourceManager))
            return modifier;

    for (const auto& [type, make] : ModifierTable())
        if (modifierTree.hasType(type))
            return make(modifierTree, resourceManager);
    return nullptr;
}

juce::Array<juce::Identifier> Factory::GetAvailableModifiersForWrapper(juce::ValueTree& widgetTree)
{
    // Without a custom factory nothing is listed, even though the built-in modifiers can still be
    // created through CreateModifierWrapper.
    if (spCustomFactory == nullptr)
        return {};
    return spCustomFactory->GetAvailableModifiersForWrapper(widgetTree);
}
} // namespace Orn::ZincLayout::Interface
