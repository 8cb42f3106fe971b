// Runs a fuzz target over the files of corpus folders (or single files) without libFuzzer, so
// the normal build replays every checked-in input. A failing input aborts the run.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);

    int inputs = 0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File path(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[i])));
        juce::Array<juce::File> files;
        if (path.isDirectory())
            files = path.findChildFiles(juce::File::findFiles, true);
        else if (path.existsAsFile())
            files.add(path);
        else
        {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 1;
        }
        files.sort();

        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            if (!file.loadFileAsData(bytes))
            {
                std::fprintf(stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
            std::fprintf(stderr, "%s\n", file.getFileName().toRawUTF8());
            LLVMFuzzerTestOneInput(static_cast<const uint8_t*>(bytes.getData()), bytes.getSize());
            ++inputs;
        }
    }

    if (inputs == 0)
    {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    std::printf("%d inputs replayed\n", inputs);
    return 0;
}
