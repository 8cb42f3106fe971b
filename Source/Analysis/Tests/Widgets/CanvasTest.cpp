// The zoomable canvas: where a content point lands for sizes, zooms and offsets, what a resize
// keeps, how children are added, and placing a child by its centre through its transform.
#include "CommonUI/Components/Canvas.h"

#include <gtest/gtest.h>

namespace
{
using Orn::Products::VOR4::Common::Components::Canvas;

// One placement: canvas size, zoom, offsets as fractions of the size, and a content point with
// where it should show.
struct PlacementCase
{
    const char* name;
    int width;
    int height;
    float zoom;
    float offsetX;
    float offsetY;
    juce::Point<float> contentPoint;
    juce::Point<float> expected; // where the content point is shown on the canvas
};

TEST(Canvas, ShowsContentPointsWhereZoomAndOffsetPutThem)
{
    // Worked cases: zoom 2 on 400 x 300 with offsets 0.1 and -0.05 moves by 40 and -15, so (240,
    // 135) lands on the centre (200, 150) and (250, 130), 10 right and 5 up of it, lands 20 right
    // and 10 up; 0.1 of 449 is 44.9, and -0.03 of 449 is -13.47.
    const PlacementCase cases[] = {
        {"identity", 489, 449, 1.0f, 0.0f, 0.0f, {10.0f, 20.0f}, {10.0f, 20.0f}},
        {"zero size scales about the origin", 0, 0, 2.0f, 0.0f, 0.0f, {10.0f, 20.0f}, {20.0f, 40.0f}},
        {"zero size ignores offsets", 0, 0, 3.0f, 0.2f, -0.1f, {5.0f, 7.0f}, {15.0f, 21.0f}},
        {"offset 0.1 of 449 moves up 44.9", 489, 449, 1.0f, 0.0f, 0.1f, {100.0f, 100.0f}, {100.0f, 55.1f}},
        {"zoom 2: centre plus offset at the centre", 400, 300, 2.0f, 0.1f, -0.05f, {240.0f, 135.0f}, {200.0f, 150.0f}},
        {"zoom 2: a point beside it twice as far", 400, 300, 2.0f, 0.1f, -0.05f, {250.0f, 130.0f}, {220.0f, 140.0f}},
        {"zoom 2.5 about the centre", 489, 449, 2.5f, 0.0f, -0.03f, {244.5f, 224.5f - 13.47f}, {244.5f, 224.5f}},
    };

    for (const auto& c : cases)
    {
        // A new canvas per case, so no zoom or offset carries over.
        Canvas canvas;
        canvas.setSize(c.width, c.height);
        canvas.SetZoom(c.zoom);
        canvas.SetOffset(c.offsetX, c.offsetY);

        auto shown = c.contentPoint;
        canvas.GetContent().getTransform().transformPoint(shown.x, shown.y);
        EXPECT_NEAR(shown.x, c.expected.x, 1.0e-3f) << c.name;
        EXPECT_NEAR(shown.y, c.expected.y, 1.0e-3f) << c.name;
        // The content always covers the whole canvas; zoom and offset live only in its transform.
        EXPECT_EQ(canvas.GetContent().getBounds(), canvas.getLocalBounds()) << c.name;
    }
}

TEST(Canvas, ResizeKeepsZoomAndOffsetsAndAppliesThemToTheNewSize)
{
    Canvas canvas;
    canvas.setSize(400, 300);
    canvas.SetZoom(2.0f);
    canvas.SetOffset(0.1f, 0.2f);

    canvas.setSize(800, 600);

    EXPECT_EQ(canvas.GetZoom(), 2.0f);
    EXPECT_EQ(canvas.GetOffsetX(), 0.1f);
    EXPECT_EQ(canvas.GetOffsetY(), 0.2f);
    EXPECT_EQ(canvas.GetContent().getBounds(), juce::Rectangle<int>(0, 0, 800, 600));

    // c + o of the new size lands on the new centre.
    juce::Point<float> point(400.0f + 80.0f, 300.0f + 120.0f);
    canvas.GetContent().getTransform().transformPoint(point.x, point.y);
    EXPECT_NEAR(point.x, 400.0f, 1.0e-3f);
    EXPECT_NEAR(point.y, 300.0f, 1.0e-3f);
}

TEST(Canvas, ChildrenGoOnTheContentOnTopHiddenOrShown)
{
    Canvas canvas;
    juce::Component hidden, shown;
    canvas.AddChildComponent(&hidden);
    canvas.AddAndMakeVisible(&shown);

    EXPECT_EQ(hidden.getParentComponent(), &canvas.GetContent());
    EXPECT_EQ(shown.getParentComponent(), &canvas.GetContent());
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_TRUE(shown.isVisible());
    // Added after the hidden one, so it sits above it at index 1.
    EXPECT_EQ(canvas.GetContent().getIndexOfChildComponent(&shown), 1);
    EXPECT_TRUE(canvas.GetContent().isVisible());
}

TEST(Canvas, SetChildCentreMovesByTransformOnly)
{
    Canvas canvas;
    canvas.setSize(489, 449);
    juce::Component child;
    canvas.AddAndMakeVisible(&child);
    child.setSize(30, 30);

    canvas.SetChildCentre(&child, {100.0f, 50.0f});

    // The child's bounds stay at the origin; only its transform moves it.
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
    juce::Point<float> centre(15.0f, 15.0f);
    child.getTransform().transformPoint(centre.x, centre.y);
    EXPECT_EQ(centre, juce::Point<float>(100.0f, 50.0f));

    // Placing again replaces the translation instead of adding to it.
    canvas.SetChildCentre(&child, {20.0f, 30.0f});
    // The centre (15, 15) must land on (20, 30): a translation of 5 and 15, not added to the
    // earlier 85 and 35.
    EXPECT_EQ(child.getTransform(), juce::AffineTransform::translation(5.0f, 15.0f));
}
} // namespace
