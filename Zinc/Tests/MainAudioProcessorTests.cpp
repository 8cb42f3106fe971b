// The audio-processor base: host blocks of any length reach the subclass as aligned sub-blocks,
// the output is the processed input delayed by exactly three samples, MIDI follows its samples,
// the output guard, latency, bus layouts, reset, unprepared use and the real-time rules.
#include "Engine/MainAudioProcessor.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
// On x86-64 the SSE control register can be read with _mm_getcsr. This flag gates ReadMxcsr and
// the denormal test near the end.
#define ORN_TEST_HAS_MXCSR 1
#else
// On other targets ReadMxcsr returns 0 and the denormal test is not compiled, so no recorded mxcsr
// value is ever checked there.
#define ORN_TEST_HAS_MXCSR 0
#endif

namespace
{
using Orn::Test::AllocationCounter;
using Orn::Zinc::MainAudioProcessor;
using Orn::Zinc::OutputGuard;

using PluginBase = MainAudioProcessor<4, 64, 2, 2>;
using AppBase = MainAudioProcessor<4, 64, 1, 2>;

// Every output sample i must equal processed input sample i − 3. The same 3 is the latency a fresh
// processor reports, and MakeMidi shifts each expected event by it.
constexpr int kDelay = 3;

// Called inside the hook, so each recorded sub-block captures the floating-point mode the base set
// up for it, not the mode outside processBlock.
std::uint32_t ReadMxcsr()
{
#if ORN_TEST_HAS_MXCSR
    return _mm_getcsr();
#else
    return 0;
#endif
}

// Identity subclass (or a plain gain) that records what the base hands it. Records go into
// vectors reserved beforehand so that recording itself allocates nothing.
template <typename Base>
class Probe final : public Base
{
public:
    // One record per hook call. The base's slicing is judged from these records: lengths that are
    // multiples of 4 up to 64, the channel count and the alignment.
    struct SubBlock
    {
        int numSamples;
        int numChannels;
        // True only if every channel's read pointer is a multiple of 16 bytes; a single unaligned
        // channel makes it false.
        bool aligned;
        std::uint32_t mxcsr;
    };

    struct MidiHit
    {
        std::int64_t alignedPosition; // position in the stream of sub-block samples since reset
        // Sample index inside the sub-block. It must stay in [0, subBlockLength), which shows the
        // base moved each event into the sub-block that holds its sample.
        int offset;
        int subBlockLength;
        // Recovered from note number and velocity, so events can be matched to the order MakeMidi
        // created them in.
        int id;
    };

    // Both buses are added enabled. The guard choice and name go straight to the base, and an
    // omitted name stays empty, which FixedAnswers expects of the application instance.
    Probe(const juce::AudioChannelSet& in, const juce::AudioChannelSet& out, OutputGuard guard,
          const juce::String& name = {})
        : Base(juce::AudioProcessor::BusesProperties().withInput("Input", in, true).withOutput("Output", out, true),
               guard, name)
    {
        // Reserved so that push_back never reallocates inside the hook. Once capacity is reached
        // the hook sets overflow instead of growing, so the allocation counter only sees the
        // base's allocations.
        subBlocks.reserve(200000);
        midiHits.reserve(20000);
    }

    using Base::AreBuffersAllocated;
    using Base::GetAlignedBlockSize;
    using Base::GetBlockSize;
    using Base::GetHeldCount;
    using Base::GetHostBlockLength;
    using Base::GetPendingCount;
    using Base::GetSampleRate;

    // clear() keeps the reserved capacity, so records can be dropped after a warm-up or reset
    // without breaking the no-allocation rule.
    void ClearRecords()
    {
        subBlocks.clear();
        midiHits.clear();
        overflow = false;
    }

    // Records what the base hands the hook. The expected maximum block is 64, the largest
    // sub-block, not the host's size. Position restarts at 0 because the base resets its delay
    // line on prepare.
    void PrepareToPlay(double sampleRate, int maximumBlockSize) override
    {
        ++prepareCalls;
        hookRate = sampleRate;
        hookMaxBlock = maximumBlockSize;
        alignedPosition = 0;
        // The base adds its own 3 samples to this value, so ownLatency 1000 gives a reported
        // latency of 1003.
        this->SetLatencySamples(ownLatency);
    }

    void ReleaseResources() override { ++releaseCalls; }

    // Applies the gain in place on every channel, then records the sub-block and its MIDI. With
    // gain 1 it is an identity, so any output difference comes from the base.
    void ProcessBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override
    {
        const int n = buffer.getNumSamples();
        bool aligned = true;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            aligned = aligned && reinterpret_cast<std::uintptr_t>(buffer.getReadPointer(ch)) % 16 == 0;
            float* samples = buffer.getWritePointer(ch);
            for (int i = 0; i < n; ++i)
                samples[i] *= gain;
        }

        // Checking capacity before push_back keeps recording free of allocation even under a MIDI
        // flood.
        if (subBlocks.size() < subBlocks.capacity())
            subBlocks.push_back({n, buffer.getNumChannels(), aligned, ReadMxcsr()});
        else
            overflow = true;

