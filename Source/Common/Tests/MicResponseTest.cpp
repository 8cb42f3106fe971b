// Microphone calibration: the calibration text file, the text form of the state property
// (bit-exact round trip, malformed and hostile texts) and the property's hooks.
#include "Common/MicResponse.h"
#include "Common/VMResponse.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::MicResponse;
namespace State = Orn::Products::VOR4::Common::State;

// Base64 of little-endian floats: 1.0f = 00 00 80 3F, -2.0f = 00 00 00 C0.
#define B64_ONE "AACAPw=="
#define B64_ONE_MINUS_TWO "AACAPwAAAMA="

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// The stream borrows the text's UTF-8 bytes without copying them (the false argument), so the text
// must outlive the stream. The text goes through the same reader that calibration files use.
MicResponse::Ptr Parse(const juce::String& text)
{
    juce::MemoryInputStream stream(text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
    return MicResponse::CreateFromStream(stream);
}

TEST(MicResponse, ReadsTheCalibrationFileWithEitherLineEnd)
{
    // Both reference files hold the same points, one with LF and one with CRLF line ends, so they
    // share one set of expectations.
    for (const char* name : {"MicCalibration.txt", "MicCalibrationCRLF.txt"})
    {
        SCOPED_TRACE(name);
        const auto file = juce::File(ORN_COMMON_GOLDEN_DIR).getChildFile(name);
        juce::FileInputStream stream(file);
        ASSERT_TRUE(stream.openedOk());

        const auto response = MicResponse::CreateFromStream(stream);
        ASSERT_NE(response, nullptr);
        // Header, unit, "=", exponent and four-value lines skipped; comma-space, tab and
        // comma-framed forms of one point; a two-value line adds no phase.
        EXPECT_EQ(response->mFrequencies, (std::vector<float>{20.0f, 20.0f, 20.0f, 1000.0f, 12500.5f}));
        EXPECT_EQ(response->mGains, (std::vector<float>{-1.5f, -1.5f, -1.5f, 0.25f, 3.75f}));
        // Phases form a separate list that only lines with a third value add to, so it can be
        // shorter than the frequency and gain lists: three phases for five points here.
        EXPECT_EQ(response->mPhases, (std::vector<float>{0.0f, 0.0f, -45.5f}));
    }
}

TEST(MicResponse, LineRules)
{
    struct Case
    {
        const char* text;
        std::vector<float> frequencies, gains, phases;
    };
    // A line makes a point only with two or three pieces separated by spaces, tabs or commas. A
    // single value, four values, ";" (which does not separate, so "100;1" is one piece) and a line
    // led by "*" add nothing. A lone CRLF and a missing final newline still end lines.
    const Case cases[] = {
        {"", {}, {}, {}},
        {"\n\n  \n", {}, {}, {}},
        {"100", {}, {}, {}},
        {"100 1 2 3", {}, {}, {}},
        {"100;1", {}, {}, {}},
        {"* 100 1", {}, {}, {}},
        {"100 1\r\n200 2\n300 3 4", {100.0f, 200.0f, 300.0f}, {1.0f, 2.0f, 3.0f}, {4.0f}},
        {"\t,, 100 ,\t 1 ,,", {100.0f}, {1.0f}, {}},
        // Pieces as getFloatValue reads them: the leading number, 0 without one.
        {"1.5.5 + .", {1.5f}, {0.0f}, {0.0f}},
        // Taken as they are: no sorting, no range check.
        {"20000 -3\n-5 99", {20000.0f, -5.0f}, {-3.0f, 99.0f}, {}},
    };
    // Every case goes through Parse; the failure message prints the text that produced the wrong
    // lists.
    for (const Case& c : cases)
    {
        const auto response = Parse(c.text);
        EXPECT_EQ(response->mFrequencies, c.frequencies) << c.text;
        EXPECT_EQ(response->mGains, c.gains) << c.text;
        EXPECT_EQ(response->mPhases, c.phases) << c.text;
    }

    // A null stream still gives an object, with no points, rather than null.
    const auto none = MicResponse::CreateFromStream(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->mFrequencies.empty());
}

// Found by fuzzing: a byte of another encoding ("\xac") turned into a string JUCE mis-sized, and
// splitting it copied a negative length. Such lines, and lines longer than any data line, are
// skipped before they become strings.
TEST(MicResponse, LinesInOtherEncodingsAndOverlongLinesAreSkipped)
{
    // Taking sizeof minus one and building the std::string from that length keeps the embedded
    // NUL, so the bytes after it still reach the reader. The "\r" after "100 2" checks that a lone
    // CR also ends a line.
    const char head[] = "\"Sens\x1b\x00\n20\xb0 1\n40\xac 000 \n100 2\r200 3\n";
    std::string bytes(head, sizeof(head) - 1);
    // A line of 5000 digits is longer than any data line and must be dropped. The final "300 4"
    // has no newline and must still count.
    bytes += std::string(5000, '1') + " 1\n300 4";
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);

    const auto response = MicResponse::CreateFromStream(stream);
    // Only 100, 200 and 300 survive: the header, both lines with bytes of another encoding and the
    // overlong line are all dropped.
    EXPECT_EQ(response->mFrequencies, (std::vector<float>{100.0f, 200.0f, 300.0f}));
    EXPECT_EQ(response->mGains, (std::vector<float>{2.0f, 3.0f, 4.0f}));
}

