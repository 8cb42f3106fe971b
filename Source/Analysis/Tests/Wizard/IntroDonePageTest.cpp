// The welcome and closing pages on their shipped panels: Intro's START to the next step, the Done
// page's name label following "CorrectionName" one drain late, New (its writes in order, the
// layers reset after the fourth, what it keeps, twice equals once) and Quit without a running
// application.
#include "Analysis/App/Steps/DoneComponent.h"
#include "Analysis/App/Steps/IntroComponent.h"

#include "Analysis/State/Layer.h"
#include "Common/RefCountedAudioBuffer.h"
#include "PageTestSupport.h"
#include "RoomRecordings.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
namespace PointState = Analysis::State::MeasureStepState;
using Analysis::Steps::DoneComponent;
using Analysis::Steps::IntroComponent;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::State::Node;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::WidgetOf;

class IntroDonePageTest : public WizardTest::PageFixture
{
protected:
    void TearDown() override
    {
        // The pages are released before the base fixture's TearDown runs, since each was built
        // from *context and hosted by the fixture.
        done.reset();
        intro.reset();
        WizardTest::PageFixture::TearDown();
    }

    // Builds a fresh Done page on the shared context, replacing any earlier one, and returns it as
    // hosted by the fixture. DoneButton and NameLabel read from the page held in done, so MakeDone
    // has to run before them.
    DoneComponent& MakeDone()
    {
        done = std::make_unique<DoneComponent>(*context);
        return Host(done);
    }

    // Looks up a button by its layout id in the Done page's builder. A missing id is reported with
    // its name in the failure output.
    LambdaButton& DoneButton(const juce::String& name)
    {
        auto* button = WidgetOf<LambdaButton>(done->GetBuilder(), name);
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }

    // The label bound to DoneComponent::scNameLabel in the current Done page's layout.
    juce::Label& NameLabel()
    {
        auto* label = WidgetOf<juce::Label>(done->GetBuilder(), DoneComponent::scNameLabel);
        EXPECT_NE(label, nullptr);
        return *label;
    }

    // Every layer's points captured, with states and error bits as a finished analysis leaves them.
    void FinishAnalysis()
    {
        // The choices first: the engine starts the analysis afresh when one of them changes.
        Root().Set(Properties::EasyMode, false);
        Root().Set(Properties::ListeningArea, Analysis::State::ListeningArea::MovieTheater);
        Root().Set(Properties::SelectedMicType, Analysis::State::SelectedMicType::MEMS);
        // One drain lets the engine react to the three choices before any point is filled. A
        // restart caused by them therefore comes before the captures below and cannot clear them.
        clock->Tick();
        const double rate = Root().Get(Properties::SampleRate);
        // The layer and point counts are read from the tree, so the loop covers whatever layers
        // and points the engine built.
        for (int layer = 0; layer < Root().GetNumChildren(); ++layer)
            for (int p = 0; p < Root().GetChild(layer).GetNumChildren(); ++p)
            {
                auto point = Root().GetChild(layer).GetChild(p);
                Orn::Test::Rooms::Capture(point, rate, {{30, 1.0}}, {{40, 1.0}}, 1);
                // Point 3 of each layer is marked failed with error flags 0x80, and every other
                // point Ok. New then has both results and errors to clear.
                point.Set(Properties::MeasureStepState, p == 3 ? PointState::Error : PointState::Ok);
                point.Set(Properties::MeasureStepErrorFlags, p == 3 ? 0x80 : 0);
                point.Set(Properties::AnalysisProgress, 1.0);
            }
        // Root values as a finished run leaves them: point 6 selected, an error result, steps
        // locked and the Done page viewed. The New test expects each of these to be written back.
        Root().Set(Properties::SelectedMeasureStepIndex, 6);
        Root().Set(Properties::AnalysisResultErrorFlags, 0x80);
        Root().Set(Properties::AnalysisResultState, PointState::Error);
        Root().Set(Properties::StepsAreLocked, true);
        Root().Set(Properties::ViewedStepId, "Done");
        Root().Set(Properties::LayerShouldReset, false);
        // The name, noise level and spectrum are values New is expected to keep. The New test
        // checks them afterwards.
        Root().Set(Properties::CorrectionName, "Control Room");
        Root().Set(Properties::RecordedNoise, 0.25);
        // The fixture's spectrum pointer also holds this buffer. Its address therefore stays valid
        // for the identity check after New.
        spectrum = new RefCountedAudioBuffer(juce::AudioBuffer<float>(1, 8), rate);
        Root().Set(Properties::MeasurementFFT_L, juce::var(spectrum.get()));
    }

