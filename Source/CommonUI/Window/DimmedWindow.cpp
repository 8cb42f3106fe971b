/*
 * Dims a host component behind the window while the window is shown, and routes showing and
 * closing through a modal collector. setVisible finds the host by walking up from the window's
 * parent: a top-level modal collector first, then a modal holder, then the plug-in editor. It
 * sizes the one-colour layer to that host minus the border, adds it as the host's front child and
 * brings the window forward. Hiding detaches the layer again.
 */
#include "CommonUI/Window/DimmedWindow.h"

#include "Windows/ModalHolder.h"
#include "Windows/ModalWindowCollector.h"
#include "Windows/TopModalWindowCollector.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Orn::Products::VOR4::Common::Window
{
namespace
{
// The nearest component at or above `from` that is also a Type.
template <typename Type>
juce::Component* FindAncestor(juce::Component* from)
{
    // The walk starts at `from` itself, so a `from` that already is a Type is returned. A null
    // `from` gives null.
    for (auto* component = from; component != nullptr; component = component->getParentComponent())
        if (dynamic_cast<Type*>(component) != nullptr)
            return component;
    return nullptr;
}
} // namespace

// The background is transparent, no title-bar buttons are requested (0), and the window is not
// added to the desktop (false).
DimmedWindow::DimmedWindow(const juce::String& title, juce::Colour dimColour, juce::BorderSize<int> border)
    : juce::DocumentWindow(title, juce::Colours::transparentBlack, 0, false), mBorder(border)
{
    // The colour is captured by value, so it stays fixed for the window's life. The paint fills
    // the layer's whole local area.
    mDimLayer.SetPaint([dimColour](Zinc::LambdaComponent* layer, juce::Graphics& g) {
        g.setColour(dimColour);
        g.fillRect(layer->getLocalBounds());
    });
    // Always-on-top keeps the layer in front of the host's ordinary children added after it.
    mDimLayer.setAlwaysOnTop(true);
    setAlwaysOnTop(true);
    setDropShadowEnabled(false);
}

// The layer leaves the host as it is destroyed.
DimmedWindow::~DimmedWindow() = default;

void DimmedWindow::SetFixedContent(juce::Component& content, int width, int height, int minimumSize, int maximumSize)
{
    setUsingNativeTitleBar(false);
    setTitleBarHeight(0);
    // The content is sized first: with `true`, setContentNonOwned lets the window take the
    // content's size.
    content.setSize(width, height);
    setContentNonOwned(&content, true);
    setResizable(false, false);
    // centreWithSize needs a display to centre on; without one only the size is set.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreWithSize(width, height);
    else
        setSize(width, height);
    setResizeLimits(minimumSize, minimumSize, maximumSize, maximumSize);
}

juce::Component* DimmedWindow::FindHost(juce::Component* parent)
{
    if (auto* top = FindAncestor<Zinc::TopModalWindowCollector>(parent))
        return top;
    if (auto* holder = FindAncestor<Zinc::ModalHolder>(parent))
        return holder;
    return FindAncestor<juce::AudioProcessorEditor>(parent);
}

void DimmedWindow::setVisible(bool shouldBeVisible)
{
    juce::Component::setVisible(shouldBeVisible);

    if (!shouldBeVisible)
    {
        // The layer is removed only if it has a parent, so hiding twice does nothing more.
        if (auto* parent = mDimLayer.getParentComponent())
            parent->removeChildComponent(&mDimLayer);
        return;
    }

    // With no parent, or no matching ancestor, the window stays visible without any dimming.
    auto* host = FindHost(getParentComponent());
    if (host == nullptr)
        return;

    // Example: a host of 800×600 with a border of 10 on each side gives a layer at (10,10) of
    // 780×580.
    mDimLayer.setBounds(mBorder.subtractedFrom(host->getLocalBounds()));
    host->addAndMakeVisible(mDimLayer, -1);
    // Runs after the layer is added, so the window ends up above it and takes focus.
    toFront(true);
}
void DimmedWindow::ShowThroughCollector(juce::Component* host)
{
    if (auto* collector = Zinc::ModalWindowCollector::Find(host))
    {
        collector->Show(this, host, true);
        return;
    }
    // Without a collector the window deletes itself, so the caller must not touch it after this
    // call.
    delete this;
}

void DimmedWindow::CloseThroughCollector()
{
    if (auto* collector = Zinc::ModalWindowCollector::Find(getParentComponent()))
        collector->Close(this);
}
} // namespace Orn::Products::VOR4::Common::Window
