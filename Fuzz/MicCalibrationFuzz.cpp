// Microphone calibration files: the parsed lists, written in the stored text form, read back
// bit for bit (NaN included).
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
    const auto read = MicResponse::CreateFromStream(stream);
    ORN_FUZZ_CHECK(read != nullptr);
    ORN_FUZZ_CHECK(read->mFrequencies.size() == read->mGains.size());

    const auto again = MicResponse::FromText(read->ToText());
    ORN_FUZZ_CHECK(again != nullptr);
    ORN_FUZZ_CHECK(SameBits(again->mFrequencies, read->mFrequencies) && SameBits(again->mGains, read->mGains)
                   && SameBits(again->mPhases, read->mPhases));
    return 0;
}