    // The root's properties and the layers' point states and children, for comparisons.
    juce::String Snapshot()
    {
        // Reads the properties from a copy of the root. Object values are printed as their
        // address, so two snapshots are equal only when the same objects are still attached,
        // whatever their contents.
        auto copy = Root().GetNode().createCopy();
        juce::String text;
        for (int i = 0; i < copy.getNumProperties(); ++i)
        {
            const auto name = copy.getPropertyName(i);
            const auto value = copy[name];
            text << name.toString() << "="
                 << (value.isObject()
                         ? juce::String::toHexString(reinterpret_cast<juce::pointer_sized_int>(value.getObject()))
                         : value.toString())
                 << ";";
        }
        // Each point adds its state, its child count and both tail lengths, with -1 for a missing
        // tail. Cleared captures therefore change the text.
        for (int layer = 0; layer < Root().GetNumChildren(); ++layer)
            for (int p = 0; p < Root().GetChild(layer).GetNumChildren(); ++p)
            {
                const auto point = Root().GetChild(layer).GetChild(p);
                text << "|" << point.Get(Properties::MeasureStepState).toString() << point.GetNumChildren()
                     << TailLength(point, Properties::RecordedTailL) << ","
                     << TailLength(point, Properties::RecordedTailR);
            }
        return text;
    }

    // Samples of a recorded tail; -1 when the property holds no buffer.
    static int TailLength(const Node& point, const juce::Identifier& property)
    {
        // A var holding no object and a var holding an object of another type both give null here,
        // and so -1.
        const auto* tail = dynamic_cast<RefCountedAudioBuffer*>(point.Get(property).getObject());
        return tail == nullptr ? -1 : tail->buffer.getNumSamples();
    }

    // Held as members so that TearDown decides when the pages are destroyed.
    std::unique_ptr<IntroComponent> intro;
    std::unique_ptr<DoneComponent> done;
    // Keeps a reference on the buffer written to MeasurementFFT_L, so the address comparison after
    // New is made against a live object.
    RefCountedAudioBuffer::Ptr spectrum;
};

TEST_F(IntroDonePageTest, IntroStartsTheWizard)
{
    intro = std::make_unique<IntroComponent>(*context);
    auto& shown = Host(intro);
    EXPECT_EQ(shown.GetStepData().id.toString(), "Intro");
    ASSERT_NE(shown.GetNextButton(), nullptr);
    EXPECT_EQ(shown.GetPrevButton(), nullptr);
    // The Next caption is read from the text painter's modifier in the page's layout tree.
    EXPECT_EQ(shown.GetBuilder()->GetModifierTreeForWidget("Next", "LambdaButtonTextPainter")["Text"].toString(),
              "START");
    EXPECT_TRUE(shown.GetNextButton()->isEnabled());
    // The click on START must move the viewed step straight to microphone selection.
    LeftClick(*shown.GetNextButton());
    EXPECT_EQ(Viewed(), "MicSelection");
}

TEST_F(IntroDonePageTest, TheNameLabelFollowsTheNameOneDrainLate)
{
    MakeDone();
    // A new Done page shows an empty name before any drain has run.
    EXPECT_EQ(NameLabel().getText(), "");
    // The three names are an ordinary one, a 25-letter one and the empty string. The last one
    // checks that the label is cleared back.
    for (const juce::String name : {"Control Room", "Abcdefghijklmnopqrstuvwxy", ""})
    {
        const auto before = NameLabel().getText();
        Root().Set(Properties::CorrectionName, name);
        // The write alone does not reach the label; only the tick that follows updates it.
        EXPECT_EQ(NameLabel().getText(), before);
        clock->Tick();
        EXPECT_EQ(NameLabel().getText(), name);
        // The layout tree's LabelText must follow the label's text.
        EXPECT_EQ(done->GetBuilder()->GetTreeForWidget(DoneComponent::scNameLabel)["LabelText"].toString(), name);
    }
}

// Root property writes and layer child removals in one sequence.
struct Sequence : Node::Listener
{
    // Listens to the root and to each layer that exists at construction; layers added later are
    // not heard.
    explicit Sequence(Node& root) : node(root)
    {
        node.AddListener(this);
        for (int i = 0; i < root.GetNumChildren(); ++i)
        {
            // Each Node is held on the heap, so the object a listener was registered on keeps its
            // address while the vector grows.
            layers.push_back(std::make_unique<Node>(root.GetChild(i)));
            layers.back()->AddListener(this);
        }
    }
    void PropertyChanged(Node& n, juce::Identifier property) override
    {
        // Records the value as read after the write, as name=value. For example, a false
        // StepsAreLocked is recorded as "StepsAreLocked=0".
        events.push_back(property.toString() + "=" + n.Get(property).toString());
    }
    void ChildRemoved(Node&, Node&, int) override
    {
        // Removals in a row collapse into one "reset" entry, so the number of points removed does
        // not matter. A property write between removals starts a new entry.
        if (events.empty() || events.back() != "reset")
            events.push_back("reset");
    }
    Node node;
    std::vector<std::unique_ptr<Node>> layers;
    std::vector<juce::String> events;
};

