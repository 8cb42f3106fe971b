#include "TK/Convolver/ConvolverAutoResampling2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Orn::Brume::TK::Convolver
{
namespace
{
// Keeps every buffer count within what AlignedBuffer and the convolver's plan hold.
constexpr std::int64_t kLargestLength = std::int64_t{1} << 28;

// Room after a converted response for the resampler's delay and the ringing of its filters
// after the last sample (about the delay again): the delay is at most 454 output samples
// (three doubling stages, then the interpolator at a ratio below 2). Without it the last
// samples of every response, and all of a short one at a low host rate, would be cut.
constexpr std::int64_t kResamplerTail = 1024;

std::int64_t Gcd(std::int64_t a, std::int64_t b) noexcept
{
    while (b != 0)
    {
        const std::int64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

bool IsFinitePositive(float x) noexcept
{
    return std::isfinite(x) && x > 0.0f;
}

// Whole hertz of a rate already known to be finite and positive, as the ratios use them.
std::int64_t WholeHz(float rate) noexcept
{
    return static_cast<std::int64_t>(std::floor(static_cast<double>(rate)));
}

// The conversion of a response at irRate for a host at hostRate: k half-band stages, and the
// resampler's input and output rate numbers (reduced; equal when no resampling is needed).
struct Conversion
{
    int stages = 0;
    std::int64_t in = 1;
    std::int64_t out = 1;
};

Conversion PlanConversion(std::int64_t host, std::int64_t response, bool decimating) noexcept
{
    const std::int64_t g = Gcd(host, response);
    const std::int64_t h = host / g;
    const std::int64_t i = response / g;
    Conversion c;
    if (decimating && h >= 2 * i)
        while (c.stages < ConvolverAutoResampling2::scMaxStages && h >= (i << (c.stages + 1)))
            ++c.stages;
    // The processing rate is host / 2^k exactly: convert from I·2^k to H, reduced.
    const std::int64_t in = i << c.stages;
    const std::int64_t g2 = Gcd(in, h);
    c.in = in / g2;
    c.out = h / g2;
    return c;
}

// ⌈length·out/in⌉ in integers.
std::int64_t ConvertedLength(std::int64_t length, const Conversion& c) noexcept
{
    return (c.in + length * c.out - 1) / c.in;
}
} // namespace

ConvolverAutoResampling2::~ConvolverAutoResampling2()
{
    Deinitialize();
}

bool ConvolverAutoResampling2::Initialize(int maxIRLength, float minIRRate, float maxIRRate, int decimationMode,
                                          int latency) noexcept
{
    Deinitialize();
    if (maxIRLength < 1 || maxIRLength > kLargestLength || !IsFinitePositive(minIRRate) || !IsFinitePositive(maxIRRate)
        || WholeHz(minIRRate) < 1 || minIRRate > maxIRRate || maxIRRate > 2147483520.0f
        || decimationMode < DecimationOff || decimationMode > DecimationIIR9 || latency < 0)
        return false;
    if (!mIR.Allocate(static_cast<std::uint32_t>(maxIRLength)))
        return false;

    mMaxIRLength = maxIRLength;
    mMinIRRate = minIRRate;
    mMaxIRRate = maxIRRate;
    mDecimationMode = decimationMode;
    mConvolverLatency = latency;
    mIRLength = 0;
    mIRRate = 0.0f;
    mCompensate = false;
    mHostRate = 0.0f;
    mStages = 0;
    mResamplerDelay = 0.0f;
    mInitialized = true;
    if (mMaxBlockSize > 0 && !SetMaxBufferSize(mMaxBlockSize))
    {
        Deinitialize();
        return false;
    }
    return true;
}

bool ConvolverAutoResampling2::SetMaxBufferSize(int n) noexcept
{
    mMaxBlockSize = std::max(n, 0);
    for (auto& buffer : mStageBuffers)
        buffer.Free();
    if (!mInitialized)
        return true;

    bool ok = mConvolver.SetMaxBufferSize(mMaxBlockSize);
    if (mDecimationMode != DecimationOff && mMaxBlockSize > 0)
        for (int i = 0; i < scMaxStages && ok; ++i)
        {
            const int divisor = 2 << i;
            ok = mStageBuffers[static_cast<std::size_t>(i)].Allocate(
                static_cast<std::uint32_t>((mMaxBlockSize + divisor - 1) / divisor));
        }
    if (!ok)
        for (auto& buffer : mStageBuffers)
            buffer.Free();
    return ok;
}

bool ConvolverAutoResampling2::IsHostRateSupported(float hostRate) const noexcept
{
    if (!mInitialized || !IsFinitePositive(hostRate) || hostRate > 2147483520.0f)
        return false;
    const std::int64_t host = WholeHz(hostRate);
    return host >= 1 && host < 16 * WholeHz(mMinIRRate) && WholeHz(mMaxIRRate) <= 8 * host;
}

bool ConvolverAutoResampling2::SetSampleRate(float hostRate) noexcept
{
    if (!mInitialized)
        return false;
    Unload();
    if (!IsHostRateSupported(hostRate))
        return false;

    // Longest converted response: at the lowest response rate without decimation; below twice
    // the response length with it (the processing rate is then under twice the response rate);
    // and the resampler's tail.
    const std::int64_t host = WholeHz(hostRate);
    std::int64_t longest = ConvertedLength(mMaxIRLength, PlanConversion(host, WholeHz(mMinIRRate), false));
    if (mDecimationMode != DecimationOff)
        longest = std::min<std::int64_t>(longest, 2 * static_cast<std::int64_t>(mMaxIRLength));
    longest += kResamplerTail;
    if (longest > kLargestLength)
        return false;

    // The resampler's input rate numbers reach the host rate when decimating (I·2^k ≤ H).
    const float largestInput = std::max(mMaxIRRate, hostRate);
    if (!mResampler.Initialize(largestInput, hostRate) || !mResampled.Allocate(static_cast<std::uint32_t>(longest))
        || !mConvolver.Initialize(static_cast<int>(longest), mConvolverLatency)
        || !mConvolver.SetMaxBufferSize(mMaxBlockSize))
    {
        Unload();
        return false;
    }

    mMaxProcessingLength = static_cast<int>(longest);
    mHostRate = hostRate;
    Update();
    return true;
}

void ConvolverAutoResampling2::Unload() noexcept
{
    mHostRate = 0.0f;
    mMaxProcessingLength = 0;
    mResampler.Deinitialize();
    mResampled.Free();
    mConvolver.Deinitialize();
    mStages = 0;
    mResamplerDelay = 0.0f;
    ResetHalfBands();
}

void ConvolverAutoResampling2::ResetHalfBands() noexcept
{
    for (int i = 0; i < scMaxStages; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        mFIRDown[s].Reset(0.0f);
        mFIRUp[s].Reset(0.0f);
        mIIRDown[s].Reset();
        mIIRUp[s].Reset();
    }
}

bool ConvolverAutoResampling2::IsIRAccepted(const float* ir, int length, float irRate) const noexcept
{
    return mInitialized && ir != nullptr && length >= 1 && length <= mMaxIRLength && std::isfinite(irRate)
           && irRate >= mMinIRRate && irRate <= mMaxIRRate;
}

bool ConvolverAutoResampling2::SetIR(const float* ir, int length, float irRate, bool compensate) noexcept
{
    if (!IsIRAccepted(ir, length, irRate))
        return false;
    if (ir != mIR.Data())
        std::memmove(mIR.Data(), ir, static_cast<std::size_t>(length) * sizeof(float));
    mIRLength = length;
    mIRRate = irRate;
    mCompensate = compensate;
    Update();
    return true;
}

void ConvolverAutoResampling2::Update() noexcept
{
    if (!mInitialized || mHostRate <= 0.0f || mIRRate <= 0.0f || mIRLength <= 0)
        return;

    const Conversion c = PlanConversion(WholeHz(mHostRate), WholeHz(mIRRate), mDecimationMode != DecimationOff);
    const float* response = mIR.Data();
    int length = mIRLength;
    float delay = 0.0f;
    if (c.in != c.out)
    {
        length = static_cast<int>(std::min<std::int64_t>(ConvertedLength(mIRLength, c) + kResamplerTail,
                                                         static_cast<std::int64_t>(mResampled.Count())));
        delay = mResampler.Resample(mIR.Data(), mIRLength, mResampled.Data(), length, static_cast<float>(c.in),
                                    static_cast<float>(c.out), mCompensate, true);
        response = mResampled.Data();
    }
    mStages = c.stages;
    mResamplerDelay = delay;
    mConvolver.SetIR(response, length);
}

void ConvolverAutoResampling2::Process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (mStages == 0)
    {
        mConvolver.Process(in, out, n);
        return;
    }

    // Pieces of whole groups of 2^k samples that the stage buffers hold.
    const int factor = 1 << mStages;
    const int piece = mMaxBlockSize / factor * factor;
    const int whole = n / factor * factor;
    if (piece == 0 || mStageBuffers[0].IsEmpty())
    {
        std::fill(out, out + n, 0.0f);
        return;
    }
    for (int done = 0; done < whole; done += piece)
        ProcessDecimated(in + done, out + done, std::min(piece, whole - done));
    std::fill(out + whole, out + n, 0.0f);
}

void ConvolverAutoResampling2::ProcessDecimated(const float* in, float* out, int n) noexcept
{
    const bool fir = mDecimationMode == DecimationFIR35;
    int count = n;
    const float* source = in;
    for (int i = 0; i < mStages; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        float* target = mStageBuffers[s].Data();
        if (fir)
            mFIRDown[s].Decimate(source, target, count);
        else
            mIIRDown[s].Decimate(source, target, count);
        source = target;
    }

    float* low = mStageBuffers[static_cast<std::size_t>(mStages - 1)].Data();
    mConvolver.Process(low, low, count);

    for (int i = mStages - 1; i >= 0; --i)
    {
        const auto s = static_cast<std::size_t>(i);
        float* target = i == 0 ? out : mStageBuffers[s - 1].Data();
        if (fir)
            mFIRUp[s].Interpolate(mStageBuffers[s].Data(), target, count);
        else
            mIIRUp[s].Interpolate(mStageBuffers[s].Data(), target, count);
    }
}

float ConvolverAutoResampling2::GetLatency() const noexcept
{
    float decimation = 0.0f;
    for (int i = 0; i < mStages; ++i)
    {
        if (mDecimationMode == DecimationFIR35)
            decimation = decimation / 2.0f + Resampler::HalfBandFIRLPOrder35::scLowRateDelay;
        else if (mDecimationMode == DecimationIIR9)
            decimation = decimation / 2.0f + Resampler::HalfBandIIROrder9::scLowRateDelay;
    }

    // The latency the convolver applies, also while it is not built.
    float latency = static_cast<float>(Convolver::ApplicableLatency(mConvolverLatency)) + decimation + mResamplerDelay;
    for (int i = 0; i < mStages; ++i)
    {
        if (mDecimationMode == DecimationFIR35)
            latency = 2.0f * latency + static_cast<float>(Resampler::HalfBandFIRLPOrder35::scHighRateDelay);
        else if (mDecimationMode == DecimationIIR9)
            latency = 2.0f * latency + Resampler::HalfBandIIROrder9::scHighRateDelay;
        else
            latency = 2.0f * latency;
    }
    return latency;
}

void ConvolverAutoResampling2::Deinitialize() noexcept
{
    Unload();
    for (auto& buffer : mStageBuffers)
        buffer.Free();
    mIR.Free();
    mIRLength = 0;
    mIRRate = 0.0f;
    mCompensate = false;
    mMaxIRLength = 0;
    mMinIRRate = 0.0f;
    mMaxIRRate = 0.0f;
    mDecimationMode = DecimationOff;
    mConvolverLatency = 0;
    mInitialized = false;
}

bool ConvolverAutoResampling2::IsSetUpLike(const ConvolverAutoResampling2& other) const noexcept
{
    return mInitialized && other.mInitialized && mMaxIRLength == other.mMaxIRLength && mMinIRRate == other.mMinIRRate
           && mMaxIRRate == other.mMaxIRRate && mDecimationMode == other.mDecimationMode
           && mConvolverLatency == other.mConvolverLatency && mHostRate == other.mHostRate
           && mMaxProcessingLength == other.mMaxProcessingLength;
}

bool ConvolverAutoResampling2::SwapIR(ConvolverAutoResampling2& other) noexcept
{
    if (!IsSetUpLike(other))
        return false;
    // With a host rate both convolvers hold the same plan; without one neither is built.
    if (mHostRate > 0.0f && !mConvolver.SwapResponse(other.mConvolver))
        return false;
    mIR.Swap(other.mIR);
    std::swap(mIRLength, other.mIRLength);
    std::swap(mIRRate, other.mIRRate);
    std::swap(mCompensate, other.mCompensate);
    std::swap(mResamplerDelay, other.mResamplerDelay);
    std::swap(mStages, other.mStages);
    return true;
}

} // namespace Orn::Brume::TK::Convolver