// A calibration of n lines "i,gain" (every fourth with a phase), as bytes: about 11 MiB for
// 2^20 lines.
std::string Calibration(int lines)
{
    // Twelve bytes per line fits the longest plain line: for i = 1048575, i % 97 = 5 gives gain
    // -43, so the line is "1048575,-43\n". Gains run from -48 to 48. A line with i a multiple of
    // four gets the phase " 5", for example "100,-45 5\n".
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 12);
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i) + "," + std::to_string(i % 97 - 48) + (i % 4 == 0 ? " 5\n" : "\n");
    return text;
}

// Found by fuzzing: a file of 2^20 + 1 points was stored and came back empty at the next load.
// The reader holds what the stored form holds and refuses more, with the reason.
TEST(MicResponse, CalibrationFilesAreBoundedByTheStoredForm)
{
    // The ASSERT_LE shows that the byte bound leaves room for a full file of kMaxNumPoints points,
    // so the cases below hit the point limit, not the size limit.
    const auto full = Calibration(MicResponse::kMaxNumPoints);
    ASSERT_LE(full.size(), static_cast<std::size_t>(MicResponse::kMaxFileBytes));
    {
        juce::MemoryInputStream stream(full.data(), full.size(), false);
        const auto read = MicResponse::CreateFromStream(stream);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->mFrequencies.size(), static_cast<std::size_t>(MicResponse::kMaxNumPoints));

        // The property's to-string hook produces the stored text. FromText must return the same
        // bits, showing that a full-size calibration survives storing and reloading.
        const auto stored = State::CreateMicResponseProperty().mToStringFunc(juce::var(read.get()));
        const auto back = MicResponse::FromText(stored);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(SameBits(back->mFrequencies, read->mFrequencies));
        EXPECT_TRUE(SameBits(back->mGains, read->mGains));
        EXPECT_TRUE(SameBits(back->mPhases, read->mPhases));
        EXPECT_EQ(back->mFrequencies.back(), static_cast<float>(MicResponse::kMaxNumPoints - 1));
        EXPECT_EQ(back->mGains.back(), static_cast<float>((MicResponse::kMaxNumPoints - 1) % 97 - 48));
        // A phase on every fourth line (i = 0, 4, 8, ...) gives exactly kMaxNumPoints / 4 phases
        // when the count is a multiple of four.
        EXPECT_EQ(back->mPhases.size(), static_cast<std::size_t>(MicResponse::kMaxNumPoints / 4));
    }

    // One more point, even after lines that hold none.
    for (const auto& more : {full + "1,1\n", "header\n\n" + full + "\n\n1 1 1"})
    {
        // The second text adds a header line and blank lines, which hold no point, so the refusal
        // comes from counting points, not lines.
        juce::MemoryInputStream stream(more.data(), more.size(), false);
        juce::String error;
        // With an error pointer, too many points gives null and the reason, not a shortened list.
        EXPECT_EQ(MicResponse::CreateFromStream(stream, &error), nullptr);
        EXPECT_EQ(error, "more than 1048576 points");
    }
}

