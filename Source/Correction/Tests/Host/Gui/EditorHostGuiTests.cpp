// The built bundle's editor in our small JUCE host, on virtual displays of the test's own: opened
// through the plug-in's VST3 view in a window of a given size while blocks are processed, then
// photographed with ImageMagick's "import -window root" (xwd fails once OpenGL is mapped). Each
// case runs the host in a child process of this program on an Xvfb it starts and stops (a JUCE
// process keeps the first display it opens): with GLX at 1140 x 700 and at 1.5 times that, with
// the software switch, and on a display without GLX, where the editor falls back to the software
// renderer by itself. The screenshots land in the build's screenshot folder for people to look at.
// A tour with two analysis results, in the dark and in the light look, clicks into the editor with
// xdotool: the measurement chooser's menu open over PLAY, then the EDIT panel.
// A curves tour loads a room's analysis result named by the plug-in's settings file: PLAY with the
// measured, target and corrected curves, then EDIT after a drag of point 3 by xdotool.
// The views: PLAY and EDIT in both looks at 1x and 2x with a fixture result, pink noise, the
// analyser on and a meter mode each, all chosen without clicks (look, meter mode and analyser
// through the plug-in's settings file, the panel through an edited state blob); the meter column
// cut out of each 1x view. Before the last editor opens, ten editors open and close while the
// host processes (the ASan build checks them).
// The room the end-to-end run measured (handed over by its script, which alone runs that case) on
// PLAY with the flat target: its measured and corrected curves.
// The child's JUCE assertions fail its case; the plug-in's own copy of JUCE only prints its
// assertions, so the parent fails on those in the child's output.
#include "Common/Engine/AnalysisData.h"
#include "Common/SpeakerData.h"
#include "JuceAssertionLog.h"
#include "MessageLoop.h"
#include "OpenGLDriverSupport.h"
#include "PinkNoise.h"
#include "TemporaryUserFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const juce::String kBundle{ORN_VOR4_BUNDLE};
const juce::File kScreenshots{ORN_SCREENSHOT_DIR};

// The child's orders, in its environment.
constexpr const char* kChildWidth = "ORN_EDITOR_HOST_WIDTH";
constexpr const char* kChildHeight = "ORN_EDITOR_HOST_HEIGHT";
constexpr const char* kChildMs = "ORN_EDITOR_HOST_MS";
constexpr const char* kChildShot = "ORN_EDITOR_HOST_SCREENSHOT";
constexpr const char* kChildSignal = "ORN_EDITOR_HOST_SIGNAL";
constexpr const char* kSoftware = "VOR4_SOFTWARE_RENDERER";
// The tour's screenshot prefix, and "1" for the light look.
constexpr const char* kChildTour = "ORN_EDITOR_HOST_TOUR";
constexpr const char* kChildLight = "ORN_EDITOR_HOST_LIGHT";
// The curves tour's screenshot prefix.
constexpr const char* kChildCurves = "ORN_EDITOR_HOST_CURVES";
// The views: the panel id, the meter mode, and how many editors open and close first.
constexpr const char* kChildView = "ORN_EDITOR_HOST_VIEW";
constexpr const char* kChildMeter = "ORN_EDITOR_HOST_METER";
constexpr const char* kChildCycles = "ORN_EDITOR_HOST_CYCLES";
// The screenshot of the measured room's curves.
constexpr const char* kChildRoom = "ORN_EDITOR_HOST_ROOM";
// The end-to-end run's result file, from its script.
constexpr const char* kRoomResult = "ORN_E2E_ROOM_RESULT";
constexpr const char* kPrivateDataMagic = "JUCEPrivateData";

// Content coordinates (the window at 1140 x 700) of what the tour clicks and looks at.
const juce::Point<int> kMeasurementBox{182 + 18 + 94, 518 + 66 + 19};
const juce::Point<int> kEditTab{374, 25};
const juce::Point<int> kGraph{500, 250};
const juce::Point<int> kRTAButton{935, 50 + 24 + 13};
const juce::Rectangle<int> kBelowMeasurementBox{182 + 22, 518 + 110, 180, 70};
const juce::Point<int> kSaveButton{182 + 418 + 8, 518 + 98 + 18};
// The main graph's plot area (+14 … −14 dB, 20 Hz … 20 kHz, logarithmic) in content coordinates.
const juce::Rectangle<int> kPlot{75, 50 + 74 + 16, 850, 320};
// The strip's background and the Save button's, dark and light.
const juce::Colour kStrip[] = {juce::Colour(27, 27, 27), juce::Colour(228, 228, 228)};
const juce::Colour kButtonOff[] = {juce::Colour(59, 59, 59), juce::Colour(196, 196, 196)};

// The plug-in finds the build's resource archive through the machine-wide preference.
void UseBuildResources()
{
    Orn::Test::WriteBytes(Orn::Test::TemporaryUserFolders::GetSystemConfig().getChildFile("com.ornwell.VOR4.conf"),
                          "ResPath=" + juce::String(ORN_RESOURCE_PAK).toStdString() + "\n");
}

// Runs a command to its end (at most timeoutMs); its exit code, or -1.
int RunCommand(const juce::StringArray& command, int timeoutMs, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;
    const auto text = process.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    if (!process.waitForProcessToFinish(timeoutMs))
    {
        process.kill();
        return -1;
    }
    return static_cast<int>(process.getExitCode());
}

bool Near(juce::Colour a, juce::Colour b, int tolerance);

