#pragma once

// Base class of the products' audio processors. Whatever block lengths the host delivers, the
// subclass's ProcessBlock sees blocks whose length is a multiple of Alignment and at most
// SubBlockSize, at the price of a constant delay of Alignment − 1 samples that the base adds to
// the reported latency. Each callback runs with flush-to-zero and denormals-are-zero on, and an
// instance built with OutputGuard::On silences any host block whose output reaches +30 dBFS or
// holds a NaN or an infinity.
//
// The host's bypass (processBlockBypassed) takes the same path with the subclass's
// ProcessBlockBypassed hook, so the two may alternate block by block.
//
// Threads: processBlock and processBlockBypassed run on the host's audio thread; they allocate
// nothing, take no lock and make no system call. prepareToPlay, releaseResources and the constructor run on the message
// thread (or wherever the host prepares) and allocate. reset may be called on the audio thread:
// once buffers exist it only clears them in place.
//
// The two further template integers are the channel counts the product was built for; the buffers
// are always kept for two channels, and the accepted bus layouts keep the host buffer at one or two.

#include "Utils/DenormalsHelper.h"

#include <TK/Utils/AlignedBuffer.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Orn::Zinc
{
// Whether an instance silences blocks whose output reaches +30 dBFS or is not finite.
enum class OutputGuard
{
    Off,
    On
};

template <int Alignment, int SubBlockSize, int NumInputs, int NumOutputs>
class MainAudioProcessor : public juce::AudioProcessor
{
    static_assert(Alignment >= 1, "alignment of at least one sample");
    static_assert(SubBlockSize >= Alignment && SubBlockSize % Alignment == 0,
                  "sub-block size is a multiple of the alignment");
    static_assert(NumInputs >= 0 && NumInputs <= 2 && NumOutputs >= 1 && NumOutputs <= 2,
                  "buffers carry at most two channels");

public:
    static constexpr int scAlignment = Alignment;
    static constexpr int scSubBlockSize = SubBlockSize;
    static constexpr int scNumInputs = NumInputs;
    static constexpr int scNumOutputs = NumOutputs;
    static constexpr int scMaxChannels = 2;
    // Delay added by the re-alignment, reported on top of the subclass's own latency.
    static constexpr int scAlignmentLatency = Alignment - 1;
    // 10^(30/20): +30 dBFS. Output samples at or above it in magnitude trip the guard.
    static constexpr double scGuardThreshold = 31.622776601683793;
    // The smallest float whose magnitude reaches scGuardThreshold (compared in double precision).
    static constexpr float scGuardFloat = 0x1.f9f6e6p+4f;
    static_assert(static_cast<double>(scGuardFloat) >= scGuardThreshold
                      && static_cast<double>(0x1.f9f6e4p+4f) < scGuardThreshold,
                  "scGuardFloat is the first float at +30 dBFS");
    // Bytes reserved for the MIDI of one sub-block, and for the aligned and held MIDI of a host
    // block. Events that would not fit are dropped rather than allocated for.
    static constexpr int scSubBlockMidiBytes = 1024;
    static constexpr int scBlockMidiBytes = 4096;
    // Largest block size the buffers are sized for; longer host blocks are walked in chunks.
    static constexpr int scMaxPreparedBlockSize = 1 << 20;

    MainAudioProcessor(const BusesProperties& buses, OutputGuard guard, const juce::String& name = {})
        : juce::AudioProcessor(buses), mGuard(guard), mName(name)
    {
        mSubBlockMidi.ensureSize(static_cast<std::size_t>(scSubBlockMidiBytes));
        mAlignedMidi.ensureSize(static_cast<std::size_t>(scBlockMidiBytes));
        mHeldMidi.ensureSize(static_cast<std::size_t>(scBlockMidiBytes));
        SetLatencySamples(0);
    }

    ~MainAudioProcessor() override { DeallocateBuffers(); }

    MainAudioProcessor(const MainAudioProcessor&) = delete;
    MainAudioProcessor& operator=(const MainAudioProcessor&) = delete;

    // ---- juce::AudioProcessor ----------------------------------------------------------------

    const juce::String getName() const final { return mName; }

    void prepareToPlay(double sampleRate, int hostBlockSize) final
    {
        if (!(sampleRate > 0.0 && sampleRate <= std::numeric_limits<double>::max()) || hostBlockSize <= 0)
            return;

        mSampleRate = sampleRate;
        mBlockSize = hostBlockSize;
        ResetBuffers(hostBlockSize);
        setRateAndBufferSizeDetails(sampleRate, hostBlockSize);
        PrepareToPlay(sampleRate, SubBlockSize);
    }

    void releaseResources() final
    {
        DeallocateBuffers();
        ReleaseResources();
    }

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept final
    {
        ProcessHostBlock(buffer, midi, false);
    }

    // The host's bypass: the same path as processBlock (held samples, sub-blocks, guard), with
    // each sub-block handed to ProcessBlockBypassed, so that switching between the two neither
    // drops nor repeats a sample.
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept final
    {
        ProcessHostBlock(buffer, midi, true);
    }

    double getTailLengthSeconds() const final { return 0.0; }
    bool acceptsMidi() const final { return false; }
    bool producesMidi() const final { return false; }
    bool isMidiEffect() const final { return false; }

    // Drops held and pending samples and their MIDI; output restarts with Alignment − 1 zeros.
    // Clears the buffers in place when they exist (hosts may call this on the audio thread);
    // allocates only when nothing is allocated yet.
    void reset() noexcept final
    {
        if (mBuffersAllocated)
        {
            for (int ch = 0; ch < scMaxChannels; ++ch)
            {
                mInputHold[ch].Clear();
                mWork[ch].Clear();
                mOutputHold[ch].Clear();
            }
            mHeldMidi.clear();
            mAlignedMidi.clear();
            mSubBlockMidi.clear();
            mHeldCount = scAlignmentLatency;
            mPendingCount = 0;
        }
        else
        {
            ResetBuffers(mBlockSize);
        }
        Reset();
    }

    int getNumPrograms() final { return 1; }
    int getCurrentProgram() final { return 0; }
    void setCurrentProgram(int) final {}
    const juce::String getProgramName(int) final { return {}; }
    void changeProgramName(int, const juce::String&) final {}

    // Main output mono or stereo, and the main input the same set (a missing bus is disabled).
    // Not final: a subclass may narrow the layouts it takes.
    bool isBusesLayoutSupported(const BusesLayout& layout) const override
    {
        const auto out = layout.getMainOutputChannelSet();
        if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
            return false;
        return layout.getMainInputChannelSet() == out;
    }

    // ---- hooks for the subclass ----------------------------------------------------------------
    // Subclasses implement these PascalCase hooks; JUCE's entry points above (but the bus-layout check) are final, so
    // writing processBlock (or prepareToPlay, reset, ...) where a hook was meant fails to compile.

    // The subclass's preparation; maximumBlockSize is the sub-block size, not the host's.
    virtual void PrepareToPlay(double sampleRate, int maximumBlockSize) = 0;
    virtual void ReleaseResources() = 0;
    // One aligned sub-block, in place: a multiple of Alignment between Alignment and
    // SubBlockSize samples with the host buffer's channel count (at most two); the MIDI events
    // of that span with times relative to its start. Audio thread.
    virtual void ProcessBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept = 0;
    // The same for a sub-block of the host's bypass: the host expects the input delayed by the
    // reported latency. The default leaves the sub-block as it is, which is right for a subclass
    // without latency of its own (the host hears the alignment's delay). Audio thread.
    virtual void ProcessBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) noexcept {}
    // Called after reset has dropped held and pending samples. May run on the audio thread.
    virtual void Reset() noexcept {}
    // The subclass's own latency; the host is told samples + Alignment − 1.
    virtual void SetLatencySamples(int samples) { setLatencySamples(samples + scAlignmentLatency); }

protected:
    // ---- steps ---------------------------------------------------------------------------------

    // Allocates the work and hold buffers for host blocks of up to hostBlockSize samples and
    // drops all held and pending samples. Allocates; not for the audio thread.
    void ResetBuffers(int hostBlockSize)
    {
        mHeldCount = scAlignmentLatency;
        const auto size = static_cast<std::int64_t>(std::clamp(hostBlockSize, 1, scMaxPreparedBlockSize));
        mAlignedBlockSize = static_cast<std::int32_t>((size + Alignment - 1) / Alignment * Alignment);

        DeallocateBuffers();

        bool allocated = true;
        for (int ch = 0; ch < scMaxChannels; ++ch)
        {
            allocated = mInputHold[ch].Allocate(static_cast<std::uint32_t>(scAlignmentLatency)) && allocated;
            allocated = mOutputHold[ch].Allocate(static_cast<std::uint32_t>(mAlignedBlockSize)) && allocated;
            allocated = mWork[ch].Allocate(static_cast<std::uint32_t>(mAlignedBlockSize)) && allocated;
            mWorkIn[ch] = mWork[ch].Data();
            mWorkOut[ch] = mWork[ch].Data();
        }
        mHeldMidi.clear();
        mAlignedMidi.clear();
        mSubBlockMidi.clear();
        mPendingCount = 0;
        mBuffersAllocated = true;

        // Without memory processBlock delivers silence instead of touching missing buffers.
        if (!allocated)
            DeallocateBuffers();
    }

    void DeallocateBuffers() noexcept
    {
        if (!mBuffersAllocated)
            return;

        for (int ch = 0; ch < scMaxChannels; ++ch)
        {
            mInputHold[ch].Free();
            mOutputHold[ch].Free();
            mWork[ch].Free();
            mWorkIn[ch] = nullptr;
            mWorkOut[ch] = nullptr;
        }
        mBuffersAllocated = false;
    }

    // Joins the held input with n new samples of numChannels channels in the work buffers and
    // holds back what does not fill a whole multiple of Alignment. Returns the number of work
    // samples ready for processing (a multiple of Alignment, possibly 0). MIDI events of midi in
    // [0, n) follow their samples.
    int ProcessPre(const float** input, float** work, int n, int numChannels, juce::MidiBuffer& midi) noexcept
    {
        return ProcessPreSpan(input, work, n, numChannels, midi, 0);
    }

    // Delivers n samples to output: first the pending processed samples, then the first of the
    // `processed` work samples; what is left of the work samples becomes pending.
    void ProcessPost(float** output, const float** work, int n, int processed, int numChannels) noexcept
    {
        const int p = mPendingCount;
        const int k = std::min(n, p);

        for (int ch = 0; ch < numChannels; ++ch)
            Copy(output[ch], mOutputHold[ch].Data(), k);

        if (n < p)
        {
            mPendingCount = p - k;
            for (int ch = 0; ch < scMaxChannels; ++ch)
                Move(mOutputHold[ch].Data(), mOutputHold[ch].Data() + k, mPendingCount);
            return;
        }

        const int c = std::min(n - k, processed);
        mPendingCount = p + processed - k - c;
        for (int ch = 0; ch < numChannels; ++ch)
            Copy(output[ch] + k, work[ch], c);
        for (int ch = 0; ch < scMaxChannels; ++ch)
            Copy(mOutputHold[ch].Data(), work[ch] + c, mPendingCount);
    }

    // ---- read access for subclasses --------------------------------------------------------------

    bool AreBuffersAllocated() const noexcept { return mBuffersAllocated; }
    int GetAlignedBlockSize() const noexcept { return mAlignedBlockSize; }
    double GetSampleRate() const noexcept { return mSampleRate; }
    int GetBlockSize() const noexcept { return mBlockSize; }
    int GetHeldCount() const noexcept { return mHeldCount; }
    int GetPendingCount() const noexcept { return mPendingCount; }
    int GetHostBlockLength() const noexcept { return mHostBlockLength; }
    OutputGuard GetOutputGuard() const noexcept { return mGuard; }

private:
    // ProcessPre on a span of the host block: MIDI events of midi in [midiStart, midiStart + n)
    // belong to the n input samples.
    int ProcessPreSpan(const float* const* input, float* const* work, int n, int numChannels,
                       const juce::MidiBuffer& midi, int midiStart) noexcept
    {
        const int h = mHeldCount;

        if (n + h < Alignment)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                Copy(mInputHold[ch].Data() + h, input[ch], n);
            AddEvents(mHeldMidi, scBlockMidiBytes, midi, midiStart, midiStart + n, h - midiStart);
            mHeldCount = h + n;
            return 0;
        }

        const int m = (n + h) / Alignment * Alignment;
        const int d = m - h;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            Copy(work[ch], mInputHold[ch].Data(), h);
            Copy(work[ch] + h, input[ch], d);
            Copy(mInputHold[ch].Data(), input[ch] + d, n - d);
        }

        mAlignedMidi.clear();
        AddEvents(mAlignedMidi, scBlockMidiBytes, mHeldMidi, 0, h, 0);
        AddEvents(mAlignedMidi, scBlockMidiBytes, midi, midiStart, midiStart + d, h - midiStart);
        mHeldMidi.clear();
        AddEvents(mHeldMidi, scBlockMidiBytes, midi, midiStart + d, midiStart + n, -(midiStart + d));

        mHeldCount = n - d;
        return m;
    }

    // processBlock and processBlockBypassed.
    void ProcessHostBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed) noexcept
    {
        const Utils::DenormalsHelper denormals;

        const int n = buffer.getNumSamples();
        mHostBlockLength = n;
        const int hostChannels = buffer.getNumChannels();
        if (n <= 0 || hostChannels <= 0)
            return;

        if (!mBuffersAllocated)
        {
            // Not prepared (or released): nothing to process with, deliver silence.
            ClearHostBuffer(buffer);
            return;
        }

        const int totalIns = getTotalNumInputChannels();
        const int totalOuts = getTotalNumOutputChannels();

        // Outputs without an input, and outputs the two-channel buffers cannot carry.
        for (int ch = std::max(totalIns, 0); ch < std::min(totalOuts, hostChannels); ++ch)
            juce::FloatVectorOperations::clear(buffer.getWritePointer(ch), n);
        for (int ch = scMaxChannels; ch < std::min(totalOuts, hostChannels); ++ch)
            juce::FloatVectorOperations::clear(buffer.getWritePointer(ch), n);

        const int subChannels = std::min(hostChannels, scMaxChannels);
        const int ins = std::clamp(totalIns, 0, subChannels);
        const int outs = std::clamp(totalOuts, 0, subChannels);

        const float* const* hostRead = buffer.getArrayOfReadPointers();
        float* const* hostWrite = buffer.getArrayOfWritePointers();

        // Blocks longer than the prepared size are walked in chunks that fit the buffers.
        const int chunkLimit = std::max(1, std::min(mBlockSize, mAlignedBlockSize));
        for (int start = 0; start < n; start += chunkLimit)
        {
            const int length = std::min(chunkLimit, n - start);

            const float* input[scMaxChannels] = {};
            float* output[scMaxChannels] = {};
            for (int ch = 0; ch < ins; ++ch)
                input[ch] = hostRead[ch] + start;
            for (int ch = 0; ch < outs; ++ch)
                output[ch] = hostWrite[ch] + start;

            const int m = ProcessPreSpan(input, mWorkIn, length, ins, midi, start);

            if (m > 0)
            {
                // Channels without input are silent for the subclass.
                for (int ch = ins; ch < subChannels; ++ch)
                    juce::FloatVectorOperations::clear(mWorkIn[ch], m);

                RunSubBlocks(m, subChannels, bypassed);
            }

            ProcessPost(output, mWorkOut, length, m, outs);
        }

        if (mGuard == OutputGuard::On && !IsOutputSafe(buffer, std::min(totalOuts, hostChannels), n))
            ClearHostBuffer(buffer);
    }

    // Cuts the m ready work samples into sub-blocks and hands each to the subclass.
    void RunSubBlocks(int m, int numChannels, bool bypassed) noexcept
    {
        int offset = 0;
        while (offset < m)
        {
            const int remaining = m - offset;
            const int length = remaining > SubBlockSize ? SubBlockSize : remaining;

            mSubBlockMidi.clear();
            AddEvents(mSubBlockMidi, scSubBlockMidiBytes, mAlignedMidi, offset, offset + length, -offset);

            juce::AudioBuffer<float> subBlock(mWorkIn, numChannels, offset, length);
            if (bypassed)
                ProcessBlockBypassed(subBlock, mSubBlockMidi);
            else
                ProcessBlock(subBlock, mSubBlockMidi);

            offset += length;
        }
    }

    // Adds the events of source in [from, to) at their position + shift, as long as they fit
    // the bytes reserved for dest.
    static void AddEvents(juce::MidiBuffer& dest, int reservedBytes, const juce::MidiBuffer& source, int from, int to,
                          int shift) noexcept
    {
        if (from >= to || source.isEmpty())
            return;

        constexpr int eventHeaderBytes = static_cast<int>(sizeof(std::int32_t) + sizeof(std::uint16_t));
        for (auto it = source.findNextSamplePosition(from); it != source.cend(); ++it)
        {
            const auto event = *it;
            if (event.samplePosition >= to)
                break;
            if (dest.data.size() + eventHeaderBytes + event.numBytes > reservedBytes)
                break;
            dest.addEvent(event.data, event.numBytes, event.samplePosition + shift);
        }
    }

    // Whether every output sample is finite and below +30 dBFS in magnitude. Works on the bit
    // patterns: with the sign cleared, finite floats order like integers and every infinity or
    // NaN lies above them. (limit − 1) − magnitude turns negative, setting the top bit, exactly
    // for the samples that trip the guard; OR-ing those keeps the loop short and vectorised.
    static bool IsOutputSafe(const juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept
    {
        std::uint32_t limit = 0;
        std::memcpy(&limit, &scGuardFloat, sizeof(limit));

        std::uint32_t tripped = 0;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* samples = buffer.getReadPointer(ch);
            for (int i = 0; i < n; ++i)
            {
                std::uint32_t bits = 0;
                std::memcpy(&bits, samples + i, sizeof(bits));
                tripped |= (limit - 1u) - (bits & 0x7fffffffu);
            }
        }
        return (tripped & 0x80000000u) == 0;
    }

    static void ClearHostBuffer(juce::AudioBuffer<float>& buffer) noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::clear(buffer.getWritePointer(ch), buffer.getNumSamples());
    }

    static void Copy(float* dest, const float* source, int count) noexcept
    {
        if (count > 0)
            std::memcpy(dest, source, static_cast<std::size_t>(count) * sizeof(float));
    }

    static void Move(float* dest, const float* source, int count) noexcept
    {
        if (count > 0)
            std::memmove(dest, source, static_cast<std::size_t>(count) * sizeof(float));
    }

    const OutputGuard mGuard;
    const juce::String mName;

    bool mBuffersAllocated = false;
    std::int32_t mAlignedBlockSize = 0;
    double mSampleRate = 44100.0;
    std::int32_t mBlockSize = 256;
    Brume::TK::AlignedBuffer<float> mWork[scMaxChannels];
    juce::MidiBuffer mAlignedMidi;
    Brume::TK::AlignedBuffer<float> mInputHold[scMaxChannels];
    juce::MidiBuffer mHeldMidi;
    std::int32_t mHeldCount = 0;
    Brume::TK::AlignedBuffer<float> mOutputHold[scMaxChannels];
    std::int32_t mPendingCount = 0;
    float* mWorkIn[scMaxChannels] = {};
    const float* mWorkOut[scMaxChannels] = {};
    juce::MidiBuffer mSubBlockMidi;
    std::int32_t mHostBlockLength = 256;
};
} // namespace Orn::Zinc
