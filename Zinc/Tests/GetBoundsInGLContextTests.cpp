// Mapping component rectangles into OpenGL context pixels. The context is attached to a target
// that is not on screen, so its rendering scale is 1 here; the scaled case runs on the virtual
// display (Gui tests).
#include "Graphics/GetBoundsInGLContext.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
using Orn::Zinc::GetBoundsInGLContext;

// target (300 x 200) > panel at (20, 30), 200 x 100 > item at (5, 5), 50 x 40;
// outsider: a component of another tree.
struct Scene
{
    // Item sits at (5, 5) inside panel, which sits at (20, 30) in target, so item's origin is (25,
    // 35) in target; kRect (1, 2) in item therefore lands at (26, 37).
    Scene()
    {
        target.setBounds(0, 0, 300, 200);
        panel.setBounds(20, 30, 200, 100);
        item.setBounds(5, 5, 50, 40);
        target.addAndMakeVisible(panel);
        panel.addAndMakeVisible(item);
        outsider.setBounds(20, 30, 50, 40);
        // The context is attached to target only, which is never put on the desktop, so target is
        // the context's top component in every case.
        context.attachTo(target);
    }
    // Runs before any member is destroyed, so the context lets go of target while target still
    // exists; the no-context case has already detached by this point.
    ~Scene() { context.detach(); }

    // outsider has the same position as item's parent but is never added under target, so it
    // belongs to no tree that the context draws.
    juce::Component target, panel, item, outsider;
    juce::OpenGLContext context;
};

struct Case
{
    const char* name;
    std::function<const juce::Component&(Scene&)> setUp; // returns the component asked about
    juce::Rectangle<float> bounds;
    // When true, y is measured from the bottom of the reference component: y = height - (y + h).
    // For example, item in target gives 200 - (37 + 4) = 159.
    bool flip;
    juce::Rectangle<float> expected;
};

// gtest calls this to print a parameter, so a failing case shows its name rather than raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class BoundsInGLContext : public ::testing::TestWithParam<Case>
{
};

TEST_P(BoundsInGLContext, Maps)
{
    // A fresh Scene per case, because some setUp lambdas change the scene (detach, alpha,
    // transform) and must not affect the cases after them.
    Scene scene;
    const auto& c = GetParam();
    const auto& component = c.setUp(scene);
    // Every expected rectangle is in logical pixels; they only hold while the scale is 1.
    ASSERT_EQ(scene.context.getRenderingScale(), 1.0);
    EXPECT_EQ(GetBoundsInGLContext(scene.context, component, c.bounds, c.flip), c.expected);
}

const juce::Rectangle<float> kRect{1.0f, 2.0f, 10.0f, 4.0f};

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundsInGLContext,
    ::testing::Values(Case{"OutsideTheTargetUnchanged", [](Scene& s) -> const juce::Component& { return s.outsider; },
                           kRect, true, kRect},
                      Case{"TheTargetItselfUnchanged", [](Scene& s) -> const juce::Component& { return s.target; },
                           kRect, true, kRect},
                      Case{"NoContextTargetUnchanged",
                           [](Scene& s) -> const juce::Component& {
                               // With the context detached, the rectangle comes back as given,
                               // even though item is inside target.
                               s.context.detach();
                               return s.item;
                           },
                           kRect, false, kRect},
                      Case{"InTheTarget",
                           [](Scene& s) -> const juce::Component& { return s.item; },
                           kRect,
                           false,
                           {26.0f, 37.0f, 10.0f, 4.0f}},
                      // Flipped: the bottom edge y = 41 becomes 200 - 41 = 159.
                      Case{"InTheTargetFlipped",
                           [](Scene& s) -> const juce::Component& { return s.item; },
                           kRect,
                           true,
                           {26.0f, 159.0f, 10.0f, 4.0f}},
                      Case{"TranslucentAncestorIsTheReference",
                           [](Scene& s) -> const juce::Component& {
                               // A translucent panel becomes the reference instead of target:
                               // kRect (1, 2) in item maps to (6, 7) in panel.
                               s.panel.setAlpha(0.5f);
                               return s.item;
                           },
                           kRect,
                           false,
                           {6.0f, 7.0f, 10.0f, 4.0f}},
                      Case{"TranslucentAncestorFlipped",
                           [](Scene& s) -> const juce::Component& {
                               // Flipped against the panel's height of 100: 100 - (7 + 4) = 89.
                               s.panel.setAlpha(0.5f);
                               return s.item;
                           },
                           kRect,
                           true,
                           {6.0f, 89.0f, 10.0f, 4.0f}},
                      // A rectangle of height h at the top of the reference ends up at y = height - h.
                      Case{"TopRowFlipped",
                           [](Scene& s) -> const juce::Component& {
                               // An alpha below 1 is enough to make panel the reference. The
                               // rectangle starts at (-5, -5) in item, which is (0, 0) in panel,
                               // so 100 - 12 = 88.
                               s.panel.setAlpha(0.9f);
                               return s.item; // at (5, 5) in the panel
                           },
                           {-5.0f, -5.0f, 200.0f, 12.0f},
                           true,
                           {0.0f, 88.0f, 200.0f, 12.0f}},
                      Case{"MirroredAncestorKeepsAPositiveSize",
                           [](Scene& s) -> const juce::Component& {
                               // x maps to 250 - x. kRect's edges at 26 and 36 in target become
                               // 224 and 214, and the result is normalised to left 214, width 10.
                               s.panel.setTransform(juce::AffineTransform::scale(-1.0f, 1.0f).translated(250.0f, 0.0f));
                               return s.item;
                           },
                           kRect,
                           false,
                           {250.0f - 26.0f - 10.0f, 37.0f, 10.0f, 4.0f}}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
