/*
 * Drives the peak meter from its element. Orientation and text style are cast straight from
 * integers. "LookAndFeel" swaps a modifier child in and out, and the meter falls back to the
 * wrapper's own default look-and-feel whenever a selection is removed.
 */
#include "ZincLayout/Wrappers/Zinc/MeterPeak.h"

#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/Values.h"

#include <algorithm>

namespace Orn::ZincLayout::Wrappers::Zinc
{
MeterPeak::MeterPeak(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    mMeter.setLookAndFeel(&mDefaultLookAndFeel);

    Orn::Zinc::NonlinearRange straight(0.0, 1.0);
    straight.addPoint(0.0, 0.0);
    straight.addPoint(1.0, 1.0);
    mMeter.setRange(straight);

    SetDefaultPropertyValue(Orientation, 0);
    SetDefaultPropertyValue(TextStyle, 0);
    SetDefaultPropertyValue(LookAndFeel, 0);
    UpdatePropertiesAndChildren();
}

MeterPeak::~MeterPeak()
{
    mMeter.setLookAndFeel(nullptr);
}

void MeterPeak::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (property == Orientation)
        mMeter.setOrientation(static_cast<Orn::Zinc::MeterPeak::Orientation>(Values::ToInt(value)));
    else if (property == TextStyle)
        mMeter.setTextStyle(static_cast<Orn::Zinc::MeterPeak::TextStyle>(Values::ToInt(value)));
    else if (property == LookAndFeel)
        SelectLookAndFeel(Values::ToInt(value));
}

void MeterPeak::SelectLookAndFeel(int position)
{
    if (mSelection.isValid())
    {
        // The meter lets go of the modifier's look-and-feel before the modifier goes.
        mMeter.setLookAndFeel(&mDefaultLookAndFeel);
        // The modifier is found by its element, not by its position, since other modifiers share
        // the list.
        const auto selected = std::find_if(mModifiers.begin(), mModifiers.end(),
                                           [this](const auto& modifier) { return modifier->GetTree() == mSelection; });
        if (selected != mModifiers.end())
            mModifiers.erase(selected);
        // Removing the child element keeps a later selection from leaving two modifier elements in
        // the tree.
        mTree.removeChild(mSelection, nullptr);
        mSelection = {};
        // Set once more after the modifier and its element are gone, so the meter ends on the
        // default whatever their removal did.
        mMeter.setLookAndFeel(&mDefaultLookAndFeel);
    }

    if (position <= 0)
        return;

    const auto types = Interface::Factory::GetAvailableModifiersForWrapper(mTree);
    // Position is 1-based: with three listed types, 3 picks types[2], while 4 installs nothing. A
    // null identifier at the chosen place also installs nothing.
    if (position > types.size() || types[position - 1].isNull())
        return;
    mSelection = AddModifierTree(types[position - 1]);
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
