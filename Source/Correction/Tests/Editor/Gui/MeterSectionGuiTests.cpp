// The meter column of the editor on the virtual display, painted by the software renderer with
// pink noise through the processor (the right channel 8 dB below the left, a burst above full
// scale on the left first): each mode in both looks, saved for review.
#include "EditorTestSupport.h"

#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Correction/State/Properties.h"
#include "MessageLoop.h"
#include "PinkNoise.h"
#include "WidgetTestSupport.h"
#include "Widgets/LambdaButton.h"
#include "Widgets/LambdaMeter.h"

#include <gtest/gtest.h>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
namespace Common = Orn::Products::VOR4::Common;
using Correction::AudioProcessor;
using Correction::AudioProcessorEditor;

using Orn::Test::PinkNoise;

// `seconds` of noise in blocks of 256 with an update cycle every 8 blocks; the left channel
// `burst` for the first block.
void Feed(AudioProcessor& processor, PinkNoise& noise, double seconds, float burst = 0.0f)
{
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    const int blocks = static_cast<int>(seconds * 48000.0 / 256.0);
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < 256; ++i)
        {
            const float v = noise.Next();
            buffer.setSample(0, i, b == 0 && burst > 0.0f ? burst : v);
            buffer.setSample(1, i, 0.4f * v);
        }
        processor.processBlock(buffer, midi);
        if (b % 8 == 7)
            processor.GetUpdateTimer().timerCallback();
    }
    processor.GetUpdateTimer().timerCallback();
}

TEST(MeterSectionOnDisplay, ScreenshotsOfEachModeInBothLooks)
{
    UseBuildResources();
    Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name).deleteFile();
    // A result on disk: no first-run alert over the editor.
    const auto results = Common::Locations::GetAnalysisResultsFolder();
    ASSERT_TRUE(results.createDirectory().wasOk());
    ASSERT_TRUE(results.getChildFile("Control Room.vor4a").create().wasOk());
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    AudioProcessor processor;
    processor.prepareToPlay(48000.0, 256);
    auto& root = processor.GetAppContext().rootNode;
    // A limit to mark on the trim knob, the trim a little below 0 dB.
    root.Set(P::MaxAllowableTrim, -6.0);
    root.Set(P::Trim, -2.0);
    auto editor = OpenEditor(processor);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setTopLeftPosition(0, 0);
    editor->setVisible(true);
    const juce::File folder(ORN_SCREENSHOT_DIR);
    ASSERT_TRUE(folder.createDirectory().wasOk());
    auto& section = editor->GetMeterSection();
    auto* builder = section.GetBuilder();
    ASSERT_NE(builder, nullptr);
    PinkNoise noise(11);

    struct Row
    {
        const char* type;
        const char* name;
    };
    const Row rows[] = {{"Peak", "peak"}, {"RMS", "rms"}, {"LUFSAndDR", "lufs"}};
    for (const bool light : {false, true})
        for (const auto& row : rows)
        {
            const auto name = juce::String("plugin-meter-") + row.name + (light ? "-light" : "") + ".png";
            SCOPED_TRACE(name);
            root.Set(P::LightMode, light);
            root.Set(P::MeterType, juce::String(row.type));
            Tick(*editor);
            // 3.5 s for the loudness window; a burst above full scale shows the clip latch.
            Feed(processor, noise, 3.5, juce::String(row.type) == "Peak" ? 1.4f : 0.0f);
            Tick(*editor);
            Feed(processor, noise, 0.1);
            Tick(*editor);

            const auto area = editor->getLocalArea(&section, section.getLocalBounds());
            const auto image = editor->createComponentSnapshot(area);
            EXPECT_TRUE(Orn::Test::WritePng(folder.getChildFile(name), image));

            // The right bar lit between −60 dB and its level, its trough above.
            auto* right = dynamic_cast<Orn::Zinc::LambdaMeter*>(builder->GetWidget("MeterR"));
            ASSERT_NE(right, nullptr);
            EXPECT_GT(right->GetValue(), -40.0f);
            EXPECT_LT(right->GetValue(), 0.0f);
            const auto bar = image.getPixelAt(right->getBounds().getCentreX(), right->getBottom() - 20);
            const auto trough = image.getPixelAt(right->getBounds().getCentreX(), right->getY() + 10);
            EXPECT_GT(bar.getRed(), trough.getRed() + 60) << bar.toDisplayString(false);
            EXPECT_EQ(image.getPixelAt(2, 300), Common::ColourPalette::backGroundGraph[light ? 1 : 0]);
        }
    processor.releaseResources();
    results.deleteRecursively();
}
} // namespace
