/*
 * Implements the analyser declared with it. Process copies stereo blocks into two sample arrays
 * that share the index space of one juce::AbstractFifo. UpdateListeners later pulls frame-length
 * blocks from that queue but releases only one hop each, so successive frames overlap. Each frame
 * has its channels mixed into mFrameA, is windowed and transformed in place, and
 * MixWithPreviousOutput turns its bins into dB in mOutput, which persists between frames for the
 * peak and averaging modes. SetProfile must succeed once before the pump does anything, because it
 * makes the transform and arrays; the window and tilt tables are rebuilt from mProfile whenever
 * the fields they depend on change.
 */
#include "Correction/Engine/FFTSource.h"

#include "TK/FFT/PackedSpectrum.h"
#include "TK/Utils/Windowing.h"
#include "Utils/DenormalsHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Orn::Products::VOR4::Correction::Engine
{
namespace
{
namespace PackedSpectrum = Orn::Brume::TK::FFT::PackedSpectrum;
namespace Windowing = Orn::Brume::TK::Windowing;

// log2(e), which turns the natural log in UpdateSlopeTable into octaves; the next constant is
// log2(1000), so the tilt is 0 dB at 1 kHz.
constexpr double kLog2E = 1.4426950408889634;
constexpr double kLog2Of1kHz = 9.9657844230545;
// The fall per frame never goes below this, so a tiny release cannot make it infinite.
constexpr double kSteepestDecayDb = -1.0e6;

// 20·log10(2) and 10·log10(2): dB through log2f, which is faster than log10f.
constexpr float kDbPerLog2Amplitude = 6.0205999132796239f;
constexpr float kDbPerLog2Power = 3.0102999566398120f;

// dB of a linear magnitude, floored at -200; a magnitude that is not finite has no level.
inline float ToDb(float x) noexcept
{
    // Zero, negative values and NaN all fail the first test; +inf passes it and is caught by
    // isfinite.
    if (!(x > 0.0f) || !std::isfinite(x))
        return FFTSource::scFloorDb;

    // Example: x = 0.5 gives log2 −1, so −6.02 dB; x = 1e-12 gives about −240 dB and is held at
    // −200.
    return std::max(kDbPerLog2Amplitude * std::log2(x), FFTSource::scFloorDb);
}

void Fill(Orn::Brume::TK::AlignedBuffer<float>& buffer, float value) noexcept
{
    std::fill(buffer.begin(), buffer.end(), value);
}
} // namespace

FFTSource::FFTSource()
{
    // Both arrays are indexed by mQueue, so each needs exactly scQueueSize floats; Process returns
    // early while either is empty.
    mQueueL.Allocate(static_cast<std::uint32_t>(scQueueSize));
    mQueueR.Allocate(static_cast<std::uint32_t>(scQueueSize));
}

FFTSource::~FFTSource() = default;

template <typename Call>
void FFTSource::CallList(const juce::Array<Listener*>& list, Call&& call)
{
    // Walks from the newest entry back; after each call i is clamped to the current last index, so
    // a list shrunk by a listener is never read out of range. Example: with three listeners, if
    // the call at index 2 leaves one, the next step uses index 0 and the loop then ends.
    for (int i = list.size(); --i >= 0;)
    {
        i = std::min(i, list.size() - 1);

        if (i < 0)
            break;

        call(*list.getUnchecked(i));
    }
}

template <typename Call>
void FFTSource::CallListeners(Call&& call)
{
    CallList(mLastFrameListeners, [&](Listener& l) { call(l, false); });
    CallList(mEveryFrameListeners, [&](Listener& l) { call(l, true); });
}

void FFTSource::Process(const float** channels, int numSamples) noexcept
{
    // Every refusal returns before touching mQueue, so a disabled source, a missing channel or an
    // unallocated queue leaves the queue as it was.
    if (mEnabled.load(std::memory_order_relaxed) == 0 || numSamples <= 0 || channels == nullptr
        || channels[0] == nullptr || channels[1] == nullptr || mQueueL.IsEmpty() || mQueueR.IsEmpty())
        return;

    int start1, size1, start2, size2;
    // The free space comes back as up to two runs that wrap around the arrays; when the queue is
    // nearly full their total is less than numSamples and the tail of the block is dropped.
    mQueue.prepareToWrite(numSamples, start1, size1, start2, size2);

    const auto bytes = [](int count) { return static_cast<std::size_t>(count) * sizeof(float); };
    std::memcpy(mQueueL.Data() + start1, channels[0], bytes(size1));
    std::memcpy(mQueueR.Data() + start1, channels[1], bytes(size1));
    std::memcpy(mQueueL.Data() + start2, channels[0] + size1, bytes(size2));
    std::memcpy(mQueueR.Data() + start2, channels[1] + size1, bytes(size2));

    mQueue.finishedWrite(size1 + size2);
}

void FFTSource::SetEnabled(bool enabled) noexcept
{
    mEnabled.store(enabled ? 1 : 0, std::memory_order_relaxed);
}

bool FFTSource::IsUsable(const Profile& profile) noexcept
{
    return profile.numPoints >= 1 && profile.numPoints <= scMaxNumPoints && profile.overlap >= 1
           && std::isfinite(profile.sampleRate) && profile.sampleRate > 0.0 && std::isfinite(profile.averaging)
           && std::isfinite(profile.release) && std::isfinite(profile.slope);
}

bool FFTSource::SetProfile(const Profile& profile)
{
    if (!IsUsable(profile))
        return false;

    // Kept for the comparisons below and handed to the listeners as the old profile.
    const Profile old = mProfile;

    if (profile.numPoints != old.numPoints)
    {
        // Reallocation happens before mProfile is written, so a failed allocation returns false
        // with the old profile and buffers intact.
        if (!ReallocateBuffers(profile.numPoints))
            return false;

        // The window and tilt tables read mProfile, so it must be stored before they are rebuilt.
        mProfile = profile;
        UpdateWindowBuffer();
        UpdateSlopeTable();
    }
    else
    {
        mProfile = profile;

        if (profile.windowType != old.windowType)
            UpdateWindowBuffer();
    }

    // Window type, overlap, coefficient and release are not compared here, so changing only those
    // keeps the current output.
    const bool meaningChanged = profile.sampleRate != old.sampleRate || profile.numPoints != old.numPoints
                                || profile.channelMode != old.channelMode || profile.averagingMode != old.averagingMode
                                || profile.slope != old.slope;

    // mCleared skips a second clear when nothing has been analysed since the last one.
    if (meaningChanged && !mCleared)
    {
        mFrameA.Clear();
        mFrameB.Clear();
        ClearOutput();
    }

    // The next frame's magnitudes then seed the accumulator afresh.
    if (profile.averagingMode != old.averagingMode)
        mFrameCount = 0;

    // The tilt depends on the bin frequencies as well as on the slope.
    if (profile.numPoints == old.numPoints && (profile.slope != old.slope || profile.sampleRate != old.sampleRate))
        UpdateSlopeTable();

    CallListeners([&](Listener& l, bool) { l.SpectrumProfileChanged(this, old, mProfile); });
    return true;
}

FFTSource::Profile FFTSource::GetProfile() const
{
    return mProfile;
}

int FFTSource::GetNumQueued() const noexcept
{
    return mQueue.getNumReady();
}

bool FFTSource::ReallocateBuffers(int numPoints)
{
    const auto n = static_cast<std::uint32_t>(numPoints);
    // A frame holds N = 2n samples; the transform, frames and window are sized for N, and the
    // tilt, accumulator and output for the n bins.
    const auto frameSize = 2 * n;

    // Everything is built into locals and swapped in only after every allocation has succeeded, so
    // a failure leaves the current transform and buffers untouched.
    std::unique_ptr<Orn::Brume::TK::FFT::OneShot> fft(new (std::nothrow) Orn::Brume::TK::FFT::OneShot(frameSize));

    if (fft == nullptr || !fft->IsValid())
        return false;

    Orn::Brume::TK::AlignedBuffer<float> frameA, frameB, window, slopeTable, accumulator, output;

    if (!frameA.Allocate(frameSize + 2) || !frameB.Allocate(frameSize + 2) || !window.Allocate(frameSize)
        || !slopeTable.Allocate(n) || !accumulator.Allocate(n) || !output.Allocate(n))
        return false;

    // Bin 0 is never written by the analysis, so it keeps this floor.
    Fill(output, scFloorDb);

    mFFT = std::move(fft);
    mFrameA.Swap(frameA);
    mFrameB.Swap(frameB);
    mWindow.Swap(window);
    mSlopeTable.Swap(slopeTable);
    mAccumulator.Swap(accumulator);
    mOutput.Swap(output);
    return true;
}

void FFTSource::UpdateWindowBuffer() noexcept
{
    if (mWindow.IsEmpty())
        return;

    // Filling with 1 first leaves a rectangular window for any type the switch does not handle.
    Fill(mWindow, 1.0f);
    auto* w = mWindow.Data();
    const auto size = static_cast<int>(mWindow.Count());

    switch (mProfile.windowType)
    {
        case 1: Windowing::Hann(w, size, Windowing::Whole); break;
        case 2: Windowing::Hamming(w, size, Windowing::Whole); break;
        case 3: Windowing::BlackmanHarris(w, size, Windowing::Whole); break;
        case 4: Windowing::FlatTop(w, size, Windowing::Whole); break;
        default: break;
    }

    // Mean 1, so that a windowed sine keeps its amplitude.
    double sum = 0.0;

    for (const float v : mWindow)
        sum += v;

    if (sum > 0.0)
    {
        // Example: a window whose values sum to half its size is scaled by 2.
        const auto scale = static_cast<float>(static_cast<double>(size) / sum);

        for (auto& v : mWindow)
            v *= scale;
    }
}

void FFTSource::UpdateSlopeTable() noexcept
{
    if (mSlopeTable.IsEmpty())
        return;

    const auto n = mSlopeTable.Count();
    // Bin spacing, from the ratio rounded to float first.
    const auto binsPerHz = static_cast<float>(static_cast<double>(n) / (mProfile.sampleRate * 0.5));
    // Hz per bin; e.g. n = 4096 at 48000 Hz gives 24000 / 4096 ≈ 5.86 Hz.
    const double binWidth = 1.0 / static_cast<double>(binsPerHz);
    const double slope = mProfile.slope;

    // Bin 0 (0 Hz) has no octave; it carries no level and no tilt.
    mSlopeTable[0] = 0.0f;

    // Example: with slope −3, a bin near 2 kHz (one octave above 1 kHz) gets about −3 dB and one
    // near 500 Hz about +3 dB.
    for (std::uint32_t k = 1; k < n; ++k)
        mSlopeTable[k] =
            static_cast<float>(slope * (std::log(static_cast<double>(k) * binWidth) * kLog2E - kLog2Of1kHz));
}

unsigned int FFTSource::PullFromQueue(float** destination, unsigned int count) noexcept
{
    int start1, size1, start2, size2;
    // count is the whole frame length N; the pump only asks when at least N samples remain, so the
    // two runs together cover it.
    mQueue.prepareToRead(static_cast<int>(count), start1, size1, start2, size2);

    const auto bytes = [](int c) { return static_cast<std::size_t>(c) * sizeof(float); };
    std::memcpy(destination[0], mQueueL.Data() + start1, bytes(size1));
    std::memcpy(destination[1], mQueueR.Data() + start1, bytes(size1));
    std::memcpy(destination[0] + size1, mQueueL.Data() + start2, bytes(size2));
    std::memcpy(destination[1] + size1, mQueueR.Data() + start2, bytes(size2));

    const auto copied = static_cast<unsigned int>(size1 + size2);
    // Only one hop leaves the queue, so the next frame overlaps this one.
    mQueue.finishedRead(static_cast<int>(copied / mProfile.overlap));
    return copied;
}

void FFTSource::MixChannels() noexcept
{
    auto* a = mFrameA.Data();
    const auto* b = mFrameB.Data();
    const auto size = static_cast<std::size_t>(2 * mProfile.numPoints);

    switch (mProfile.channelMode)
    {
        // Mode 1 copies the right channel over the left, modes 2 and 3 add or subtract in place,
        // and any other value leaves the left channel alone; the result is only in mFrameA.
        case 1: std::memcpy(a, b, size * sizeof(float)); break;
        case 2:
            for (std::size_t i = 0; i < size; ++i)
                a[i] += b[i];
            break;
        case 3:
            for (std::size_t i = 0; i < size; ++i)
                a[i] -= b[i];
            break;
        default: break;
    }
}

void FFTSource::MixWithPreviousOutput() noexcept
{
    const auto n = static_cast<std::size_t>(mProfile.numPoints);
    const auto size = 2 * n;
    const float* spectrum = mFrameA.Data();
    const float* tilt = mSlopeTable.Data();
    float* output = mOutput.Data();
    float* accumulator = mAccumulator.Data();
    float* power = mFrameB.Data(); // free once the channels are mixed
    // Magnitudes are divided by N, the frame length, not by n.
    const float scale = 1.0f / static_cast<float>(size);

    // Bins 1 … n − 1 are inner bins of the N-point spectrum (re, im pairs); bin 0 is skipped
    // and stays at the floor. A power below the smallest normal float counts as none.
    for (std::size_t k = 1; k < n; ++k)
    {
        const float re = spectrum[PackedSpectrum::RealIndex(k)];
        const float im = spectrum[PackedSpectrum::ImagIndex(k)];
        power[k] = re * re + im * im;
    }

    const auto magnitude = [&](std::size_t k) {
        return power[k] < std::numeric_limits<float>::min() ? 0.0f : std::sqrt(power[k]) * scale;
    };

    switch (mProfile.averagingMode)
    {
        case 0:
        {
            // dB(√p / N) = 10·log10(p) − 20·log10(N).
            const float offset = -kDbPerLog2Amplitude * std::log2(static_cast<float>(size));
            // With release 0 each bin takes the new level; otherwise a bin only rises to a higher
            // level and falls by the decay UpdateListeners added before this frame.
            const bool follow = mProfile.release == 0.0f;

            for (std::size_t k = 1; k < n; ++k)
            {
                float level = scFloorDb;

                if (power[k] >= std::numeric_limits<float>::min() && std::isfinite(power[k]))
                    level = std::max(kDbPerLog2Power * std::log2(power[k]) + offset, scFloorDb);

                level += tilt[k];

                if (follow || level > output[k])
                    output[k] = level;
            }
            break;
        }
        case 1:
        {
            // Exponential average of linear magnitudes: 1 follows the newest frame, 0 keeps the
            // first; e.g. with 0.25, an accumulator of 1.0 and a new magnitude of 0 becomes 0.75.
            const float a = mProfile.averaging;

            for (std::size_t k = 1; k < n; ++k)
            {
                const float m = magnitude(k);
                accumulator[k] = mFrameCount == 0 ? m : accumulator[k] + a * (m - accumulator[k]);
                output[k] = ToDb(accumulator[k]) + tilt[k];
            }
            ++mFrameCount;
            break;
        }
        case 2:
        {
            // Running mean since the last reset; e.g. magnitudes 0.2, 0.4 and 0.6 give 1.2 / 3 =
            // 0.4 after three frames.
            const unsigned int count = mFrameCount + 1;
            const float inverseCount = 1.0f / static_cast<float>(count);

            for (std::size_t k = 1; k < n; ++k)
            {
                const float m = magnitude(k);
                accumulator[k] = mFrameCount == 0 ? m : accumulator[k] + m;
                output[k] = ToDb(accumulator[k] * inverseCount) + tilt[k];
            }
            mFrameCount = count;
            break;
        }
        default: break;
    }
}

void FFTSource::UpdateListeners() noexcept
{
    // Each disabled pump discards the queued samples and the output, so enabling again starts from
    // an empty spectrum.
    if (mEnabled.load(std::memory_order_relaxed) == 0)
    {
        ClearOutput();
        ClearQueue();
        return;
    }

    // No transform exists until SetProfile has succeeded once.
    if (mFFT == nullptr)
        return;

    Orn::Zinc::Utils::DenormalsHelper denormals;

    const int numPoints = mProfile.numPoints;
    const auto frameSize = static_cast<unsigned int>(2 * numPoints);
    const unsigned int hop = frameSize / mProfile.overlap;
    const auto ready = static_cast<unsigned int>(mQueue.getNumReady());

    if (ready < frameSize)
        return;

    // Counted in whole frame lengths, not hops; e.g. 9000 ready with N = 4096 gives 2 frames,
    // which release two hops and leave the rest for later pumps.
    const unsigned int frames = ready / frameSize;

    // The fall per frame: 40 dB per `release` ms of signal. Release 0 follows each frame
    // instead (in MixWithPreviousOutput), so no infinite fall is ever added.
    float decay = 0.0f;

    // Example: release 500 ms, hop 1024 at 48000 Hz gives −40000 / 500 × 1024 / 48000 ≈ −1.71 dB
    // per frame.
    if (mProfile.release > 0.0f)
        decay = static_cast<float>(
            std::max(-40000.0 / static_cast<double>(mProfile.release) * static_cast<double>(hop) / mProfile.sampleRate,
                     kSteepestDecayDb));

    CallListeners([&](Listener& l, bool everyFrame) { l.SpectrumUpdateStarted(this, everyFrame ? frames : 1u); });

    float* channels[] = {mFrameA.Data(), mFrameB.Data()};

    // Listeners see remaining count down; e.g. 3 frames report 2, 1, 0.
    for (unsigned int remaining = frames; remaining-- > 0;)
    {
        mCleared = false;

        // Averaging modes rewrite every inner bin and a negative release discards the held peak,
        // so the output restarts at the floor; otherwise held levels first fall by the decay, from
        // bin 1 so bin 0 keeps the floor.
        if (mProfile.averagingMode != 0 || mProfile.release < 0.0f)
            Fill(mOutput, scFloorDb);
        else if (decay != 0.0f)
            for (std::uint32_t k = 1; k < mOutput.Count(); ++k)
                mOutput[k] += decay;

        // The channels land in mFrameA and mFrameB and are mixed into mFrameA, which is then
        // windowed and transformed in place.
        PullFromQueue(channels, frameSize);
        MixChannels();

        if (mProfile.windowType != 0)
        {
            const float* w = mWindow.Data();

            for (unsigned int i = 0; i < frameSize; ++i)
                channels[0][i] *= w[i];
        }

        mFFT->Forward(channels[0]);
        MixWithPreviousOutput();

        CallList(mEveryFrameListeners, [&](Listener& l) { l.SpectrumUpdate(this, remaining, mOutput.Data()); });

        // A listener that changed the frame length or disabled the source ends the pump.
        if (mProfile.numPoints != numPoints || mEnabled.load(std::memory_order_relaxed) == 0)
            break;
    }

    // Runs even when the loop ended early, so last-frame listeners get the latest output once per
    // pump.
    CallList(mLastFrameListeners, [&](Listener& l) { l.SpectrumUpdate(this, 0, mOutput.Data()); });

    CallListeners([&](Listener& l, bool) { l.SpectrumUpdateEnded(this); });
}

void FFTSource::ClearOutput() noexcept
{
    Fill(mOutput, scFloorDb);
    mAccumulator.Clear();
    mFrameCount = 0;
    mCleared = true;
}

void FFTSource::ClearQueue() noexcept
{
    // Marks every ready sample as read without copying it.
    mQueue.finishedRead(mQueue.getNumReady());
}

void FFTSource::AddListener(Listener* listener, bool everyFrame, bool notifyNow)
{
    // A null listener is not stored, but notifyNow still notifies the ones already registered.
    if (listener != nullptr)
        (everyFrame ? mEveryFrameListeners : mLastFrameListeners).addIfNotAlreadyThere(listener);

    if (!notifyNow)
        return;

    // Every registered listener gets this sequence, with a default Profile standing as the old
    // one.
    const Profile defaultProfile;
    CallListeners([&](Listener& l, bool) { l.SpectrumProfileChanged(this, defaultProfile, mProfile); });
    CallListeners([&](Listener& l, bool) { l.SpectrumUpdateStarted(this, 1); });
    CallListeners([&](Listener& l, bool) { l.SpectrumUpdate(this, 0, mOutput.Data()); });
    CallListeners([&](Listener& l, bool) { l.SpectrumUpdateEnded(this); });
}

void FFTSource::RemoveListener(Listener* listener)
{
    mLastFrameListeners.removeFirstMatchingValue(listener);
    mEveryFrameListeners.removeFirstMatchingValue(listener);
}

} // namespace Orn::Products::VOR4::Correction::Engine
