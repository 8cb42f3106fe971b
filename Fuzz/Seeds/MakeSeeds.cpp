// Writes the seed inputs of the fuzz corpora with the project's own writers, and the inputs
// that once broke a reader, into <corpus root>/<target>/. Run by "tools/fuzz seeds".
#include "Common/AudioFileUtils.h"
#include "Common/Engine/AnalysisData.h"
#include "Common/MicResponse.h"
#include "Common/State/SettingsFile.h"
#include "Common/VMResponse.h"
#include "Config.h"
#include "FuzzSupport.h"
#include "HostileImages.h"
#include "Resources/Pak.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <string>

namespace
{
namespace Common = Orn::Products::VOR4::Common;

// The corpus root, set by main before any seed is written; every Put places its file under it.
juce::File gRoot;

// Writes one seed to <root>/<target>/<name>, creating the target folder. An empty seed may fail
// replaceWithData without stopping the run, and is then made as an empty file by create().
void Put(const char* target, const juce::String& name, const void* data, size_t size)
{
    const auto folder = gRoot.getChildFile(target);
    folder.createDirectory();
    ORN_FUZZ_CHECK(folder.getChildFile(name).replaceWithData(data, size) || size == 0);
    if (size == 0)
        ORN_FUZZ_CHECK(folder.getChildFile(name).create().wasOk());
}

void PutText(const char* target, const juce::String& name, const std::string& text)
{
    Put(target, name, text.data(), text.size());
}

// Copies a file already written by one of the project's writers into the corpus.
void PutFile(const char* target, const juce::String& name, const juce::File& file)
{
    juce::MemoryBlock bytes;
    ORN_FUZZ_CHECK(file.loadFileAsData(bytes));
    Put(target, name, bytes.getData(), bytes.getSize());
}

// A ramp across each channel, offset by 0.1 per channel. For 16 samples, channel 0 runs from (0 −
// 8)/16 = −0.5 to 7/16 = 0.4375, and channel 1 from −0.4 to 0.5375.
juce::AudioBuffer<float> Ramp(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, static_cast<float>(i - samples / 2) / static_cast<float>(samples) + 0.1f * c);
    return buffer;
}

// A tree mixing property kinds: double, string, int, bool, a 64-bit integer past the 32-bit range,
// a binary block and an array, with three child nodes holding frequency and gain. One seed
// therefore reaches many branches of a tree reader.
juce::ValueTree RichTree()
{
    juce::ValueTree root("VOR4CorrectionNode");
    root.setProperty("Trim", -3.5, nullptr);
    root.setProperty("PhaseType", "Natural", nullptr);
    root.setProperty("IRSizeLinear", 3, nullptr);
    root.setProperty("Enabled", true, nullptr);
    root.setProperty("Big", juce::int64{1} << 40, nullptr);
    const unsigned char raw[] = {0, 1, 2, 255};
    root.setProperty("Blob", juce::var(juce::MemoryBlock(raw, sizeof(raw))), nullptr);
    root.setProperty("List", juce::Array<juce::var>{1, "two", 3.0}, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        juce::ValueTree point("CustomPointNode");
        point.setProperty("PointFreq", 100.0 * (i + 1), nullptr);
        point.setProperty("PointGain", -1.5 * i, nullptr);
        root.appendChild(point, nullptr);
    }
    return root;
}

// Session trees in ValueTree's binary stream form: one written by JUCE from RichTree, then three
// hand-made inputs kept byte for byte.
void SessionSeeds()
{
    juce::MemoryOutputStream out;
    RichTree().writeToStream(out);
    Put("session_tree", "seed-correction-session", out.getData(), out.getDataSize());

    // Found by fuzzing: an overlong string, a property named twice, a NaN double.
    const unsigned char overlong[] = {'R', 'o', 'o', 't', 0, 1, 1, 's', 0, 1, 4, 5, 0xc1, 0x81, 0, 0};
    Put("session_tree", "regress-overlong-string", overlong, sizeof(overlong));
    const unsigned char twice[] = {'R', 'o', 'o', 't', 0, 1, 2, 'b', 0, 1, 1, 8, 'b', 0, 1, 1, 8, 0};
    Put("session_tree", "regress-property-named-twice", twice, sizeof(twice));
    const unsigned char nan[] = {'R', 'o', 'o', 't', 0, 1, 1, 'd', 0, 1, 9, 4, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f, 0};
    Put("session_tree", "regress-nan-double", nan, sizeof(nan));
}

