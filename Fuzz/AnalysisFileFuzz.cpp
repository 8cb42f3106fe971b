// Analysis results: a file that loads saves again, and the saved file loads to the same
// spectra and steps.
#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "FuzzSupport.h"

namespace
{
using Orn::Products::VOR4::Common::Engine::AnalysisData;

// Compares two buffers channel by channel, bit for bit. Two nulls count as equal and a single null
// as different. Differing channel or sample counts fail before any memcmp. A NaN matches only the
// same NaN bits.
bool SameSamples(const AnalysisData::BufferPtr& a, const AnalysisData::BufferPtr& b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const auto& x = a->buffer;
    const auto& y = b->buffer;
    if (x.getNumChannels() != y.getNumChannels() || x.getNumSamples() != y.getNumSamples())
        return false;
    for (int c = 0; c < x.getNumChannels(); ++c)
        if (std::memcmp(x.getReadPointer(c), y.getReadPointer(c), sizeof(float) * (size_t)x.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Making the scratch folder first points HOME and the XDG folders into it before any input is
    // read or saved.
    Orn::Fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace Locations = Orn::Products::VOR4::Common::Locations;
    const auto inbox = Orn::Fuzz::ScratchFolder().getChildFile("inbox");
    inbox.createDirectory();
    const auto file = inbox.getChildFile("fuzz.vor4a");
    Orn::Fuzz::WriteBytes(file, data, size);

    const auto loaded = AnalysisData::CreateFromFile(file, true, {});
    if (loaded != nullptr)
    {
        // Every file that loads must have left and right spectra of the same, nonzero length.
        ORN_FUZZ_CHECK(loaded->fftL.size() == loaded->fftR.size() && !loaded->fftL.empty());
        loaded->name = "roundtrip";
        const auto saved = loaded->SaveToFile();
        // A save returning the default juce::File is not reloaded. Otherwise the reload must
        // succeed and match the spectra, the sha and the step count.
        if (saved != juce::File())
        {
            const auto again = AnalysisData::CreateFromFile(saved, true, {});
            ORN_FUZZ_CHECK(again != nullptr);
            ORN_FUZZ_CHECK(again->fftL == loaded->fftL && again->fftR == loaded->fftR);
            ORN_FUZZ_CHECK(again->sha == loaded->sha && again->steps.size() == loaded->steps.size());
            // For each step, the sweep counts must agree, and each sweep's two buffers must match
            // bit for bit.
            for (size_t i = 0; i < again->steps.size(); ++i)
            {
                const auto& a = again->steps[i];
                const auto& b = loaded->steps[i];
                ORN_FUZZ_CHECK(a.sweeps.size() == b.sweeps.size());
                for (size_t j = 0; j < a.sweeps.size(); ++j)
                    ORN_FUZZ_CHECK(SameSamples(a.sweeps[j][0], b.sweeps[j][0])
                                   && SameSamples(a.sweeps[j][1], b.sweeps[j][1]));
            }
        }
    }

    // Each input starts from empty results folders.
    Locations::GetAnalysisResultsFolder().deleteRecursively();
    Locations::GetOldAnalysisResultsFolder().deleteRecursively();
    return 0;
}
