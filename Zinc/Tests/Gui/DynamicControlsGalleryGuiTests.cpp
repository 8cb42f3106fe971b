// A gallery window of the dynamic controls on the virtual display: a film-strip knob, a fader
// with a thumb image and a painted lambda slider, each with its name tag, in a row of idle tags
// and a row of hovered ones (the value shown). The window is saved as a PNG for a person to look
// at (ORN_GALLERY_PNG names the file; by default "DynamicControlsGallery.png" in the working
// folder); what is checked is the state behind the picture, not its pixels.
#include "Resources/SharedImageStore.h"
#include "Widgets/DynamicSlider.h"
#include "Widgets/KnobImageLookAndFeel.h"
#include "Widgets/SliderImageLookAndFeel.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using Orn::Zinc::DynamicSlider;
using Orn::Zinc::Knob;
using Orn::Zinc::KnobImageLookAndFeel;
using Orn::Zinc::LambdaSlider;
using Orn::Zinc::Slider;
using Orn::Zinc::SliderImageLookAndFeel;

// The frames are drawn at this size and the knob's bounds use it too, so each film-strip frame
// covers the control pixel for pixel.
constexpr int kKnobSize = 80;
// Frame i is drawn at proportion i / (kFrames - 1). For 31 frames that is frame 0 at the start
// angle and frame 30 at the end angle, saved as Knob_00 to Knob_30.
constexpr int kFrames = 31;
// The sweep is symmetric about angle zero, so proportion 0.5 puts the pointer at zero: -2.356 +
// 0.5 × 4.712 = 0.
constexpr float kStartAngle = -2.356f;
constexpr float kEndAngle = 2.356f;
const juce::Colour kBackground(0xff1e2126);
const juce::Colour kAccent(0xffff9a3c);

// The delete comes first because JUCE's FileOutputStream appends to an existing file. Without it,
// a rerun would leave the old bytes after the new image. Returns false if the stream could not
// open or the encoding failed.
bool WritePng(const juce::File& file, const juce::Image& image)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}

// One film-strip frame: a dark knob body, the value arc and a pointer at `proportion` of the
// travel, on a transparent square.
juce::Image KnobFrame(float proportion)
{
    juce::Image image(juce::Image::ARGB, kKnobSize, kKnobSize, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const auto centre = juce::Point<float>(kKnobSize * 0.5f, kKnobSize * 0.5f);
    // The angle is interpolated linearly. For example, proportion 0.25 gives -2.356 + 0.25 × 4.712
    // = -1.178.
    const float angle = kStartAngle + proportion * (kEndAngle - kStartAngle);

    juce::Path track;
    // The grey track spans the full sweep and the accent arc, drawn over it, runs only to `angle`.
    // Radius 34 plus half the 4 px stroke reaches 36, inside the 40 px half-size.
    track.addCentredArc(centre.x, centre.y, 34.0f, 34.0f, 0.0f, kStartAngle, kEndAngle, true);
    g.setColour(juce::Colour(0xff3a3f47));
    g.strokePath(track, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, 34.0f, 34.0f, 0.0f, kStartAngle, angle, true);
    g.setColour(kAccent);
    g.strokePath(arc, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The 56 px body (radius 28) is filled after the arcs and stays inside the arc's inner edge at
    // radius 32.
    const auto body = juce::Rectangle<float>(56.0f, 56.0f).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5b626d), body.getX(), body.getY(), juce::Colour(0xff262a30),
                                           body.getRight(), body.getBottom(), false));
    g.fillEllipse(body);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(body, 1.5f);

    // The pointer runs from radius 8 to 24, so it stays inside the body's radius of 28.
    const auto tip = centre.getPointOnCircumference(24.0f, angle);
    const auto base = centre.getPointOnCircumference(8.0f, angle);
    g.setColour(juce::Colours::white);
    g.drawLine(juce::Line<float>(base, tip), 3.0f);
    return image;
}