// What the editor shows in a screenshot of a window of `width` at the top left, or an empty text:
// the top bar with the orange underline of the PLAY tab, the meter column's grey background below
// its scales.
juce::String CheckEditorShown(const juce::Image& image, int width)
{
    if (!image.isValid())
        return "no image";
    const double scale = width / 1140.0;
    const auto at = [&](double x, double y) {
        return image.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale));
    };
    const auto underline = at(232, 48.5);
    const auto meter = at(1004, 580);
    if (underline.getRed() <= underline.getBlue() + 40)
        return "underline " + underline.toDisplayString(false);
    // Grey, not the host window's black; dimmed while the first-run alert shows.
    if (!Near(meter, juce::Colour(meter.getRed(), meter.getRed(), meter.getRed()), 2) || meter.getRed() < 12)
        return "meter column " + meter.toDisplayString(false);
    return {};
}

bool Near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// The display photographed into `file` again and again until `check` finds what it waits for
// (empty text), at most 60 s. The last complaint, or an empty text.
juce::String ShootUntil(const juce::File& file, int width, int height,
                        const std::function<juce::String(const juce::Image&)>& check)
{
    juce::String output;
    juce::String problem = "no screenshot";
    const auto area = juce::String(width) + "x" + juce::String(height) + "+0+0";
    Orn::Test::RunMessageLoopUntil(
        [&] {
            if (RunCommand({"import", "-window", "root", "-crop", area, "+repage", file.getFullPathName()}, 30000,
                           &output)
                != 0)
                return false;
            const auto image = juce::ImageFileFormat::loadFrom(file);
            problem = image.isValid() ? check(image) : juce::String("unreadable screenshot");
            return problem.isEmpty();
        },
        60000);
    return problem.isEmpty() ? juce::String() : problem + " " + output;
}

// A left click at a point of the display, by the X server's own input.
void ClickAt(juce::Point<int> at)
{
    EXPECT_EQ(RunCommand({"xdotool", "mousemove", juce::String(at.x), juce::String(at.y), "click", "1"}, 20000), 0)
        << "xdotool missing (tools/install-deps)";
}

// The tour over the open editor (window at 1140 x 700): the measurement menu, then EDIT. The
// menu belongs to the plug-in's own copy of JUCE, so only the screen tells when it is open.
void Tour(const juce::String& prefix, bool light)
{
    const auto strip = kStrip[light ? 1 : 0];
    const auto playMenu = kScreenshots.getChildFile(prefix + "-play-menu.png");
    const auto edit = kScreenshots.getChildFile(prefix + "-edit.png");
    const auto scratch = kScreenshots.getChildFile(prefix + "-scratch.png");
    // Whether the strip below the measurement box shows anything but its background.
    const auto menuShown = [strip](const juce::Image& image) {
        for (int y = kBelowMeasurementBox.getY(); y < kBelowMeasurementBox.getBottom(); ++y)
            for (int x = kBelowMeasurementBox.getX(); x < kBelowMeasurementBox.getRight(); ++x)
                if (!Near(image.getPixelAt(x, y), strip, 60))
                    return true;
        return false;
    };

    ClickAt(kMeasurementBox);
    EXPECT_EQ(ShootUntil(playMenu, 1160, 900,
                         [&](const juce::Image& image) -> juce::String {
                             return menuShown(image) ? juce::String() : "no menu below the measurement box";
                         }),
              juce::String());

    // A click beside the menu closes it without choosing.
    ClickAt(kGraph);
    EXPECT_EQ(ShootUntil(scratch, 1160, 900,
                         [&](const juce::Image& image) -> juce::String {
                             return menuShown(image) ? "the menu stays open" : juce::String();
                         }),
              juce::String());
    scratch.deleteFile();

    ClickAt(kEditTab);
    EXPECT_EQ(ShootUntil(edit, 1160, 720,
                         [&](const juce::Image& image) -> juce::String {
                             const auto save = image.getPixelAt(kSaveButton.x, kSaveButton.y);
                             if (!Near(save, kButtonOff[light ? 1 : 0], 12))
                                 return "Save " + save.toDisplayString(false);
                             return {};
                         }),
              juce::String());
}

// A point of the main graph in content coordinates.
juce::Point<int> PlotPoint(double freq, double gain)
{
    const double x = kPlot.getX() + kPlot.getWidth() * std::log10(freq / 20.0) / 3.0;
    const double y = kPlot.getY() + kPlot.getHeight() * (14.0 - gain) / 28.0;
    return {juce::roundToInt(x), juce::roundToInt(y)};
}

// How many pixels of the plot area lie near `colour`.
int CountNear(const juce::Image& image, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = kPlot.getY(); y < kPlot.getBottom(); ++y)
        for (int x = kPlot.getX(); x < kPlot.getRight(); ++x)
            if (Near(image.getPixelAt(x, y), colour, tolerance))
                ++count;
    return count;
}

// The plug-in's settings file with exactly these values.
void WriteSettings(const std::vector<std::pair<juce::String, juce::String>>& values)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    for (const auto& [name, value] : values)
        text << "  <VALUE name=\"" << name << "\" val=\"" << value << "\"/>\n";
    text << "</PROPERTIES>\n";
    Orn::Test::WriteBytes(Orn::Test::TemporaryUserFolders::GetUserConfig().getChildFile(
                              "Ornwell/VOR4 Correction/VOR4 Correction.properties"),
                          text.toStdString());
}

