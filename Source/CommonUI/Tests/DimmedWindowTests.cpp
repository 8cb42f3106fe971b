// The product's dimmed window: the layer's area inside its host, which ancestor it dims, showing
// twice and hiding, a window without a host, and the layer taking the clicks on what it covers.
// Everything stays off the desktop.
#include "CommonUI/Window/DimmedWindow.h"

#include "AudioProcessorTestSupport.h"
#include "WidgetTestSupport.h"
#include "Windows/ModalHolder.h"
#include "Windows/TopModalWindowCollector.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::Window::DimmedWindow;

// The smallest concrete editor the host cases can put in a tree; it is built on the test processor
// and adds nothing.
struct Editor : juce::AudioProcessorEditor
{
    explicit Editor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) {}
};

// A component that is also a top modal window collector, so the host search meets a collector that
// is a component; it adds no members.
struct TopComponent : juce::Component, Orn::Zinc::TopModalWindowCollector
{
};

// Counts how often the component appears among the parent's children.
int CountChildren(const juce::Component& parent, const juce::Component& child)
{
    int count = 0;
    // Compares pointers, so a layer added twice would count 2; the show-twice test relies on this
    // to prove there is still one layer.
    for (auto* c : parent.getChildren())
        count += c == &child ? 1 : 0;
    return count;
}

// One row of the bounds table: a name for output, the border in BorderSize order (top, left,
// bottom, right) and the layer bounds expected in the 500x300 host's coordinates.
struct BorderCase
{
    const char* name;
    juce::BorderSize<int> border; // top, left, bottom, right
    juce::Rectangle<int> expected;
};

// GoogleTest calls this to print the parameter in failure messages, so a case shows by its name
// instead of as raw bytes.
void PrintTo(const BorderCase& c, std::ostream* os)
{
    *os << c.name;
}

class DimLayerBounds : public ::testing::TestWithParam<BorderCase>
{
};

TEST_P(DimLayerBounds, CoverTheHostLessTheBorderAndTakeTheDimColour)
{
    Orn::Zinc::ModalHolder holder;
    holder.setBounds(7, 9, 500, 300); // the layer is placed in the host's own coordinates
    const auto dim = juce::Colour(0x80204060);
    DimmedWindow window("W", dim, GetParam().border);
    window.setSize(60, 40);
    // Added hidden, so the layer's parent and bounds are only checked after setVisible(true)
    // below.
    holder.addChildComponent(window);
    window.setVisible(true);

    // ASSERT stops the case here, because comparing bounds taken in another parent's coordinates
    // would mean nothing.
    ASSERT_EQ(window.GetDimLayer().getParentComponent(), &holder);
    EXPECT_EQ(window.GetDimLayer().getBounds(), GetParam().expected);

    // The wider-than-host case ends with width 0, which leaves no pixel to sample.
    if (!GetParam().expected.isEmpty())
    {
        // The layer's paint fills its whole area with the colour.
        auto& layer = const_cast<juce::Component&>(window.GetDimLayer());
        const auto image = Orn::Test::Render(layer);
        // The top-left and bottom-right pixels show that the fill reaches both ends of the layer.
        for (const auto& p : {juce::Point<int>(0, 0), juce::Point<int>(image.getWidth() - 1, image.getHeight() - 1)})
        {
            const auto pixel = image.getPixelAt(p.x, p.y);
            EXPECT_EQ(pixel.getAlpha(), dim.getAlpha());
            // Stored premultiplied: the colour comes back within rounding.
            EXPECT_NEAR(pixel.getRed(), dim.getRed(), 1);
            EXPECT_NEAR(pixel.getGreen(), dim.getGreen(), 1);
            EXPECT_NEAR(pixel.getBlue(), dim.getBlue(), 1);
        }
    }
}