// A fader cap: an opaque block with a grip line, a half-alpha shadow band under it and a
// transparent margin.
juce::Image FaderThumb()
{
    // 36 × 22 matches the SetThumbSize(36, 22) used by the test.
    juce::Image image(juce::Image::ARGB, 36, 22, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // The shadow covers y 15 to 20 and the cap covers y 2 to 16 over it, so only the band from 16
    // to 20 stays visible.
    g.fillRoundedRectangle(3.0f, 15.0f, 30.0f, 5.0f, 2.0f);
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xffd9dde3), 0.0f, 2.0f, juce::Colour(0xff8a9099), 0.0f, 16.0f, false));
    g.fillRoundedRectangle(2.0f, 2.0f, 32.0f, 14.0f, 3.0f);
    g.setColour(kAccent);
    g.fillRect(4, 8, 28, 2);
    return image;
}

// Paints the background, the row captions and the fader tracks. Children paint after this, so the
// tracks lie under the faders.
class GalleryWindow : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(kBackground);
        g.setColour(juce::Colour(0xff9aa3ad));
        g.setFont(juce::Font(14.0f, juce::Font::bold));
        // The captions sit at y 12 and 212, 8 px above the row tops of 20 and 220 that the test
        // passes in.
        g.drawText("idle", 16, 12, 120, 18, juce::Justification::centredLeft);
        g.drawText("hovered", 16, 212, 120, 18, juce::Justification::centredLeft);

        // The faders' tracks are background artwork.
        for (const auto& track : tracks)
        {
            g.setColour(juce::Colours::black.withAlpha(0.7f));
            g.fillRoundedRectangle(track.toFloat(), 2.0f);
        }
    }

    // Track rectangles in window coordinates. Each GalleryRow constructor adds one.
    std::vector<juce::Rectangle<int>> tracks;
};

// One row of controls: a knob, a fader and a lambda slider, with their tags.
struct GalleryRow
{
    // All positions are relative to `top`. Values are set with dontSendNotification, so no
    // listener fires while the row is built.
    GalleryRow(GalleryWindow& window, int top, KnobImageLookAndFeel& knobLook, SliderImageLookAndFeel& faderLook,
               double knobValue, double faderValue, double lambdaValue)
    {
        knob.setLookAndFeel(&knobLook);
        knob.setBounds(40, top + 40, kKnobSize, kKnobSize);
        // Maps 0..1 to -24..+24 dB. For example, 0.8 gives -24 + 38.4 = 14.4, shown as "14.4 dB",
        // which the test expects.
        knob.valueToTextFunc = [](float v) { return juce::String(-24.0f + 48.0f * v, 1) + " dB"; };
        knob.setValue(knobValue, juce::dontSendNotification);

        fader.setLookAndFeel(&faderLook);
        fader.setBounds(220, top + 20, 40, 140);
        // For example, 0.3 gives "30 %".
        fader.valueToTextFunc = [](float v) { return juce::String(v * 100.0f, 0) + " %"; };
        fader.setValue(faderValue, juce::dontSendNotification);
        // x 238 = fader x 220 + (40 - 4) / 2, which centres the 4 px track in the fader. Its 120
        // px height leaves 10 px of the fader's 140 at each end.
        window.tracks.push_back({238, top + 30, 4, 120});

        // An interval of 0 makes the range continuous.
        lambda.setRange(0.0, 1.0, 0.0);
        lambda.setSliderStyle(juce::Slider::LinearHorizontal);
        lambda.setBounds(340, top + 65, 150, 30);
        // Maps 0..1 to -1..+1. For example, 0.75 gives 0.5, shown as "0.50".
        lambda.valueToTextFunc = [](float v) { return juce::String(v * 2.0f - 1.0f, 2); };
        lambda.SetPaint([](LambdaSlider* s, juce::Graphics& g) {
            const auto area = s->getLocalBounds().toFloat().reduced(2.0f, 8.0f);
            g.setColour(juce::Colour(0xff3a3f47));
            g.fillRoundedRectangle(area, 4.0f);
            g.setColour(juce::Colour(0xff4fc3c8));
            // The fill width is the value times the track width, which holds only because the
            // range was set to 0..1 above.
            g.fillRoundedRectangle(area.withWidth(area.getWidth() * static_cast<float>(s->getValue())), 4.0f);
        });
        lambda.setValue(lambdaValue, juce::dontSendNotification);

        // The three controls have different types, so each is cast to juce::Component* to give the
        // initializer list one element type.
        for (auto* control : {static_cast<juce::Component*>(&knob), static_cast<juce::Component*>(&fader),
                              static_cast<juce::Component*>(&lambda)})
            window.addAndMakeVisible(control);

        // Tagging comes after setBounds because Tag reads the control's height for the offset.
        Tag(knob.labelHandler, knob, "Drive");
        Tag(fader.labelHandler, fader, "Level");
        Tag(lambda.labelHandler, lambda, "Width");
    }