// The room of the curves tour: a tilt with a bass bump and a few narrow peaks and notches, the
// right monitor a little different; saved as the application saves a result.
void PrepareCurves()
{
    namespace Common = Orn::Products::VOR4::Common;
    Common::Engine::AnalysisData data;
    data.name = "Studio A";
    data.sampleRate = 48000.0;
    data.micType = "test microphone";
    data.speakerUuid = Orn::Zinc::Uuid(Common::GetSpeakerUUIDs().at(1).toString());
    constexpr int n = 32768;
    data.fftL.assign(n, 0.0f);
    data.fftR.assign(n, 0.0f);
    for (int k = 0; k < n / 2; ++k)
    {
        const double f = std::max(k, 1) * 48000.0 / n;
        const double octaves = std::log2(f / 1000.0);
        const double bump = 7.0 * std::exp(-std::pow(std::log2(f / 70.0), 2.0) * 2.0);
        const double ripple = 2.5 * std::sin(9.0 * octaves) + 1.5 * std::sin(23.0 * octaves);
        const double left = -1.2 * octaves + bump + ripple;
        const double right = left - 2.0 * std::exp(-std::pow(std::log2(f / 3000.0), 2.0));
        data.fftL[static_cast<size_t>(2 * k)] = static_cast<float>(std::pow(10.0, left / 20.0));
        data.fftR[static_cast<size_t>(2 * k)] = static_cast<float>(std::pow(10.0, right / 20.0));
    }
    data.fftL[1] = data.fftL[static_cast<size_t>(n - 2)];
    data.fftR[1] = data.fftR[static_cast<size_t>(n - 2)];
    ASSERT_TRUE(data.SaveToFile().existsAsFile());
    WriteSettings({{"Measurement", "Studio A"}, {"Target", "Default"}});
}

// PLAY with the room's curves, then EDIT after point 3 of the "Default" target (765 Hz, 0 dB) is
// dragged to 1.5 kHz, +4 dB.
void CurvesTour(const juce::String& prefix)
{
    const auto play = kScreenshots.getChildFile(prefix + "-play.png");
    const auto edit = kScreenshots.getChildFile(prefix + "-edit.png");
    // Measured (green), corrected (orange) and target (white) curves in the plot.
    EXPECT_EQ(ShootUntil(play, 1160, 720,
                         [](const juce::Image& image) -> juce::String {
                             const int measured = CountNear(image, juce::Colour(0xFF6FA465), 40);
                             const int corrected = CountNear(image, juce::Colour(0xFFD27544), 40);
                             const int target = CountNear(image, juce::Colours::white, 30);
                             if (measured < 400 || corrected < 400 || target < 400)
                                 return "measured " + juce::String(measured) + ", corrected " + juce::String(corrected)
                                        + ", target " + juce::String(target);
                             return {};
                         }),
              juce::String());

    ClickAt(kEditTab);
    const auto from = PlotPoint(765.0, 0.0);
    const auto to = PlotPoint(1500.0, 4.0);
    // A point's handle: the white dot and, left of it, its ring in full colour, white or the
    // selection's orange (the Edit panel has faded in; the target curve alone has no ring).
    const auto handleAt = [](const juce::Image& image, juce::Point<int> at) {
        bool ring = false;
        for (int x = at.x - 13; x <= at.x - 10; ++x)
        {
            const auto p = image.getPixelAt(x, at.y);
            ring = ring || Near(p, juce::Colours::white, 30) || (p.getRed() > 180 && p.getRed() > p.getBlue() + 100);
        }
        return ring && Near(image.getPixelAt(at.x, at.y), juce::Colours::white, 30);
    };
    EXPECT_EQ(ShootUntil(edit, 1160, 720,
                         [&](const juce::Image& image) -> juce::String {
                             return handleAt(image, from) ? juce::String() : "no handle at 765 Hz";
                         }),
              juce::String());
    // One xdotool run per event, each awaited on the screen: the plug-in reads the buttons' state
    // when it handles an event, so a release sent before it handled the moves ends the drag early.
    const auto xdotool = [](const juce::StringArray& arguments) {
        juce::StringArray command{"xdotool"};
        command.addArray(arguments);
        EXPECT_EQ(RunCommand(command, 20000), 0) << "xdotool missing (tools/install-deps)";
    };
    const auto move = [&](juce::Point<int> at) { xdotool({"mousemove", juce::String(at.x), juce::String(at.y)}); };
    const auto scratch = kScreenshots.getChildFile(prefix + "-scratch.png");
    // The hover balloon of the point at 765 Hz: two corners of its dark box 22 … 42 px above it.
    const auto balloon = [from](const juce::Image& image) {
        return Near(image.getPixelAt(from.x - 60, from.y - 39), juce::Colour(0xFF070707), 10)
               && Near(image.getPixelAt(from.x + 60, from.y - 26), juce::Colour(0xFF070707), 10);
    };
    move(from);
    EXPECT_EQ(ShootUntil(scratch, 1160, 720,
                         [&](const juce::Image& image) -> juce::String {
                             return balloon(image) ? juce::String() : "no balloon over the hovered point";
                         }),
              juce::String());
    xdotool({"mousedown", "1"});
    EXPECT_EQ(ShootUntil(scratch, 1160, 720,
                         [&](const juce::Image& image) -> juce::String {
                             return balloon(image) ? "the press leaves the balloon" : juce::String();
                         }),
              juce::String());
    // The handle follows each step (at most one every 25 ms) before the next one comes.
    for (int step = 1; step <= 4; ++step)
    {
        const auto at = from + (to - from) * step / 4;
        move(at);
        EXPECT_EQ(ShootUntil(scratch, 1160, 720,
                             [&](const juce::Image& image) -> juce::String {
                                 return handleAt(image, at) ? juce::String()
                                                            : "the dragged handle is not at step " + juce::String(step);
                             }),
                  juce::String());
    }
    xdotool({"mouseup", "1"});
    // Off the point, so that only the selected point's balloon shows.
    move(PlotPoint(300.0, -10.0));
    EXPECT_EQ(
        ShootUntil(edit, 1160, 720,
                   [&](const juce::Image& image) -> juce::String {
                       if (!handleAt(image, to))
                           return "no handle at 1.5 kHz";
                       if (handleAt(image, from))
                           return "the handle stays at 765 Hz";
                       // The selected point's balloon over it at its final place.
                       for (const auto corner : {juce::Point<int>(-28, -50), juce::Point<int>(28, -50),
                                                 juce::Point<int>(-28, -30), juce::Point<int>(28, -30)})
                           if (!Near(image.getPixelAt(to.x + corner.x, to.y + corner.y), juce::Colour(0xFF070707), 10))
                               return "no balloon over the point";
                       return {};
                   }),
        juce::String());
    scratch.deleteFile();
}

