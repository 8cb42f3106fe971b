#pragma once

// A panel of every element type the programs' layouts can name: each built-in type of the
// layout engine, the product's "LedMeter", and each lambda widget type once with each of its
// painters. Images (a backdrop, image-button looks and a knob film strip) come from a resource
// folder the caller fills with AddKitchenSinkImages. Used by the factory's tests and by the
// panel benchmark (which repeats the kinds up to the element count it needs). Message thread.

#include "CustomWidgets/LookAndFeel/VOR4_IB_MyCustomFactory.h"

#include "ZincLayout/Identifiers.h"
#include "ZincLayout/Interface/Factory.h"

#include "WidgetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace Orn::Test
{
struct KitchenSinkPanel
{
    juce::String xml;
    juce::StringArray ids;   // in element order
    juce::StringArray kinds; // element type, with the painter type after a slash
};

// One element of each kind: its type, extra attributes and child elements.
struct KitchenSinkKind
{
    juce::String type;
    juce::String attributes;
    juce::String children;
    juce::String painter;
};

inline std::vector<KitchenSinkKind> KitchenSinkKinds()
{
    std::vector<KitchenSinkKind> kinds = {
        {"ImageComponent", R"(ImagePath="Sink/backdrop.png" DrawingMode="1")", {}, {}},
        {"ComboBox", R"(ComboOptions="&quot;One&quot;, &quot;Two&quot;")", {}, {}},
        {"HyperlinkButton", R"(LinkText="Manual" LinkURL="https://example.com/manual")", {}, {}},
        {"ImageButton",
         R"(ButtonNormalImage="Sink/normal.png" ButtonOverImage="Sink/over.png" ButtonDownImage="Sink/down.png")",
         {},
         {}},
        {"Label", R"(LabelText="Label")", {}, {}},
        {"Slider", R"(SliderStyle="0" SliderTextBoxStyle="2")", {}, {}},
        {"TextButton", R"(ButtonText="Apply")", {}, {}},
        {"ToggleButton", R"(ButtonTextLabel="Bypass" ButtonToggleState="1")", {}, {}},
        {"ZincImageButton", R"(ButtonOffPath="Sink/normal.png" ButtonOnPath="Sink/down.png")", {}, {}},
        {"ZincKnob",
         {},
         R"(<ZincKnobLookAndFeel KnobImagePath="Sink/Knob" KnobImageName="knob_00.png" FirstFrame="0" LastFrame="7" NumFrames="8"/>)",
         {}},
        {"ZincSlider", {}, {}, {}},
        {"ZincCentredLabel", {}, {}, {}},
        {"ZincAnalogMeter", {}, {}, {}},
        {"ZincLedMeterPeak", {}, {}, {}},
        {"ZincMeterPeak", {}, {}, {}},
        {"ZincDragButton", {}, {}, {}},
        {"ZincMultipleStatesImageButton", {}, {}, {}},
        {"ZincComboBox", {}, {}, {}},
        {"ZincRotatableKnob", {}, {}, {}},
        {"ZincTunerOscilloscope", {}, {}, {}},
        {"ZincTunerSeismograph", {}, {}, {}},
        {"ZincSlicerButton", {}, {}, {}},
        {"ZincSlicerSlider", {}, {}, {}},
        {"ZincDelayGraph", {}, {}, {}},
        {"ZincWaveDisplayer", {}, {}, {}},
        {"LedMeter", R"(BackgroundColour="ff2a3038" CornerRadius="6")", {}, {}},
    };

    // Each lambda widget type with each of its painters, by position.
    Orn::Tools::InterfaceBuilder::MyCustomFactory factory;
    for (const auto* type : {"ZincLambdaButton", "ZincLambdaComponent", "ZincLambdaSlider", "ZincLambdaMeter"})
    {
        juce::ValueTree element(type);
        const auto painters = factory.GetAvailableModifiersForWrapper(element);
        for (int i = 0; i < painters.size(); ++i)
            kinds.push_back({type, "PaintFunction=\"" + juce::String(i + 1) + "\"", {}, painters[i].toString()});
    }
    return kinds;
}

// At least `count` elements (one of each kind when count is 0), in a grid of cells of 120 x 80.
inline KitchenSinkPanel MakeKitchenSinkPanel(int count = 0)
{
    const auto kinds = KitchenSinkKinds();
    const int total = juce::jmax(count, static_cast<int>(kinds.size()));
    const int columns = 8;
    const int rows = (total + columns - 1) / columns;

    KitchenSinkPanel panel;
    panel.xml << "<Panel Width=\"" << columns * 120 << "\" Height=\"" << rows * 80 << "\">\n";
    for (int i = 0; i < total; ++i)
    {
        const auto& kind = kinds[static_cast<size_t>(i) % kinds.size()];
        const auto id = "e" + juce::String(i);
        panel.ids.add(id);
        panel.kinds.add(kind.painter.isEmpty() ? kind.type : kind.type + "/" + kind.painter);
        panel.xml << "  <" << kind.type << " Id=\"" << id << "\" X=\"" << (i % columns) * 120 + 6 << "\" Y=\""
                  << (i / columns) * 80 + 6 << "\" Width=\"108\" Height=\"68\" Visible=\"1\" " << kind.attributes;
        if (kind.children.isEmpty())
            panel.xml << "/>\n";
        else
            panel.xml << ">" << kind.children << "</" << kind.type << ">\n";
    }
    panel.xml << "</Panel>\n";
    return panel;
}

// The images the panel names, written below `folder`.
inline void AddKitchenSinkImages(const juce::File& folder)
{
    const auto write = [&folder](const juce::String& path, const juce::Image& image) {
        const auto file = folder.getChildFile(path);
        file.getParentDirectory().createDirectory();
        WritePng(file, image);
    };
    write("Sink/backdrop.png", SolidPng(64, 64, juce::Colour(0xff1c2026)));
    write("Sink/normal.png", SolidPng(108, 68, juce::Colour(0xff3a7bd5)));
    write("Sink/over.png", SolidPng(108, 68, juce::Colour(0xff5a9bf5)));
    write("Sink/down.png", SolidPng(108, 68, juce::Colour(0xffd53a3a)));
    for (int frame = 0; frame < 8; ++frame)
        write("Sink/Knob/knob_" + juce::String(frame).paddedLeft('0', 2) + ".png",
              DrawnPng(68, 68, [frame](juce::Graphics& g) {
                  g.setColour(juce::Colour(0xff8a9099));
                  g.fillEllipse(4.0f, 4.0f, 60.0f, 60.0f);
                  const auto angle = -2.4f + 4.8f * static_cast<float>(frame) / 7.0f;
                  g.setColour(juce::Colours::white);
                  g.drawLine(34.0f, 34.0f, 34.0f + 26.0f * std::sin(angle), 34.0f - 26.0f * std::cos(angle), 3.0f);
              }));
}
} // namespace Orn::Test
