#pragma once

// Shared by the context and binding tests: a registered test node type with one property of
// each kind the bindings and the settings file read, counters of stores, and resource folders
// built on disk (fonts copied from the system). Message thread only.

#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/PropertyDescriptor.h"
#include "Common/State/StateVocabulary.h"
#include "Resources/SafeXmlReader.h"
#include "VexaLogger.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Orn::Test::Context
{
namespace State = Orn::Products::VOR4::Common::State;

inline const juce::Identifier kLevel("Level");         // Int32 0..100, 50; settings
inline const juce::Identifier kOther("Other");         // Int32 -10..10, 0
inline const juce::Identifier kFreq("Freq");           // Float32 20..20000, 1000, mid 200; hooks
inline const juce::Identifier kWide("Wide");           // Float64 0..1000, 10, mid 100
inline const juce::Identifier kSkewedInt("SkewedInt"); // Int32 0..1000 with a MidPoint
inline const juce::Identifier kEnabled("Enabled");     // Bool false; settings
inline const juce::Identifier kRadio("Radio");         // Int32 0..1, 0
inline const juce::Identifier kMode("Mode");           // Enum A, B, C named; "B"; settings; counted
inline const juce::Identifier kExtra("Extra");         // Enum 1, 2 with four names; 2
inline const juce::Identifier kPlainEnum("PlainEnum"); // Enum 10, 20, 30 without names; 20
inline const juce::Identifier kNotArray("NotArray");   // AllowedValues that is no array
inline const juce::Identifier kName("Name");           // Text "ab", "abcd" only, 4 chars; settings
inline const juce::Identifier kCode("Code");           // Text with value-to-text and back hooks
inline const juce::Identifier kIgnored("Ignored");     // Int32 0..100, 3; settings
inline const juce::Identifier kNotSaved("NotSaved");   // Int32 0..100, 5; not in settings
inline const juce::Identifier kGain("Gain");           // Float32 -12..12, 0; settings; two decimals stored

// Stores of kMode (its constraint runs on every Node::Set).
inline int gModeStores = 0;

// "Code" shows its value in upper case inside brackets and reads text back in lower case.
inline juce::String CodeText(const juce::var& value)
{
    return "[" + value.toString().toUpperCase() + "]";
}

inline juce::var CodeValue(const juce::String& text)
{
    return text.removeCharacters("[]").toLowerCase();
}

struct TestRoot
{
    static juce::Identifier GetTypeName() { return "ContextTestRoot"; }

    static void FillDescriptor(State::NodeDescriptor& d)
    {
        using namespace State;
        const auto settings = [](PropertyDescriptor p) { return p.WithAttribute(Attributes::SavedToSettings, true); };

        auto mode = settings(CreateEnumProperty("B", {"A", "B", "C"}, {"Alpha", "Beta", "Gamma"}));
        mode.mConstrainFunc = [inner = mode.mConstrainFunc](juce::var& v) {
            ++gModeStores;
            inner(v);
        };

        auto freq = CreateFloatProperty(1000.0f, 20.0f, 20000.0f, 0.0f)
                        .WithAttribute(Attributes::MidPoint, 200.0)
                        .WithValToTextFunc([](const juce::var& v) { return juce::String(double(v), 1) + " Hz"; });
        freq.mTextToValFunc = [](const juce::String& text) { return juce::var(text.getDoubleValue()); };

        auto code = CreateTextProperty("abc", "", 0).WithValToTextFunc(CodeText);
        code.mTextToValFunc = CodeValue;

        auto gain = settings(CreateFloatProperty(0.0f, -12.0f, 12.0f, 0.0f));
        gain.mToStringFunc = [](const juce::var& v) { return juce::String(double(v), 2); };
        gain.mFromStringFunc = [](const juce::String& text) { return juce::var(text.getDoubleValue()); };

        juce::Array<juce::var> extraNames{"One", "Two", "Three", "Four"};

        d.mProperties = {
            {kLevel, settings(CreateInt32Property(50, 0, 100))},
            {kOther, CreateInt32Property(0, -10, 10)},
            {kFreq, freq},
            {kWide, CreateFloatProperty(10.0f, 0.0f, 1000.0f, 0.0f)
                        .WithAttribute(Attributes::Type, PropertyTypes::Float64.toString())
                        .WithAttribute(Attributes::MidPoint, 100.0)},
            {kSkewedInt, CreateInt32Property(0, 0, 1000).WithAttribute(Attributes::MidPoint, 10)},
            {kEnabled, settings(CreateBoolProperty(false))},
            {kRadio, CreateInt32Property(0, 0, 1)},
            {kMode, mode},
            {kExtra, CreateEnumProperty(2, {1, 2}, {}).WithAttribute(Attributes::AllowedValuesNames, extraNames)},
            {kPlainEnum, CreateEnumProperty(20, {10, 20, 30}, {})},
            {kNotArray, CreateTextProperty("x", "", 0).WithAttribute(Attributes::AllowedValues, "x")},
            {kName, settings(CreateTextProperty("ab", "abcd", 4))},
            {kCode, code},
            {kIgnored, settings(CreateInt32Property(3, 0, 100))},
            {kNotSaved, CreateInt32Property(5, 0, 100)},
            {kGain, gain},
        };
    }
};

inline void RegisterTestRoot()
{
    State::NodeTypeDB::RegisterType<TestRoot>();
}

// Writes bytes to file, creating its folders.
inline void WriteFile(const juce::File& file, const void* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(data, size);
}

inline void WriteFile(const juce::File& file, const juce::String& text)
{
    WriteFile(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

inline juce::MemoryBlock PngBytes(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return stream.getMemoryBlock();
}

// The five Roboto faces the programs use, from the system's fonts-roboto-unhinted.
inline const char* const kRobotoFaces[] = {"Regular", "Bold", "Light", "Italic", "Medium"};

inline juce::File SystemRobotoFile(const juce::String& face)
{
    return juce::File("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-" + face + ".ttf");
}

// Copies the five faces to Fonts/Roboto/ below folder; false when one is missing.
inline bool CopyRobotoFonts(const juce::File& folder)
{
    for (const auto* face : kRobotoFaces)
    {
        const auto target = folder.getChildFile("Fonts/Roboto/Roboto-" + juce::String(face) + ".ttf");
        target.getParentDirectory().createDirectory();
        if (!SystemRobotoFile(face).copyFileTo(target))
            return false;
    }
    return true;
}
// The keys and value texts of a settings file, read as the programs read it; empty when refused.
inline juce::StringPairArray ReadSettings(const juce::File& file)
{
    juce::StringPairArray values;
    const auto xml = Orn::Zinc::ReadXmlFile(file, {});
    if (xml.element != nullptr && xml.element->hasTagName("PROPERTIES"))
        for (const auto* value : xml.element->getChildWithTagNameIterator("VALUE"))
            values.set(value->getStringAttribute("name"), value->getStringAttribute("val"));
    return values;
}

// Points the debug log at a file of the test's own while it lives.
class DebugLog
{
public:
    explicit DebugLog(juce::File file)
        : mFile(std::move(file)), mEnabled(Orn::VexaLogger::gsOrn_EnableDebugLogFile),
          mPrevious(Orn::VexaLogger::gsOrn_DebugLogFile)
    {
        mFile.deleteFile();
        Orn::VexaLogger::gsOrn_DebugLogFile = mFile;
        Orn::VexaLogger::gsOrn_EnableDebugLogFile = true;
    }

    ~DebugLog()
    {
        Orn::VexaLogger::gsOrn_EnableDebugLogFile = mEnabled;
        Orn::VexaLogger::gsOrn_DebugLogFile = mPrevious;
        mFile.deleteFile();
    }

    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    juce::String Text() const { return mFile.loadFileAsString(); }

private:
    juce::File mFile;
    bool mEnabled;
    juce::File mPrevious;
};
} // namespace Orn::Test::Context