// The end-to-end run's result copied into the documents as "Room1", and the settings naming it
// with the flat target and linear phase.
void PrepareMeasuredRoom()
{
    const juce::File measured(juce::SystemStats::getEnvironmentVariable(kRoomResult, {}));
    ASSERT_TRUE(measured.existsAsFile()) << kRoomResult << ": " << measured.getFullPathName();
    const auto results = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                             .getChildFile("Ornwell/VOR System 4/AnalysisResults");
    ASSERT_TRUE(results.createDirectory().wasOk());
    ASSERT_TRUE(measured.copyFileTo(results.getChildFile("Room1.vor4a")));
    WriteSettings({{"Measurement", "Room1"}, {"Target", "Flat"}, {"PhaseType", "Linear"}});
}

// What the tour needs before the plug-in starts: two analysis results, and the look.
void PrepareTour(bool light)
{
    const auto results = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                             .getChildFile("Ornwell/VOR System 4/AnalysisResults");
    ASSERT_TRUE(results.createDirectory().wasOk());
    for (const auto* name : {"Control Room", "Vocal Booth"})
        ASSERT_TRUE(results.getChildFile(juce::String(name) + ".vor4a").create().wasOk());
    if (light)
        Orn::Test::WriteBytes(Orn::Test::TemporaryUserFolders::GetUserConfig().getChildFile(
                                  "Ornwell/VOR4 Correction/VOR4 Correction.properties"),
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<PROPERTIES>\n  <VALUE name=\"LightMode\" val=\"1\"/>\n</PROPERTIES>\n");
}

// The views' set-up: the room's result, and in the settings file its name, the look, the meter
// mode and the analyser on.
void PrepareView(bool light, const juce::String& meterType)
{
    PrepareCurves();
    WriteSettings({{"Measurement", "Studio A"},
                   {"Target", "Default"},
                   {"LightMode", light ? "1" : "0"},
                   {"MeterType", meterType},
                   {"RTAEnabled", "1"}});
}

// EDIT shown in a screenshot of a window of `width`: Save's colour at its place, or a complaint.
juce::String CheckEditShown(const juce::Image& image, int width, bool light)
{
    if (!image.isValid())
        return "no image";
    const double scale = width / 1140.0;
    const auto save =
        image.getPixelAt(juce::roundToInt(kSaveButton.x * scale), juce::roundToInt(kSaveButton.y * scale));
    if (!Near(save, kButtonOff[light ? 1 : 0], 12))
        return "Save " + save.toDisplayString(false);
    return {};
}

// The right level bar lit near its bottom (orange), dark at its top, in a screenshot of a
// window of `width`; or a complaint.
juce::String CheckMetersShown(const juce::Image& image, int width)
{
    const double scale = width / 1140.0;
    const auto at = [&](double x, double y) {
        return image.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale));
    };
    const auto bar = at(1000 + 89, 176 + 340);
    const auto trough = at(1000 + 89, 176 + 8);
    if (bar.getRed() < bar.getBlue() + 80 || trough.getRed() > 60)
        return "meter " + bar.toDisplayString(false) + " over " + trough.toDisplayString(false);
    return {};
}

// The host's window: opaque, so it paints all of itself.
struct HostWindow : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

// Whether the analyser's curve shows in the graph of a screenshot of a window of `width`: pixels
// of a grid-free strip of the plot area (between the 100 and 200 Hz lines, away from the level
// lines) that differ from the graph's background there, or an empty text.
juce::String CheckAnalyserShown(const juce::Image& image, int width)
{
    if (!image.isValid())
        return "no image";
    const double scale = width / 1140.0;
    const auto at = [&](double x, double y) {
        return image.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale));
    };
    const auto background = at(330, 146);
    int differing = 0;
    for (int y = 150; y < 455; ++y)
    {
        // Horizontal grid lines every 3 dB of the main graph from +14 dB at y 140.
        const double fromLine = std::fmod(y - 140.0 - 320.0 / 28.0 * 2.0, 320.0 / 28.0 * 3.0);
        if (std::abs(fromLine) < 3.0 || std::abs(fromLine - 320.0 / 28.0 * 3.0) < 3.0)
            continue;
        for (int x = 300; x < 340; ++x)
        {
            const auto pixel = at(x, y);
            if (std::abs(pixel.getRed() - background.getRed()) > 8
                || std::abs(pixel.getGreen() - background.getGreen()) > 8)
                ++differing;
        }
    }
    return differing > 0 ? juce::String() : "no analyser curve near " + background.toDisplayString(false);
}

using Orn::Test::PinkNoise;

// Shows `panel` when the editor opens: the instance's state with ViewedMainPanelId changed, set
// back as a host restores a session (the IComponent part: the plug-in's tree, then the wrapper's
// private data).
void ChoosePanel(juce::AudioPluginInstance& plugin, const juce::String& panel)
{
    juce::MemoryBlock state;
    plugin.getStateInformation(state);
    juce::MemoryBlock component;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize())))
        if (const auto* element = xml->getChildByName("IComponent"))
            component.fromBase64Encoding(element->getAllSubText());
    ASSERT_GT(component.getSize(), 0u);

    const auto magic = std::strlen(kPrivateDataMagic);
    const auto* bytes = static_cast<const char*>(component.getData());
    size_t own = component.getSize();
    if (own >= magic + 16 && std::memcmp(bytes + own - magic, kPrivateDataMagic, magic) == 0)
    {
        std::uint64_t privateSize = 0;
        std::memcpy(&privateSize, bytes + own - magic - 8, 8);
        ASSERT_LE(static_cast<size_t>(privateSize) + magic + 16, own);
        own -= static_cast<size_t>(privateSize) + magic + 16;
    }
    auto tree = juce::ValueTree::readFromData(bytes, own);
    ASSERT_TRUE(tree.hasType("VOR4CorrectionNode"));
    tree.setProperty("ViewedMainPanelId", panel, nullptr);
    juce::MemoryBlock changed;
    {
        juce::MemoryOutputStream out(changed, false);
        tree.writeToStream(out);
    }
    changed.append(bytes + own, component.getSize() - own);

    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement("IComponent")->addTextElement(changed.toBase64Encoding());
    juce::MemoryBlock restored;
    juce::AudioProcessor::copyXmlToBinary(xml, restored);
    plugin.setStateInformation(restored.getData(), static_cast<int>(restored.getSize()));
}