    // Clears the look-and-feels, which the test owns, before the controls are destroyed. The
    // lambda slider never had one set.
    ~GalleryRow()
    {
        knob.setLookAndFeel(nullptr);
        fader.setLookAndFeel(nullptr);
    }

    static void Tag(Orn::Zinc::DynamicLabelHandler& handler, juce::Component& control, const juce::String& name)
    {
        handler.SetLabelText(name, 1);
        handler.SetLabelFont(juce::Font(13.0f, juce::Font::bold));
        handler.SetLabelColour(juce::Colour(0xffe6e9ed));
        handler.SetLabelBackgroundColour(juce::Colour(0xff2c3138));
        handler.SetLabelWidth(84);
        handler.SetLabelHeight(18);
        // The vertical offset is half the height plus 14: 54 for the 80 px knob, 84 for the 140 px
        // fader and 29 for the 30 px slider.
        handler.SetLabelOffset(0, control.getHeight() / 2 + 14);
        handler.AttachTo(&control);
    }

    DynamicSlider<Knob> knob{"Drive"};
    DynamicSlider<Slider> fader{"Level"};
    DynamicSlider<LambdaSlider> lambda{"Width"};
};

// The pointer entering a control, as its tag hears it.
void Hover(juce::Component& control, Orn::Zinc::DynamicLabelHandler& handler)
{
    // Builds an event at the control's centre, with the control as both event and originating
    // component, and calls the handler's mouseEnter directly. No real pointer moves, so only the
    // handler sees it.
    const auto at = control.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    handler.mouseEnter(
        juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                         juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                         juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                         juce::MouseInputSource::defaultTiltY, &control, &control, now, at, now, 0, false));
}

class ControlGallery : public ::testing::Test
{
protected:
    // Runs once for the suite and renders the skin files into a fresh temporary folder.
    // getNonexistentChildFile keeps a leftover folder from being reused.
    static void SetUpTestSuite()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("ControlGallery", "", false);
        ASSERT_TRUE(folder.createDirectory());
        for (int i = 0; i < kFrames; ++i)
            ASSERT_TRUE(WritePng(folder.getChildFile("Knob_" + juce::String(i).paddedLeft('0', 2) + ".png"),
                                 KnobFrame(static_cast<float>(i) / (kFrames - 1))));
        ASSERT_TRUE(WritePng(folder.getChildFile("FaderCap.png"), FaderThumb()));
    }

    static void TearDownTestSuite()
    {
        // Cached images are released before their files are deleted.
        Orn::Zinc::SharedImageStore::ReleaseUnusedImages();
        folder.deleteRecursively();
    }

    static juce::File folder;
};

juce::File ControlGallery::folder;

