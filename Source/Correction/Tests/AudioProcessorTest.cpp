// The plug-in processor: bus layouts, the first blocks of a new instance, the correction loop
// from a measured spectrum to the installed filter at several host rates with the latency the
// host is told, the switch, the prepare step, the trim taken from a new filter, two instances
// in one process (one node type and settings file, a root and an editor of their own), the
// hosts that lock the prepare step and the level of a passed sine.
#include "ProcessorTestSupport.h"

#include "Common/State/NodeTypeDB.h"
#include "Correction/State/VOR4CorrectionNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace ProcessorTest;
using Correction::AudioProcessor;
using Layout = juce::AudioProcessor::BusesLayout;

// Every test starts without a settings file (the tests of one process share the folder).
void ClearSettings()
{
    Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name).deleteFile();
}

template <typename Base>
class WithFreshSettings : public Base
{
protected:
    void SetUp() override { ClearSettings(); }
};

class ProcessorBuses : public WithFreshSettings<::testing::Test>
{
};
class ProcessorStart : public WithFreshSettings<::testing::Test>
{
};
class ProcessorSwitch : public WithFreshSettings<::testing::Test>
{
};
class ProcessorPrepare : public WithFreshSettings<::testing::Test>
{
};
class ProcessorInstances : public WithFreshSettings<::testing::Test>
{
};
class ProcessorHost : public WithFreshSettings<::testing::Test>
{
};

constexpr double kPi = 3.14159265358979323846;

Layout MakeLayout(std::vector<juce::AudioChannelSet> ins, std::vector<juce::AudioChannelSet> outs)
{
    Layout layout;
    for (auto& set : ins)
        layout.inputBuses.add(set);
    for (auto& set : outs)
        layout.outputBuses.add(set);
    return layout;
}