//==============================================================================
// The host side, run in the child: the plug-in's editor in a window of the given size for the
// given time while another thread processes blocks, then a screenshot of the whole display.
struct HostRun
{
    int width = 1140;
    int height = 700;
    int milliseconds = 1500;
    juce::File screenshot;
    // Empty: no tour.
    juce::String tour;
    // Empty: no curves tour.
    juce::String curves;
    bool light = false;
    bool pinkNoise = false;
    // Empty: the panel the state names.
    juce::String view;
    // Editors opened and closed before the last one.
    int cycles = 0;
    // Where the measured room's curves are photographed; none: no such view.
    juce::File room;
};

void OpenEditorInWindow(const HostRun& run)
{
    // The room's linear-phase filter changes the latency; that notice reaches JUCE's host off its
    // message thread, which it asserts and passes on. The only assertion such a run may log.
    struct LatencyNotices
    {
        ~LatencyNotices()
        {
            if (expected)
                for (const auto& message : expected->Take())
                    EXPECT_TRUE(message.contains("juce_VST3PluginFormat.cpp:")) << message;
        }
        std::optional<Orn::Test::ExpectedJuceAssertions> expected;
    } latencyNotices;
    if (run.room != juce::File())
        latencyNotices.expected.emplace();
    juce::AudioPluginFormatManager manager;
    manager.addFormat(new juce::VST3PluginFormat());
    juce::KnownPluginList list;
    juce::OwnedArray<juce::PluginDescription> found;
    list.scanAndAddFile(kBundle, true, found, *manager.getFormat(0));
    ASSERT_EQ(found.size(), 1) << kBundle;

    constexpr int kBlock = 256;
    juce::String error;
    auto plugin = manager.createPluginInstance(*found[0], 48000.0, kBlock, error);
    ASSERT_NE(plugin, nullptr) << error;
    if (run.view.isNotEmpty())
        ChoosePanel(*plugin, run.view);
    plugin->prepareToPlay(48000.0, kBlock);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        PinkNoise noise(7);
        for (int n = 0; !stop.load(); ++n)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const float sample =
                    run.pinkNoise ? noise.Next() : 0.3f * std::sin(0.02f * static_cast<float>(n * kBlock + i));
                buffer.setSample(0, i, sample);
                buffer.setSample(1, i, sample);
            }
            plugin->processBlock(buffer, midi);
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    {
        HostWindow window;
        window.setOpaque(true);
        window.setBounds(0, 0, run.width, run.height);
        window.addToDesktop(0);
        window.setVisible(true);

        // Editors that open, paint for a moment and close while the audio runs.
        for (int cycle = 0; cycle < run.cycles; ++cycle)
        {
            auto* editor = plugin->createEditorIfNeeded();
            ASSERT_NE(editor, nullptr) << cycle;
            window.addAndMakeVisible(editor);
            editor->setBounds(window.getLocalBounds());
            Orn::Test::RunMessageLoopFor(250);
            Orn::Test::KeepOpenGLDriverLoaded();
            window.removeChildComponent(editor);
            plugin->editorBeingDeleted(editor);
            delete editor;
            Orn::Test::RunMessageLoopFor(50);
        }

        auto* editor = plugin->createEditorIfNeeded();
        ASSERT_NE(editor, nullptr);
        window.addAndMakeVisible(editor);
        editor->setBounds(window.getLocalBounds());
        EXPECT_EQ(editor->getBounds(), window.getLocalBounds());

        Orn::Test::RunMessageLoopFor(run.milliseconds);
        EXPECT_GT(blocks.load(), 10);
        // The user's click on the analyser button (the plug-in's window belongs to its own copy
        // of JUCE); the screenshots below wait for the curve. The views switch it on through the
        // settings file.
        if (run.pinkNoise && run.view.isEmpty())
            ClickAt(kRTAButton);

        // The first frames of a large OpenGL window can take a while on a loaded machine.
        juce::String output;
        juce::String problem = "no screenshot";
        const auto area = juce::String(run.width + 20) + "x" + juce::String(run.height + 20) + "+0+0";
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil(
            [&] {
                if (RunCommand(
                        {"import", "-window", "root", "-crop", area, "+repage", run.screenshot.getFullPathName()},
                        30000, &output)
                    != 0)
                    return false;
                const auto image = juce::ImageFileFormat::loadFrom(run.screenshot);
                problem = run.view == "PanelEdit" ? CheckEditShown(image, run.width, run.light)
                                                  : CheckEditorShown(image, run.width);
                if (problem.isEmpty() && run.pinkNoise)
                    problem = CheckAnalyserShown(image, run.width);
                if (problem.isEmpty() && run.view.isNotEmpty())
                    problem = CheckMetersShown(image, run.width);
                return problem.isEmpty();
            },
            60000))
            << problem << output;

        if (run.tour.isNotEmpty())
            Tour(run.tour, run.light);
        if (run.curves.isNotEmpty())
            CurvesTour(run.curves);
        // The measured (green) and corrected (orange) curves of the room (the measured one partly
        // under the corrected one).
        if (run.room != juce::File())
            EXPECT_EQ(ShootUntil(run.room, 1160, 720,
                                 [](const juce::Image& image) -> juce::String {
                                     const int measured = CountNear(image, juce::Colour(0xFF6FA465), 40);
                                     const int corrected = CountNear(image, juce::Colour(0xFFD27544), 40);
                                     if (measured < 200 || corrected < 400)
                                         return "measured " + juce::String(measured) + ", corrected "
                                                + juce::String(corrected);
                                     return {};
                                 }),
                      juce::String());

        Orn::Test::KeepOpenGLDriverLoaded();
        window.removeChildComponent(editor);
        plugin->editorBeingDeleted(editor);
        delete editor;
        Orn::Test::RunMessageLoopFor(100);
    }

    stop.store(true);
    audio.join();
    plugin->releaseResources();
}