void XmlSeeds()
{
    // The same tree as XML gives the XML corpus an input matching the session seed.
    PutText("xml_reader", "seed-preset.xml", RichTree().toXmlString().toStdString());
    PutText("xml_reader", "seed-info.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<SerializedMeasure Version=\"4.0.0\" SampleRate=\"48000.0\" "
            "SelectedMicType=\"Generic\" CorrectionSpeaker=\"00000000-0000-0000-0000-000000000000\" SHA=\"x\"/>\n");
    PutText("xml_reader", "seed-panel.xml",
            "<Panel Width=\"400\" Height=\"300\"><Label Id=\"title\" X=\"10\" Y=\"10\" LabelText=\"A &amp; B\"/>"
            "<TextButton Id=\"ok\"><CustomProperties Tooltip=\"OK\"/></TextButton><!-- c --></Panel>");
    // Found by fuzzing: a processing instruction inside an element (hung JUCE's parser), overlong
    // '<' forms (nested without limit in JUCE's decoder), an exponent beyond the double range.
    PutText("xml_reader", "regress-processing-instruction.xml", "<a><?b?>c</a>");
    // 2000 repetitions of the five-byte group, between <a> and </a>, make a document of 10007
    // bytes.
    std::string overlong = "<a>";
    for (int i = 0; i < 2000; ++i)
        overlong += "\xc0\xbc"
                    "b\xc0\xbe";
    PutText("xml_reader", "regress-overlong-markup.xml", overlong + "</a>");
    PutText("xml_reader", "regress-exponent.xml", "<Root Gain=\"2e2222222222\"/>");
    // Found by fuzzing: a font height whose exponent overflowed JUCE's number reader; control
    // references rewritten inside CDATA, and a private-use character read as a control one.
    PutText("xml_reader", "regress-font-exponent.xml", "<a><Label LabelFont=\"1e2222222222\"/></a>");
    PutText("xml_reader", "regress-cdata-control-reference.xml", "<r><![CDATA[&#1;]]></r>");
    PutText("xml_reader", "regress-private-use-reference.xml", "<r a=\"&#1;\">&#xf0002;</r>");
}

void ArchiveSeeds()
{
    // The folder is cleared first so that files left from an earlier run don't end up in the
    // archive.
    const auto folder = Orn::Fuzz::ScratchFolder().getChildFile("archive-source");
    folder.deleteRecursively();
    folder.getChildFile("Panels").createDirectory();
    ORN_FUZZ_CHECK(folder.getChildFile("Panels/main.xml").replaceWithText("<Panel/>"));
    ORN_FUZZ_CHECK(folder.getChildFile("readme.txt").replaceWithText("resources"));
    const auto archive = Orn::Fuzz::ScratchFolder().getChildFile("seed.pak");
    // Pak::Build packs the folder, the nested Panels file included, into the archive that is
    // copied into the corpus.
    ORN_FUZZ_CHECK(Orn::Zinc::Pak::Build(folder, archive));
    PutFile("resource_archive", "seed-two-files.pak", archive);
}

void PutWav(const char* target, const juce::String& name, const juce::AudioBuffer<float>& buffer, double rate)
{
    // Every WAV seed goes through this same scratch file, which is overwritten on each call and
    // copied straight after.
    const auto file = Orn::Fuzz::ScratchFolder().getChildFile("seed.wav");
    ORN_FUZZ_CHECK(Common::AudioFileUtils::WriteFloatWavFile(file, buffer, rate));
    PutFile(target, name, file);
}

void AnalysisSeeds()
{
    using Common::Engine::AnalysisData;
    // A minimal result at 48 kHz: 64-bin spectra and one step holding one sweep of two 32-sample
    // buffers plus two 8-sample tails.
    AnalysisData data;
    data.name = "seed";
    data.sampleRate = 48000.0;
    data.micType = "Generic";
    data.fftL.assign(64, 1.0f);
    data.fftR.assign(64, 0.5f);
    AnalysisData::StepData step;
    step.sweeps.push_back({new Common::RefCountedAudioBuffer(Ramp(1, 32), 48000.0),
                           new Common::RefCountedAudioBuffer(Ramp(1, 32), 48000.0)});
    step.tails = {new Common::RefCountedAudioBuffer(Ramp(1, 8), 48000.0),
                  new Common::RefCountedAudioBuffer(Ramp(1, 8), 48000.0)};
    data.steps.push_back(step);
    // SaveToFile returns where it wrote; the default juce::File here would stop the run.
    const auto saved = data.SaveToFile();
    ORN_FUZZ_CHECK(saved != juce::File());
    PutFile("analysis_file", "seed-one-step.vor4a", saved);

    // Found by fuzzing: a sample rate whose exponent overflowed JUCE's number reader.
    const auto folder = Orn::Fuzz::ScratchFolder().getChildFile("analysis-source");
    folder.deleteRecursively();
    folder.createDirectory();
    const std::string info = "<SerializedMeasure Version=\"4.0.0\" SampleRate=\"2e2222222222\" SHA=\"x\"/>";
    // info.size() + 1 also writes the string's terminating NUL into the file.
    ORN_FUZZ_CHECK(folder.getChildFile("info.xml").replaceWithData(info.c_str(), info.size() + 1));
    ORN_FUZZ_CHECK(Common::AudioFileUtils::WriteFloatWavFile(folder.getChildFile("ch0.wav"), Ramp(1, 16), 48000.0));
    ORN_FUZZ_CHECK(Common::AudioFileUtils::WriteFloatWavFile(folder.getChildFile("ch1.wav"), Ramp(1, 16), 48000.0));
    const auto archive = Orn::Fuzz::ScratchFolder().getChildFile("bad-rate.vor4a");
    ORN_FUZZ_CHECK(Orn::Zinc::Pak::Build(folder, archive));
    PutFile("analysis_file", "regress-sample-rate-exponent.vor4a", archive);
}

