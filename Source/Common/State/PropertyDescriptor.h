#pragma once

#include "Common/State/StateVocabulary.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace Orn::Products::VOR4::Common::State
{
// What one property of a node type is: its attributes (type, category, default, range,
// allowed values, where it is saved) and six optional hooks that turn its value into text
// and back, constrain it and produce its default. An empty hook means "not set"; callers
// check before calling. A value type: copies carry the attributes and all hooks. Made by the
// Create… factories below and refined by the With… functions, which return modified copies.
// Message thread only; everything here allocates.
class PropertyDescriptor
{
public:
    using ValToTextFunc = std::function<juce::String(const juce::var&)>;
    using TextToValFunc = std::function<juce::var(const juce::String&)>;
    using ModifyFunc = std::function<void(juce::var&)>;

    // Category "User", Type "Void", SavedToSettings false, SavedToPreset true,
    // SavedToSession true, Default void; no hooks.
    PropertyDescriptor();

    // A copy with `attribute` set to `value` (replacing an existing value).
    PropertyDescriptor WithAttribute(const juce::Identifier& attribute, const juce::var& value) const;
    // A copy whose Category is the text of `category`.
    PropertyDescriptor WithCategory(const juce::Identifier& category) const;
    // A copy whose value-to-text hook is `func`.
    PropertyDescriptor WithValToTextFunc(ValToTextFunc func) const;

    // The Type attribute as an identifier; PropertyTypes::Void when it is absent or empty.
    juce::Identifier GetType() const;
    // The default hook's result for a void var when that hook is set, else the Default
    // attribute (void when absent).
    juce::var GetDefault() const;

    juce::NamedValueSet mAttributes;
    ValToTextFunc mValToTextFunc;  // value as shown to the user
    TextToValFunc mTextToValFunc;  // user text back to a value
    ValToTextFunc mToStringFunc;   // value as stored in trees, presets and settings
    TextToValFunc mFromStringFunc; // stored text back to a value
    ModifyFunc mConstrainFunc;     // brings a value into the property's domain in place
    ModifyFunc mDefaultFunc;       // writes the default value into the given var
};

// Type "Bool"; no constraint: any var is stored as given.
PropertyDescriptor CreateBoolProperty(bool def);

// Type "Text". With `allowedCharacters` not empty the constraint keeps only those
// characters; with `maxNumChars` above 0 it then keeps the first `maxNumChars` characters.
// The constrained value is always a String. Without either limit there is no constraint.
PropertyDescriptor CreateTextProperty(const juce::String& def, const juce::String& allowedCharacters, int maxNumChars);

// Type "Enum" over `values` (in this order). The constraint replaces a value that equals an
// allowed value (juce::var equality, which is loose: 1 equals "1") by that allowed value and
// any other value, a void one included, by `def`. Only when `names` has one name per value: AllowedValuesNames and
// the four text hooks, which turn a value into its name and a name back into its value
// (a value not allowed gives its own text, a text naming nothing comes back as a String).
PropertyDescriptor CreateEnumProperty(const juce::var& def, const std::vector<juce::var>& values,
                                      const std::vector<juce::String>& names);

// Type "Int32". The constraint reads the value as a number (texts as getDoubleValue reads
// them, so text that is no number is 0), clamps it to at most `max` and then at least `min`
// (NaN gives `min`; with min > max every value gives `min`) and stores an int, cut toward
// zero.
PropertyDescriptor CreateInt32Property(int def, int min, int max);

// Type "Float32"; values are stored as the double of a float. The constraint clamps to at
// most `max` (NaN gives `max`) and then at least `min`. `interval` is only recorded.
PropertyDescriptor CreateFloatProperty(float def, float min, float max, float interval);

// Type "AudioBuffer": the default is a new, empty RefCountedAudioBuffer on every call; the
// stored text only describes the buffer, and reading any text gives a new empty buffer.
PropertyDescriptor CreateAudioBufferProperty();

// Type "VMResponse": the default is a new empty VMResponse; stored as the response's text
// form ("Invalid VMResponse" for a var holding none), read back with VMResponse::FromText.
PropertyDescriptor CreateVMResponseProperty();

// Value-to-text functions for WithValToTextFunc.
namespace ValToText
{
// StringUtils::MakeStringHz of the value as a double.
PropertyDescriptor::ValToTextFunc Hz(int numDecimals);
// The value rounded to an integer (ties to even) and " ms"; the argument is not used.
PropertyDescriptor::ValToTextFunc ms(int numDecimals);
// StringUtils::MakeStringdB of the value as a float, with the unit; a negative
// `numDecimals` counts as 0.
PropertyDescriptor::ValToTextFunc dB(int numDecimals, float infThreshold, bool showPlus);
} // namespace ValToText
} // namespace Orn::Products::VOR4::Common::State
