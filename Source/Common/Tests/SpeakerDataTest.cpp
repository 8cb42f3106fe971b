/*
 * Checks the monitor-model table and its lookups. GetSpeakers returns one shared 36-row table
 * whose UUIDs, UUID list and image names line up row by row. GetSpeaker maps an identifier to its
 * row and falls back to the first row, which is also the default. GetSpeakerIndex gives the row
 * index or -1. Lookups are tried with identifiers rewritten in other text forms, so the tests show
 * that they compare the parsed bytes rather than the text.
 */
#include "Common/SpeakerData.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace Orn::Products::VOR4::Common;
using Orn::Zinc::Uuid;

TEST(MonitorModels, ThirtySixUniqueRowsWithAlignedIdentifiersAndNames)
{
    const auto& speakers = GetSpeakers();
    // The same address on both calls shows the table is one object, not rebuilt per call.
    EXPECT_EQ(&speakers, &GetSpeakers());
    ASSERT_EQ(speakers.size(), 36u);

    const auto ids = GetSpeakerUUIDs();
    const auto names = GetSpeakerImageNames();
    ASSERT_EQ(ids.size(), speakers.size());
    ASSERT_EQ(names.size(), speakers.size());

    std::set<juce::String> uniqueIds, uniqueNames;

    for (size_t i = 0; i < speakers.size(); ++i)
    {
        const auto& row = speakers[i];
        EXPECT_FALSE(row.uuid.IsNull()) << i;
        EXPECT_EQ(ids[i].toString(), row.uuid.ToString()) << i;
        // The text form is 32 upper-case hex digits with no hyphens, which the later tests rely on
        // when they cut and edit it.
        EXPECT_EQ(ids[i].toString().length(), 32) << i;
        EXPECT_TRUE(ids[i].toString().containsOnly("0123456789ABCDEF")) << i;

        // The picture's path is "Images/Monitor_Models/" + name + ".png".
        EXPECT_TRUE(names[i].isNotEmpty()) << i;
        EXPECT_EQ(row.image, "Images/Monitor_Models/" + names[i] + ".png") << i;

        uniqueIds.insert(ids[i].toString());
        uniqueNames.insert(names[i]);
    }

    // A set grows only on new values, so equal sizes mean no identifier or name repeats.
    EXPECT_EQ(uniqueIds.size(), speakers.size());
    EXPECT_EQ(uniqueNames.size(), speakers.size());
}

TEST(MonitorModels, TheDefaultIsTheFirstRow)
{
    const auto def = GetDefaultSpeaker();
    ASSERT_TRUE(def.isString());
    EXPECT_EQ(def, GetSpeakerUUIDs().front());
    // Addresses are compared, so the default must resolve to the very first row itself, not an
    // equal copy.
    EXPECT_EQ(&GetSpeaker(Uuid(def.toString())), &GetSpeakers().front());
}

TEST(MonitorModels, LookupComparesBytesWhateverTheLetterCase)
{
    const auto& speakers = GetSpeakers();

    for (size_t i = 0; i < speakers.size(); ++i)
    {
        const auto text = speakers[i].uuid.ToString();
        // Hyphenated lower case, as most rows are written, and the upper-case text form.
        const auto hyphenated = text.substring(0, 8) + "-" + text.substring(8, 12) + "-" + text.substring(12, 16) + "-"
                                + text.substring(16, 20) + "-" + text.substring(20);
        EXPECT_EQ(&GetSpeaker(Uuid(hyphenated.toLowerCase())), &speakers[i]) << i;
        EXPECT_EQ(&GetSpeaker(Uuid(text)), &speakers[i]) << i;
    }
}

TEST(MonitorModels, UnknownAndNullIdentifiersGiveTheFirstRow)
{
    const auto& first = GetSpeakers().front();
    EXPECT_EQ(&GetSpeaker(Uuid().Null()), &first);

    // The last row's identifier with its last byte changed.
    auto text = GetSpeakers().back().uuid.ToString();
    // Replacing the last two hex digits with 00, or with 01 when they already are 00, gives an
    // identifier that differs only in its last byte.
    text = text.dropLastCharacters(2) + (text.endsWith("00") ? "01" : "00");
    EXPECT_EQ(&GetSpeaker(Uuid(text)), &first);
}
TEST(MonitorModels, IndexOfAnIdentifier)
{
    const auto& speakers = GetSpeakers();
    for (size_t i = 0; i < speakers.size(); ++i)
        EXPECT_EQ(GetSpeakerIndex(speakers[i].uuid), static_cast<int>(i));
    // Lower-case text for row 5 still finds index 5.
    EXPECT_EQ(GetSpeakerIndex(Uuid(speakers[5].uuid.ToString().toLowerCase())), 5);

    // One byte off, the last one: no row.
    auto text = speakers.front().uuid.ToString();
    // Only the last hex digit changes: 0 becomes 1, anything else becomes 0.
    const auto last = text.getLastCharacter() == '0' ? "1" : "0";
    EXPECT_EQ(GetSpeakerIndex(Uuid(text.dropLastCharacters(1) + last)), -1);
    EXPECT_EQ(GetSpeakerIndex(Uuid().Null()), -1);
}

} // namespace
