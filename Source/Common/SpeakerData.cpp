/*
 * Builds the monitor-model table from a fixed list of identifier text and model name pairs. Each
 * pair becomes a SpeakerData with a parsed Uuid and a picture path. GetSpeakers builds the table
 * once and hands out the same vector afterwards. The listing functions walk it in row order. The
 * lookups compare parsed Uuids and fall back to the first row or to -1. GetDefaultSpeaker parses
 * the first raw row itself, so it needs no table.
 */
#include "Common/SpeakerData.h"

#include <iterator>

namespace Orn::Products::VOR4::Common
{
namespace
{
// One raw table entry; both pointers refer to string literals, so a row owns nothing.
struct Row
{
    const char* uuid;
    const char* model;
};

// Frozen: rows may be added at the end, but no identifier may change or go.
constexpr Row kRows[] = {
    {"2d180a2b-6307-4497-82a8-0be159f798e0", "Generic Monitor"},
    {"7fe27645-e4ff-4bbb-96fb-77c5904b8327", "Compact Two-Way 3"},
    {"a6a848b9-2f38-4c70-9ad7-fd02f248afac", "Compact Two-Way 4"},
    {"9877E65B-61D5-46F3-8596-DE205128C0F7", "Compact Two-Way 5"},
    {"bdaae2b4-9289-4f77-b362-b31b6a1f4141", "Nearfield Two-Way 5"},
    {"79d18485-e6ba-418a-81d6-e1ab30afefee", "Nearfield Two-Way 6"},
    {"9648123e-eeca-4b4f-a6ed-7b21abfab094", "Nearfield Two-Way 7"},
    {"93f36a1f-3237-4cb9-be11-2da19a620221", "Nearfield Two-Way 8"},
    {"AD6C1CA9-A4DA-4E25-AFFB-340BABCB0ED8", "Nearfield Passive 6"},
    {"4b18fb75-0636-4e85-8cb3-c3ab10eccba1", "Nearfield Passive 8"},
    {"c154eaae-7f11-418a-90e8-aa76ebffb8cd", "Coaxial Point 4"},
    {"b429b23e-4d97-48f0-8128-7362f07d48ab", "Coaxial Point 5"},
    {"939fe128-3c90-4425-a240-fd6332551ac9", "Coaxial Point 6"},
    {"2f7bbcf3-979f-4e62-9fcb-743e13f70bc2", "Coaxial Point 8"},
    {"7106eb64-f895-4b05-852d-eff5f747e7f3", "Ribbon Tweeter 6"},
    {"edcd34a3-75cc-4b38-96d1-a3ab70ea66f5", "Ribbon Tweeter 8"},
    {"415C8488-3A40-4E3B-AFC6-DE185ADA7B8C", "Horn Loaded 8"},
    {"f61bc456-0db3-4f2b-83ee-a3560cba2f09", "Horn Loaded 10"},
    {"cb13d95c-6e2b-4b3d-8464-e125ca916b8a", "Midfield Three-Way 8"},
    {"5fda122e-d200-4868-a173-c012dd2c3c4b", "Midfield Three-Way 10"},
    {"435ede13-ec8a-4044-8bee-aafe72ff9dd9", "Midfield Three-Way 12"},
    {"0aef57ae-a271-418d-a392-bcae669b665f", "Main Soffit 12"},
    {"49EE1CA4-41E4-4D13-87C5-E71B0AC98F90", "Main Soffit 15"},
    {"9d356645-3596-41c5-8a8f-0bda502ebed6", "Main Dual 15"},
    {"74fedc7a-0271-4388-a925-9b6300e9fbb1", "Closed Box 5"},
    {"e937e2a9-1777-422e-a489-3e71bf3a65b4", "Closed Box 6"},
    {"e44f968f-72fe-4f6d-84fc-0b8073c4e15b", "Rear Ported 5"},
    {"a6904a1b-cc70-4550-95a0-9d95dde2586a", "Rear Ported 7"},
    {"ff3d4301-c399-40e2-a1b7-ef3b9664272d", "Front Ported 6"},
    {"DE711265-A536-4CE7-9B82-06433282A734", "Front Ported 8"},
    {"d29f33a0-381c-4701-984e-8036c015f08a", "Single Driver 3"},
    {"cbf80337-7684-45cf-8dd5-9bc67cd22bc2", "Single Driver 4"},
    {"f675b9ed-a873-4e78-8071-ab693d4c299a", "Desktop Pair 3"},
    {"9df1a484-ed34-4b29-9a27-21dd33385a6c", "Desktop Pair 4"},
    {"0C0E895B-81E1-4BAB-A288-216532FC85A5", "Floorstanding Three-Way 8"},
    {"e48e84d0-6721-4e1f-92e9-a1075a2dbcf8", "Floorstanding Three-Way 10"},
};

// Reserving the row count up front lets the loop push every row without reallocating.
std::vector<SpeakerData> BuildSpeakers()
{
    std::vector<SpeakerData> speakers;
    speakers.reserve(std::size(kRows));

    // GetSpeakerImageNames recovers the model name by stripping the folder and the last extension.
    // A model name holding a slash or a dot would therefore come back changed.
    for (const auto& row : kRows)
        speakers.push_back(
            {Orn::Zinc::Uuid(juce::String(row.uuid)), "Images/Monitor_Models/" + juce::String(row.model) + ".png"});

    return speakers;
}
} // namespace

const std::vector<SpeakerData>& GetSpeakers()
{
    // A function-local static is initialized once, even when several threads call at the same
    // time. Later calls return it without allocating.
    static const std::vector<SpeakerData> speakers = BuildSpeakers();
    return speakers;
}

juce::var GetDefaultSpeaker()
{
    // Parses the same text as row 0 of the table, so the result equals GetSpeakerUUIDs().front().
    return Orn::Zinc::Uuid(juce::String(kRows[0].uuid)).ToString();
}

std::vector<juce::var> GetSpeakerUUIDs()
{
    std::vector<juce::var> ids;

    for (const auto& speaker : GetSpeakers())
        ids.emplace_back(speaker.uuid.ToString());

    return ids;
}

std::vector<juce::String> GetSpeakerImageNames()
{
    std::vector<juce::String> names;

    for (const auto& speaker : GetSpeakers())
        names.push_back(juce::File::createFileWithoutCheckingPath(speaker.image).getFileNameWithoutExtension());

    return names;
}

// A linear search over the rows. An unknown identifier gives the first row ("Generic Monitor"),
// which always exists because kRows is not empty.
const SpeakerData& GetSpeaker(Orn::Zinc::Uuid id)
{
    const auto& speakers = GetSpeakers();

    for (const auto& speaker : speakers)
        if (speaker.uuid == id)
            return speaker;

    return speakers.front();
}

// Positions match those of GetSpeakerUUIDs and GetSpeakerImageNames, so a caller must check for -1
// before indexing them.
int GetSpeakerIndex(const Orn::Zinc::Uuid& id)
{
    const auto& speakers = GetSpeakers();

    for (size_t i = 0; i < speakers.size(); ++i)
        if (speakers[i].uuid == id)
            return static_cast<int>(i);

    return -1;
}
} // namespace Orn::Products::VOR4::Common
