#pragma once

#include "Common/State/PropertyDescriptor.h"

namespace Orn::Products::VOR4::Analysis::State
{
// The analysis properties' persistence: SavedToSession, SavedToPreset (never) and
// SavedToSettings, set in that order. Message thread.
inline Common::State::PropertyDescriptor WithSavedFlags(const Common::State::PropertyDescriptor& property, bool session,
                                                        bool settings)
{
    namespace Attributes = Common::State::Attributes;
    return property.WithAttribute(Attributes::SavedToSession, session)
        .WithAttribute(Attributes::SavedToPreset, false)
        .WithAttribute(Attributes::SavedToSettings, settings);
}

// Kept in the tree only.
inline Common::State::PropertyDescriptor Unsaved(const Common::State::PropertyDescriptor& property)
{
    return WithSavedFlags(property, false, false);
}
} // namespace Orn::Products::VOR4::Analysis::State
