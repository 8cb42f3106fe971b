#pragma once

#include "Common/State/PropertyDescriptor.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Orn::Products::VOR4::Common
{
// A measurement microphone's calibration, read from its calibration text file: frequencies
// (Hz), gains (dB) and phases, each in file order and as read (no sorting, no range check;
// lines with two values add no phase, so there may be fewer phases). Filled once by its
// creator and shared by counted references (the analysis state holds it in a juce::var).
// Creation, parsing and the text form allocate; message thread.
class MicResponse : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MicResponse>;

    // Largest count of each list the text form reads; a larger or negative count reads as an
    // empty list.
    static constexpr int kMaxNumPoints = 1 << 20;

    MicResponse() = default;
    ~MicResponse() override = default;

    // Largest calibration file CreateFromStream reads.
    static constexpr int kMaxFileBytes = 16 << 20;

    // Reads a calibration text, line by line to its end (LF or CR LF). A data line holds only
    // "+-.0123456789, \t" (and at most 4096 bytes); any other line (headers, units, "=",
    // exponents, text in another encoding) is skipped. Leading and trailing spaces, tabs and
    // commas are dropped, the rest is split at runs of them: three pieces give frequency, gain
    // and phase, two give frequency and gain, any other number is ignored. Pieces are read as
    // juce::String::getFloatValue reads them (their leading number, 0 without one).
    // Null when the file is refused: more than kMaxFileBytes bytes (at most that many and one
    // are read), or more points than the text form holds (kMaxNumPoints); the reason goes to
    // `error` when given and to the debug log.
    static Ptr CreateFromStream(juce::InputStream& stream, juce::String* error = nullptr);
    // As above; a null stream gives an empty response.
    static Ptr CreateFromStream(juce::InputStream* stream);

    // Six fields joined by commas: the number of frequencies, the frequencies as little-endian
    // 32-bit floats in Base64, then the same for the gains and the phases. The empty response
    // reads "0,,0,,0,".
    juce::String ToText() const;

    // Parses the text form; never null. Missing fields read as empty, a count that is no
    // number as 0; each list has its count (see kMaxNumPoints), filled from its field as far
    // as the field goes (zeros beyond, extra bytes dropped, decoding stopping at the first
    // character that is not Base64). Values are kept bit for bit, non-finite ones included.
    static Ptr FromText(const juce::String& text);

    std::vector<float> mFrequencies;
    std::vector<float> mGains;
    std::vector<float> mPhases;

private:
    JUCE_DECLARE_NON_COPYABLE(MicResponse)
};

namespace State
{
// Type "MicResponse": the default is a new empty MicResponse; stored as its text form
// ("Invalid MicResponse" for a var holding none) and read back with MicResponse::FromText.
PropertyDescriptor CreateMicResponseProperty();
} // namespace State
} // namespace Orn::Products::VOR4::Common
