// The plug-in's editor on the virtual display: drawn through its OpenGL context (which renders
// frames) or, with the software switch, through JUCE's software renderer, whose painting is
// saved as a screenshot and checked at a few places.
#include "EditorTestSupport.h"
#include "OpenGLDriverSupport.h"

#include "Correction/State/Properties.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
using Correction::AudioProcessor;
using Correction::AudioProcessorEditor;

class EditorOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override { UseBuildResources(); }

    // The editor in a window of its own on the display.
    static void Show(juce::Component& editor)
    {
        editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor.setTopLeftPosition(0, 0);
        editor.setVisible(true);
        ASSERT_NE(editor.getPeer(), nullptr);
    }
};

TEST_F(EditorOnDisplay, OpenGLContextRendersTheEditorAndStopsWhenItCloses)
{
    AudioProcessor processor;
    auto editor = OpenEditor(processor);
    ASSERT_TRUE(editor->IsUsingOpenGL()) << "the test display offers GLX";
    Show(*editor);

    auto& context = editor->GetOpenGLContext();
    EXPECT_TRUE(context.isAttached());
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return context.getRawContext() != nullptr; }, 20000));
    EXPECT_EQ(context.GetGammaCoefficient(), 1.0f);
    // Frames with the spinner turning (until the processor's first filter arrives) and a fade.
    processor.GetAppContext().rootNode.Set(P::IsCalculatingFilter, true);
    processor.GetAppContext().rootNode.Set(P::ViewedMainPanelId, Correction::State::ViewedMainPanelId::PanelEdit);
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil(
        [&] { return !editor->GetPlaySection().isVisible() && editor->GetEditSection().getAlpha() == 1.0f; }, 10000));
    EXPECT_TRUE(editor->GetEditSection().isVisible());
    Orn::Test::KeepOpenGLDriverLoaded();

    editor.reset();
    EXPECT_EQ(processor.GetAppContext().GetEditor(), nullptr);
}

TEST_F(EditorOnDisplay, SoftwareSwitchPaintsWithoutOpenGL)
{
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    AudioProcessor processor;
    processor.GetAppContext().rootNode.Set(P::IsCalculatingFilter, true);
    auto editor = OpenEditor(processor);
    EXPECT_FALSE(editor->IsUsingOpenGL());
    Show(*editor);
    EXPECT_FALSE(editor->GetOpenGLContext().isAttached());

    const auto image = editor->createComponentSnapshot(editor->getLocalBounds());
    const juce::File screenshot(juce::String(ORN_SCREENSHOT_DIR) + "/plugin-editor-software.png");
    screenshot.getParentDirectory().createDirectory();
    juce::FileOutputStream out(screenshot);
    if (out.openedOk())
    {
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    // The alert dims everything behind it; outside it the background's surfaces show through the
    // dimming: the meter column darker than the graph, and the PLAY underline orange.
    const auto graph = image.getPixelAt(100, 300);
    const auto meter = image.getPixelAt(1100, 300);
    EXPECT_GT(graph.getBrightness(), meter.getBrightness()) << graph.toDisplayString(false);
    const auto underline = image.getPixelAt(230, 48);
    EXPECT_GT(underline.getRed(), underline.getBlue() + 40) << underline.toDisplayString(false);
    // The spinner turns over the graph.
    bool orange = false;
    for (int y = 490; y < 510; ++y)
        for (int x = 490; x < 510; ++x)
            orange = orange || image.getPixelAt(x, y).getRed() > image.getPixelAt(x, y).getBlue() + 40;
    EXPECT_TRUE(orange);
}
} // namespace