TEST_F(ControlGallery, RendersIdleAndHoveredTagsAndSavesAScreenshot)
{
    KnobImageLookAndFeel knobLook;
    // The path needs its trailing slash because the file name is appended to it. Frames run from 0
    // to kFrames - 1, kFrames of them, with two-digit numbering.
    knobLook.SetSkinImages(folder.getFullPathName() + "/", "Knob", ".png", nullptr, 0, kFrames - 1, kFrames, "%02d");
    SliderImageLookAndFeel faderLook;
    // The thumb is loaded back from the PNG, so the file that was written is what the
    // look-and-feel receives.
    faderLook.SetThumbImage(juce::ImageFileFormat::loadFrom(folder.getChildFile("FaderCap.png")), {});
    faderLook.SetThumbSize(36, 22);
    // A broken skin stops the test here, before any window or screenshot exists.
    ASSERT_EQ(knobLook.GetNumFrames(), kFrames);
    for (const auto& frame : knobLook.GetFrames())
        ASSERT_TRUE(frame.isValid());
    ASSERT_TRUE(faderLook.GetThumbImage().isValid());

    GalleryWindow window;
    window.setOpaque(true);
    window.setBounds(40, 40, 520, 420);
    // Both rows share the two look-and-feel objects. Only the second row is hovered later.
    auto idle = std::make_unique<GalleryRow>(window, 20, knobLook, faderLook, 0.35, 0.62, 0.4);
    auto hovered = std::make_unique<GalleryRow>(window, 220, knobLook, faderLook, 0.8, 0.3, 0.75);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);
    // Waits up to 2000 ms for the window to show.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));

    Hover(hovered->knob, hovered->knob.labelHandler);
    Hover(hovered->fader, hovered->fader.labelHandler);
    Hover(hovered->lambda, hovered->lambda.labelHandler);
    // Gives any asynchronous label updates 200 ms to run before checking.
    Orn::Test::RunMessageLoopFor(200);

    // Idle tags show the names; hovered ones the values in each control's own format.
    const auto check = [](Orn::Zinc::DynamicLabelHandler& handler, Orn::Zinc::DynamicLabelHandler::Source& source,
                          bool valueShown) {
        // The tag must be showing in both states. The value label is visible only after hovering,
        // yet its text equals the control's current value text either way.
        EXPECT_TRUE(handler.GetDynamicLabel().isShowing());
        EXPECT_EQ(handler.GetValueLabel().isVisible(), valueShown);
        EXPECT_EQ(handler.GetValueLabel().getText(), source.GetCurrentValueText());
    };
    check(idle->knob.labelHandler, idle->knob, false);
    check(idle->fader.labelHandler, idle->fader, false);
    check(idle->lambda.labelHandler, idle->lambda, false);
    check(hovered->knob.labelHandler, hovered->knob, true);
    check(hovered->fader.labelHandler, hovered->fader, true);
    check(hovered->lambda.labelHandler, hovered->lambda, true);
    // These are the exact strings traced from the formatters for 0.8, 0.3 and 0.75.
    EXPECT_EQ(hovered->knob.labelHandler.GetValueLabel().getText(), "14.4 dB");
    EXPECT_EQ(hovered->fader.labelHandler.GetValueLabel().getText(), "30 %");
    EXPECT_EQ(hovered->lambda.labelHandler.GetValueLabel().getText(), "0.50");

    const char* requested = std::getenv("ORN_GALLERY_PNG");
    const auto file = requested != nullptr
                          ? juce::File(requested)
                          : juce::File::getCurrentWorkingDirectory().getChildFile("DynamicControlsGallery.png");
    // A snapshot of the whole 520 × 420 window with its children, at scale 1.
    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(WritePng(file, shot)) << file.getFullPathName();
    RecordProperty("screenshot", file.getFullPathName().toStdString());
    // Decoding the file back checks that a whole PNG of the window's size was written.
    EXPECT_EQ(juce::ImageFileFormat::loadFrom(file).getBounds(), window.getLocalBounds());

    // The rows are destroyed while the window still exists, so their controls leave it before the
    // window leaves the desktop.
    hovered.reset();
    idle.reset();
    window.removeFromDesktop();
}
} // namespace
