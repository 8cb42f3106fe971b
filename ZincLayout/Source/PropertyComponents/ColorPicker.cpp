/*
 * Shows a colour property on a swatch and edits it in pop-up colour windows. A mouse release
 * inside the swatch calls ShowWindow. ShowWindow builds a ColourSelectorWithSwatches, hands its
 * ownership to an asynchronously launched call-out box and keeps only a SafePointer to it. Every
 * selector broadcasts its changes to this row, and the row passes the colour's string to
 * SendValueChanged. Tree changes to the property recolour the swatch.
 */
#include "ZincLayout/PropertyComponents/ColorPicker.h"

#include <algorithm>
#include <memory>

namespace Orn::ZincLayout::PropertyComponents
{
ColorPicker::ColorPicker(juce::ValueTree& tree, const juce::Identifier& property, const juce::String& tooltip)
    : Base(tree, property, tooltip)
{
    UpdateButtonColour();
    // The row receives the label's mouse events, so mouseUp sees releases over the swatch.
    mSwatch.addMouseListener(this, false);
    SetEditor(mSwatch);
}

ColorPicker::~ColorPicker()
{
    mSwatch.removeMouseListener(this);
    for (auto& window : mWindows)
    {
        // A window that has already closed leaves its SafePointer null.
        if (window == nullptr)
            continue;
        window->removeChangeListener(this);
        if (auto* box = window->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    }
}

void ColorPicker::SetColorPalette(juce::Array<juce::Colour>* palette)
{
    mPalette = palette;
}

ColourSelectorWithSwatches* ColorPicker::ShowWindow()
{
    // Dropping the pointers of closed windows keeps the list from growing with each window opened.
    mWindows.erase(std::remove(mWindows.begin(), mWindows.end(), nullptr), mWindows.end());

    auto selector = std::make_unique<ColourSelectorWithSwatches>(scSelectorFlags, 4, 7);
    selector->SetPalette(mPalette);
    selector->setName("Label Color");
    // dontSendNotification keeps the opening colour from being reported back as a change.
    selector->setCurrentColour(ReadColour(), juce::dontSendNotification);
    selector->setColour(juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    selector->setSize(300, 400);
    selector->addChangeListener(this);

    auto* raw = selector.get();
    mWindows.emplace_back(raw);
    juce::CallOutBox::launchAsynchronously(std::move(selector), mSwatch.getScreenBounds(), nullptr);
    return raw;
}

void ColorPicker::UpdateButtonColour()
{
    mSwatch.setColour(juce::Label::backgroundColourId, ReadColour());
    mSwatch.repaint();
}

void ColorPicker::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property)
{
    // Only the property name is compared, not which tree changed.
    if (property == mProperty)
        UpdateButtonColour();
}

void ColorPicker::mouseUp(const juce::MouseEvent& event)
{
    // A press that is dragged off the swatch and released outside it opens nothing.
    if (event.eventComponent == &mSwatch && mSwatch.getLocalBounds().contains(event.getPosition()))
        ShowWindow();
}

void ColorPicker::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (auto* selector = dynamic_cast<juce::ColourSelector*>(source))
        SendValueChanged(selector->getCurrentColour().toString());
}

juce::Colour ColorPicker::ReadColour() const
{
    return juce::Colour::fromString(mTree[mProperty].toString());
}
} // namespace Orn::ZincLayout::PropertyComponents
