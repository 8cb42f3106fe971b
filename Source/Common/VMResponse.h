#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace Orn::Products::VOR4::Common
{
// What a response is built from: the scalars and the points (frequency in Hz, level in dB),
// ascending in frequency. A plain value type; any thread.
struct ResponseData
{
    float referenceLevel = 0.0f;
    float irWidth = 1.0f;
    std::vector<std::pair<float, float>> points;
};

// A virtual-monitoring response: levels in dB at given frequencies that shape the correction
// target, with a reference level subtracted from every level and the impulse-response width
// passed on with the filter. The empty response (0, 1.0, no points) stands for "off".
// `frequencies` and `gains` always have the same length. Filled once by its creator and
// never changed once it has been handed on; shared by counted references between the
// message thread and the filter worker. Creation, text form and parsing allocate
// (message thread).
class VMResponse : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<VMResponse>;

    // Most points a parsed text may hold.
    static constexpr int kMaxNumPoints = 65536;

    // The empty response.
    VMResponse() = default;
    // The scalars of `data`, and its points split into frequencies and gains, in order.
    explicit VMResponse(const ResponseData& data);
    ~VMResponse() override = default;

    // Text form: six fields, each followed by ",": reference level, the number of
    // frequencies, the frequencies as little-endian 32-bit floats in Base64, the number of
    // gains, the gains in Base64, the IR width. The scalars are written as juce::String
    // (float) writes them, the lists bit-exactly. The empty response reads "0,0,,0,,1,".
    juce::String ToText() const;

    // Parses the text form into a new response; never null. A text with fewer than six
    // fields, counts that differ, are negative or exceed kMaxNumPoints, a list field that is
    // not Base64, or any scalar or list value that is not finite gives the empty response.
    // A list field shorter than its count leaves the remaining values at 0; bytes beyond
    // the count are dropped. Scalars that are no number read as 0.
    static Ptr FromText(const juce::String& text);

    float referenceLevel = 0.0f;
    float irWidth = 1.0f;
    std::vector<float> frequencies;
    std::vector<float> gains;

private:
    JUCE_DECLARE_NON_COPYABLE(VMResponse)
};
} // namespace Orn::Products::VOR4::Common
