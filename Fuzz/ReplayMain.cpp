// Runs a fuzz target over the files of corpus folders (or single files) without libFuzzer, so
// the normal build replays every checked-in input. A failing input aborts the run; a JUCE
// assertion logged while an input is read (test builds log them) fails it at the end.
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdio>
#include <mutex>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
// Counts the JUCE assertions logged and names each with the input being replayed.
class AssertionCounter : public juce::Logger
{
public:
    void logMessage(const juce::String& message) override
    {
        static const juce::String prefix{"JUCE Assertion failure in "};
        if (!message.startsWith(prefix))
        {
            juce::Logger::outputDebugString(message);
            return;
        }
        const std::lock_guard<std::mutex> lock(mLock);
        ++mCount;
        std::fprintf(stderr, "[ JUCE assertion ] at %s while replaying %s\n",
                     message.substring(prefix.length()).toRawUTF8(), mInput.toRawUTF8());
    }

    void SetInput(const juce::String& name)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mInput = name;
    }

    int GetCount()
    {
        const std::lock_guard<std::mutex> lock(mLock);
        return mCount;
    }

private:
    std::mutex mLock;
    juce::String mInput{"no input (start-up)"};
    int mCount = 0;
};
} // namespace

int main(int argc, char** argv)
{
    AssertionCounter assertions;
    juce::Logger::setCurrentLogger(&assertions);
    const auto finish = [&assertions](int result) {
        juce::Logger::setCurrentLogger(nullptr);
        if (result == 0 && assertions.GetCount() > 0)
        {
            std::fprintf(stderr, "%d JUCE assertions logged\n", assertions.GetCount());
            return 1;
        }
        return result;
    };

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
            return finish(1);
        }
        files.sort();

        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            if (!file.loadFileAsData(bytes))
            {
                std::fprintf(stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
                return finish(1);
            }
            std::fprintf(stderr, "%s\n", file.getFileName().toRawUTF8());
            assertions.SetInput(file.getFileName());
            LLVMFuzzerTestOneInput(static_cast<const uint8_t*>(bytes.getData()), bytes.getSize());
            ++inputs;
        }
    }

    if (inputs == 0)
    {
        std::fprintf(stderr, "no inputs\n");
        return finish(1);
    }
    std::printf("%d inputs replayed\n", inputs);
    // JUCE shut down as an application does: its singletons (fonts, image cache, the message
    // loop a reader may have started) go before the statics that hold them.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return finish(0);
}
