// Virtual-monitoring texts: a parsed response writes a text that parses to the same response.
#include "Common/VMResponse.h"
#include "FuzzSupport.h"
#include "Utils/StrictParsing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Orn::Products::VOR4::Common::VMResponse;

    // Texts reach the parser as strings of a checked session or preset.
    const auto* text = reinterpret_cast<const char*>(data);
    if (size > (1 << 20) || !Orn::Zinc::IsStrictUtf8(text, size))
        return 0;

    const auto first = VMResponse::FromText(juce::String::fromUTF8(text, static_cast<int>(size)));
    ORN_FUZZ_CHECK(first != nullptr);
    const auto written = first->ToText();
    const auto second = VMResponse::FromText(written);
    ORN_FUZZ_CHECK(second != nullptr);
    ORN_FUZZ_CHECK(second->frequencies == first->frequencies && second->gains == first->gains);
    ORN_FUZZ_CHECK(second->referenceLevel == first->referenceLevel && second->irWidth == first->irWidth);
    ORN_FUZZ_CHECK(second->ToText() == written);
    return 0;
}
