// Microphone calibration files: a file that is read is stored (the text form) and reads back
// with the same points bit for bit (NaN included); only a file beyond the stored form's limits
// is refused.
#include "Common/MicResponse.h"
#include "FuzzSupport.h"

#include <cstring>

namespace
{
bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Orn::Products::VOR4::Common::MicResponse;

    juce::MemoryInputStream stream(data, size, false);
    juce::String error;
    const auto read = MicResponse::CreateFromStream(stream, &error);
    if (read == nullptr)
    {
        ORN_FUZZ_CHECK(error == "more than " + juce::String(MicResponse::kMaxNumPoints) + " points"
                       || (size > static_cast<size_t>(MicResponse::kMaxFileBytes) && error.startsWith("larger")));
        return 0;
    }
    ORN_FUZZ_CHECK(error.isEmpty());
    ORN_FUZZ_CHECK(read->mFrequencies.size() == read->mGains.size());

    const auto stored = Orn::Products::VOR4::Common::State::CreateMicResponseProperty().mToStringFunc(read.get());
    const auto again = MicResponse::FromText(stored);
    ORN_FUZZ_CHECK(again != nullptr);
    ORN_FUZZ_CHECK(SameBits(again->mFrequencies, read->mFrequencies) && SameBits(again->mGains, read->mGains)
                   && SameBits(again->mPhases, read->mPhases));
    return 0;
}
