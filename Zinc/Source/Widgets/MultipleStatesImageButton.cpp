/*
 * Keeps a current state index that steps through a list of images on left clicks, and paints the
 * image of that state stretched over the whole button.
 */
#include "Widgets/MultipleStatesImageButton.h"

namespace Orn::Zinc
{
MultipleStatesImageButton::MultipleStatesImageButton(const juce::String& name) : juce::Button(name) {}

void MultipleStatesImageButton::SetImages(juce::Array<juce::Image> images)
{
    mStateImages = std::move(images);
    repaint();
}

void MultipleStatesImageButton::clicked(const juce::ModifierKeys& modifiers)
{
    if (!modifiers.isLeftButtonDown())
        return;

    // Example: with 3 images state 2 wraps to 0; with an empty list next is 1, which is not below
    // 0, so the state stays 0.
    const int next = mCurrentState + 1;
    mCurrentState = next >= mStateImages.size() ? 0 : next;
    repaint();
}

void MultipleStatesImageButton::paintButton(juce::Graphics& g, bool, bool)
{
    // An index past a list that SetImages shrank, or an empty list, paints nothing.
    if (mCurrentState < 0 || mCurrentState >= mStateImages.size())
        return;

    const juce::Image& image = mStateImages.getReference(mCurrentState);
    if (image.isNull())
        return;

    g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}
} // namespace Orn::Zinc