// An endless stream (or a file larger than any calibration) is read no further than the bound.
TEST(MicResponse, ReadsAtMostSixteenMebibytes)
{
    // Fills every read with newlines and never reports exhaustion, so only the reader's own byte
    // bound can stop it. mRead counts the bytes consumed, and getTotalLength reports whatever
    // length the case supplies.
    class Endless : public juce::InputStream
    {
    public:
        explicit Endless(juce::int64 length) : mLength(length) {}
        juce::int64 getTotalLength() override { return mLength; }
        bool isExhausted() override { return false; }
        int read(void* buffer, int bytes) override
        {
            std::memset(buffer, '\n', static_cast<std::size_t>(bytes));
            mRead += bytes;
            return bytes;
        }
        juce::int64 getPosition() override { return mRead; }
        bool setPosition(juce::int64) override { return false; }

        juce::int64 mLength;
        juce::int64 mRead = 0;
    };

    // A length of -1 stands for a stream of unknown length, and kMaxFileBytes + 1 for a declared
    // size just over the bound. Both must be refused with the size reason.
    for (const juce::int64 length : {juce::int64{-1}, juce::int64{MicResponse::kMaxFileBytes} + 1})
    {
        Endless stream(length);
        juce::String error;
        EXPECT_EQ(MicResponse::CreateFromStream(stream, &error), nullptr);
        EXPECT_EQ(error, "larger than 16777216 bytes");
        // At most one byte past the bound may be consumed, enough to tell that the stream goes on.
        EXPECT_LE(stream.mRead, MicResponse::kMaxFileBytes + 1);
    }

    // Exactly the bound is read.
    const std::string blank(static_cast<std::size_t>(MicResponse::kMaxFileBytes) - 4, '\n');
    // kMaxFileBytes - 4 newlines plus the 4 bytes "1 2\n" make exactly kMaxFileBytes. That must
    // still be accepted, and the point at the very end must be read.
    const auto text = blank + "1 2\n";
    juce::MemoryInputStream stream(text.data(), text.size(), false);
    const auto read = MicResponse::CreateFromStream(stream);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mFrequencies, std::vector<float>{1.0f});
}

