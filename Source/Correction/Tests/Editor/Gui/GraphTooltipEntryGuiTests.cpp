// Typing into the editable value balloon of a custom point, in a window on the virtual display
// (the labels' editors need keyboard focus): a single click opens the value's editor, which
// takes at most seven of ".+-0123456789"; Return stores the number clamped by the point's
// property, Escape and unchanged text store nothing.
#include "EditorTestSupport.h"

#include "Correction/Components/GraphTooltip.h"
#include "Correction/State/CustomPointNode.h"
#include "Correction/State/Properties.h"
#include "DisplayFocusLock.h"
#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using EditorTest::Correction::AudioProcessor;
using Orn::Products::VOR4::Common::State::Node;
using Orn::Products::VOR4::Correction::Components::GraphTooltip;
using Orn::Products::VOR4::Correction::State::CustomPointNode;
namespace P = Orn::Products::VOR4::Correction::State::Properties;

const juce::String kMinus = juce::String::fromUTF8("\xe2\x88\x92");

// Counts the property changes of a node.
struct Writes : Node::Listener
{
    explicit Writes(const Node& node) : handle(node) { handle.AddListener(this); }
    void PropertyChanged(Node&, juce::Identifier) override { ++count; }
    Node handle;
    int count = 0;
};

class BalloonEntry : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EditorTest::UseBuildResources();
        sProcessor = std::make_unique<AudioProcessor>();
    }
    static void TearDownTestSuite() { sProcessor.reset(); }

    void SetUp() override
    {
        tooltip = std::make_unique<GraphTooltip>(sProcessor->GetAppContext(), point, P::PointFreq, P::PointGain);
        tooltip->setTopLeftPosition(40, 40);
        window.setBounds(100, 100, 200, 150);
        window.addAndMakeVisible(*tooltip);
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_NE(window.getPeer(), nullptr);
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([this] { return window.isShowing(); }, 2000));
    }

    void TearDown() override
    {
        Orn::Test::RunMessageLoopFor(20);
        window.removeFromDesktop();
    }

    // A single click on the label through the window's peer; true once its editor has the focus.
    bool Open(juce::Label& label)
    {
        const auto local = window.getLocalPoint(&label, label.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        auto* peer = window.getPeer();
        juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + local).roundToInt());
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local,
                               juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                               juce::MouseInputSource::defaultPressure, 0.0f, time);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, 0.0f, time);
        return label.getCurrentTextEditor() != nullptr
               && Orn::Test::RunMessageLoopUntil(
                   [&label] {
                       auto* editor = label.getCurrentTextEditor();
                       if (editor == nullptr)
                           return false;
                       if (!editor->hasKeyboardFocus(false))
                           editor->grabKeyboardFocus();
                       return editor->hasKeyboardFocus(false);
                   },
                   2000);
    }

    // Keys as the window's peer delivers them to the focused editor.
    void Type(const juce::String& text)
    {
        for (auto c : text)
            window.getPeer()->handleKeyPress(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
    }

    // Return or Escape; true once the label has closed its editor.
    bool Finish(juce::Label& label, int keyCode)
    {
        window.getPeer()->handleKeyPress(juce::KeyPress(keyCode));
        return Orn::Test::RunMessageLoopUntil([&label] { return !label.isBeingEdited(); }, 2000);
    }

    static inline std::unique_ptr<AudioProcessor> sProcessor;
    Orn::Test::DisplayFocusLock focusLock;
    Node point{CustomPointNode::GetTypeName()};
    Orn::Test::OpaqueWindow window;
    std::unique_ptr<GraphTooltip> tooltip;
};

TEST_F(BalloonEntry, TypedValuesAreStoredClampedByThePoint)
{
    struct Row
    {
        bool freqLabel;
        const char* typed;
        double stored;
        juce::String shown;
    };
    const Row rows[] = {
        {true, "30000", 20000.0, "20.0 kHz"},
        {false, "9", 6.0, "6.0 dB"},
        {true, "-", 20.0, "20 Hz"},
        {true, "250", 250.0, "250 Hz"},
        {false, "-4.5", -4.5, kMinus + "4.5 dB"},
        {false, "+2", 2.0, "2.0 dB"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.typed);
        point.Set(P::PointFreq, 1000.0);
        point.Set(P::PointGain, 0.0);
        auto& label = r.freqLabel ? tooltip->GetXLabel() : tooltip->GetYLabel();
        ASSERT_TRUE(Open(label));
        auto* editor = label.getCurrentTextEditor();
        // The shown text is selected: typing replaces it.
        EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, label.getText().length()));
        EXPECT_EQ(editor->getJustificationType().getFlags(), juce::Justification::centred);
        Type(r.typed);
        Orn::Test::RunMessageLoopFor(30); // text-changed notices do not end the edit while focused
        ASSERT_TRUE(label.isBeingEdited());
        EXPECT_EQ(editor->getText(), r.typed);
        EXPECT_TRUE(Finish(label, juce::KeyPress::returnKey));
        EXPECT_NEAR(static_cast<double>(point.Get(r.freqLabel ? P::PointFreq : P::PointGain)), r.stored, 1e-3);
        EXPECT_EQ(label.getText(), r.shown);
    }
}

TEST_F(BalloonEntry, SevenNumberCharactersAtMostAndEscapeOrNoChangeStoresNothing)
{
    point.Set(P::PointFreq, 1000.0);
    Writes writes(point);
    auto& label = tooltip->GetXLabel();
    EXPECT_EQ(label.getText(), "1.0 kHz");

    ASSERT_TRUE(Open(label));
    Type("12345678a");
    EXPECT_EQ(label.getCurrentTextEditor()->getText(), "1234567");
    Type("a");
    EXPECT_EQ(label.getCurrentTextEditor()->getText(), "1234567");
    EXPECT_TRUE(Finish(label, juce::KeyPress::escapeKey));
    EXPECT_EQ(writes.count, 0);
    EXPECT_EQ(label.getText(), "1.0 kHz");

    // Confirmed as shown: the text is no number and is not stored.
    ASSERT_TRUE(Open(label));
    EXPECT_EQ(label.getCurrentTextEditor()->getText(), "1.0 kHz");
    EXPECT_TRUE(Finish(label, juce::KeyPress::returnKey));
    EXPECT_EQ(writes.count, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(point.Get(P::PointFreq)), 1000.0);

    // Letters alone never get in.
    ASSERT_TRUE(Open(label));
    Type("kHz");
    EXPECT_EQ(label.getCurrentTextEditor()->getText(), "");
    EXPECT_TRUE(Finish(label, juce::KeyPress::escapeKey));
    EXPECT_EQ(writes.count, 0);
}
} // namespace