TEST_F(IntroDonePageTest, NewResetsTheCaptureInOrderAndKeepsTheRest)
{
    FinishAnalysis();
    MakeDone();
    // The extra drain lets the Done page take in the finished state before the click.
    clock->Tick();
    // Values New must leave untouched are read after the drain, so they are what the engine
    // settled on.
    const auto speaker = Root().Get(Properties::CorrectionSpeaker).toString();
    const auto outputDevice = Root().Get(Properties::OutputDevice).toString();
    const auto rate = Root().Get(Properties::SampleRate).toString();

    // Listening starts only now, so none of the setup writes are recorded.
    Sequence sequence(Root());
    LeftClick(DoneButton(DoneComponent::scNewButton));
    // The four root resets come first, then the layers' points are cleared, then the Intro step is
    // shown. LayerShouldReset is raised last.
    const std::vector<juce::String> expected{"SelectedMeasureStepIndex=0",
                                             "AnalysisResultErrorFlags=0",
                                             "AnalysisResultState=Ready",
                                             "StepsAreLocked=0",
                                             "reset",
                                             "ViewedStepId=Intro",
                                             "LayerShouldReset=1"};
    EXPECT_EQ(sequence.events, expected);

    // After New, the three layers hold seven points each. Only the first point is Ready and the
    // rest are Disabled. None keeps captures, tails or error flags.
    ASSERT_EQ(Root().GetNumChildren(), 3);
    for (int layer = 0; layer < 3; ++layer)
    {
        const auto node = Root().GetChild(layer);
        EXPECT_EQ(node.GetNode().getType().toString(), Analysis::State::Layer::GetTypeName().toString());
        ASSERT_EQ(node.GetNumChildren(), 7) << layer;
        for (int p = 0; p < 7; ++p)
        {
            const auto point = node.GetChild(p);
            EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(),
                      p == 0 ? PointState::Ready : PointState::Disabled)
                << layer << "/" << p;
            EXPECT_EQ(point.GetNumChildren(), 0) << layer << "/" << p;
            // EXPECT_LE with 0 accepts both a missing tail (-1) and an empty buffer (0).
            EXPECT_LE(TailLength(point, Properties::RecordedTailL), 0) << layer << "/" << p;
            EXPECT_LE(TailLength(point, Properties::RecordedTailR), 0) << layer << "/" << p;
            EXPECT_EQ(static_cast<int>(point.Get(Properties::MeasureStepErrorFlags)), 0) << layer << "/" << p;
        }
    }

    EXPECT_EQ(Root().Get(Properties::CorrectionName).toString(), "Control Room");
    EXPECT_EQ(Root().Get(Properties::CorrectionSpeaker).toString(), speaker);
    EXPECT_EQ(Root().Get(Properties::OutputDevice).toString(), outputDevice);
    EXPECT_EQ(Root().Get(Properties::SampleRate).toString(), rate);
    EXPECT_EQ(Root().Get(Properties::SelectedMicType).toString(), Analysis::State::SelectedMicType::MEMS);
    EXPECT_EQ(Root().Get(Properties::ListeningArea).toString(), Analysis::State::ListeningArea::MovieTheater);
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::EasyMode)));
    EXPECT_EQ(static_cast<double>(Root().Get(Properties::RecordedNoise)), 0.25);
    // The same spectrum object is compared by address, so a copy would fail.
    EXPECT_EQ(Root().Get(Properties::MeasurementFFT_L).getObject(), spectrum.get());
    clock->Tick();
    // After a drain, the name label still shows the kept name.
    EXPECT_EQ(NameLabel().getText(), "Control Room");

    // A second New changes nothing more.
    const auto once = Snapshot();
    Sequence again(Root());
    LeftClick(DoneButton(DoneComponent::scNewButton));
    // Snapshots compare values and object addresses, so equality means no root property and no
    // point changed.
    EXPECT_EQ(Snapshot(), once);
    // Every recorded entry must be a reset. The second click may remove and re-add points but
    // records no property write.
    for (const auto& event : again.events)
        EXPECT_EQ(event, "reset");
}

TEST_F(IntroDonePageTest, QuitWithoutARunningApplicationDoesNothing)
{
    // This test only runs where no JUCEApplication instance exists. The Quit click must then leave
    // both the state and the viewed step as they were.
    ASSERT_EQ(juce::JUCEApplication::getInstance(), nullptr);
    FinishAnalysis();
    MakeDone();
    const auto before = Snapshot();
    LeftClick(DoneButton(DoneComponent::scQuitButton));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Viewed(), "Done");
}
} // namespace