void VMResponseSeeds()
{
    // Three points with a reference level and IR width, then an empty response, both in ToText
    // form, then one handwritten line.
    Common::VMResponse response;
    response.referenceLevel = -1.5f;
    response.irWidth = 0.25f;
    response.frequencies = {20.0f, 1000.0f, 20000.0f};
    response.gains = {-3.0f, 0.0f, 1.25f};
    PutText("vmresponse_text", "seed-three-points", response.ToText().toStdString());
    PutText("vmresponse_text", "seed-empty", Common::VMResponse().ToText().toStdString());
    PutText("vmresponse_text", "regress-exponent", "2e2222222222,0,,0,,1,");
}

// WAV inputs from the project's float writer and from JUCE's 16-bit writer, plus one hand-made
// header.
void WavSeeds()
{
    PutWav("wav_stream", "seed-mono-float.wav", Ramp(1, 16), 44100.0);
    PutWav("wav_stream", "seed-stereo-float.wav", Ramp(2, 16), 48000.0);

    juce::MemoryBlock pcm;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::MemoryOutputStream(pcm, false), 48000.0, 2, 16, {}, 0));
        ORN_FUZZ_CHECK(writer != nullptr);
        const auto buffer = Ramp(2, 16);
        ORN_FUZZ_CHECK(writer->writeFromAudioSampleBuffer(buffer, 0, 16));
    }
    // pcm is read only after the writer, which owns the MemoryOutputStream, has gone out of scope
    // above, so all it writes on destruction is already in the block.
    Put("wav_stream", "seed-stereo-16-bit.wav", pcm.getData(), pcm.getSize());

    // Found by fuzzing: a "bext" chunk of 1.6 GB declared in a 20-byte file.
    const unsigned char bext[] = {'R', 'I', 'F', 'F', 0x0c, 0,   0,    0,    'W',  'A',
                                  'V', 'E', 'b', 'e', 'x',  't', 0x61, 0x65, 0x61, 0x61};
    Put("wav_stream", "regress-bext-length.wav", bext, sizeof(bext));
}

void PreferencesSeeds()
{
    // One file mixing a comment line, spaces around '=', a CRLF ending and a value containing
    // spaces.
    PutText("preferences_file", "seed-paths.conf",
            "# machine settings\nResPath=/usr/local/share/Ornwell/VOR System 4/Resources.pak\n"
            "HelpFile = /usr/share/doc/vor4/manual.pdf\r\nOther=1\n");
}

void MicCalibrationSeeds()
{
    // A quoted header line, then points separated by tab, comma and space, with CRLF endings.
    PutText("mic_calibration", "seed-calibration.txt",
            "\"Sens Factor =-.7dB, SERNO: 0000000\"\r\n20.00\t-1.23\t12.5\r\n1000,0.0,0\r\n20000 -2.5\r\n");
    // Found by fuzzing: one point more than the stored form holds was stored and read back empty.
    std::string points;
    // i runs from 0 to kMaxNumPoints inclusive, one line more than the limit. MicCalibrationFuzz
    // expects this file to be refused with its "more than" message.
    for (int i = 0; i <= Common::MicResponse::kMaxNumPoints; ++i)
        points += "1,1\n";
    PutText("mic_calibration", "regress-one-point-too-many.txt", points);
}

