#pragma once

#include <juce_core/juce_core.h>

// The identifiers of the state vocabulary: property types, property categories and the
// attribute names of property descriptors, each spelled as its name. Built during static
// initialisation and only read afterwards (any thread); code running during the static
// initialisation of another file must not read them.
namespace Orn::Products::VOR4::Common::State
{
namespace PropertyTypes
{
extern const juce::Identifier Void;
extern const juce::Identifier Bool;
extern const juce::Identifier Int32;
extern const juce::Identifier Float32;
extern const juce::Identifier Float64;
extern const juce::Identifier Enum;
extern const juce::Identifier Text;
extern const juce::Identifier AudioBuffer;
extern const juce::Identifier MicResponse;
extern const juce::Identifier VMResponse;
} // namespace PropertyTypes

namespace PropertyCategories
{
extern const juce::Identifier Trimming;
extern const juce::Identifier User;
extern const juce::Identifier AudioEngine;
extern const juce::Identifier Internal;
} // namespace PropertyCategories

namespace Attributes
{
extern const juce::Identifier Category;
extern const juce::Identifier Type;
extern const juce::Identifier Default;
extern const juce::Identifier SavedToSettings;
extern const juce::Identifier SavedToPreset;
extern const juce::Identifier SavedToSession;
extern const juce::Identifier AllowedValues;
extern const juce::Identifier AllowedValuesNames;
extern const juce::Identifier Min;
extern const juce::Identifier Max;
extern const juce::Identifier Interval;
extern const juce::Identifier MidPoint;
extern const juce::Identifier AllowedCharacters;
extern const juce::Identifier MaxNumChars;
} // namespace Attributes
} // namespace Orn::Products::VOR4::Common::State