        for (const auto event : midi)
        {
            const auto message = event.getMessage();
            // Inverts MakeMidi's coding. For example, id 130 was sent as note 2 with velocity 2,
            // and 2 + 128 × (2 − 1) gives 130 back.
            const int id = message.getNoteNumber() + 128 * (message.getVelocity() - 1);
            if (midiHits.size() < midiHits.capacity())
                midiHits.push_back({alignedPosition + event.samplePosition, event.samplePosition, n, id});
            else
                overflow = true;
        }
        // Advanced after the events so that the next sub-block's events count from its own first
        // sample.
        alignedPosition += n;
    }

    // Captures the buffer counts as the hook sees them. The reset test expects 3 held and 0
    // pending here, which shows the base clears before calling the hook.
    void Reset() noexcept override
    {
        ++resetCalls;
        heldAtReset = GetHeldCount();
        pendingAtReset = GetPendingCount();
        alignedPosition = 0;
    }

    // No editor and no state; these overrides exist only to make the probe a complete processor.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    // Latency the hook reports in PrepareToPlay. Changing it has no effect until a valid prepare
    // runs the hook again.
    int ownLatency = 0;
    float gain = 1.0f;

    std::vector<SubBlock> subBlocks;
    std::vector<MidiHit> midiHits;
    // Set when a record had no reserved room. Tests assert it is false so that the records are
    // complete.
    bool overflow = false;
    std::int64_t alignedPosition = 0;

    int prepareCalls = 0;
    int releaseCalls = 0;
    int resetCalls = 0;
    double hookRate = 0.0;
    int hookMaxBlock = 0;
    // -1 means the Reset hook has not run yet.
    int heldAtReset = -1;
    int pendingAtReset = -1;
};

using PluginProbe = Probe<PluginBase>;
using AppProbe = Probe<AppBase>;

// Stereo in and out with the guard on. The name is checked in FixedAnswers.
std::unique_ptr<PluginProbe> MakePlugin()
{
    return std::make_unique<PluginProbe>(juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                                         OutputGuard::On, "VOR 4");
}

// Mono input and stereo output with the guard off and no name. The host buffer still has two
// channels, the second one with no input behind it.
std::unique_ptr<AppProbe> MakeApp()
{
    return std::make_unique<AppProbe>(juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), OutputGuard::Off);
}

// Distinct, exactly representable values per channel and sample, well below the guard level.
float Signal(int channel, int index)
{
    // Values lie in [0.25, 0.75) in steps of 1/8192, which float holds exactly, so exact equality
    // checks work. For example, Signal(0, 10) is 0.25 + 10/8192 and Signal(1, 10) is its negation.
    // The pattern repeats every 4096 samples.
    const float value = 0.25f + static_cast<float>(index % 4096) / 8192.0f;
    return channel == 0 ? value : -value;
}

// A whole signal that is processed in place, block by block, as a host would.
struct HostStream
{
    // Channels are filled once here, before any allocation counting starts.
    HostStream(int numChannels, int total) : samples(static_cast<std::size_t>(numChannels))
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            samples[ch].resize(static_cast<std::size_t>(total));
            for (int i = 0; i < total; ++i)
                samples[ch][i] = Signal(ch, i);
        }
    }

    int NumChannels() const { return static_cast<int>(samples.size()); }

    std::vector<std::vector<float>> samples;
};

struct Expected
{
    std::int64_t alignedPosition;
    int id;
};

// Note-on events at the first, middle and last sample of every block; the id is coded in note
// number and velocity. Returns the MIDI of each block and where each event's sample lands in
// the aligned stream.
std::vector<juce::MidiBuffer> MakeMidi(const std::vector<int>& blocks, std::vector<Expected>& expected)
{
    // The id grows across blocks, so events from all blocks share one order.
    std::vector<juce::MidiBuffer> midi(blocks.size());
    int id = 0;
    std::int64_t start = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b)
    {
        const int n = blocks[b];
        int last = -1;
        // For n = 1 all three positions are 0 and for n = 2 they are 0, 1, 1. The position <= last
        // check drops the repeats, so each sample carries at most one event and positions rise
        // strictly.
        for (const int position : {0, n / 2, n - 1})
        {
            if (position <= last)
                continue;
            last = position;
            // Velocity id/128 + 1 is never 0. This keeps every event a note-on, and MIDI treats a
            // note-on with velocity 0 as a note-off.
            midi[b].addEvent(juce::MidiMessage::noteOn(1, id % 128, static_cast<juce::uint8>(id / 128 + 1)), position);
            // An event travels with its sample through the delay, so it is expected 3 samples
            // later in the processed stream.
            expected.push_back({start + position + kDelay, id});
            ++id;
        }
        start += n;
    }
    return midi;
}

struct RunResult
{
    std::uint64_t allocations = 0;
    bool lengthsKept = true;
};

