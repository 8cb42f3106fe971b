// Host session blobs: what the bounded reader accepts writes back in bytes that read again to
// a tree that writes the same bytes. (Trees are compared by their bytes: JUCE's own equality
// calls memcmp on null for empty binary values.)
#include "Common/State/ReadSessionTree.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Orn::Products::VOR4::Common::State::ReadSessionTree;

    const auto tree = ReadSessionTree(data, size);
    if (!tree.isValid())
        return 0;

    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    const auto again = ReadSessionTree(out.getData(), out.getDataSize());
    ORN_FUZZ_CHECK(again.isValid());
    juce::MemoryOutputStream rewritten;
    again.writeToStream(rewritten);
    ORN_FUZZ_CHECK(rewritten.getMemoryBlock() == out.getMemoryBlock());
    return 0;
}
