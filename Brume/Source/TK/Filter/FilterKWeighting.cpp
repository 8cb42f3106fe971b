#include "TK/Filter/FilterKWeighting.h"

#include "TK/Filter/Bilinear.h"

namespace Orn::Brume::TK::Filter
{
void FilterKWeighting::SetSampleRate(float sampleRate) noexcept
{
    float b[3];
    float a[2];

    // High-frequency shelf (+4 dB above about 1.5 kHz). 71043610 is 71043608 in single precision.
    Bilinear(b, a, 71043610.0f, 11917.052f, 1.0f, 71043610.0f, 9467.588f, 0.63096869f, sampleRate);
    mShelf.SetCoeffsZ(b, a);

    // Second-order high-pass near 38 Hz.
    Bilinear(b, a, 0.0f, 0.0f, 1.0049949f, 57414.258f, 478.9122f, 1.0f, sampleRate);
    mHighPass.SetCoeffsZ(b, a);
}

void FilterKWeighting::Process(const float* input, float* output, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // Both stages in one pass: the same arithmetic per sample as running them one after the
    // other, with the two recursions overlapping in the pipeline.
    FilterOrder2 shelf = mShelf;
    FilterOrder2 highPass = mHighPass;
    for (int i = 0; i < numSamples; ++i)
        output[i] = highPass.Step(shelf.Step(input[i]));
    mShelf = shelf;
    mHighPass = highPass;
}

void FilterKWeighting::Process(const float* input, float* output, int numSamples, FilterOrder4& then) noexcept
{
    if (numSamples <= 0)
        return;

    FilterOrder2 shelf = mShelf;
    FilterOrder2 highPass = mHighPass;
    FilterOrder4 lowPass = then;
    for (int i = 0; i < numSamples; ++i)
        output[i] = lowPass.Step(highPass.Step(shelf.Step(input[i])));
    mShelf = shelf;
    mHighPass = highPass;
    then = lowPass;
}

void FilterKWeighting::FlushSmallState() noexcept
{
    mShelf.FlushSmallState();
    mHighPass.FlushSmallState();
}

} // namespace Orn::Brume::TK::Filter