// The child process's single case: empty orders, no run (the parent gives them).
TEST(EditorHostChild, DISABLED_OpenEditorInWindow)
{
    const auto width = juce::SystemStats::getEnvironmentVariable(kChildWidth, {});
    ASSERT_TRUE(width.isNotEmpty()) << "run by EditorHost's cases only";
    UseBuildResources();
    HostRun run;
    run.width = width.getIntValue();
    run.height = juce::SystemStats::getEnvironmentVariable(kChildHeight, "700").getIntValue();
    run.milliseconds = juce::SystemStats::getEnvironmentVariable(kChildMs, "1500").getIntValue();
    run.screenshot = juce::File(juce::SystemStats::getEnvironmentVariable(kChildShot, {}));
    run.tour = juce::SystemStats::getEnvironmentVariable(kChildTour, {});
    run.light = juce::SystemStats::getEnvironmentVariable(kChildLight, {}) == "1";
    if (run.tour.isNotEmpty())
        PrepareTour(run.light);
    run.curves = juce::SystemStats::getEnvironmentVariable(kChildCurves, {});
    if (run.curves.isNotEmpty())
        PrepareCurves();
    run.pinkNoise = juce::SystemStats::getEnvironmentVariable(kChildSignal, {}) == "pink";
    run.view = juce::SystemStats::getEnvironmentVariable(kChildView, {});
    run.cycles = juce::SystemStats::getEnvironmentVariable(kChildCycles, "0").getIntValue();
    const auto room = juce::SystemStats::getEnvironmentVariable(kChildRoom, {});
    if (room.isNotEmpty())
    {
        run.room = juce::File(room);
        PrepareMeasuredRoom();
    }
    // Results on disk (no first-run alert over the graph) and the look.
    if (run.view.isNotEmpty())
        PrepareView(run.light, juce::SystemStats::getEnvironmentVariable(kChildMeter, "Peak"));
    else if (run.pinkNoise)
        PrepareTour(run.light);
    OpenEditorInWindow(run);
}

//==============================================================================
// A virtual display of the test's own, with or without GLX.
class VirtualDisplay
{
public:
    VirtualDisplay(bool glx, int width, int height)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const juce::String screen = juce::String(width) + "x" + juce::String(height) + "x24";
        mPid = ::fork();
        if (mPid == 0)
        {
            ::setsid();
            ::close(fds[0]);
            ::dup2(fds[1], 3);
            const auto fd = ::open("/dev/null", O_RDWR);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.toRawUTF8(), "-nolisten", "tcp",
                     glx ? "+extension" : "-extension", "GLX", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // -displayfd writes the display number once the server accepts clients.
        juce::String number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += juce::String::charToString(c);
        ::close(fds[0]);
        if (number.trim().isNotEmpty())
            mName = ":" + number.trim();
    }