void SettingsSeeds()
{
    const auto file = Orn::Fuzz::ScratchFolder().getChildFile("seed.settings");
    // Deleted first so that the settings file starts empty and holds only the three values set
    // here.
    file.deleteFile();
    Common::State::SettingsFile settings(file);
    settings.setValue("SmoothingType", "Med");
    settings.setValue("Trim", -2.5);
    // A value with XML-special characters, which must survive the file's escaping.
    settings.setValue("Text", "a <b> & \"c\"");
    ORN_FUZZ_CHECK(settings.Save());
    PutFile("settings_file", "seed-three-values.settings", file);
    PutText("settings_file", "regress-processing-instruction.settings", "<a><?b?>c</a>");
    // Found by fuzzing: JUCE's single-line writer crashed on a value element mixing text and
    // elements.
    PutText("settings_file", "regress-value-mixing-text-and-elements.settings",
            "<PROPERTIES><VALUE name=\"x\"><a>t<b><c/></b></a></VALUE></PROPERTIES>");
}
void ImageSeeds()
{
    // Our own writers' images, and every damaged or oversized one of the image tests (the first
    // of them crashed a program or had it allocate gigabytes through JUCE's readers).
    PutText("image", "seed-rgba.png", Orn::Test::NoisePng(12, 8, true));
    PutText("image", "seed-rgb.png", Orn::Test::NoisePng(12, 8, false));
    PutText("image", "seed-noise.jpg", Orn::Test::NoiseJpeg(16, 16));
    PutText("image", "seed-diagonal.gif", Orn::Test::SmallGif());
    // Each hostile image goes into the image corpus; those whose decodes flag is false also go
    // into the drawing corpus.
    for (const auto& c : Orn::Test::HostileImages())
    {
        PutText("image", "regress-" + juce::String(c.name), c.bytes);
        // The drawing reader reads images too.
        if (!c.decodes)
            PutText("drawing", "regress-image-" + juce::String(c.name), c.bytes);
    }
}

void DrawingSeeds()
{
    // Found by fuzzing: numbers outside the geometry attributes (opacities, offsets, style text)
    // whose exponent overflowed JUCE's number reader.
    const std::string open =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)";
    PutText("drawing", "regress-opacity-exponent.svg",
            open + R"(<rect width="4" height="4" opacity="1e2222222222"/></svg>)");
    // The second raw string uses a ~ delimiter because url(#g) followed by a quote would end a
    // plain R"( string.
    PutText("drawing", "regress-stop-offset-exponent.svg",
            open + R"(<linearGradient id="g"><stop offset="1e2222222222" stop-opacity="1"/></linearGradient>)"
                + R"~(<rect width="4" height="4" fill="url(#g)"/></svg>)~");
    PutText("drawing", "regress-style-exponent.svg",
            open + R"(<rect width="4" height="4" style="fill-opacity:1e2222222222"/></svg>)");
    PutText("drawing", "regress-style-rule-exponent.svg",
            open + R"(<style>.a{stop-opacity:1e2222222222}</style><rect class="a" width="4" height="4"/></svg>)");
    // A damaged PNG embedded in a drawing.
    const auto embedded = Orn::Test::HostileImages().front().bytes;
    PutText("drawing", "regress-embedded-damaged-png.svg",
            open + R"(<image width="4" height="4" xlink:href="data:image/png;base64,)"
                + juce::Base64::toBase64(embedded.data(), embedded.size()).toStdString() + R"("/></svg>)");
}

// Copies every .xml file directly in the resources' Panels folder, not its subfolders, then adds
// panels with sizes and positions past the int range.
void PanelSeeds()
{
    // Every panel the programs ship.
    for (const auto& file : juce::File(ORN_FUZZ_RESOURCES_DIR)
                                .getChildFile("Panels")
                                .findChildFiles(juce::File::findFiles, false, "*.xml"))
        PutFile("panel", "seed-" + file.getFileName(), file);
    // Found by fuzzing: positions and sizes beyond the int range overflowed JUCE's rectangles.
    PutText("panel", "regress-huge-width.xml",
            R"(<Panel Width="100" Height="100"><Label X="1" Width="3000000000"/></Panel>)");
    PutText(
        "panel", "regress-huge-negative-position.xml",
        R"(<Panel Width="100" Height="100"><TextButton X="-3000000000" Y="-3000000000" Width="2147483647" Height="2147483647"/></Panel>)");
    PutText("panel", "regress-huge-panel.xml",
            R"(<Panel Width="3000000000" Height="-3000000000"><Label Width="10" Height="10"/></Panel>)");
}
} // namespace

int main(int argc, char** argv)
{
    // Wrong usage returns 2; a failed check aborts instead.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    // A relative root is resolved against the working directory.
    gRoot = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[1]));
    // The scratch folder is made before any writer runs, so HOME, the XDG folders and TMPDIR
    // already point into it.
    Orn::Fuzz::ScratchFolder();

    SessionSeeds();
    XmlSeeds();
    ArchiveSeeds();
    AnalysisSeeds();
    VMResponseSeeds();
    WavSeeds();
    PreferencesSeeds();
    SettingsSeeds();
    MicCalibrationSeeds();
    ImageSeeds();
    DrawingSeeds();
    PanelSeeds();

    // Removes the scratch folder and every file the writers left in it.
    Orn::Fuzz::ScratchFolder().deleteRecursively();
    std::printf("seeds written to %s\n", gRoot.getFullPathName().toRawUTF8());
    return 0;
}
