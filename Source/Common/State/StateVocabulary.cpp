/*
 * Defines the identifiers declared in the header, each holding its own name as its text, through a
 * local macro that is undefined at the end of the file.
 */
#include "Common/State/StateVocabulary.h"

// Stringizes the argument with #name, so ORN_STATE_IDENTIFIER(Min) defines a juce::Identifier
// called Min whose text is "Min"; the variable name and its stored spelling cannot drift apart.
#define ORN_STATE_IDENTIFIER(name)                                                                                     \
    const juce::Identifier name                                                                                        \
    {                                                                                                                  \
#name                                                                                                          \
    }

namespace Orn::Products::VOR4::Common::State
{
namespace PropertyTypes
{
// Each definition is a namespace-scope constant built during static initialisation, in the order
// written within this file.
ORN_STATE_IDENTIFIER(Void);
ORN_STATE_IDENTIFIER(Bool);
ORN_STATE_IDENTIFIER(Int32);
ORN_STATE_IDENTIFIER(Float32);
ORN_STATE_IDENTIFIER(Float64);
ORN_STATE_IDENTIFIER(Enum);
ORN_STATE_IDENTIFIER(Text);
ORN_STATE_IDENTIFIER(AudioBuffer);
ORN_STATE_IDENTIFIER(MicResponse);
ORN_STATE_IDENTIFIER(VMResponse);
} // namespace PropertyTypes

namespace PropertyCategories
{
ORN_STATE_IDENTIFIER(Trimming);
ORN_STATE_IDENTIFIER(User);
ORN_STATE_IDENTIFIER(AudioEngine);
ORN_STATE_IDENTIFIER(Internal);
} // namespace PropertyCategories

namespace Attributes
{
ORN_STATE_IDENTIFIER(Category);
ORN_STATE_IDENTIFIER(Type);
ORN_STATE_IDENTIFIER(Default);
ORN_STATE_IDENTIFIER(SavedToSettings);
ORN_STATE_IDENTIFIER(SavedToPreset);
ORN_STATE_IDENTIFIER(SavedToSession);
ORN_STATE_IDENTIFIER(AllowedValues);
ORN_STATE_IDENTIFIER(AllowedValuesNames);
ORN_STATE_IDENTIFIER(Min);
ORN_STATE_IDENTIFIER(Max);
ORN_STATE_IDENTIFIER(Interval);
ORN_STATE_IDENTIFIER(MidPoint);
ORN_STATE_IDENTIFIER(AllowedCharacters);
ORN_STATE_IDENTIFIER(MaxNumChars);
} // namespace Attributes
} // namespace Orn::Products::VOR4::Common::State

#undef ORN_STATE_IDENTIFIER