    ~VirtualDisplay()
    {
        if (mPid > 0)
        {
            ::kill(mPid, SIGTERM);
            int status = 0;
            ::waitpid(mPid, &status, 0);
        }
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when the server did not start.
    const juce::String& GetName() const noexcept { return mName; }

private:
    pid_t mPid = -1;
    juce::String mName;
};

struct Case
{
    const char* name;
    bool glx;
    bool software;
    int width;
    int height;
    // Pink noise instead of a sine, the analyser switched on by a click, in the light look.
    bool pinkNoise = false;
    bool light = false;
};

class EditorHost : public ::testing::TestWithParam<Case>
{
};

// Runs this program's child case (at most timeoutMs) and checks that it passed; with
// `withoutAssertions` also that it hit no JUCE assertion.
void RunEditorChild(int timeoutMs, bool withoutAssertions)
{
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    juce::String output;
    const int code = RunCommand(
        {self, "--gtest_also_run_disabled_tests", "--gtest_filter=EditorHostChild.DISABLED_OpenEditorInWindow"},
        timeoutMs, &output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output;
    if (!withoutAssertions)
        return;
    juce::StringArray assertions;
    for (const auto& line : juce::StringArray::fromLines(output))
        if (line.contains(Orn::Test::JuceAssertionLog::kAssertionPrefix))
            assertions.add(line);
    EXPECT_TRUE(assertions.isEmpty()) << assertions.joinIntoString("\n");
}

// Runs this program's child case on a display of its own and checks the screenshot.
TEST_P(EditorHost, OpensPaintsAndClosesTheBundlesEditor)
{
    const auto& c = GetParam();
    VirtualDisplay display(c.glx, 2048, 1536);
    ASSERT_TRUE(display.GetName().isNotEmpty()) << "Xvfb did not start (apt-get install xvfb)";

    ASSERT_TRUE(kScreenshots.createDirectory().wasOk());
    const auto shot =
        kScreenshots.getChildFile("plugin-host-" + juce::String(c.name).toLowerCase().replace("_", "-") + ".png");
    shot.deleteFile();

    // The child inherits this process's environment plus the orders.
    const Orn::Test::ScopedEnvironment displayName("DISPLAY", display.GetName().toStdString());
    const Orn::Test::ScopedEnvironment width(kChildWidth, std::to_string(c.width));
    const Orn::Test::ScopedEnvironment height(kChildHeight, std::to_string(c.height));
    const Orn::Test::ScopedEnvironment ms(kChildMs, "2000");
    const Orn::Test::ScopedEnvironment path(kChildShot, shot.getFullPathName().toStdString());
    const Orn::Test::ScopedEnvironment software(kSoftware, c.software ? std::optional<std::string>("1") : std::nullopt);
    const Orn::Test::ScopedEnvironment signal(kChildSignal,
                                              c.pinkNoise ? std::optional<std::string>("pink") : std::nullopt);
    const Orn::Test::ScopedEnvironment look(kChildLight, c.light ? "1" : "0");

    ASSERT_NO_FATAL_FAILURE(RunEditorChild(180000, true));

    // The editor fills the window at the top left.
    const auto image = juce::ImageFileFormat::loadFrom(shot);
    EXPECT_EQ(CheckEditorShown(image, c.width), juce::String()) << shot.getFullPathName();
    EXPECT_EQ(image.getWidth(), c.width + 20);
    if (c.pinkNoise)
        EXPECT_EQ(CheckAnalyserShown(image, c.width), juce::String()) << shot.getFullPathName();
}

INSTANTIATE_TEST_SUITE_P(Displays, EditorHost,
                         ::testing::Values(Case{"OpenGL_1140x700", true, false, 1140, 700},
                                           Case{"OpenGL_1710x1050", true, false, 1710, 1050},
                                           Case{"Software_1140x700", true, true, 1140, 700},
                                           Case{"NoGLX_1140x700", false, false, 1140, 700},
                                           Case{"NoGLX_1710x1050", false, false, 1710, 1050},
                                           Case{"PinkNoise_OpenGL", true, false, 1140, 700, true},
                                           Case{"PinkNoise_OpenGL_Light", true, false, 1140, 700, true, true},
                                           Case{"PinkNoise_Software", true, true, 1140, 700, true},
                                           Case{"PinkNoise_Software_Light", true, true, 1140, 700, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tour in the dark and in the light look.
class EditorHostTour : public ::testing::TestWithParam<bool>
{
};

TEST_P(EditorHostTour, MeasurementMenuOverPlayThenEdit)
{
    const bool light = GetParam();
    VirtualDisplay display(true, 2048, 1536);
    ASSERT_TRUE(display.GetName().isNotEmpty()) << "Xvfb did not start (apt-get install xvfb)";
    ASSERT_TRUE(kScreenshots.createDirectory().wasOk());
    const juce::String prefix = light ? "plugin-host-tour-light" : "plugin-host-tour";
    const auto shot = kScreenshots.getChildFile(prefix + ".png");

    const Orn::Test::ScopedEnvironment displayName("DISPLAY", display.GetName().toStdString());
    const Orn::Test::ScopedEnvironment width(kChildWidth, "1140");
    const Orn::Test::ScopedEnvironment height(kChildHeight, "700");
    const Orn::Test::ScopedEnvironment ms(kChildMs, "1000");
    const Orn::Test::ScopedEnvironment path(kChildShot, shot.getFullPathName().toStdString());
    // The software renderer: the OpenGL path has the cases above.
    const Orn::Test::ScopedEnvironment software(kSoftware, "1");
    const Orn::Test::ScopedEnvironment tour(kChildTour, prefix.toStdString());
    const Orn::Test::ScopedEnvironment look(kChildLight, light ? "1" : "0");

    ASSERT_NO_FATAL_FAILURE(RunEditorChild(240000, false));
    for (const auto* suffix : {"-play-menu.png", "-edit.png"})
        EXPECT_TRUE(kScreenshots.getChildFile(prefix + suffix).existsAsFile()) << suffix;
}

INSTANTIATE_TEST_SUITE_P(Looks, EditorHostTour, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Light" : "Dark"); });

// The room's curves on PLAY, then the points, handles, shades and balloon of EDIT after a drag.
TEST(EditorHostCurves, PlayShowsTheRoomsCurvesAndEditFollowsADraggedPoint)
{
    VirtualDisplay display(true, 2048, 1536);
    ASSERT_TRUE(display.GetName().isNotEmpty()) << "Xvfb did not start (apt-get install xvfb)";
    ASSERT_TRUE(kScreenshots.createDirectory().wasOk());
    const juce::String prefix = "plugin-host-curves";
    const auto shot = kScreenshots.getChildFile(prefix + ".png");
    for (const auto* suffix : {"-play.png", "-edit.png"})
        kScreenshots.getChildFile(prefix + suffix).deleteFile();

    const Orn::Test::ScopedEnvironment displayName("DISPLAY", display.GetName().toStdString());
    const Orn::Test::ScopedEnvironment width(kChildWidth, "1140");
    const Orn::Test::ScopedEnvironment height(kChildHeight, "700");
    const Orn::Test::ScopedEnvironment ms(kChildMs, "1000");
    const Orn::Test::ScopedEnvironment path(kChildShot, shot.getFullPathName().toStdString());
    const Orn::Test::ScopedEnvironment software(kSoftware, "1");
    const Orn::Test::ScopedEnvironment curves(kChildCurves, prefix.toStdString());
    const Orn::Test::ScopedEnvironment look(kChildLight, "0");

    ASSERT_NO_FATAL_FAILURE(RunEditorChild(240000, false));
    for (const auto* suffix : {"-play.png", "-edit.png"})
        EXPECT_TRUE(kScreenshots.getChildFile(prefix + suffix).existsAsFile()) << suffix;
}

// PLAY and EDIT in both looks at 1x and 2x, each with a meter mode, with pink noise and the
// analyser; ten editors open and close first. The meter column of each 1x view is cut out.
struct View
{
    const char* panel;
    bool light;
    int scale;
    const char* meterType;
};

class EditorHostViews : public ::testing::TestWithParam<View>
{
};

TEST_P(EditorHostViews, ShowsThePanelLookAndMeterModeChosenWithoutClicks)
{
    const auto& v = GetParam();
    VirtualDisplay display(true, 2560, 1600);
    ASSERT_TRUE(display.GetName().isNotEmpty()) << "Xvfb did not start (apt-get install xvfb)";
    ASSERT_TRUE(kScreenshots.createDirectory().wasOk());
    const bool play = juce::String(v.panel) == "PanelPlay";
    const auto name = juce::String("plugin-host-view-") + (play ? "play" : "edit") + (v.light ? "-light" : "")
                      + (v.scale == 2 ? "-2x" : "") + "-" + juce::String(v.meterType).toLowerCase();
    const auto shot = kScreenshots.getChildFile(name + ".png");
    shot.deleteFile();
    const int width = 1140 * v.scale;
    const int height = 700 * v.scale;

    const Orn::Test::ScopedEnvironment displayName("DISPLAY", display.GetName().toStdString());
    const Orn::Test::ScopedEnvironment w(kChildWidth, std::to_string(width));
    const Orn::Test::ScopedEnvironment h(kChildHeight, std::to_string(height));
    const Orn::Test::ScopedEnvironment ms(kChildMs, "1500");
    const Orn::Test::ScopedEnvironment path(kChildShot, shot.getFullPathName().toStdString());
    const Orn::Test::ScopedEnvironment software(kSoftware, std::nullopt);
    const Orn::Test::ScopedEnvironment signal(kChildSignal, "pink");
    const Orn::Test::ScopedEnvironment look(kChildLight, v.light ? "1" : "0");
    const Orn::Test::ScopedEnvironment view(kChildView, v.panel);
    const Orn::Test::ScopedEnvironment meter(kChildMeter, v.meterType);
    const Orn::Test::ScopedEnvironment cycles(kChildCycles, "10");

    ASSERT_NO_FATAL_FAILURE(RunEditorChild(240000, true));

    const auto image = juce::ImageFileFormat::loadFrom(shot);
    ASSERT_TRUE(image.isValid()) << shot.getFullPathName();
    EXPECT_EQ(image.getWidth(), width + 20);
    EXPECT_EQ(play ? CheckEditorShown(image, width) : CheckEditShown(image, width, v.light), juce::String());
    EXPECT_EQ(CheckMetersShown(image, width), juce::String());
    if (v.scale == 1)
    {
        const auto column = image.getClippedImage({1000, 0, 140, 700});
        const auto meterShot =
            kScreenshots.getChildFile(juce::String("plugin-host-meter-") + juce::String(v.meterType).toLowerCase()
                                      + (v.light ? "-light" : "") + ".png");
        juce::FileOutputStream out(meterShot);
        ASSERT_TRUE(out.openedOk() && out.setPosition(0) && out.truncate().wasOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(column, out));
    }
}

INSTANTIATE_TEST_SUITE_P(PanelsLooksAndScales, EditorHostViews,
                         ::testing::Values(View{"PanelPlay", false, 1, "Peak"}, View{"PanelPlay", true, 1, "RMS"},
                                           View{"PanelEdit", false, 1, "LUFSAndDR"}, View{"PanelEdit", true, 1, "Peak"},
                                           View{"PanelPlay", false, 1, "RMS"}, View{"PanelPlay", true, 1, "LUFSAndDR"},
                                           View{"PanelPlay", false, 2, "Peak"}, View{"PanelPlay", true, 2, "RMS"},
                                           View{"PanelEdit", false, 2, "LUFSAndDR"},
                                           View{"PanelEdit", true, 2, "Peak"}),
                         [](const auto& info) {
                             const auto& v = info.param;
                             return std::string(v.panel + 5) + (v.light ? "Light" : "Dark") + std::to_string(v.scale)
                                    + "x" + v.meterType;
                         });

// The room of the end-to-end run on PLAY, corrected toward the flat target.
TEST(EditorHostRoom, DISABLED_PlayShowsTheMeasuredRoomsCurves)
{
    const auto measured = juce::SystemStats::getEnvironmentVariable(kRoomResult, {});
    ASSERT_TRUE(measured.isNotEmpty()) << kRoomResult
                                       << " is not set: this case shows the result of the end-to-end run and is run "
                                          "by its script";
    ASSERT_TRUE(juce::File(measured).existsAsFile()) << measured;
    VirtualDisplay display(true, 2048, 1536);
    ASSERT_TRUE(display.GetName().isNotEmpty()) << "Xvfb did not start (apt-get install xvfb)";
    ASSERT_TRUE(kScreenshots.createDirectory().wasOk());
    const auto shot = kScreenshots.getChildFile("e2e-plugin-room1-start.png");
    const auto curves = kScreenshots.getChildFile("e2e-plugin-room1.png");
    curves.deleteFile();

    const Orn::Test::ScopedEnvironment displayName("DISPLAY", display.GetName().toStdString());
    const Orn::Test::ScopedEnvironment width(kChildWidth, "1140");
    const Orn::Test::ScopedEnvironment height(kChildHeight, "700");
    const Orn::Test::ScopedEnvironment ms(kChildMs, "1000");
    const Orn::Test::ScopedEnvironment path(kChildShot, shot.getFullPathName().toStdString());
    const Orn::Test::ScopedEnvironment software(kSoftware, "1");
    const Orn::Test::ScopedEnvironment look(kChildLight, "0");
    const Orn::Test::ScopedEnvironment room(kChildRoom, curves.getFullPathName().toStdString());

    ASSERT_NO_FATAL_FAILURE(RunEditorChild(240000, false));
    EXPECT_TRUE(curves.existsAsFile()) << curves.getFullPathName();
    shot.deleteFile();
}
} // namespace
