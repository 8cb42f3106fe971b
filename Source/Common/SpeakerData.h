#pragma once

// The monitor-model table: one row per studio monitor model the user can pick, with the
// model's identifier and the resource path of its picture. The first row is the default
// model. Identifiers are stored in result files and sessions, so a row's identifier never
// changes once released. The table is built on first use (thread-safe) and never changes;
// any thread may read it. The functions below allocate, except GetSpeakers and GetSpeaker
// after the first call.

#include "DataStructures/Uuid.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Orn::Products::VOR4::Common
{
struct SpeakerData
{
    Orn::Zinc::Uuid uuid;
    // "Images/Monitor_Models/" + model name + ".png".
    juce::String image;
};

// The table, the same object on every call.
const std::vector<SpeakerData>& GetSpeakers();

// The first row's identifier as Uuid::ToString gives it; does not build the table.
juce::var GetDefaultSpeaker();

// Uuid::ToString of every row's identifier, in table order.
std::vector<juce::var> GetSpeakerUUIDs();

// Every row's picture file name without extension (the model name), in table order.
std::vector<juce::String> GetSpeakerImageNames();

// The first row whose identifier has the bytes of `id`; the first row when none has.
const SpeakerData& GetSpeaker(Orn::Zinc::Uuid id);

// The position of the first row whose identifier has the bytes of `id`; -1 when none has.
int GetSpeakerIndex(const Orn::Zinc::Uuid& id);
} // namespace Orn::Products::VOR4::Common
