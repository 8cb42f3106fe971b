/*
 * Builds PropertyDescriptor values. The constructor sets the base attributes, the With… functions
 * return altered copies, and the Create… factories chain those and then install the hooks for each
 * property type. The hook lambdas capture their parameters by value, so a descriptor stays usable
 * after its arguments are gone. The numeric constraints read values through ToNumber and narrow
 * them through ToFloat. The enum hooks map values and names by position in two parallel vectors,
 * and the ValToText helpers return display functions for WithValToTextFunc.
 */
#include "Common/State/PropertyDescriptor.h"

#include "Common/RefCountedAudioBuffer.h"
#include "Common/StringUtils.h"
#include "Common/VMResponse.h"
#include "Utils/StrictParsing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orn::Products::VOR4::Common::State
{
namespace
{
// A var as a number: texts by their leading number as getDoubleValue reads them (no number
// reads as 0, huge exponents as infinities), other vars through juce::var's own conversion.
double ToNumber(const juce::var& value)
{
    // For example "12.7abc" reads as 12.7.
    if (value.isString())
        return Orn::Zinc::ParseLeadingDecimal(value.toString().toStdString());

    return static_cast<double>(value);
}

// A double as a float; values beyond the float range become infinities instead of an
// undefined conversion.
float ToFloat(double x)
{
    // Example: 1e39 is above the float maximum of about 3.4e38 and returns +infinity; NaN fails
    // both tests and converts to a float NaN.
    constexpr auto largest = static_cast<double>(std::numeric_limits<float>::max());

    if (x > largest)
        return std::numeric_limits<float>::infinity();

    if (x < -largest)
        return -std::numeric_limits<float>::infinity();

    return static_cast<float>(x);
}

juce::var ToArrayVar(const std::vector<juce::var>& values)
{
    juce::Array<juce::var> array;
    // Reserves once, so the loop appends without reallocating.
    array.ensureStorageAllocated(static_cast<int>(values.size()));

    for (const auto& v : values)
        array.add(v);

    return juce::var(std::move(array));
}

juce::var ToArrayVar(const std::vector<juce::String>& names)
{
    juce::Array<juce::var> array;
    array.ensureStorageAllocated(static_cast<int>(names.size()));

    for (const auto& n : names)
        array.add(n);

    return juce::var(std::move(array));
}
} // namespace

PropertyDescriptor::PropertyDescriptor()
{
    // Each factory starts from a default-constructed descriptor and overrides only what it needs,
    // so these values hold unless a factory or caller changes them.
    mAttributes.set(Attributes::Category, PropertyCategories::User.toString());
    mAttributes.set(Attributes::Type, PropertyTypes::Void.toString());
    mAttributes.set(Attributes::SavedToSettings, false);
    mAttributes.set(Attributes::SavedToPreset, true);
    mAttributes.set(Attributes::SavedToSession, true);
    mAttributes.set(Attributes::Default, juce::var());
}

PropertyDescriptor PropertyDescriptor::WithAttribute(const juce::Identifier& attribute, const juce::var& value) const
{
    // Copying the whole descriptor keeps the hooks too, so attributes can be chained onto a
    // factory's result without losing them.
    auto copy = *this;
    copy.mAttributes.set(attribute, value);
    return copy;
}

PropertyDescriptor PropertyDescriptor::WithCategory(const juce::Identifier& category) const
{
    return WithAttribute(Attributes::Category, category.toString());
}

PropertyDescriptor PropertyDescriptor::WithValToTextFunc(ValToTextFunc func) const
{
    auto copy = *this;
    copy.mValToTextFunc = std::move(func);
    return copy;
}

juce::Identifier PropertyDescriptor::GetType() const
{
    const auto text = mAttributes[Attributes::Type].toString();
    // A Type set to an empty string counts as Void instead of producing an empty identifier.
    return text.isEmpty() ? PropertyTypes::Void : juce::Identifier(text);
}

juce::var PropertyDescriptor::GetDefault() const
{
    // The hook takes precedence over the Default attribute; for buffer and response properties,
    // whose Default attribute stays void, it is the only source of a fresh object.
    if (mDefaultFunc)
    {
        juce::var value;
        mDefaultFunc(value);
        return value;
    }

    return mAttributes[Attributes::Default];
}

PropertyDescriptor CreateBoolProperty(bool def)
{
    auto desc = PropertyDescriptor()
                    .WithAttribute(Attributes::Type, PropertyTypes::Bool.toString())
                    .WithAttribute(Attributes::Default, def);
    // The hook writes the same value as the Default attribute, so GetDefault gives def either way.
    desc.mDefaultFunc = [def](juce::var& v) { v = def; };
    return desc;
}

PropertyDescriptor CreateTextProperty(const juce::String& def, const juce::String& allowedCharacters, int maxNumChars)
{
    auto desc = PropertyDescriptor()
                    .WithAttribute(Attributes::Type, PropertyTypes::Text.toString())
                    .WithAttribute(Attributes::Default, def);

    // A non-positive maxNumChars and an empty allowedCharacters each mean no limit; with neither,
    // mConstrainFunc stays empty.
    const bool limitLength = maxNumChars > 0;
    const bool limitCharacters = allowedCharacters.isNotEmpty();

    if (limitLength)
        desc.mAttributes.set(Attributes::MaxNumChars, maxNumChars);

    if (limitCharacters)
        desc.mAttributes.set(Attributes::AllowedCharacters, allowedCharacters);

    if (limitLength || limitCharacters)
    {
        desc.mConstrainFunc = [allowedCharacters, maxNumChars, limitLength, limitCharacters](juce::var& v) {
            auto text = v.toString();

            // Filtering runs before truncation: with allowed "abc" and max 2, "a-b-c" becomes
            // "abc" and then "ab".
            if (limitCharacters)
                text = text.retainCharacters(allowedCharacters);

            if (limitLength)
                text = text.substring(0, maxNumChars);

            v = text;
        };
    }

    desc.mDefaultFunc = [def](juce::var& v) { v = def; };
    return desc;
}

PropertyDescriptor CreateEnumProperty(const juce::var& def, const std::vector<juce::var>& values,
                                      const std::vector<juce::String>& names)
{
    auto desc = PropertyDescriptor()
                    .WithAttribute(Attributes::Type, PropertyTypes::Enum.toString())
                    .WithAttribute(Attributes::AllowedValues, ToArrayVar(values))
                    .WithAttribute(Attributes::Default, def);

    // Example with values {0, 1, 2} and def 0: "1" matches 1 and is replaced by the int 1, 7
    // matches nothing and becomes 0, and a void var becomes 0 unless void is listed. Storing
    // *found rather than keeping v gives the allowed value's own type.
    desc.mConstrainFunc = [def, values](juce::var& v) {
        // juce::var equality is loose: "1" equals 1, and a void var equals 0 or false. A
        // void value names no allowed value (unless void itself is one).
        const auto found =
            v.isVoid() ? std::find_if(values.begin(), values.end(), [](const juce::var& a) { return a.isVoid(); })
                       : std::find(values.begin(), values.end(), v);
        v = (found != values.end()) ? *found : def;
    };

    desc.mDefaultFunc = [def](juce::var& v) { v = def; };

    // Mismatched lengths leave the names attribute and all four text hooks unset, because the
    // positional mapping between the vectors would not hold.
    if (names.size() == values.size())
    {
        desc.mAttributes.set(Attributes::AllowedValuesNames, ToArrayVar(names));

        desc.mValToTextFunc = [values, names](const juce::var& v) -> juce::String {
            // The same loose equality applies here, so "2" is shown as the name of 2.
            const auto found = std::find(values.begin(), values.end(), v);

            if (found != values.end())
                return names[static_cast<size_t>(found - values.begin())];

            return v.toString();
        };

        desc.mTextToValFunc = [values, names](const juce::String& text) -> juce::var {
            const auto found = std::find(names.begin(), names.end(), text);

            if (found != names.end())
                return values[static_cast<size_t>(found - names.begin())];

            return text;
        };

        // Storage uses the names too, so stored text holds the name of each value rather than the
        // value itself.
        desc.mToStringFunc = desc.mValToTextFunc;
        desc.mFromStringFunc = desc.mTextToValFunc;
    }

    return desc;
}

PropertyDescriptor CreateInt32Property(int def, int min, int max)
{
    auto desc = PropertyDescriptor()
                    .WithAttribute(Attributes::Type, PropertyTypes::Int32.toString())
                    .WithAttribute(Attributes::Default, def)
                    .WithAttribute(Attributes::Min, min)
                    .WithAttribute(Attributes::Max, max);

    // Example with min 0 and max 10: "12.7abc" reads 12.7, clamps to 10 and stores 10; -3.9 clamps
    // to 0; 5.9 stores 5; an infinite input clamps to a bound as well.
    desc.mConstrainFunc = [min, max](juce::var& v) {
        double x = ToNumber(v);

        if (std::isnan(x))
            x = min;

        // Clamped in double, so that every result fits an int before the conversion.
        x = std::min(x, static_cast<double>(max));
        x = std::max(static_cast<double>(min), x);
        v = static_cast<int>(x);
    };

    desc.mDefaultFunc = [def](juce::var& v) { v = def; };
    return desc;
}

PropertyDescriptor CreateFloatProperty(float def, float min, float max, float interval)
{
    auto desc = PropertyDescriptor()
                    .WithAttribute(Attributes::Type, PropertyTypes::Float32.toString())
                    .WithAttribute(Attributes::Default, static_cast<double>(def))
                    .WithAttribute(Attributes::Min, static_cast<double>(min))
                    .WithAttribute(Attributes::Max, static_cast<double>(max))
                    .WithAttribute(Attributes::Interval, static_cast<double>(interval));

    // Unlike the Int32 constraint, NaN becomes max here. With min 0 and max 1, 1.5 gives 1.0 and
    // -2 gives 0.0.
    desc.mConstrainFunc = [min, max](juce::var& v) {
        double x = ToNumber(v);

        x = std::isnan(x) ? static_cast<double>(max) : std::min(x, static_cast<double>(max));
        x = std::max(x, static_cast<double>(min));
        // Rounding through float keeps the stored double equal to a float value: 0.1 is stored as
        // 0.100000001490116….
        v = static_cast<double>(ToFloat(x));
    };

    desc.mDefaultFunc = [def](juce::var& v) { v = static_cast<double>(def); };
    return desc;
}

PropertyDescriptor CreateAudioBufferProperty()
{
    auto desc = PropertyDescriptor().WithAttribute(Attributes::Type, PropertyTypes::AudioBuffer.toString());

    // A new buffer on each call, so defaults never share one buffer; the var holds it by reference
    // count.
    desc.mDefaultFunc = [](juce::var& v) { v = new RefCountedAudioBuffer(); };

    desc.mToStringFunc = [](const juce::var& v) -> juce::String {
        // A var holding no object, or another kind of object, fails the cast and gives the
        // fallback text.
        if (const auto* buffer = dynamic_cast<const RefCountedAudioBuffer*>(v.getObject()))
            return "AudioBuffer with SR=" + juce::String(buffer->sampleRate)
                   + ", Size=" + juce::String(buffer->buffer.getNumSamples())
                   + ", NumCh=" + juce::String(buffer->buffer.getNumChannels());

        return "Invalid AudioBuffer";
    };

    // The text is ignored, so a buffer's samples are never restored from stored text.
    desc.mFromStringFunc = [](const juce::String&) -> juce::var { return new RefCountedAudioBuffer(); };
    return desc;
}

PropertyDescriptor CreateVMResponseProperty()
{
    auto desc = PropertyDescriptor().WithAttribute(Attributes::Type, PropertyTypes::VMResponse.toString());

    desc.mDefaultFunc = [](juce::var& v) { v = new VMResponse(); };

    desc.mToStringFunc = [](const juce::var& v) -> juce::String {
        if (const auto* response = dynamic_cast<const VMResponse*>(v.getObject()))
            return response->ToText();

        return "Invalid VMResponse";
    };

    desc.mFromStringFunc = [](const juce::String& text) -> juce::var { return VMResponse::FromText(text).get(); };

    return desc;
}

namespace ValToText
{
PropertyDescriptor::ValToTextFunc Hz(int numDecimals)
{
    return [numDecimals](const juce::var& v) { return StringUtils::MakeStringHz(static_cast<double>(v), numDecimals); };
}

PropertyDescriptor::ValToTextFunc ms(int)
{
    return [](const juce::var& v) { return juce::String(juce::roundToInt(static_cast<double>(v))) + " ms"; };
}

PropertyDescriptor::ValToTextFunc dB(int numDecimals, float infThreshold, bool showPlus)
{
    // Clamped before the unsigned cast, so a negative count cannot wrap to a huge number.
    const auto decimals = static_cast<unsigned int>(std::max(0, numDecimals));

    return [decimals, infThreshold, showPlus](const juce::var& v) {
        // Going through ToFloat turns a double beyond the float range into an infinity before it
        // is formatted.
        return StringUtils::MakeStringdB(ToFloat(static_cast<double>(v)), decimals, infThreshold, showPlus, true);
    };
}
} // namespace ValToText
} // namespace Orn::Products::VOR4::Common::State