// Host 500x300: FourSides gives x 20, y 10, width 500 - 20 - 40 = 440 and height 300 - 10 - 30 =
// 260. BorderWiderThanTheHost asks for width 500 - 300 - 300 = -100, which is expected to end at 0
// while x stays at 300.
INSTANTIATE_TEST_SUITE_P(DimmedWindow, DimLayerBounds,
                         ::testing::Values(BorderCase{"FourSides", {10, 20, 30, 40}, {20, 10, 440, 260}},
                                           BorderCase{"NoBorder", {}, {0, 0, 500, 300}},
                                           BorderCase{"BorderWiderThanTheHost", {0, 300, 0, 300}, {300, 0, 0, 300}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The components of one case below a root; deleted children first.
struct Tree
{
    // Each child is added after its parent, so popping from the back deletes children before the
    // component they sit in. Explicit popping fixes that order.
    ~Tree()
    {
        while (!owned.empty())
            owned.pop_back();
    }

    juce::Component root;
    // Owns everything the build lambdas create with new through Add; the root is a plain member.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

// Which ancestor is dimmed: the nearest top-level collector that is a component, else the
// nearest holder, else the editor.
struct HostCase
{
    const char* name;
    // Builds the tree below its root and returns {where the window goes, the expected host}.
    std::function<std::pair<juce::Component*, juce::Component*>(Tree&, juce::AudioProcessor&)> build;
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.name;
}

class DimHost : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(DimHost, IsTheNearestFittingAncestor)
{
    Orn::Test::TestProcessor processor;
    Tree tree;
    tree.root.setSize(600, 400);
    // Returns the parent that receives the window and the ancestor that should receive the layer;
    // nullptr means no host is expected.
    const auto [parent, expected] = GetParam().build(tree, processor);

    DimmedWindow window("W", DimmedWindow::kDefaultDimColour, {});
    window.setSize(50, 50);
    parent->addChildComponent(window);
    window.setVisible(true);

    // The window still shows even when no host is found.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.GetDimLayer().getParentComponent(), expected);
    // The border is empty here, so the layer should cover the host's whole local bounds.
    if (expected != nullptr)
        EXPECT_EQ(window.GetDimLayer().getBounds(), expected->getLocalBounds());
    // Hiding takes the layer out of its host before the window and the tree are destroyed.
    window.setVisible(false);
}

// Moves ownership into the tree first, then attaches the child and sets its bounds in parent
// coordinates. It returns the typed pointer so a lambda can nest further children under it.
template <typename Type>
Type* Add(Tree& tree, juce::Component& parent, Type* child, juce::Rectangle<int> bounds)
{
    tree.owned.emplace_back(child);
    parent.addAndMakeVisible(child);
    child->setBounds(bounds);
    return child;
}

INSTANTIATE_TEST_SUITE_P(
    DimmedWindow, DimHost,
    ::testing::Values(HostCase{"HolderInsideAnEditor",
                               [](Tree& t, juce::AudioProcessor& p) -> std::pair<juce::Component*, juce::Component*> {
                                   auto* editor = Add(t, t.root, new Editor(p), {0, 0, 600, 400});
                                   auto* holder = Add(t, *editor, new Orn::Zinc::ModalHolder(), {10, 10, 300, 200});
                                   // The window goes into a plain component, so the search has to
                                   // walk up past it; the holder is nearer than the editor and is
                                   // expected to win.
                                   auto* inner = Add(t, *holder, new juce::Component(), {5, 5, 100, 100});
                                   return {inner, holder};
                               }},
                      HostCase{"TopCollectorAboveEditorAndHolder",
                               [](Tree& t, juce::AudioProcessor& p) -> std::pair<juce::Component*, juce::Component*> {
                                   // The collector sits farther out than the editor and the
                                   // holder, yet it is expected as the host, so a collector
                                   // outranks both.
                                   auto* top = Add(t, t.root, new TopComponent(), {0, 0, 580, 390});
                                   auto* editor = Add(t, *top, new Editor(p), {0, 0, 500, 300});
                                   auto* holder = Add(t, *editor, new Orn::Zinc::ModalHolder(), {0, 0, 300, 200});
                                   return {holder, top};
                               }},
                      HostCase{"EditorOnly",
                               [](Tree& t, juce::AudioProcessor& p) -> std::pair<juce::Component*, juce::Component*> {
                                   // With no holder and no collector on the way up, the editor is
                                   // the host.
                                   auto* editor = Add(t, t.root, new Editor(p), {0, 0, 400, 300});
                                   auto* inner = Add(t, *editor, new juce::Component(), {5, 5, 100, 100});
                                   return {inner, editor};
                               }},
                      HostCase{"NoHost",
                               [](Tree& t, juce::AudioProcessor&) -> std::pair<juce::Component*, juce::Component*> {
                                   // Only plain components lie above, so the layer is expected to
                                   // have no parent.
                                   auto* inner = Add(t, t.root, new juce::Component(), {5, 5, 100, 100});
                                   return {inner, nullptr};
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DimmedWindow, ShownTwiceKeepsOneLayerAndHidingTakesItAwayUntilTheNextShow)
{
    Orn::Zinc::ModalHolder holder;
    holder.setSize(400, 300);
    juce::Component other;
    holder.addAndMakeVisible(other);
    DimmedWindow window("W", DimmedWindow::kDefaultDimColour, {5, 5, 5, 5});
    window.setSize(100, 80);
    holder.addChildComponent(window);
    // One reference is kept for the whole test: the same layer object is expected through show,
    // hide and show again.
    const auto& layer = window.GetDimLayer();

    window.setVisible(true);
    holder.setSize(500, 350); // the layer does not follow
    // Border 5 on each side of the 400x300 size at the first show: 400 - 10 = 390 by 300 - 10 =
    // 290.
    EXPECT_EQ(layer.getBounds(), juce::Rectangle<int>(5, 5, 390, 290));
    window.setVisible(true); // sized again, still one layer
    EXPECT_EQ(CountChildren(holder, layer), 1);
    // Re-sized to the new host size: 500 - 10 = 490 by 350 - 10 = 340.
    EXPECT_EQ(layer.getBounds(), juce::Rectangle<int>(5, 5, 490, 340));

    window.setVisible(false);
    EXPECT_FALSE(window.isVisible());
    // Hiding detaches the layer from the host instead of only making it invisible.
    EXPECT_EQ(layer.getParentComponent(), nullptr);
    EXPECT_EQ(CountChildren(holder, layer), 0);

    window.setVisible(true);
    EXPECT_EQ(CountChildren(holder, layer), 1);
    EXPECT_TRUE(layer.isVisible());

    // Both stay in front of what the host adds later, the window in front of the layer.
    juce::Component later;
    holder.addAndMakeVisible(later);
    const auto& children = holder.getChildren();
    // In JUCE a lower child index is further back, so later sits behind the layer and the layer
    // sits behind the window.
    EXPECT_LT(children.indexOf(&later), children.indexOf(const_cast<juce::Component*>(&layer)));
    EXPECT_LT(children.indexOf(const_cast<juce::Component*>(&layer)), children.indexOf(&window));
}

TEST(DimmedWindow, AnInvisibleLayerStillTakesTheClicksOverTheCoveredArea)
{
    Orn::Zinc::ModalHolder holder;
    holder.setSize(400, 300);
    holder.setVisible(true);
    juce::TextButton behind("behind");
    holder.addAndMakeVisible(behind);
    behind.setBounds(0, 0, 400, 300);

    // Alpha 0, so the layer paints nothing, yet it is still expected to be hit.
    DimmedWindow window("W", juce::Colours::black.withAlpha(0.0f), {});
    window.setSize(100, 80);
    holder.addChildComponent(window);
    // The window covers x 150 to 250 and y 110 to 190, so the points near the corners below fall
    // outside it but inside the layer.
    window.setCentrePosition(200, 150);
    window.setVisible(true);

    const auto& layer = window.GetDimLayer();
    EXPECT_TRUE(Orn::Test::AllTransparent(Orn::Test::Render(const_cast<juce::Component&>(layer))));
    // The button fills the holder, but the layer is in front of it and takes the point.
    EXPECT_EQ(holder.getComponentAt(10, 10), &layer);
    EXPECT_EQ(holder.getComponentAt(390, 290), &layer);
    // The window lies in front of the layer.
    auto* atCentre = holder.getComponentAt(200, 150);
    // getComponentAt may return a component inside the window, so either one counts.
    EXPECT_TRUE(atCentre == &window || window.isParentOf(atCentre));

    window.setVisible(false);
    // Once hidden, the layer has left the host and the button gets the point again.
    EXPECT_EQ(holder.getComponentAt(10, 10), &behind);
}

TEST(DimmedWindow, DestroyingTheWindowTakesTheLayerOutOfTheHost)
{
    Orn::Zinc::ModalHolder holder;
    holder.setSize(300, 200);
    auto window = std::make_unique<DimmedWindow>("W", DimmedWindow::kDefaultDimColour, juce::BorderSize<int>());
    window->setSize(50, 50);
    holder.addChildComponent(window.get());
    window->setVisible(true);
    // The two children are the window and its layer.
    EXPECT_EQ(holder.getNumChildComponents(), 2);
    window.reset();
    EXPECT_EQ(holder.getNumChildComponents(), 0);
}

TEST(DimmedWindow, DefaultDimColourIsHalfTransparentBlack)
{
    EXPECT_EQ(DimmedWindow::kDefaultDimColour.getRed(), 0);
    EXPECT_EQ(DimmedWindow::kDefaultDimColour.getGreen(), 0);
    EXPECT_EQ(DimmedWindow::kDefaultDimColour.getBlue(), 0);
    // Alpha is stored as 8 bits: 0.5 × 255 = 127.5 becomes 127 or 128, that is 0.498 or 0.502,
    // within the tolerance.
    EXPECT_NEAR(DimmedWindow::kDefaultDimColour.getFloatAlpha(), 0.5f, 0.003f);
}
} // namespace