TEST(MicResponse, TextFormRoundTripsBitForBit)
{
    const MicResponse empty;
    // The text form is three count,field pairs, one each for frequencies, gains and phases, with
    // the field holding the values' bytes as Base64. With no values this gives "0,,0,,0,".
    EXPECT_EQ(empty.ToText(), "0,,0,,0,");
    const auto parsedEmpty = MicResponse::FromText("0,,0,,0,");
    EXPECT_TRUE(parsedEmpty->mFrequencies.empty());
    EXPECT_TRUE(parsedEmpty->mGains.empty());
    EXPECT_TRUE(parsedEmpty->mPhases.empty());

    MicResponse one;
    one.mFrequencies = {1.0f};
    one.mGains = {1.0f, -2.0f};
    // Lists of unequal length are stored as they are: one frequency and two gains.
    EXPECT_EQ(one.ToText(), "1," B64_ONE ",2," B64_ONE_MINUS_TWO ",0,");

    MicResponse r;
    // These values would not survive a decimal round trip: a huge value, the smallest denormal,
    // -0.0f, a NaN, -infinity and the next float above zero. SameBits fails on any rounding or
    // lost sign.
    r.mFrequencies = {20.0f, 1e30f, std::numeric_limits<float>::denorm_min(), 24000.0f};
    r.mGains = {-0.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
    r.mPhases = {std::nextafter(0.0f, 1.0f), -180.0f};
    const auto parsed = MicResponse::FromText(r.ToText());
    EXPECT_TRUE(SameBits(parsed->mFrequencies, r.mFrequencies));
    EXPECT_TRUE(SameBits(parsed->mGains, r.mGains));
    EXPECT_TRUE(SameBits(parsed->mPhases, r.mPhases));
    // Writing the parsed response again gives the same text, so repeated saves do not drift.
    EXPECT_EQ(parsed->ToText(), r.ToText());
}

TEST(MicResponse, MalformedTextGivesBoundedLists)
{
    struct Case
    {
        const char* name;
        juce::String text;
        std::vector<float> frequencies, gains, phases;
    };
    // Each count sets its list's length, within 0 to 2^20: a count above that, a negative count or
    // one that is not a number gives an empty list, and "1x" reads as 1. Values come from the
    // decoded bytes, decoding stops at a bad character or padding, and zeros fill the rest. Bytes
    // beyond the count are ignored, and a bad pair leaves the later pairs readable.
    const Case cases[] = {
        {"count above the field", "2," B64_ONE ",0,,0,", {1.0f, 0.0f}, {}, {}},
        {"field above the count", "1," B64_ONE_MINUS_TWO ",0,,0,", {1.0f}, {}, {}},
        {"missing fields", "2," B64_ONE, {1.0f, 0.0f}, {}, {}},
        {"nothing", "", {}, {}, {}},
        {"negative count", "-1," B64_ONE ",1," B64_ONE ",0,", {}, {1.0f}, {}},
        {"count 2^31", "2147483648," B64_ONE ",0,,1," B64_ONE, {}, {}, {1.0f}},
        {"count 2^20 + 1", "1048577," B64_ONE ",0,,0,", {}, {}, {}},
        {"count not a number", "abc," B64_ONE ",1," B64_ONE ",0,", {}, {1.0f}, {}},
        {"trailing text after the count", "1x," B64_ONE ",0,,0,", {1.0f}, {}, {}},
        {"a bad character halfway", "3,AACAPw*AAAMA=,0,,0,", {1.0f, 0.0f, 0.0f}, {}, {}},
        {"padding ends the data", "2,AACAPw==AAAAwA==,0,,0,", {1.0f, 0.0f}, {}, {}},
        {"a part of a value", "2,AACAPwAA,0,,0,", {1.0f, 0.0f}, {}, {}},
    };
    for (const Case& c : cases)
    {
        const auto r = MicResponse::FromText(c.text);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_TRUE(SameBits(r->mFrequencies, c.frequencies)) << c.name;
        EXPECT_TRUE(SameBits(r->mGains, c.gains)) << c.name;
        EXPECT_TRUE(SameBits(r->mPhases, c.phases)) << c.name;
    }

    // Low bytes of a value that is cut short.
    const auto partial = MicResponse::FromText("1,AAAB,0,,0,"); // bytes 00 00 01
    std::uint32_t bits = 0;
    std::memcpy(&bits, partial->mFrequencies.data(), sizeof(bits));
    // Only the low three bytes are given, so read little-endian the value's bits are 0x010000 and
    // the missing high byte is zero.
    EXPECT_EQ(bits, 0x010000u);
}

TEST(MicResponse, HostileCountsStayBelowEightMegabytes)
{
    // Counts at the top of the range or far outside it must not make the reader allocate by the
    // count alone. The largest single allocation stays under 8 MiB, even though 2^20 floats (4
    // MiB) are still made for the frequencies.
    const juce::String text = "1048576,/////w,2147483647,AAAA,-2147483648,AAAA";
    Orn::Test::AllocationCounter counter;
    const auto r = MicResponse::FromText(text);
    EXPECT_LT(counter.GetLargestAllocation(), 8u << 20);
    ASSERT_EQ(r->mFrequencies.size(), 1u << 20);
    // The first value comes from the field's bytes; the values past those bytes are zero.
    EXPECT_TRUE(std::isnan(r->mFrequencies[0]));
    EXPECT_EQ(r->mFrequencies[1], 0.0f);
    // 2147483647 is above the 2^20 limit and -2147483648 is below zero, so both of those lists
    // come back empty.
    EXPECT_TRUE(r->mGains.empty());
    EXPECT_TRUE(r->mPhases.empty());
}

TEST(MicResponse, PropertyHooks)
{
    const auto property = State::CreateMicResponseProperty();
    EXPECT_EQ(property.GetType(), State::PropertyTypes::MicResponse);

    const auto def = property.GetDefault();
    const auto* response = dynamic_cast<MicResponse*>(def.getObject());
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->mFrequencies.empty());
    // Each call makes a new object, so editing one node's default cannot change another node's.
    EXPECT_NE(property.GetDefault().getObject(), def.getObject()); // a new one each time

    ASSERT_TRUE(property.mToStringFunc);
    ASSERT_TRUE(property.mFromStringFunc);
    EXPECT_EQ(property.mToStringFunc(def), "0,,0,,0,");
    // Anything that is not a MicResponse object gives the fixed text "Invalid MicResponse": an
    // empty var, a number, or another reference-counted type.
    EXPECT_EQ(property.mToStringFunc(juce::var()), "Invalid MicResponse");
    EXPECT_EQ(property.mToStringFunc(juce::var(5)), "Invalid MicResponse");
    EXPECT_EQ(property.mToStringFunc(juce::var(new Orn::Products::VOR4::Common::VMResponse())), "Invalid MicResponse");

    MicResponse::Ptr source(new MicResponse());
    source->mFrequencies = {20.0f, 20000.0f};
    source->mGains = {-1.0f, 2.0f};
    source->mPhases = {0.5f};
    const juce::var stored(source.get());
    // Passing through both hooks yields a new object with equal lists, not the stored one.
    const auto back = property.mFromStringFunc(property.mToStringFunc(stored));
    const auto* read = dynamic_cast<MicResponse*>(back.getObject());
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, source.get());
    EXPECT_EQ(read->mFrequencies, source->mFrequencies);
    EXPECT_EQ(read->mGains, source->mGains);
    EXPECT_EQ(read->mPhases, source->mPhases);

    // Garbage still reads as a response.
    EXPECT_NE(dynamic_cast<MicResponse*>(property.mFromStringFunc("garbage").getObject()), nullptr);
}

} // namespace
