/*
 * Pairs a document window with a dimming layer. The layer's paint is set once; on every show the
 * layer is attached to a host, and on every hide or destruction it is detached. After attaching,
 * the window is brought in front of the layer.
 */
#include "Windows/DimmedWindow.h"

#include "Windows/ModalHolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Orn::Zinc
{
DimmedWindow::DimmedWindow(const juce::String& title, juce::Colour backgroundColour, int requiredButtons,
                           bool addToDesktop, juce::Component* hostToDim)
    : juce::DocumentWindow(title, backgroundColour, requiredButtons, addToDesktop), host(hostToDim)
{
    // Black at half alpha over the layer's own bounds, so the host it sits in is darkened evenly.
    layer.SetPaint([](LambdaComponent* c, juce::Graphics& g) {
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRect(c->getLocalBounds());
    });
    layer.repaint();
    layer.setAlwaysOnTop(true);
    setAlwaysOnTop(true);
}

DimmedWindow::~DimmedWindow()
{
    if (auto* parent = layer.getParentComponent())
        parent->removeChildComponent(&layer);
}

juce::Component* DimmedWindow::FindHost()
{
    if (auto* given = host.getComponent())
        return given;
    if (auto* holder = findParentComponentOfClass<ModalHolder>())
        return holder;
    return findParentComponentOfClass<juce::AudioProcessorEditor>();
}

void DimmedWindow::setVisible(bool shouldBeVisible)
{
    juce::DocumentWindow::setVisible(shouldBeVisible);

    if (!shouldBeVisible)
    {
        if (auto* parent = layer.getParentComponent())
            parent->removeChildComponent(&layer);
        return;
    }

    auto* dimmed = FindHost();
    // Skips dimming when the host is the window itself or one of its children, since the layer
    // would then cover the window.
    if (dimmed == nullptr || dimmed == this || isParentOf(dimmed))
        return;

    layer.setBounds(dimmed->getLocalBounds());
    dimmed->addAndMakeVisible(layer);
    // toFront(true) after adding the layer lifts the window above it and asks for keyboard focus.
    toFront(true);
}
} // namespace Orn::Zinc
