#include "Common/MicResponse.h"

#include "Common/FloatListText.h"

#include "Utils/StrictParsing.h"

#include <limits>
#include <string>

namespace Orn::Products::VOR4::Common
{
namespace
{
constexpr int kNumFields = 6;

// A piece's leading decimal number as juce::String::getFloatValue reads it (0 without one);
// beyond the float range it is an infinity.
float ReadValue(const juce::String& piece)
{
    const double value = Orn::Zinc::ParseLeadingDecimal(piece.toStdString());
    constexpr auto largest = static_cast<double>(std::numeric_limits<float>::max());

    if (value > largest)
        return std::numeric_limits<float>::infinity();

    if (value < -largest)
        return -std::numeric_limits<float>::infinity();

    return static_cast<float>(value);
}

constexpr const char* kDataCharacters = "+-.0123456789, \t";
// Longer lines are no data lines; what is beyond is not kept.
constexpr std::size_t kMaxDataLineBytes = 4096;

// The bytes of the next line (ended by LF, CR LF, CR or a zero byte, as
// juce::InputStream::readNextLine ends it), at most kMaxDataLineBytes + 1 of them kept.
std::string ReadLineBytes(juce::InputStream& stream)
{
    std::string line;
    for (;;)
    {
        const auto c = stream.readByte();
        if (c == 0 || c == '\n')
            break;
        if (c == '\r')
        {
            const auto position = stream.getPosition();
            if (stream.readByte() != '\n')
                stream.setPosition(position);
            break;
        }
        if (line.size() <= kMaxDataLineBytes)
            line.push_back(c);
    }
    return line;
}

// Appends the values of one line of a calibration file. Lines are checked as bytes before any
// becomes a juce::String: a file in another encoding (Latin-1 "°" or "±") must not reach JUCE's
// UTF-8 decoder, which mis-sizes invalid sequences.
void ReadLine(const std::string& bytes, MicResponse& response)
{
    if (bytes.size() > kMaxDataLineBytes || bytes.find_first_not_of(kDataCharacters) != std::string::npos)
        return;

    const juce::String line(bytes.data(), bytes.size());

    juce::StringArray pieces;
    pieces.addTokens(line, ", \t", {});
    pieces.removeEmptyStrings();

    if (pieces.size() != 2 && pieces.size() != 3)
        return;

    response.mFrequencies.push_back(ReadValue(pieces[0]));
    response.mGains.push_back(ReadValue(pieces[1]));

    if (pieces.size() == 3)
        response.mPhases.push_back(ReadValue(pieces[2]));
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

MicResponse::Ptr MicResponse::CreateFromStream(juce::InputStream& stream)
{
    Ptr response(new MicResponse());

    while (!stream.isExhausted())
        ReadLine(ReadLineBytes(stream), *response);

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