// Processes the stream in the given host blocks (MIDI optional; blocks marked in `bypassed`
// through the host's bypass). Counts the allocations of the processing calls only; everything
// else is built beforehand.
template <typename P>
RunResult Drive(P& processor, HostStream& stream, const std::vector<int>& blocks,
                std::vector<juce::MidiBuffer>* midi = nullptr, const std::vector<bool>* bypassed = nullptr)
{
    juce::MidiBuffer noMidi;
    RunResult result;
    std::vector<float*> pointers(static_cast<std::size_t>(stream.NumChannels()));
    int start = 0;

    // Created after every buffer and vector is set up, so only the processBlock calls below are
    // counted.
    AllocationCounter counter;
    for (std::size_t b = 0; b < blocks.size(); ++b)
    {
        for (int ch = 0; ch < stream.NumChannels(); ++ch)
            pointers[ch] = stream.samples[ch].data();
        // The buffer refers to the stream at offset start rather than copying it, so the processor
        // writes its output in place, as a host's buffer would.
        juce::AudioBuffer<float> block(pointers.data(), stream.NumChannels(), start, blocks[b]);
        auto& blockMidi = midi != nullptr ? (*midi)[b] : noMidi;
        if (bypassed != nullptr && (*bypassed)[b])
            processor.processBlockBypassed(block, blockMidi);
        else
            processor.processBlock(block, blockMidi);
        // The processor must not resize the host's buffer, whatever sub-blocks it cuts internally.
        result.lengthsKept =
            result.lengthsKept && block.getNumSamples() == blocks[b] && block.getNumChannels() == stream.NumChannels();
        start += blocks[b];
    }
    result.allocations = counter.GetAllocations();
    return result;
}

