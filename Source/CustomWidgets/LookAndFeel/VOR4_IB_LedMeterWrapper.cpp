/*
 * Wraps an LED meter widget for an editable layout element. The constructor writes defaults for
 * eleven properties into the element's tree. Each later change to a property of that tree is
 * parsed from its stored text and passed to the matching setter on the meter. A static helper
 * picks the editor row for each property. The meter is owned through mMeter and handed out as the
 * widget.
 */
#include "CustomWidgets/LookAndFeel/VOR4_IB_LedMeterWrapper.h"

#include "ZincLayout/PropertyComponents/Checkbox.h"
#include "ZincLayout/PropertyComponents/Choice.h"
#include "ZincLayout/PropertyComponents/ColorPicker.h"
#include "ZincLayout/PropertyComponents/String.h"
#include "ZincLayout/Values.h"

namespace Orn::Tools::InterfaceBuilder
{
namespace
{
using Products::VOR4::Common::Components::LedMeter;
namespace Rows = ZincLayout::PropertyComponents;
namespace Values = ZincLayout::Values;

// Colours travel as text; this parses the form written by juce::Colour::toString, which is how the
// colour defaults below are stored.
juce::Colour ReadColour(const juce::var& value)
{
    return juce::Colour::fromString(value.toString());
}

// Flags are integers: "true" reads as 0, false.
bool ReadFlag(const juce::var& value)
{
    // Any nonzero integer reads true: "1" and "2" both do.
    return Values::ToInt(value.toString()) != 0;
}
} // namespace

LedMeterWrapper::LedMeterWrapper(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager), mMeter(std::make_unique<LedMeter>())
{
    // Colour defaults are stored in the text form that ReadColour parses back.
    SetDefaultPropertyValue(BackgroundColour, juce::Colour(0xff000000).toString());
    SetDefaultPropertyValue(StartColor, juce::Colour(0xffff0000).toString());
    SetDefaultPropertyValue(MiddleColour, juce::Colour(0xffffff00).toString());
    SetDefaultPropertyValue(MiddleColourY, 0.2);
    SetDefaultPropertyValue(EndColour, juce::Colour(0xff008000).toString());
    SetDefaultPropertyValue(EndColourY, 0.3);
    SetDefaultPropertyValue(CornerRadius, 0);
    SetDefaultPropertyValue(Tick, true);
    SetDefaultPropertyValue(DrawBackground, true);
    SetDefaultPropertyValue(Mode, 0);
    SetDefaultPropertyValue(RangeIdentifier, juce::String());
    // Called only after every default is in the tree.
    UpdatePropertiesAndChildren();
}

LedMeterWrapper::~LedMeterWrapper()
{
    // The meter is destroyed here, in the destructor's body, before the base class's destructor
    // runs.
    mMeter.reset();
}

void LedMeterWrapper::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    // The base handles the change first. The rest only concerns this element's own tree, so
    // changes reported for other trees stop here.
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    // Each known property goes to one setter, and names not listed below are ignored here; for
    // example MiddleColourY stored as "0.2" reaches SetMiddleColourY as 0.2.
    const auto& value = mTree[property];
    if (property == BackgroundColour)
        mMeter->SetBackgroundColour(ReadColour(value));
    else if (property == StartColor)
        mMeter->SetStartColour(ReadColour(value));
    else if (property == MiddleColour)
        mMeter->SetMiddleColour(ReadColour(value));
    else if (property == EndColour)
        mMeter->SetEndColour(ReadColour(value));
    else if (property == MiddleColourY)
        mMeter->SetMiddleColourY(Values::ToDouble(value.toString()));
    else if (property == EndColourY)
        mMeter->SetEndColourY(Values::ToDouble(value.toString()));
    else if (property == Tick)
        mMeter->SetTick(ReadFlag(value));
    else if (property == DrawBackground)
        mMeter->SetDrawBackground(ReadFlag(value));
    else if (property == CornerRadius)
        mMeter->SetCornerRadius(Values::ToInt(value.toString()));
    else if (property == Mode)
        mMeter->SetMode(static_cast<LedMeter::Mode>(Values::ToInt(value)));
    else if (property == RangeIdentifier)
        mMeter->SetStereoRangeParameterId(value.toString());
}

std::unique_ptr<Rows::Base> LedMeterWrapper::CreatePropertyComponent(juce::ValueTree& tree,
                                                                     const juce::Identifier& property)
{
    // Picks the row kind by property; any property not named here gets the base's default row.
    if (property == Tick || property == DrawBackground)
        return std::make_unique<Rows::Checkbox>(tree, property, juce::String());
    if (property == Mode)
        return std::make_unique<Rows::Choice>(tree, property, LedMeter::GetModeNames(), juce::String());
    if (property == StartColor || property == MiddleColour || property == EndColour || property == BackgroundColour)
        return std::make_unique<Rows::ColorPicker>(tree, property, juce::String());
    if (property == MiddleColourY || property == EndColourY || property == CornerRadius)
        return std::make_unique<Rows::String>(tree, property, juce::String());
    return Base::CreateDefaultPropertyComponent(tree, property);
}
} // namespace Orn::Tools::InterfaceBuilder
