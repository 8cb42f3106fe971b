/*
 * Tests PropertyDescriptor, which carries a property's attributes and its text, constraint and
 * default hooks, along with its factory functions, the With... copy builders, the ValToText
 * formatters and the audio-buffer property. A parameterised table drives each constraint hook
 * through edge inputs (out of range, NaN, infinity, text and other var types) and compares both
 * value and var type with equalsWithSameType. The remaining tests check the attributes and types
 * the factories write, that With... calls leave the original untouched, that a default hook
 * overrides the Default attribute, and how enum names and audio-buffer text convert in both
 * directions.
 */
#include "Common/State/PropertyDescriptor.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/StringUtils.h"
#include "Common/VMResponse.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace
{
using namespace Orn::Products::VOR4::Common;
using namespace Orn::Products::VOR4::Common::State;

// NaN and infinity inputs show which end of a range each non-finite value lands on.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Failure messages print the var's type before its text, because equalsWithSameType can fail on
// type alone: int 3 and double 3 both print as 3. Anything not matched earlier is reported as
// "object".
std::string Describe(const juce::var& v)
{
    const char* type = v.isVoid()     ? "void"
                       : v.isBool()   ? "bool"
                       : v.isInt()    ? "int"
                       : v.isInt64()  ? "int64"
                       : v.isDouble() ? "double"
                       : v.isString() ? "String"
                       : v.isArray()  ? "array"
                                      : "object";
    return std::string(type) + " " + v.toString().toStdString();
}

//==============================================================================
// One table for the constraint hooks: the value handed to Set and what is stored, type
// included.
struct ConstrainCase
{
    const char* name;
    // A factory rather than a descriptor, so each case builds its own descriptor when it runs.
    std::function<PropertyDescriptor()> makeDescriptor;
    juce::var input;
    juce::var expected;
};

// gtest prints the parameter through this overload, so failures show the case name instead of the
// struct's bytes.
void PrintTo(const ConstrainCase& c, std::ostream* os)
{
    *os << c.name;
}

class Constraint : public ::testing::TestWithParam<ConstrainCase>
{
};

TEST_P(Constraint, StoresTheDomainValueWithItsType)
{
    const auto desc = GetParam().makeDescriptor();
    // Stops the case at once if the factory gave no constraint hook, since calling an empty
    // std::function throws.
    ASSERT_TRUE(desc.mConstrainFunc);

    juce::var value = GetParam().input;
    // The hook works on the var in place, so the result is read back from value.
    desc.mConstrainFunc(value);

    EXPECT_TRUE(value.equalsWithSameType(GetParam().expected))
        << "got " << Describe(value) << ", expected " << Describe(GetParam().expected);
}

PropertyDescriptor Int0to100()
{
    return CreateInt32Property(50, 0, 100);
}
PropertyDescriptor IntMinAboveMax()
{
    // Min 10 lies above max 0. The table shows that every input ends at 10, including 5, which is
    // the default.
    return CreateInt32Property(5, 10, 0);
}
PropertyDescriptor FloatPlusMinus6()
{
    return CreateFloatProperty(0.0f, -6.0f, 6.0f, 0.1f);
}
PropertyDescriptor DigitsOneChar()
{
    // Digits only, at most one character. Filtering runs before truncation, so "a1b2" becomes "12"
    // and then "1".
    return CreateTextProperty("0", "0123456789", 1);
}
PropertyDescriptor ThreeChars()
{
    // The allowed set is empty and the limit is 3, so only the length applies.
    return CreateTextProperty("", "", 3);
}
PropertyDescriptor DigitsOnly()
{
    // Limit 0 means no length limit, so only the character filter applies.
    return CreateTextProperty("", "0123456789", 0);
}
PropertyDescriptor IntEnum()
{
    return CreateEnumProperty(1, {0, 1, 2}, {});
}
PropertyDescriptor TextEnum()
{
    // The values "off" and "on" have the display names "Off" and "On". The constraint matches
    // values case-sensitively and does not accept a display name.
    return CreateEnumProperty("off", {"off", "on"}, {"Off", "On"});
}

// Int32 clamps to [min, max], sends NaN to min, cuts doubles toward zero (42.9 to 42) and turns
// unparsable text into 0. Float32 narrows through float and widens back to double, so 0.1 is
// stored as the double of 0.1f. There NaN goes to max, unlike in Int32, and 1e300 clamps to 6.
// Text hooks turn 73 into "73" before filtering. Enums map a text or double spelling of an allowed
// value to that value, and anything else, void included, to the default.
INSTANTIATE_TEST_SUITE_P(
    PropertyDescriptor, Constraint,
    ::testing::Values(
        ConstrainCase{"Int32InRange", Int0to100, 42, 42}, ConstrainCase{"Int32AboveMax", Int0to100, 150, 100},
        ConstrainCase{"Int32BelowMin", Int0to100, -3, 0}, ConstrainCase{"Int32TextNoNumber", Int0to100, "abc", 0},
        ConstrainCase{"Int32TextNumber", Int0to100, "42", 42},
        ConstrainCase{"Int32DoubleCutTowardZero", Int0to100, 42.9, 42},
        ConstrainCase{"Int32HugeDouble", Int0to100, 1e10, 100},
        ConstrainCase{"Int32HugeNegativeDouble", Int0to100, -1e10, 0},
        ConstrainCase{"Int32HugeText", Int0to100, "99999999999", 100},
        ConstrainCase{"Int32HugeNegativeText", Int0to100, "-99999999999", 0},
        ConstrainCase{"Int32Int64", Int0to100, juce::var(juce::int64{1} << 40), 100},
        ConstrainCase{"Int32NaN", Int0to100, kNaN, 0}, ConstrainCase{"Int32Infinity", Int0to100, kInf, 100},
        ConstrainCase{"Int32MinusInfinity", Int0to100, -kInf, 0},
        ConstrainCase{"Int32MinAboveMaxHigh", IntMinAboveMax, 100, 10},
        ConstrainCase{"Int32MinAboveMaxLow", IntMinAboveMax, -100, 10},
        ConstrainCase{"Int32MinAboveMaxBetween", IntMinAboveMax, 5, 10},
        ConstrainCase{"Float32InRangeWidenedFromFloat", FloatPlusMinus6, 0.1, static_cast<double>(0.1f)},
        ConstrainCase{"Float32AboveMax", FloatPlusMinus6, 7.5, 6.0},
        ConstrainCase{"Float32BelowMin", FloatPlusMinus6, -7.5, -6.0},
        ConstrainCase{"Float32IntBecomesDouble", FloatPlusMinus6, 3, 3.0},
        ConstrainCase{"Float32NaNIsMax", FloatPlusMinus6, kNaN, 6.0},
        ConstrainCase{"Float32Infinity", FloatPlusMinus6, kInf, 6.0},
        ConstrainCase{"Float32MinusInfinity", FloatPlusMinus6, -kInf, -6.0},
        ConstrainCase{"Float32BeyondFloatRange", FloatPlusMinus6, 1e300, 6.0},
        ConstrainCase{"Float32TextNoNumber", FloatPlusMinus6, "abc", 0.0},
        ConstrainCase{"Float32Text", FloatPlusMinus6, "-2.5", -2.5},
        ConstrainCase{"TextDigitsThenLength", DigitsOneChar, "a1b2", "1"},
        ConstrainCase{"TextNoAllowedCharacter", DigitsOneChar, "abc", ""},
        ConstrainCase{"TextFromInt", DigitsOneChar, 73, "7"},
        ConstrainCase{"TextLengthOnly", ThreeChars, "abcdef", "abc"},
        ConstrainCase{"TextLengthCountsCharactersNotBytes", ThreeChars,
                      juce::String(juce::CharPointer_UTF8("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f")),
                      juce::String(juce::CharPointer_UTF8("\xc3\xa4\xc3\xb6\xc3\xbc"))},
        ConstrainCase{"TextCharactersOnly", DigitsOnly, "a1b2", "12"}, ConstrainCase{"EnumAllowed", IntEnum, 2, 2},
        ConstrainCase{"EnumUnknownIsDefault", IntEnum, 7, 1},
        ConstrainCase{"EnumTextOfValueIsTheValue", IntEnum, "1", 1},
        ConstrainCase{"EnumDoubleOfValueIsTheValue", IntEnum, 2.0, 2},
        ConstrainCase{"EnumUnknownTextIsDefault", IntEnum, "x", 1},
        ConstrainCase{"EnumVoidIsDefault", IntEnum, juce::var(), 1},
        ConstrainCase{"EnumTextValue", TextEnum, "on", "on"},
        ConstrainCase{"EnumTextIsCaseSensitive", TextEnum, "ON", "off"},
        ConstrainCase{"EnumNameIsNoValue", TextEnum, "On", "off"}));

//==============================================================================
TEST(PropertyDescriptor, NewDescriptorHoldsTheBaseAttributesAndNoHooks)
{
    // The saving flags are checked with equalsWithSameType, so they would fail if stored as int 0
    // or 1 instead of bool.
    const PropertyDescriptor desc;

    EXPECT_EQ(desc.mAttributes[Attributes::Category].toString(), "User");
    EXPECT_EQ(desc.GetType(), PropertyTypes::Void);
    EXPECT_TRUE(desc.mAttributes[Attributes::SavedToSettings].equalsWithSameType(false));
    EXPECT_TRUE(desc.mAttributes[Attributes::SavedToPreset].equalsWithSameType(true));
    EXPECT_TRUE(desc.mAttributes[Attributes::SavedToSession].equalsWithSameType(true));
    EXPECT_TRUE(desc.GetDefault().isVoid());
    EXPECT_FALSE(desc.mValToTextFunc || desc.mTextToValFunc || desc.mToStringFunc || desc.mFromStringFunc
                 || desc.mConstrainFunc || desc.mDefaultFunc);
}

TEST(PropertyDescriptor, WithFunctionsReturnModifiedCopies)
{
    // Each With... call in the chain returns a new descriptor built from the previous one.
    const auto base = CreateInt32Property(3, 0, 10);
    const auto refined = base.WithAttribute(Attributes::SavedToSettings, true)
                             .WithAttribute(Attributes::Max, 20)
                             .WithCategory(PropertyCategories::Trimming)
                             .WithValToTextFunc(ValToText::ms(0));

    EXPECT_TRUE(static_cast<bool>(refined.mAttributes[Attributes::SavedToSettings]));
    EXPECT_EQ(static_cast<int>(refined.mAttributes[Attributes::Max]), 20);
    EXPECT_TRUE(refined.mAttributes[Attributes::Category].equalsWithSameType("Trimming"));
    ASSERT_TRUE(refined.mValToTextFunc);
    EXPECT_EQ(refined.mValToTextFunc(7), "7 ms");

    // The hooks came along.
    ASSERT_TRUE(refined.mConstrainFunc);
    EXPECT_EQ(refined.GetDefault(), juce::var(3));

    // The original is unchanged.
    EXPECT_FALSE(static_cast<bool>(base.mAttributes[Attributes::SavedToSettings]));
    EXPECT_EQ(static_cast<int>(base.mAttributes[Attributes::Max]), 10);
    EXPECT_EQ(base.mAttributes[Attributes::Category].toString(), "User");
    EXPECT_FALSE(base.mValToTextFunc);
}

TEST(PropertyDescriptor, TypeIsVoidWhenAbsentOrEmpty)
{
    PropertyDescriptor desc;
    // Removing the Type key entirely, not just clearing it, still reads as Void.
    desc.mAttributes.remove(Attributes::Type);
    EXPECT_EQ(desc.GetType(), PropertyTypes::Void);

    // An empty Type string also reads as Void, while a named type comes back as that identifier.
    EXPECT_EQ(desc.WithAttribute(Attributes::Type, "").GetType(), PropertyTypes::Void);
    EXPECT_EQ(desc.WithAttribute(Attributes::Type, "Float64").GetType(), PropertyTypes::Float64);
}

TEST(PropertyDescriptor, DefaultHookWinsOverTheAttribute)
{
    // With only the Default attribute, GetDefault returns it with its int type.
    auto desc = PropertyDescriptor().WithAttribute(Attributes::Default, 4);
    EXPECT_TRUE(desc.GetDefault().equalsWithSameType(4));

    // The hook sets the var it is given. Once the hook is present, GetDefault returns its result
    // instead of the attribute.
    desc.mDefaultFunc = [](juce::var& v) { v = "from hook"; };
    EXPECT_TRUE(desc.GetDefault().equalsWithSameType("from hook"));
}

TEST(PropertyDescriptor, VocabularyIsSpelledAsItsNames)
{
    // Pins each identifier's text, so renaming one changes the stored attribute names and fails
    // here.
    const juce::Identifier ids[] = {PropertyTypes::Void,
                                    PropertyTypes::Bool,
                                    PropertyTypes::Int32,
                                    PropertyTypes::Float32,
                                    PropertyTypes::Float64,
                                    PropertyTypes::Enum,
                                    PropertyTypes::Text,
                                    PropertyTypes::AudioBuffer,
                                    PropertyTypes::MicResponse,
                                    PropertyTypes::VMResponse,
                                    PropertyCategories::Trimming,
                                    PropertyCategories::User,
                                    PropertyCategories::AudioEngine,
                                    PropertyCategories::Internal,
                                    Attributes::Category,
                                    Attributes::Type,
                                    Attributes::Default,
                                    Attributes::SavedToSettings,
                                    Attributes::SavedToPreset,
                                    Attributes::SavedToSession,
                                    Attributes::AllowedValues,
                                    Attributes::AllowedValuesNames,
                                    Attributes::Min,
                                    Attributes::Max,
                                    Attributes::Interval,
                                    Attributes::MidPoint,
                                    Attributes::AllowedCharacters,
                                    Attributes::MaxNumChars};
    const char* names[] = {"Void",
                           "Bool",
                           "Int32",
                           "Float32",
                           "Float64",
                           "Enum",
                           "Text",
                           "AudioBuffer",
                           "MicResponse",
                           "VMResponse",
                           "Trimming",
                           "User",
                           "AudioEngine",
                           "Internal",
                           "Category",
                           "Type",
                           "Default",
                           "SavedToSettings",
                           "SavedToPreset",
                           "SavedToSession",
                           "AllowedValues",
                           "AllowedValuesNames",
                           "Min",
                           "Max",
                           "Interval",
                           "MidPoint",
                           "AllowedCharacters",
                           "MaxNumChars"};
    // Keeps the two parallel tables the same length at compile time; their order must still be
    // matched by hand.
    static_assert(std::size(ids) == std::size(names));

    for (size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(ids[i].toString(), names[i]);
}

//==============================================================================
TEST(PropertyFactories, NumericAttributesKeepTheirTypes)
{
    // Int attributes must stay int, while float arguments are stored as double (0.5f becomes 0.5),
    // and both are checked with their type.
    const auto i = CreateInt32Property(3, -5, 10);
    EXPECT_EQ(i.GetType(), PropertyTypes::Int32);
    EXPECT_TRUE(i.mAttributes[Attributes::Default].equalsWithSameType(3));
    EXPECT_TRUE(i.mAttributes[Attributes::Min].equalsWithSameType(-5));
    EXPECT_TRUE(i.mAttributes[Attributes::Max].equalsWithSameType(10));
    EXPECT_TRUE(i.GetDefault().equalsWithSameType(3));

    const auto f = CreateFloatProperty(0.5f, -1.0f, 2.0f, 0.25f);
    EXPECT_EQ(f.GetType(), PropertyTypes::Float32);
    EXPECT_TRUE(f.mAttributes[Attributes::Default].equalsWithSameType(0.5));
    EXPECT_TRUE(f.mAttributes[Attributes::Min].equalsWithSameType(-1.0));
    EXPECT_TRUE(f.mAttributes[Attributes::Max].equalsWithSameType(2.0));
    EXPECT_TRUE(f.mAttributes[Attributes::Interval].equalsWithSameType(0.25));
    EXPECT_TRUE(f.GetDefault().equalsWithSameType(0.5));

    // The interval is recorded only.
    juce::var v = 0.3;
    f.mConstrainFunc(v);
    // 0.3 is only narrowed to float. It is not rounded to a multiple of the 0.25 interval.
    EXPECT_TRUE(v.equalsWithSameType(static_cast<double>(0.3f)));
}

TEST(PropertyFactories, BoolHasADefaultAndNoConstraint)
{
    const auto b = CreateBoolProperty(true);
    EXPECT_EQ(b.GetType(), PropertyTypes::Bool);
    EXPECT_TRUE(b.mAttributes[Attributes::Default].equalsWithSameType(true));
    EXPECT_TRUE(b.GetDefault().equalsWithSameType(true));
    // There is no constraint hook at all: the std::function is empty and must be tested before it
    // is called.
    EXPECT_FALSE(b.mConstrainFunc);
}

TEST(PropertyFactories, TextLimitsAreRecordedOnlyWhenGiven)
{
    const auto both = CreateTextProperty("x", "abc", 4);
    EXPECT_EQ(both.GetType(), PropertyTypes::Text);
    EXPECT_TRUE(both.mAttributes[Attributes::AllowedCharacters].equalsWithSameType("abc"));
    EXPECT_TRUE(both.mAttributes[Attributes::MaxNumChars].equalsWithSameType(4));
    EXPECT_TRUE(both.GetDefault().equalsWithSameType("x"));

    // An empty character set and zero length record neither attribute and leave no constraint
    // hook.
    const auto neither = CreateTextProperty("y", "", 0);
    EXPECT_FALSE(neither.mAttributes.contains(Attributes::AllowedCharacters));
    EXPECT_FALSE(neither.mAttributes.contains(Attributes::MaxNumChars));
    EXPECT_FALSE(neither.mConstrainFunc);
    EXPECT_TRUE(neither.GetDefault().equalsWithSameType("y"));

    // A negative length counts as no limit.
    const auto negativeLength = CreateTextProperty("", "", -2);
    EXPECT_FALSE(negativeLength.mAttributes.contains(Attributes::MaxNumChars));
    EXPECT_FALSE(negativeLength.mConstrainFunc);
}

//==============================================================================
TEST(EnumProperty, NamesConvertBothWaysThroughAllFourTextHooks)
{
    // Names pair with values by position: 0 is Low, 1 is Mid and 2 is High.
    const auto e = CreateEnumProperty(1, {0, 1, 2}, {"Low", "Mid", "High"});

    EXPECT_EQ(e.GetType(), PropertyTypes::Enum);
    ASSERT_TRUE(e.mAttributes[Attributes::AllowedValues].isArray());
    ASSERT_TRUE(e.mAttributes[Attributes::AllowedValuesNames].isArray());
    EXPECT_EQ(e.mAttributes[Attributes::AllowedValues].size(), 3);
    EXPECT_TRUE(e.mAttributes[Attributes::AllowedValues][2].equalsWithSameType(2));
    EXPECT_TRUE(e.mAttributes[Attributes::AllowedValuesNames][2].equalsWithSameType("High"));
    EXPECT_TRUE(e.GetDefault().equalsWithSameType(1));

    ASSERT_TRUE(e.mValToTextFunc && e.mToStringFunc && e.mTextToValFunc && e.mFromStringFunc);

    // Display text and stored text use the same name mapping. A value with no name falls back to
    // its number as text, so 7 gives "7".
    for (const auto& toText : {e.mValToTextFunc, e.mToStringFunc})
    {
        EXPECT_EQ(toText(0), "Low");
        EXPECT_EQ(toText(2), "High");
        EXPECT_EQ(toText(7), "7");
    }

    // Name lookup is case-sensitive. Unknown text comes back unchanged as a string, not as the
    // default.
    for (const auto& toValue : {e.mTextToValFunc, e.mFromStringFunc})
    {
        EXPECT_TRUE(toValue("Mid").equalsWithSameType(1));
        EXPECT_TRUE(toValue("High").equalsWithSameType(2));
        EXPECT_TRUE(toValue("high").equalsWithSameType("high"));
    }

    // A value stored by name comes back as itself.
    EXPECT_TRUE(e.mFromStringFunc(e.mToStringFunc(2)).equalsWithSameType(2));
}

TEST(EnumProperty, NamesThatDoNotMatchTheValuesGiveNoTextHooks)
{
    // Two names for three values: the names are dropped altogether, yet the constraint and default
    // hooks remain.
    const auto e = CreateEnumProperty(1, {0, 1, 2}, {"Low", "Mid"});

    EXPECT_TRUE(e.mAttributes.contains(Attributes::AllowedValues));
    EXPECT_FALSE(e.mAttributes.contains(Attributes::AllowedValuesNames));
    EXPECT_FALSE(e.mValToTextFunc || e.mTextToValFunc || e.mToStringFunc || e.mFromStringFunc);
    EXPECT_TRUE(e.mConstrainFunc && e.mDefaultFunc);
}

//==============================================================================
TEST(ValToText, FormatsFrequencyTimeAndLevel)
{
    // Hz(1) switches to kHz for 1500 with one decimal but prints 440 with none. The two-decimal
    // case is compared with StringUtils::MakeStringHz.
    EXPECT_EQ(ValToText::Hz(1)(1500.0), "1.5 kHz");
    EXPECT_EQ(ValToText::Hz(1)(440), "440 Hz");
    EXPECT_EQ(ValToText::Hz(2)(1234.5), StringUtils::MakeStringHz(1234.5, 2));

    // Halves round to even: 12.5 gives 12 and 13.5 gives 14, while -2.6 gives -3. The argument 3
    // adds no decimals.
    EXPECT_EQ(ValToText::ms(3)(12.4), "12 ms");
    EXPECT_EQ(ValToText::ms(3)(12.5), "12 ms");
    EXPECT_EQ(ValToText::ms(3)(13.5), "14 ms");
    EXPECT_EQ(ValToText::ms(3)(-2.6), "-3 ms");

    // With the flag set to true, positive 3.0 prints with an explicit '+'.
    EXPECT_EQ(ValToText::dB(1, -100.0f, true)(3.0), "+3.0 dB");
    EXPECT_EQ(ValToText::dB(1, -100.0f, false)(-6.25), StringUtils::MakeStringdB(-6.25f, 1, -100.0f, false, true));
    // A level below the -100 floor prints as minus infinity, built from the StringUtils symbols.
    EXPECT_EQ(ValToText::dB(1, -100.0f, false)(-200.0), StringUtils::gcStringMinus + StringUtils::gcStringInf + " dB");
    // A negative digit count is passed on as 0 decimals.
    EXPECT_EQ(ValToText::dB(-1, -100.0f, false)(2.0), StringUtils::MakeStringdB(2.0f, 0, -100.0f, false, true));
}

//==============================================================================
TEST(AudioBufferProperty, EveryDefaultIsANewEmptyBuffer)
{
    const auto desc = CreateAudioBufferProperty();
    EXPECT_EQ(desc.GetType(), PropertyTypes::AudioBuffer);
    // The Default attribute is void, yet GetDefault returns a buffer object.
    EXPECT_TRUE(desc.mAttributes[Attributes::Default].isVoid());
    EXPECT_FALSE(desc.mConstrainFunc);

    const auto a = desc.GetDefault();
    const auto b = desc.GetDefault();
    auto* bufferA = dynamic_cast<RefCountedAudioBuffer*>(a.getObject());
    auto* bufferB = dynamic_cast<RefCountedAudioBuffer*>(b.getObject());

    ASSERT_NE(bufferA, nullptr);
    ASSERT_NE(bufferB, nullptr);
    // The two calls give two distinct buffers, so their defaults are not shared.
    EXPECT_NE(bufferA, bufferB);
    EXPECT_EQ(bufferA->buffer.getNumChannels(), 0);
    EXPECT_EQ(bufferA->buffer.getNumSamples(), 0);
    EXPECT_EQ(bufferA->sampleRate, 0.0);
}

TEST(AudioBufferProperty, TextDescribesTheBufferAndReadsBackEmpty)
{
    const auto desc = CreateAudioBufferProperty();

    juce::AudioBuffer<float> samples(2, 10);
    // clear() gives the samples defined values before the buffer is stored.
    samples.clear();
    const juce::var stored(new RefCountedAudioBuffer(std::move(samples), 48000.0));

    const auto text = desc.mToStringFunc(stored);
    // juce::String(48000.0) makes the expected sample-rate text follow juce's own double
    // formatting.
    EXPECT_EQ(text, "AudioBuffer with SR=" + juce::String(48000.0) + ", Size=10, NumCh=2");
    // An int, or an object of another class, gives the fixed invalid text.
    EXPECT_EQ(desc.mToStringFunc(42), "Invalid AudioBuffer");
    EXPECT_EQ(desc.mToStringFunc(juce::var(new VMResponse())), "Invalid AudioBuffer");

    // The text carries no samples, so reading it back gives a fresh empty buffer rather than the
    // stored one.
    const auto readBack = desc.mFromStringFunc(text);
    auto* buffer = dynamic_cast<RefCountedAudioBuffer*>(readBack.getObject());
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(buffer, stored.getObject());
    EXPECT_EQ(buffer->buffer.getNumChannels(), 0);
    EXPECT_EQ(buffer->buffer.getNumSamples(), 0);
    EXPECT_EQ(buffer->sampleRate, 0.0);
}
} // namespace
