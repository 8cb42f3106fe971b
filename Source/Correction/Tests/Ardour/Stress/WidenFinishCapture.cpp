// Preloaded into Ardour 7.3 by ardour-stress (STRESS_WIDEN=1) to widen one race window: each
// allocation inside DiskWriter::finish_capture, on any thread, first waits a random 0 to 2 ms.
// That is between the take's check of its captured length and its record of the take, so a
// second thread finishing the same take meanwhile finds it half-finished. The first call says so
// on stderr (ardour-stress looks for the line). Ardour calls the exported function through its
// PLT, so this definition takes its place and calls Ardour's.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

namespace
{
thread_local bool inFinishCapture = false;

using FinishCapture = void (*)(void*, void*);

constexpr const char* finishCaptureName =
    "_ZN6ARDOUR10DiskWriter14finish_captureEN5boost10shared_ptrISt6vectorIPNS_15DiskIOProcessor11ChannelInfoESaIS6_"
    "EEEE";
} // namespace

// DiskWriter::finish_capture(boost::shared_ptr<ChannelList>): `this`, and the by-value shared_ptr
// passed as the address of the caller's copy.
extern "C" void
_ZN6ARDOUR10DiskWriter14finish_captureEN5boost10shared_ptrISt6vectorIPNS_15DiskIOProcessor11ChannelInfoESaIS6_EEEE(
    void* self, void* channels)
{
    static const auto real = reinterpret_cast<FinishCapture>(dlsym(RTLD_NEXT, finishCaptureName));
    if (real == nullptr)
        std::abort();
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fputs("WIDENED: DiskWriter::finish_capture\n", stderr);
    inFinishCapture = true;
    real(self, channels);
    inFinishCapture = false;
}

void* operator new(std::size_t size)
{
    if (inFinishCapture)
    {
        thread_local std::minstd_rand random(static_cast<unsigned>(gettid()));
        usleep(static_cast<useconds_t>(random() % 2000));
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