TEST_F(ProcessorBuses, OnlyStereoInAndStereoOutIsAccepted)
{
    AudioProcessor processor;
    WithoutMeasurement(processor);
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    const struct
    {
        const char* name;
        Layout layout;
        bool accepted;
    } cases[] = {
        {"stereo in, stereo out", MakeLayout({stereo}, {stereo}), true},
        {"mono in, stereo out", MakeLayout({mono}, {stereo}), false},
        {"stereo in, mono out", MakeLayout({stereo}, {mono}), false},
        {"mono in, mono out", MakeLayout({mono}, {mono}), false},
        {"no input bus", MakeLayout({}, {stereo}), false},
        {"no output bus", MakeLayout({stereo}, {}), false},
        {"stereo in, 5.1 out", MakeLayout({stereo}, {juce::AudioChannelSet::create5point1()}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processor.isBusesLayoutSupported(c.layout), c.accepted) << c.name;

    EXPECT_EQ(processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(processor.getName(), "VOR 4");
}

TEST_F(ProcessorStart, ANewInstancePassesAnImpulseThreeSamplesLateAtTheStoredTrim)
{
    {
        AudioProcessor first;
        first.GetAppContext().rootNode.Set(P::Trim, -6.0206f);
        // No measurement stored: one would be loaded and calculated while the next is built.
        first.GetAppContext().rootNode.Set(P::Measurement, "");
    } // the settings file now holds the trim

    AudioProcessor processor;
    WithoutMeasurement(processor);
    EXPECT_NEAR(static_cast<float>(processor.GetAppContext().rootNode.Get(P::Trim)), -6.0206f, 1e-4f);

    processor.prepareToPlay(44100.0, 256);
    EXPECT_EQ(processor.getLatencySamples(), 3);

    const auto out = RunBlocks(processor, Impulse(1024, 1.0f, -0.5f), 256);
    for (int i = 0; i < 1024; ++i)
    {
        EXPECT_NEAR(out.left[(size_t)i], i == 3 ? 0.5f : 0.0f, 1e-5f) << i;
        EXPECT_NEAR(out.right[(size_t)i], i == 3 ? -0.25f : 0.0f, 1e-5f) << i;
    }

    // At another rate the pass-through filter is resampled (a fractional delay that spreads
    // the peak); its peak is where the host is told.
    processor.prepareToPlay(48000.0, 512);
    Tick(processor);
    EXPECT_EQ(processor.getLatencySamples(), 3 + static_cast<int>(processor.GetModuleForTest().GetLatency()));
    const auto out48 = RunBlocks(processor, Impulse(4096), 512);
    EXPECT_NEAR(PeakIndex(out48.left), processor.getLatencySamples(), 1);
}

// |H(f)| in dB of `h` sampled at `rate`.
double MagnitudeDb(const float* h, int n, double rate, double f)
{
    std::complex<double> sum = 0.0;
    const double w = -2.0 * kPi * f / rate;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double>(h[i]) * std::polar(1.0, w * i);
    return 20.0 * std::log10(std::max(std::abs(sum), 1e-12));
}

// Counts the filter results the root node receives.
class FilterResultCounter : public Common::State::Node::Listener
{
public:
    template <typename Root>
    explicit FilterResultCounter(Root& root) : mWatcher(root.GetNode())
    {
        mWatcher.AddListener(this);
    }

    void PropertyChanged(Common::State::Node&, juce::Identifier property) override
    {
        if (property == P::FilterIR)
            ++count;
    }

    int count = 0;

private:
    Common::State::Node mWatcher;
};

class CorrectionLoop : public WithFreshSettings<::testing::TestWithParam<double>>
{
};

TEST_P(CorrectionLoop, AMeasurementBecomesTheFilterTheHostRateHearsAtTheReportedLatency)
{
    const double hostRate = GetParam();
    AudioProcessor processor;
    WithoutMeasurement(processor);
    auto& root = processor.GetAppContext().rootNode;

    FilterResultCounter filterChanges(root);

    root.Set(P::PhaseType, Correction::State::PhaseType::Linear);
    Tick(processor); // no measurement yet: nothing is calculated

    processor.prepareToPlay(hostRate, 256);
    RunBlocks(processor, Silence(1024), 256);
    Tick(processor);
    const int passThroughLatency = processor.getLatencySamples();

    root.Set(P::MeasurementFFT, juce::var(FlatMeasurement(48000.0).get()));
    ASSERT_TRUE(TickUntil(
        processor, [&] { return filterChanges.count > 0 && !static_cast<bool>(root.Get(P::IsCalculatingFilter)); }));
    // A few more cycles: nothing further arrives.
    for (int i = 0; i < 20; ++i)
        Tick(processor);
    EXPECT_EQ(filterChanges.count, 1);

    auto* filter = dynamic_cast<Common::RefCountedAudioBuffer*>(root.Get(P::FilterIR).getObject());
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->buffer.getNumChannels(), 2);
    EXPECT_EQ(filter->sampleRate, 48000.0);
    const int filterLatency = root.Get(P::FilterIRLatency);
    EXPECT_EQ(PeakIndex(std::vector<float>(filter->buffer.getReadPointer(0),
                                           filter->buffer.getReadPointer(0) + filter->buffer.getNumSamples())),
              filterLatency);

    // The next block installs it; the replaced filter comes back and goes at the next cycle.
    const auto prepared = processor.GetLastPreparedFilterForTest();
    ASSERT_FALSE(prepared.expired());
    RunBlocks(processor, Silence(256), 256);
    ASSERT_FALSE(prepared.expired());
    EXPECT_FALSE(prepared.lock()->IsPending());
    Tick(processor);
    EXPECT_TRUE(prepared.expired());

    // The host is told the new latency without a new prepare step.
    const int latency = processor.getLatencySamples();
    EXPECT_NE(latency, passThroughLatency);
    EXPECT_EQ(latency, 3 + static_cast<int>(processor.GetModuleForTest().GetLatency()));
    EXPECT_GE(latency, 3 + static_cast<int>(filterLatency * hostRate / 48000.0));

    const int filterLength = filter->buffer.getNumSamples();
    const int length = static_cast<int>(std::ceil(filterLength * hostRate / 48000.0)) + latency + 4096;
    const auto out = RunBlocks(processor, Impulse(length), 256);
    EXPECT_NEAR(PeakIndex(out.left), latency, 1);
    EXPECT_NEAR(PeakIndex(out.right), latency, 1);

    for (int c = 0; c < 2; ++c)
    {
        const float* h = filter->buffer.getReadPointer(c);
        const auto& y = c == 0 ? out.left : out.right;
        for (double f = 20.0; f <= 16000.0; f *= 1.1)
        {
            const double expected = MagnitudeDb(h, filterLength, 48000.0, f);
            const double actual = MagnitudeDb(y.data(), static_cast<int>(y.size()), hostRate, f);
            EXPECT_NEAR(actual, expected, 0.1) << "channel " << c << " at " << f << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HostRates, CorrectionLoop, ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST_F(ProcessorSwitch, CorrectionOffPassesTheInputTimesTheTrimThreeSamplesLate)
{
    AudioProcessor processor;
    WithoutMeasurement(processor);
    auto& root = processor.GetAppContext().rootNode;
    processor.prepareToPlay(48000.0, 256);

    // A filter with a long latency of its own, so that switching off shows.
    juce::AudioBuffer<float> ir(2, 2048);
    ir.clear();
    ir.setSample(0, 1000, 1.0f);
    ir.setSample(1, 1000, 1.0f);
    root.Set(P::FilterIRLatency, 1000);
    root.Set(P::FilterIR, juce::var(new Common::RefCountedAudioBuffer(std::move(ir), 48000.0)));
    RunBlocks(processor, Silence(256), 256);
    Tick(processor);
    EXPECT_EQ(processor.getLatencySamples(), 1003);

    root.Set(P::CorrectionEnabled, false);
    root.Set(P::Trim, -20.0f);
    RunBlocks(processor, Silence(256), 256);
    Tick(processor);
    EXPECT_EQ(processor.getLatencySamples(), 3);

    Stereo input = Silence(512);
    for (int i = 0; i < 512; ++i)
    {
        input.left[(size_t)i] = std::sin(0.05f * (float)i);
        input.right[(size_t)i] = 0.5f * std::cos(0.03f * (float)i);
    }
    const auto out = RunBlocks(processor, input, 128);
    for (int i = 3; i < 512; ++i)
    {
        EXPECT_NEAR(out.left[(size_t)i], 0.1f * input.left[(size_t)i - 3], 1e-5f) << i;
        EXPECT_NEAR(out.right[(size_t)i], 0.1f * input.right[(size_t)i - 3], 1e-5f) << i;
    }

    root.Set(P::CorrectionEnabled, true);
    RunBlocks(processor, Silence(256), 256);
    Tick(processor);
    EXPECT_EQ(processor.getLatencySamples(), 1003);
}

// Counts the release steps and the profiles the analyser gets.
class CountingProcessor : public AudioProcessor
{
public:
    int releases = 0;

protected:
    void ReleaseResources() override
    {
        ++releases;
        AudioProcessor::ReleaseResources();
    }
};

struct ProfileCounter : Correction::Engine::FFTSource::Listener
{
    int profiles = 0;
    void SpectrumProfileChanged(Correction::Engine::FFTSource*, Correction::Engine::FFTSource::Profile,
                                Correction::Engine::FFTSource::Profile) override
    {
        ++profiles;
    }
    void SpectrumUpdate(Correction::Engine::FFTSource*, unsigned int, const float*) override {}
};

TEST_F(ProcessorPrepare, PreparingTwiceReleasesOnceAndTellsTheMetersTwice)
{
    CountingProcessor processor;
    WithoutMeasurement(processor);
    ProfileCounter counter;
    processor.GetMeteringEngine().GetFFTSource()->AddListener(&counter, false, false);

    processor.prepareToPlay(48000.0, 256);
    EXPECT_EQ(processor.releases, 0);
    processor.prepareToPlay(96000.0, 128);
    EXPECT_EQ(processor.releases, 1);
    EXPECT_TRUE(processor.IsPrepared());
    EXPECT_EQ(counter.profiles, 0);

    Tick(processor);
    EXPECT_EQ(counter.profiles, 2);
    Tick(processor);
    EXPECT_EQ(counter.profiles, 2);
    EXPECT_EQ(processor.GetMeteringEngine().GetFFTSource()->GetProfile().sampleRate, 96000.0);

    processor.releaseResources();
    EXPECT_EQ(processor.releases, 2);
    EXPECT_FALSE(processor.IsPrepared());
    processor.GetMeteringEngine().GetFFTSource()->RemoveListener(&counter);
}

// The trim follows the largest allowed trim of a new filter only when the filter came from a
// new measurement and the user chose that measurement.
struct TrimCase
{
    bool newMeasurement;
    bool byUser;
};

class TrimFromFilter : public WithFreshSettings<::testing::TestWithParam<TrimCase>>
{
};

TEST_P(TrimFromFilter, OnlyANewMeasurementChosenByTheUserSetsTheTrim)
{
    const auto c = GetParam();
    AudioProcessor processor;
    WithoutMeasurement(processor);
    auto& root = processor.GetAppContext().rootNode;

    FilterResultCounter results(root);

    // A first filter, with the flag off: the trim stays.
    root.Set(P::Trim, -20.0f);
    root.Set(P::MeasurementFFT, juce::var(FlatMeasurement(48000.0, 0.25f).get()));
    ASSERT_TRUE(TickUntil(processor, [&] { return results.count == 1; }));
    EXPECT_FLOAT_EQ(static_cast<float>(root.Get(P::Trim)), -20.0f);

    root.Set(P::MeasurementChangedByUser, c.byUser);
    if (c.newMeasurement)
        root.Set(P::MeasurementFFT, juce::var(FlatMeasurement(48000.0, 0.5f).get()));
    else
        root.Set(P::SmoothingType, Correction::State::SmoothingType::Max);
    ASSERT_TRUE(TickUntil(processor, [&] { return results.count == 2; }));

    const float maxTrim = root.Get(P::MaxAllowableTrim);
    ASSERT_GT(std::abs(maxTrim + 20.0f), 0.5f);
    const float expected = c.newMeasurement && c.byUser ? maxTrim : -20.0f;
    EXPECT_FLOAT_EQ(static_cast<float>(root.Get(P::Trim)), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimFromFilter,
                         ::testing::Values(TrimCase{false, false}, TrimCase{false, true}, TrimCase{true, false},
                                           TrimCase{true, true}),
                         [](const auto& info) {
                             return std::string(info.param.newMeasurement ? "NewMeasurement" : "OtherSetting")
                                    + (info.param.byUser ? "ByUser" : "NotByUser");
                         });

TEST_F(ProcessorInstances, TwoInstancesShareTheTypeAndTheSettingsFileButNotTheirRoots)
{
    auto first = std::make_unique<AudioProcessor>();
    auto second = std::make_unique<AudioProcessor>();
    WithoutMeasurement(*first);
    WithoutMeasurement(*second);

    const auto& types = Common::State::NodeTypeDB::GetTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), Correction::State::VOR4CorrectionNode::GetTypeName()), 1);

    auto& a = first->GetAppContext();
    auto& b = second->GetAppContext();
    EXPECT_NE(a.rootNode.GetNode(), b.rootNode.GetNode());
    ASSERT_NE(a.GetUserSettings(), nullptr);
    ASSERT_NE(b.GetUserSettings(), nullptr);
    EXPECT_EQ(a.GetUserSettings()->GetFile(), b.GetUserSettings()->GetFile());
    EXPECT_EQ(a.GetUserSettings()->GetFile().getFileName(), "VOR4 Correction.properties");
    EXPECT_EQ(a.GetAppInfo().defaultWidth, 1140);
    EXPECT_EQ(a.GetAppInfo().defaultHeight, 700);

    a.rootNode.Set(P::Trim, -3.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(b.rootNode.Get(P::Trim)), 0.0f);

    EXPECT_EQ(&a.GetProcessor(), first.get());
    EXPECT_EQ(a.GetEditor(), nullptr);
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(first->createEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(a.GetEditor(), editor.get());
        EXPECT_EQ(b.GetEditor(), nullptr);
        EXPECT_EQ(editor->getWidth(), 1140);
        EXPECT_EQ(editor->getHeight(), 700);
    }
    EXPECT_EQ(a.GetEditor(), nullptr);

    // The last one destroyed writes the file.
    first.reset();
    second->GetAppContext().rootNode.Set(P::Trim, -9.0f);
    second.reset();
    AudioProcessor third;
    WithoutMeasurement(third);
    EXPECT_FLOAT_EQ(static_cast<float>(third.GetAppContext().rootNode.Get(P::Trim)), -9.0f);
}

TEST_F(ProcessorHost, TheCakewalkHostsLockThePrepareStepAndOthersDoNot)
{
    using Lock = Correction::OptionalPrepareToPlayLock;
    EXPECT_TRUE(Lock(juce::PluginHostType::CakewalkSonar8).IsNeeded());
    EXPECT_TRUE(Lock(juce::PluginHostType::CakewalkSonarGeneric).IsNeeded());
    EXPECT_TRUE(Lock(juce::PluginHostType::CakewalkByBandlab).IsNeeded());
    EXPECT_FALSE(Lock(juce::PluginHostType::Ardour).IsNeeded());
    EXPECT_FALSE(Lock(juce::PluginHostType::UnknownHost).IsNeeded());

    // Both kinds of processor prepare, release and process alike.
    for (auto host : {juce::PluginHostType::CakewalkByBandlab, juce::PluginHostType::UnknownHost})
    {
        AudioProcessor processor(host);
        WithoutMeasurement(processor);
        processor.prepareToPlay(44100.0, 64);
        processor.prepareToPlay(44100.0, 64);
        const auto out = RunBlocks(processor, Impulse(64), 64);
        EXPECT_FLOAT_EQ(out.left[3], 1.0f);
        processor.releaseResources();
        EXPECT_FALSE(processor.IsPrepared());
        // No measurement stored: the next instance would calculate one and prepare with it.
        processor.GetAppContext().rootNode.Set(P::Measurement, "");
    }
}
} // namespace

namespace
{
class PassThroughLevel : public WithFreshSettings<::testing::TestWithParam<double>>
{
};

double Rms(const std::vector<float>& x, std::size_t from)
{
    double sum = 0.0;
    for (std::size_t i = from; i < x.size(); ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(x.size() - from));
}

// A new instance at any host rate (prepared twice, as hosts do) keeps a sine's level: the
// pass-through filter is resampled, never summed with itself.
TEST_P(PassThroughLevel, ASineKeepsItsLevel)
{
    const double rate = GetParam();
    AudioProcessor processor;
    WithoutMeasurement(processor);
    processor.prepareToPlay(rate, 512);
    processor.prepareToPlay(rate, 512);
    Tick(processor);
    // From another rate, too.
    processor.prepareToPlay(rate == 44100.0 ? 48000.0 : 44100.0, 512);
    processor.prepareToPlay(rate, 512);
    Tick(processor);

    const int n = static_cast<int>(rate);
    Stereo input = Silence(n);
    for (int i = 0; i < n; ++i)
        input.left[(size_t)i] = input.right[(size_t)i] =
            0.125f * static_cast<float>(std::sin(2.0 * kPi * 1000.0 * i / rate));
    const auto out = RunBlocks(processor, input, 512);
    const double ratioDb = 20.0 * std::log10(Rms(out.left, 4096) / Rms(input.left, 4096));
    EXPECT_NEAR(ratioDb, 0.0, 0.1);
    // No click anywhere, the first block included.
    float peak = 0.0f;
    for (float v : out.left)
        peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 0.13f);
}

INSTANTIATE_TEST_SUITE_P(HostRates, PassThroughLevel, ::testing::Values(44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });
} // namespace

namespace
{
// Hosts split their cycles: blocks of any length, in any order, leave a sine untouched but for
// the delay.
// The latencies the host is told, in order.
struct LatencyNotices : juce::AudioProcessorListener
{
    explicit LatencyNotices(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~LatencyNotices() override { processor.removeListener(this); }
    void audioProcessorChanged(juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            told.push_back(p->getLatencySamples());
    }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}

    juce::AudioProcessor& processor;
    std::vector<int> told;
};

// Without audio running, the host reads the latency of the filter and the switch the next
// block will play, told once; the blocks that then install them change nothing.
TEST_F(ProcessorSwitch, TheHostIsToldEachQueuedChangeOnceBeforeItsFirstBlock)
{
    AudioProcessor processor;
    WithoutMeasurement(processor);
    auto& root = processor.GetAppContext().rootNode;
    processor.prepareToPlay(48000.0, 256);
    Tick(processor);
    // The pass-through filter, resampled from 44.1 kHz.
    ASSERT_EQ(processor.getLatencySamples(), 3 + static_cast<int>(processor.GetModuleForTest().GetLatency()));
    LatencyNotices notices(processor);

    juce::AudioBuffer<float> ir(2, 2048);
    ir.clear();
    ir.setSample(0, 1000, 1.0f);
    ir.setSample(1, 1000, 1.0f);
    root.Set(P::FilterIRLatency, 1000);
    root.Set(P::FilterIR, juce::var(new Common::RefCountedAudioBuffer(std::move(ir), 48000.0)));
    Tick(processor);
    EXPECT_EQ(processor.getLatencySamples(), 1003);
    const auto out = RunBlocks(processor, Impulse(4096), 256);
    EXPECT_EQ(PeakIndex(out.left), 1003);
    Tick(processor);
    EXPECT_EQ(processor.getLatencySamples(), 1003);

    root.Set(P::CorrectionEnabled, false);
    Tick(processor);
    EXPECT_EQ(processor.getLatencySamples(), 3);
    const auto off = RunBlocks(processor, Impulse(1024), 256);
    EXPECT_EQ(PeakIndex(off.left), 3);
    Tick(processor);

    // A prepare step at another rate reports the filter there, still switched off.
    root.Set(P::CorrectionEnabled, true);
    processor.prepareToPlay(96000.0, 256);
    EXPECT_EQ(processor.getLatencySamples(), 3 + static_cast<int>(processor.GetModuleForTest().GetLatency()));
    EXPECT_GT(processor.getLatencySamples(), 2003);
    Tick(processor);
    EXPECT_EQ(notices.told, (std::vector<int>{1003, 3, processor.getLatencySamples()}));
}

TEST_F(ProcessorSwitch, BlocksOfAnyLengthPassASineCleanly)
{
    AudioProcessor processor;
    WithoutMeasurement(processor);
    processor.prepareToPlay(44100.0, 256);
    Tick(processor);

    const int n = 44100;
    Stereo input = Silence(n);
    for (int i = 0; i < n; ++i)
        input.left[(size_t)i] = input.right[(size_t)i] =
            0.125f * static_cast<float>(std::sin(2.0 * kPi * 440.0 * i / 44100.0));

    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(1, 256);
    Stereo out = Silence(n);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int start = 0; start < n;)
    {
        const int m = std::min(length(random), n - start);
        buffer.setSize(2, m, false, false, true);
        buffer.copyFrom(0, 0, input.left.data() + start, m);
        buffer.copyFrom(1, 0, input.right.data() + start, m);
        processor.processBlock(buffer, midi);
        std::copy_n(buffer.getReadPointer(0), m, out.left.data() + start);
        std::copy_n(buffer.getReadPointer(1), m, out.right.data() + start);
        start += m;
    }
    for (int i = 3; i < n; ++i)
        ASSERT_NEAR(out.left[(size_t)i], input.left[(size_t)i - 3], 1e-5f) << i;
}
} // namespace