// Output sample i is the processed input sample i − 3, zero before.
void ExpectDelayed(const HostStream& stream, float gain, int channels, const std::string& label)
{
    // Stops after five mismatches per channel so that a broken delay reports a few samples rather
    // than thousands.
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto& out = stream.samples[ch];
        int mismatches = 0;
        for (int i = 0; i < static_cast<int>(out.size()) && mismatches < 5; ++i)
        {
            const float expected = i < kDelay ? 0.0f : gain * Signal(ch, i - kDelay);
            // Exact equality holds because Signal values and their products with gains such as −2
            // are exact in float.
            if (out[i] != expected)
            {
                ++mismatches;
                ADD_FAILURE() << label << ": channel " << ch << " sample " << i << " is " << out[i] << ", expected "
                              << expected;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Host block sequences

struct SequenceCase
{
    std::string name;
    int preparedSize;
    std::vector<int> blocks;
};

std::vector<int> Repeat(std::vector<int> pattern, int times)
{
    std::vector<int> out;
    for (int t = 0; t < times; ++t)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

// With pick drawing 0–11, half the sizes come from the fixed list and half are uniform in [1,
// maxSize]. The fixed seed gives the same sequence on every run.
std::vector<int> SeededRandom(unsigned seed, int count, int maxSize)
{
    std::mt19937 random(seed);
    const int fixed[] = {1, 2, 3, 5, 130, 256};
    std::uniform_int_distribution<int> pick(0, 11);
    std::uniform_int_distribution<int> any(1, maxSize);
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
    {
        const int k = pick(random);
        out.push_back(k < 6 ? fixed[k] : any(random));
    }
    return out;
}

// The oversized cases send host blocks larger than the prepared size, for example 1024 after
// preparing 256. The base must still process them completely.
std::vector<SequenceCase> SequenceCases()
{
    return {
        {"Ascending", 256, {1, 2, 3, 5, 130, 256}},
        {"Descending", 256, {256, 130, 5, 3, 2, 1}},
        {"Interleaved", 256, {3, 130, 1, 256, 2, 5, 1, 1, 1, 130, 3, 3, 2, 2}},
        {"SingleSamples", 256, Repeat({1}, 23)},
        {"RepeatedOddSizes", 256, Repeat({5, 130, 3}, 9)},
        {"FullBlocks", 256, Repeat({256}, 6)},
        {"SeededRandom", 256, SeededRandom(20240611u, 400, 256)},
        {"OversizedBlocks", 256, Repeat({1024}, 5)},
        {"OversizedMixed", 256, {1024, 3, 1024, 257, 5, 1024, 1, 2, 513}},
        {"OversizedOddPrepared", 130, {1024, 1, 1000, 131, 2, 129}},
        {"SeededRandomOversized", 100, SeededRandom(77u, 300, 700)},
    };
}

void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostSequences : public ::testing::TestWithParam<SequenceCase>
{
};

// Checks for one host block sequence: the output is the input delayed by exactly 3, no allocation,
// sub-blocks that are multiples of 4 between 4 and 64 and aligned, and every due MIDI event once
// at its sample.
TEST_P(HostSequences, ExactDelayAlignedSubBlocksAndMidiWithoutAllocation)
{
    const auto& param = GetParam();
    auto processor = MakePlugin();
    processor->prepareToPlay(48000.0, param.preparedSize);

    const int total = std::accumulate(param.blocks.begin(), param.blocks.end(), 0);
    HostStream stream(2, total);
    std::vector<Expected> expected;
    auto midi = MakeMidi(param.blocks, expected);

    const auto result = Drive(*processor, stream, param.blocks, &midi);

    EXPECT_EQ(result.allocations, 0u) << "processBlock allocated";
    EXPECT_TRUE(result.lengthsKept);
    ExpectDelayed(stream, 1.0f, 2, param.name);

    ASSERT_FALSE(processor->overflow);
    std::int64_t processed = 0;
    for (const auto& sub : processor->subBlocks)
    {
        EXPECT_EQ(sub.numSamples % 4, 0) << sub.numSamples;
        EXPECT_GE(sub.numSamples, 4);
        EXPECT_LE(sub.numSamples, 64);
        EXPECT_EQ(sub.numChannels, 2);
        EXPECT_TRUE(sub.aligned);
        processed += sub.numSamples;
    }
    // The three leading zeros and every input sample but the held ones have been processed.
    EXPECT_EQ(processor->GetHeldCount() + processor->GetPendingCount(), kDelay);
    // Three leading zeros plus the whole input have entered the base, and only the held ones have
    // not reached the hook. For example, a single block of 130 gives 130 + 3 − 1 = 132 processed.
    EXPECT_EQ(processed, total + kDelay - processor->GetHeldCount());

    // Every event whose sample has been processed arrived once, in order, at its sample.
    std::vector<Expected> due;
    // Events whose samples are still held have not reached the hook yet, so only positions below
    // processed are due.
    for (const auto& e : expected)
        if (e.alignedPosition < processed)
            due.push_back(e);
    ASSERT_EQ(processor->midiHits.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i)
    {
        const auto& hit = processor->midiHits[i];
        EXPECT_EQ(hit.id, due[i].id);
        EXPECT_EQ(hit.alignedPosition, due[i].alignedPosition) << "event " << due[i].id;
        EXPECT_GE(hit.offset, 0);
        EXPECT_LT(hit.offset, hit.subBlockLength);
    }
}

// The third argument names each instance after its case, so failures read as, for example,
// HostSequences/OversizedMixed.
INSTANTIATE_TEST_SUITE_P(MainAudioProcessor, HostSequences, ::testing::ValuesIn(SequenceCases()),
                         [](const auto& info) { return info.param.name; });

// Each block carries 3000 note-ons, 9000 in all, more than a block has samples. Only the absence
// of allocation, an unchanged delay and in-range offsets are required, not that every event
// arrives.
TEST(MainAudioProcessor, MidiFloodIsCutAtTheReservedSpaceInsteadOfAllocating)
{
    auto processor = MakePlugin();
    processor->prepareToPlay(48000.0, 256);
    const std::vector<int> blocks = {256, 130, 256};
    std::vector<juce::MidiBuffer> midi(blocks.size());
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (int i = 0; i < 3000; ++i)
            midi[b].addEvent(juce::MidiMessage::noteOn(1, i % 128, static_cast<juce::uint8>(1)), i % blocks[b]);

    // 642 samples, which is 256 + 130 + 256.
    HostStream stream(2, 642);
    EXPECT_EQ(Drive(*processor, stream, blocks, &midi).allocations, 0u);
    ExpectDelayed(stream, 1.0f, 2, "MIDI flood");
    ASSERT_FALSE(processor->overflow);
    EXPECT_FALSE(processor->midiHits.empty());
    for (const auto& hit : processor->midiHits)
    {
        EXPECT_GE(hit.offset, 0);
        EXPECT_LT(hit.offset, hit.subBlockLength);
    }
}

// A gain of −2 tells the subclass's output apart from the input, so the host must receive exactly
// the processed samples, delayed.
TEST(MainAudioProcessor, SubclassOutputIsWhatTheHostReceives)
{
    auto processor = MakePlugin();
    processor->gain = -2.0f;
    processor->prepareToPlay(44100.0, 512);
    const std::vector<int> blocks = {7, 512, 100, 1, 300};
    HostStream stream(2, 920);
    EXPECT_EQ(Drive(*processor, stream, blocks).allocations, 0u);
    ExpectDelayed(stream, -2.0f, 2, "gain -2");
}

// The host's bypass takes the same path with the bypass hook, whose default leaves the
// sub-block as it is: the host hears the input at the alignment delay, and switching between
// the two paths block by block drops and repeats no sample.
TEST(MainAudioProcessor, BypassedBlocksPassTheInputAtTheAlignmentDelayWithoutAGapAtASwitch)
{
    const std::vector<int> blocks = {7, 512, 100, 1, 300, 64, 3, 250, 129, 512};
    const int total = std::accumulate(blocks.begin(), blocks.end(), 0);

    {
        auto processor = MakePlugin();
        processor->prepareToPlay(48000.0, 512);
        // Switching between bypass and processing in most adjacent block pairs checks that the two
        // paths share one delay line.
        const std::vector<bool> alternate = {true, false, true, true, false, true, false, false, true, false};
        HostStream stream(2, total);
        EXPECT_EQ(Drive(*processor, stream, blocks, nullptr, &alternate).allocations, 0u);
        ExpectDelayed(stream, 1.0f, 2, "alternating");
        EXPECT_FALSE(processor->subBlocks.empty());
    }
    {
        // The subclass's own processing (a gain) never runs while bypassed.
        auto processor = MakePlugin();
        processor->gain = -2.0f;
        processor->prepareToPlay(48000.0, 512);
        const std::vector<bool> always(blocks.size(), true);
        HostStream stream(2, total);
        EXPECT_EQ(Drive(*processor, stream, blocks, nullptr, &always).allocations, 0u);
        ExpectDelayed(stream, 1.0f, 2, "bypassed");
        // No sub-block reached the hook, yet the output is still delayed by 3. The bypass path
        // delays without calling ProcessBlock.
        EXPECT_TRUE(processor->subBlocks.empty());
    }
}

TEST(MainAudioProcessor, MonoLayoutGivesMonoSubBlocks)
{
    PluginProbe processor(juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), OutputGuard::On);
    processor.prepareToPlay(48000.0, 256);
    const std::vector<int> blocks = {130, 2, 256, 5};
    HostStream stream(1, 393);
    EXPECT_EQ(Drive(processor, stream, blocks).allocations, 0u);
    ExpectDelayed(stream, 1.0f, 1, "mono");
    ASSERT_FALSE(processor.subBlocks.empty());
    for (const auto& sub : processor.subBlocks)
        EXPECT_EQ(sub.numChannels, 1);
}

// Only host channel 0 has an input. Channel 1 starts filled with Signal values and must come back
// all zero.
TEST(MainAudioProcessor, ApplicationInstanceDelaysItsInputAndSilencesTheOutputWithoutInput)
{
    auto processor = MakeApp();
    processor->prepareToPlay(48000.0, 256);
    const std::vector<int> blocks = {130, 2, 256, 1, 1, 77};
    HostStream stream(2, 467);
    EXPECT_EQ(Drive(*processor, stream, blocks).allocations, 0u);

    ExpectDelayed(stream, 1.0f, 1, "application input channel");
    for (const float sample : stream.samples[1])
        ASSERT_EQ(sample, 0.0f) << "the second output has no input";
    for (const auto& sub : processor->subBlocks)
        EXPECT_EQ(sub.numChannels, 2) << "the subclass gets the host's channel count";
}

// ---------------------------------------------------------------------------------------------
// The two worked cases after a reset

struct FirstBlockCase
{
    int hostBlock;
    std::vector<int> subBlocks;
    int held;
    int pending;
};

class FirstBlockAfterReset : public ::testing::TestWithParam<FirstBlockCase>
{
};

TEST_P(FirstBlockAfterReset, CutsAsDescribed)
{
    const auto& param = GetParam();
    auto processor = MakePlugin();
    processor->prepareToPlay(48000.0, 256);
    HostStream warmUp(2, 37);
    // The warm-up leaves non-zero held and pending samples, so the block after reset only shows
    // three leading zeros if reset really cleared them.
    Drive(*processor, warmUp, {37});
    processor->reset();
    processor->ClearRecords();

    HostStream stream(2, param.hostBlock);
    Drive(*processor, stream, {param.hostBlock});

    std::vector<int> lengths;
    for (const auto& sub : processor->subBlocks)
        lengths.push_back(sub.numSamples);
    EXPECT_EQ(lengths, param.subBlocks);
    EXPECT_EQ(processor->GetHeldCount(), param.held);
    EXPECT_EQ(processor->GetPendingCount(), param.pending);
    ExpectDelayed(stream, 1.0f, 2, "after reset");
}

// 3 zeros plus n samples enter. Processed is the largest multiple of 4 that fits, held is the
// rest, and pending is processed minus n. For n = 130: 133 enter, 132 are processed as 64 + 64 +
// 4, 1 is held and 132 − 130 = 2 are pending. For n = 1: 4 are processed, 0 held, 3 pending.
INSTANTIATE_TEST_SUITE_P(MainAudioProcessor, FirstBlockAfterReset,
                         ::testing::Values(FirstBlockCase{130, {64, 64, 4}, 1, 2}, FirstBlockCase{2, {4}, 1, 2},
                                           FirstBlockCase{1, {4}, 0, 3}, FirstBlockCase{64, {64}, 3, 0}));

// ---------------------------------------------------------------------------------------------
// Latency and preparation

TEST(MainAudioProcessor, FreshProcessorReportsTheAlignmentDelay)
{
    // Before any prepare the processor already reports the 3-sample latency and uses defaults of
    // 44100 Hz and 256 samples, but has no buffers yet.
    auto processor = MakePlugin();
    EXPECT_EQ(processor->getLatencySamples(), 3);
    EXPECT_FALSE(processor->AreBuffersAllocated());
    EXPECT_EQ(processor->GetSampleRate(), 44100.0);
    EXPECT_EQ(processor->GetBlockSize(), 256);
}

TEST(MainAudioProcessor, PrepareAddsTheDelayToTheSubclassLatencyAndAnnouncesTheSubBlockSize)
{
    auto processor = MakePlugin();
    processor->ownLatency = 1000;
    processor->prepareToPlay(48000.0, 256);

    EXPECT_EQ(processor->getLatencySamples(), 1003);
    EXPECT_EQ(processor->prepareCalls, 1);
    EXPECT_EQ(processor->hookRate, 48000.0);
    // The hook is told the largest sub-block, 64, not the host's 256.
    EXPECT_EQ(processor->hookMaxBlock, 64);
    EXPECT_EQ(processor->getSampleRate(), 48000.0);
    EXPECT_EQ(processor->getBlockSize(), 256);
    EXPECT_EQ(processor->GetAlignedBlockSize(), 256);
    // Right after prepare the three leading zeros are held and nothing is pending.
    EXPECT_EQ(processor->GetHeldCount(), 3);
    EXPECT_EQ(processor->GetPendingCount(), 0);
}

TEST(MainAudioProcessor, AlignedBlockSizeRoundsUpWithinTheLargestPreparedSize)
{
    auto processor = MakePlugin();
    // Sizes round up to a multiple of 4, so 5 gives 8 and 441 gives 444. The largest int is capped
    // at scMaxPreparedBlockSize.
    for (const auto& [size, aligned] : {std::pair{1, 4},
                                        {4, 4},
                                        {5, 8},
                                        {130, 132},
                                        {441, 444},
                                        {std::numeric_limits<int>::max(), PluginBase::scMaxPreparedBlockSize}})
    {
        processor->prepareToPlay(44100.0, size);
        EXPECT_EQ(processor->GetAlignedBlockSize(), aligned) << size;
    }
    // After the capped prepare, a 1000-sample block must still come out correctly delayed.
    HostStream stream(2, 1000);
    Drive(*processor, stream, {1000});
    ExpectDelayed(stream, 1.0f, 2, "largest prepared size");
}

struct InvalidPrepare
{
    double rate;
    int size;
};

class InvalidPrepareTest : public ::testing::TestWithParam<InvalidPrepare>
{
};

// Checks a zero, negative or non-finite rate or size, first on a fresh processor and then on a
// prepared one.
TEST_P(InvalidPrepareTest, ChangesNothingAndCallsNoHook)
{
    auto fresh = MakePlugin();
    fresh->prepareToPlay(GetParam().rate, GetParam().size);
    EXPECT_EQ(fresh->prepareCalls, 0);
    EXPECT_FALSE(fresh->AreBuffersAllocated());
    EXPECT_EQ(fresh->GetSampleRate(), 44100.0);
    EXPECT_EQ(fresh->GetBlockSize(), 256);
    EXPECT_EQ(fresh->getLatencySamples(), 3);

    auto prepared = MakePlugin();
    prepared->ownLatency = 10;
    prepared->prepareToPlay(96000.0, 130);
    HostStream stream(2, 5);
    // A 5-sample block leaves non-zero held and pending counts, which the invalid prepare must
    // keep.
    Drive(*prepared, stream, {5});
    const int held = prepared->GetHeldCount();
    const int pending = prepared->GetPendingCount();

    // Latency stays 10 + 3 = 13 because the invalid prepare never calls the hook that would report
    // 20.
    prepared->ownLatency = 20;
    prepared->prepareToPlay(GetParam().rate, GetParam().size);
    EXPECT_EQ(prepared->prepareCalls, 1);
    EXPECT_TRUE(prepared->AreBuffersAllocated());
    EXPECT_EQ(prepared->GetSampleRate(), 96000.0);
    EXPECT_EQ(prepared->getSampleRate(), 96000.0);
    EXPECT_EQ(prepared->GetBlockSize(), 130);
    EXPECT_EQ(prepared->getBlockSize(), 130);
    EXPECT_EQ(prepared->GetAlignedBlockSize(), 132);
    EXPECT_EQ(prepared->GetHeldCount(), held);
    EXPECT_EQ(prepared->GetPendingCount(), pending);
    EXPECT_EQ(prepared->getLatencySamples(), 13);
}

INSTANTIATE_TEST_SUITE_P(MainAudioProcessor, InvalidPrepareTest,
                         ::testing::Values(InvalidPrepare{0.0, 256}, InvalidPrepare{-48000.0, 256},
                                           InvalidPrepare{48000.0, 0}, InvalidPrepare{48000.0, -64},
                                           InvalidPrepare{std::numeric_limits<double>::quiet_NaN(), 256},
                                           InvalidPrepare{std::numeric_limits<double>::infinity(), 256}));

// ---------------------------------------------------------------------------------------------
// Output guard

struct GuardCase
{
    std::string name;
    float value;
    bool silenced;
};

// scGuardThreshold is a double and may round either way when cast to float. If the cast landed at
// or above it, stepping toward zero gives the largest float strictly below.
float JustBelowThreshold()
{
    const float f = static_cast<float>(PluginBase::scGuardThreshold);
    return static_cast<double>(f) < PluginBase::scGuardThreshold ? f : std::nextafter(f, 0.0f);
}

// The smallest float at or above the threshold, which is the cast itself or the next float up.
float AtOrAboveThreshold()
{
    const float f = static_cast<float>(PluginBase::scGuardThreshold);
    return static_cast<double>(f) >= PluginBase::scGuardThreshold
               ? f
               : std::nextafter(f, std::numeric_limits<float>::infinity());
}

std::vector<GuardCase> GuardCases()
{
    const float inf = std::numeric_limits<float>::infinity();
    // 31.6 passes and 31.7 is silenced, in both signs, so the threshold lies between them. The
    // last two cases pin it to the float.
    return {
        {"Plus31_7", 31.7f, true},
        {"Plus31_6", 31.6f, false},
        {"Minus31_6", -31.6f, false},
        {"Minus31_7", -31.7f, true},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), true},
        {"PlusInfinity", inf, true},
        {"MinusInfinity", -inf, true},
        {"LargestFloatBelow30dBFS", JustBelowThreshold(), false},
        {"SmallestFloatAt30dBFS", AtOrAboveThreshold(), true},
    };
}

void PrintTo(const GuardCase& c, std::ostream* os)
{
    *os << c.name;
}

class GuardTest : public ::testing::TestWithParam<GuardCase>
{
protected:
    // One 64-sample block whose right-channel input sample 10 is the value under test; returns
    // the stream after that block and a following ordinary block.
    template <typename P>
    HostStream RunWithValue(P& processor)
    {
        processor.prepareToPlay(48000.0, 64);
        HostStream stream(2, 128);
        // Input sample 10 reaches output sample 13 through the delay, still inside the first
        // 64-sample block.
        stream.samples[1][10] = GetParam().value;
        Drive(processor, stream, {64, 64});
        return stream;
    }
};

// A silenced block is zero on both channels and at all 64 samples, not just where the value
// appeared.
TEST_P(GuardTest, PluginSilencesTheWholeBlockOrPassesIt)
{
    auto processor = MakePlugin();
    const auto stream = RunWithValue(*processor);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
        {
            const float sample = stream.samples[ch][i];
            if (GetParam().silenced)
                ASSERT_EQ(sample, 0.0f) << "channel " << ch << " sample " << i;
            else
                ASSERT_EQ(sample, i == 13 && ch == 1 ? GetParam().value
                                  : i < kDelay       ? 0.0f
                                                     : Signal(ch, i - kDelay))
                    << "channel " << ch << " sample " << i;
        }

    // The stream continues with the next block.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 64; i < 128; ++i)
            ASSERT_EQ(stream.samples[ch][i], Signal(ch, i - kDelay)) << "channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P(MainAudioProcessor, GuardTest, ::testing::ValuesIn(GuardCases()),
                         [](const auto& info) { return info.param.name; });

TEST(MainAudioProcessor, ApplicationInstanceHasNoGuard)
{
    for (const float value : {31.7f, -31.7f, 1000.0f})
    {
        auto processor = MakeApp();
        processor->prepareToPlay(48000.0, 64);
        HostStream stream(2, 64);
        stream.samples[0][10] = value;
        Drive(*processor, stream, {64});
        // Without a guard even 1000 comes through at output 13, and the next samples stay on
        // schedule.
        EXPECT_EQ(stream.samples[0][13], value);
        EXPECT_EQ(stream.samples[0][20], Signal(0, 17));
    }
}

// ---------------------------------------------------------------------------------------------
// Bus layouts

struct LayoutCase
{
    std::string name;
    juce::AudioChannelSet in;
    juce::AudioChannelSet out;
    bool hasInput;
    bool accepted;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class BusLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(BusLayouts, MainOutputMonoOrStereoAndInputTheSame)
{
    juce::AudioProcessor::BusesLayout layout;
    if (GetParam().hasInput)
        layout.inputBuses.add(GetParam().in);
    layout.outputBuses.add(GetParam().out);
    // Plugin and application instances must answer every layout alike.
    EXPECT_EQ(MakePlugin()->isBusesLayoutSupported(layout), GetParam().accepted);
    EXPECT_EQ(MakeApp()->isBusesLayoutSupported(layout), GetParam().accepted);
}

// Only matching mono or stereo layouts are accepted. A missing or disabled input, mismatched
// widths and 5.1 are all refused.
INSTANTIATE_TEST_SUITE_P(
    MainAudioProcessor, BusLayouts,
    ::testing::Values(
        LayoutCase{"MonoMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true, true},
        LayoutCase{"StereoStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true, true},
        LayoutCase{"StereoInMonoOut", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), true, false},
        LayoutCase{"MonoInStereoOut", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true, false},
        LayoutCase{"Surround51", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), true,
                   false},
        LayoutCase{"StereoIn51Out", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), true,
                   false},
        LayoutCase{"NoInputStereoOut", {}, juce::AudioChannelSet::stereo(), false, false},
        LayoutCase{"DisabledInputStereoOut", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), true,
                   false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Reset, unprepared use, empty blocks

TEST(MainAudioProcessor, ResetClearsInPlaceWithoutAllocatingAndRestartsWithThreeZeros)
{
    auto processor = MakePlugin();
    processor->prepareToPlay(48000.0, 256);
    HostStream before(2, 130);
    Drive(*processor, before, {130}); // leaves 1 held and 2 pending non-zero samples

    {
        // The counter covers reset alone, and frees count as well as allocations, so reset must
        // clear in place.
        AllocationCounter counter;
        processor->reset();
        EXPECT_EQ(counter.GetAllocations(), 0u);
        EXPECT_EQ(counter.GetDeallocations(), 0u);
    }
    EXPECT_EQ(processor->resetCalls, 1);
    EXPECT_EQ(processor->heldAtReset, 3) << "the hook runs after the buffers are cleared";
    EXPECT_EQ(processor->pendingAtReset, 0);
    EXPECT_TRUE(processor->AreBuffersAllocated());

    processor->ClearRecords();
    HostStream after(2, 200);
    // 2 + 1 + 197 fills the 200 samples with tiny blocks first, so the restart with three zeros is
    // checked at its edges.
    EXPECT_EQ(Drive(*processor, after, {2, 1, 197}).allocations, 0u);
    ExpectDelayed(after, 1.0f, 2, "after reset");
}

TEST(MainAudioProcessor, ResetBeforePrepareAllocatesForTheDefaultSize)
{
    auto processor = MakePlugin();
    // Reset without prepare sets up buffers for the default 256 samples, after which a 300-sample
    // block still works.
    processor->reset();
    EXPECT_EQ(processor->resetCalls, 1);
    EXPECT_TRUE(processor->AreBuffersAllocated());
    EXPECT_EQ(processor->GetAlignedBlockSize(), 256);
    HostStream stream(2, 300);
    Drive(*processor, stream, {300});
    ExpectDelayed(stream, 1.0f, 2, "reset before prepare");
}

TEST(MainAudioProcessor, UnpreparedOrReleasedProcessorDeliversSilence)
{
    auto processor = MakePlugin();

    // Without buffers the base overwrites the host's input with silence and allocates nothing.
    HostStream unprepared(2, 100);
    EXPECT_EQ(Drive(*processor, unprepared, {100}).allocations, 0u);
    for (const auto& channel : unprepared.samples)
        for (const float sample : channel)
            ASSERT_EQ(sample, 0.0f);

    processor->prepareToPlay(48000.0, 64);
    // Release frees the buffers and calls the hook once, and processing then gives silence again
    // without reaching the hook.
    processor->releaseResources();
    EXPECT_EQ(processor->releaseCalls, 1);
    EXPECT_FALSE(processor->AreBuffersAllocated());

    HostStream released(2, 303);
    EXPECT_EQ(Drive(*processor, released, {300, 3}).allocations, 0u);
    for (const auto& channel : released.samples)
        for (const float sample : channel)
            ASSERT_EQ(sample, 0.0f);
    EXPECT_TRUE(processor->subBlocks.empty());

    // Prepared again, it processes as before.
    processor->prepareToPlay(48000.0, 64);
    HostStream again(2, 70);
    Drive(*processor, again, {70});
    ExpectDelayed(again, 1.0f, 2, "prepared again");
}

TEST(MainAudioProcessor, EmptyBlockReturnsAtOnce)
{
    auto processor = MakePlugin();
    processor->prepareToPlay(48000.0, 256);
    HostStream stream(2, 5);
    Drive(*processor, stream, {5});
    processor->ClearRecords();
    const int held = processor->GetHeldCount();
    const int pending = processor->GetPendingCount();

    // One buffer has channels but no samples, the other samples but no channels. Neither may reach
    // the hook or move the counts.
    juce::AudioBuffer<float> empty(2, 0);
    juce::AudioBuffer<float> noChannels(0, 64);
    juce::MidiBuffer midi;
    AllocationCounter counter;
    processor->processBlock(empty, midi);
    // The recorded host block length follows even an empty call.
    EXPECT_EQ(processor->GetHostBlockLength(), 0);
    processor->processBlock(noChannels, midi);
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_TRUE(processor->subBlocks.empty());
    EXPECT_EQ(processor->GetHeldCount(), held);
    EXPECT_EQ(processor->GetPendingCount(), pending);
}

// ---------------------------------------------------------------------------------------------
// Floating-point state and fixed answers

#if ORN_TEST_HAS_MXCSR
TEST(MainAudioProcessor, FlushesDenormalsInsideTheHookAndRestoresTheControlRegister)
{
    // The name refers to the control register's flush-to-zero bit (0x8000) and denormals-are-zero
    // bit (0x40).
    constexpr std::uint32_t ftzDaz = 0x8040;
    auto processor = MakePlugin();
    processor->prepareToPlay(48000.0, 256);

    const std::uint32_t original = _mm_getcsr();
    // Both bits are cleared outside, so bits seen inside the hook can only have come from the
    // base.
    _mm_setcsr(original & ~ftzDaz);
    const std::uint32_t outside = _mm_getcsr();

    HostStream stream(2, 256);
    Drive(*processor, stream, {256});
    const std::uint32_t after = _mm_getcsr();
    // The test's original register is put back before the checks, so a failing check cannot leave
    // a changed mode behind.
    _mm_setcsr(original);

    // After processBlock the register must equal its outside value again.
    EXPECT_EQ(after, outside);
    ASSERT_FALSE(processor->subBlocks.empty());
    for (const auto& sub : processor->subBlocks)
        EXPECT_EQ(sub.mxcsr & ftzDaz, ftzDaz);
}
#endif

TEST(MainAudioProcessor, FixedAnswers)
{
    auto plugin = MakePlugin();
    auto app = MakeApp();
    EXPECT_EQ(plugin->getName(), "VOR 4");
    EXPECT_EQ(app->getName(), "");
    for (juce::AudioProcessor* p :
         {static_cast<juce::AudioProcessor*>(plugin.get()), static_cast<juce::AudioProcessor*>(app.get())})
    {
        EXPECT_EQ(p->getTailLengthSeconds(), 0.0);
        EXPECT_FALSE(p->acceptsMidi());
        EXPECT_FALSE(p->producesMidi());
        EXPECT_FALSE(p->isMidiEffect());
        EXPECT_EQ(p->getNumPrograms(), 1);
        EXPECT_EQ(p->getCurrentProgram(), 0);
        // The single program ignores selection: the index stays 0 and renaming leaves the name
        // empty.
        p->setCurrentProgram(3);
        EXPECT_EQ(p->getCurrentProgram(), 0);
        p->changeProgramName(0, "x");
        EXPECT_EQ(p->getProgramName(0), "");
    }
}
} // namespace
