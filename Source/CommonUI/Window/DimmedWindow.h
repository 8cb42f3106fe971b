#pragma once

// A document window shown inside a program's main component rather than on the desktop. While it
// is visible, a layer of one colour covers its host (the nearest top-level modal collector, else
// the nearest modal holder, else the plug-in editor above it), reduced by a border; the layer
// takes the clicks on the covered area, so the rest of the interface is inert. The layer is
// sized when the window is shown and does not follow later resizes of the host.
// Message thread only; construction allocates.

#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Common::Window
{
class DimmedWindow : public juce::DocumentWindow
{
public:
    // Black at 50 % opacity.
    static inline const juce::Colour kDefaultDimColour = juce::Colours::transparentBlack.withAlpha(0.5f);

    // Not on the desktop, without title-bar buttons or drop shadow; the dim colour is fixed for
    // the window's life.
    DimmedWindow(const juce::String& title, juce::Colour dimColour, juce::BorderSize<int> border);
    ~DimmedWindow() override;

    // Showing lays the dim layer over the host (when there is one) in front of its other children
    // and brings the window to the front; hiding takes the layer away.
    void setVisible(bool shouldBeVisible) override;

    // The dim layer (a child of the host only while the window is shown).
    const juce::Component& GetDimLayer() const noexcept { return mDimLayer; }
    const juce::BorderSize<int>& GetBorder() const noexcept { return mBorder; }

    // The component a window with this parent dims, or null.
    static juce::Component* FindHost(juce::Component* parent);

protected:
    // A fixed-size window around `content` (not owned; the subclass clears it in its destructor):
    // no title bar, the content given the window's size whatever its layout says, centred on the
    // screen when there is one (without a display JUCE has none; the collector centres the
    // window in its host when shown), resizable only between the two limits.
    void SetFixedContent(juce::Component& content, int width, int height, int minimumSize, int maximumSize);

    // Hands the window to the modal collector found from `host`, which shows it centred and owns
    // it; without a collector the window deletes itself.
    void ShowThroughCollector(juce::Component* host);

    // Closes (deletes) the window through the collector above it; nothing without one.
    void CloseThroughCollector();

private:
    Zinc::LambdaComponent mDimLayer;
    juce::BorderSize<int> mBorder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DimmedWindow)
};
} // namespace Orn::Products::VOR4::Common::Window
