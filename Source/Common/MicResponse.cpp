#include "Common/MicResponse.h"

#include "Common/FloatListText.h"

#include "Utils/StrictParsing.h"
#include "VexaLogger.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace Orn::Products::VOR4::Common
{
namespace
{
constexpr int kNumFields = 6;

// A piece's leading decimal number as juce::String::getFloatValue reads it (0 without one);
// beyond the float range it is an infinity.
float ReadValue(std::string_view piece)
{
    const double value = Orn::Zinc::ParseLeadingDecimal(piece);
    constexpr auto largest = static_cast<double>(std::numeric_limits<float>::max());

    if (value > largest)
        return std::numeric_limits<float>::infinity();

    if (value < -largest)
        return -std::numeric_limits<float>::infinity();

    return static_cast<float>(value);
}

constexpr std::string_view kDataCharacters = "+-.0123456789, \t";
constexpr std::string_view kSeparators = ", \t";
// Longer lines are no data lines.
constexpr std::size_t kMaxDataLineBytes = 4096;

// The next line of `text` from `position` (ended by LF, CR LF, CR or a zero byte, as
// juce::InputStream::readNextLine ends it); `position` moves past its end.
std::string_view NextLine(std::string_view text, std::size_t& position) noexcept
{
    const auto start = position;
    auto end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r' && text[end] != '\0')
        ++end;
    position = end + 1;
    if (end < text.size() && text[end] == '\r' && position < text.size() && text[position] == '\n')
        ++position;
    return text.substr(start, end - start);
}

// Appends the values of one line of a calibration file; false when it holds a point beyond
// kMaxNumPoints. Lines are checked as bytes and never become juce::Strings: a file in another
// encoding (Latin-1 "°" or "±") must not reach JUCE's UTF-8 decoder, which mis-sizes invalid
// sequences.
bool ReadLine(std::string_view line, MicResponse& response)
{
    if (line.size() > kMaxDataLineBytes || line.find_first_not_of(kDataCharacters) != std::string_view::npos)
        return true;

    std::string_view pieces[4];
    std::size_t count = 0;
    for (std::size_t start = line.find_first_not_of(kSeparators); start != std::string_view::npos && count < 4;
         start = line.find_first_not_of(kSeparators, start))
    {
        const auto end = std::min(line.find_first_of(kSeparators, start), line.size());
        pieces[count++] = line.substr(start, end - start);
        start = end;
    }

    if (count != 2 && count != 3)
        return true;

    if (response.mFrequencies.size() >= static_cast<std::size_t>(MicResponse::kMaxNumPoints))
        return false;

    response.mFrequencies.push_back(ReadValue(pieces[0]));
    response.mGains.push_back(ReadValue(pieces[1]));

    if (count == 3)
        response.mPhases.push_back(ReadValue(pieces[2]));

    return true;
}

MicResponse::Ptr Refuse(const juce::String& reason, juce::String* error)
{
    ORN_DEBUG_LOG(Orn::VexaLogger::Severity::Error, "ENGINE: Microphone calibration refused (" + reason + ")");
    if (error != nullptr)
        *error = reason;
    return nullptr;
}

// One list of the text form: its count field and its Base64 field.
std::vector<float> ReadList(const juce::String& countField, const juce::String& valuesField)
{
    const int count = FloatListText::ParseCount(countField, MicResponse::kMaxNumPoints);

    if (count <= 0)
        return {};

    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    FloatListText::DecodeBase64Lenient(valuesField, values);
    return values;
}
} // namespace

MicResponse::Ptr MicResponse::CreateFromStream(juce::InputStream& stream, juce::String* error)
{
    // Bounded before anything is read when the stream knows its length, else while reading.
    const auto left = stream.getTotalLength() - stream.getPosition();
    juce::MemoryBlock bytes;
    if (left > kMaxFileBytes
        || stream.readIntoMemoryBlock(bytes, kMaxFileBytes + 1) > static_cast<std::size_t>(kMaxFileBytes))
        return Refuse("larger than " + juce::String(kMaxFileBytes) + " bytes", error);

    Ptr response(new MicResponse());
    const std::string_view text(static_cast<const char*>(bytes.getData()), bytes.getSize());

    for (std::size_t position = 0; position < text.size();)
        if (!ReadLine(NextLine(text, position), *response))
            return Refuse("more than " + juce::String(kMaxNumPoints) + " points", error);

    return response;
}

MicResponse::Ptr MicResponse::CreateFromStream(juce::InputStream* stream)
{
    if (stream == nullptr)
        return new MicResponse();

    return CreateFromStream(*stream);
}

juce::String MicResponse::ToText() const
{
    juce::String text;
    text << static_cast<int>(mFrequencies.size()) << "," << FloatListText::ToBase64(mFrequencies) << ","
         << static_cast<int>(mGains.size()) << "," << FloatListText::ToBase64(mGains) << ","
         << static_cast<int>(mPhases.size()) << "," << FloatListText::ToBase64(mPhases);
    return text;
}

MicResponse::Ptr MicResponse::FromText(const juce::String& text)
{
    juce::String fields[kNumFields];

    for (int start = 0, field = 0; field < kNumFields; ++field)
    {
        const int comma = text.indexOfChar(start, ',');
        fields[field] = comma < 0 ? text.substring(start) : text.substring(start, comma);

        if (comma < 0)
            break;

        start = comma + 1;
    }

    Ptr response(new MicResponse());
    response->mFrequencies = ReadList(fields[0], fields[1]);
    response->mGains = ReadList(fields[2], fields[3]);
    response->mPhases = ReadList(fields[4], fields[5]);
    return response;
}

namespace State
{
PropertyDescriptor CreateMicResponseProperty()
{
    auto desc = PropertyDescriptor().WithAttribute(Attributes::Type, PropertyTypes::MicResponse.toString());

    desc.mDefaultFunc = [](juce::var& v) { v = new MicResponse(); };

    desc.mToStringFunc = [](const juce::var& v) -> juce::String {
        if (const auto* response = dynamic_cast<const MicResponse*>(v.getObject()))
            return response->ToText();

        return "Invalid MicResponse";
    };

    desc.mFromStringFunc = [](const juce::String& text) -> juce::var { return MicResponse::FromText(text).get(); };

    return desc;
}
} // namespace State
} // namespace Orn::Products::VOR4::Common
