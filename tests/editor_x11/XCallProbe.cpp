/*
 * Counts the calls to XPending and XPutImage made on threads other than the one recorded by
 * setHostThread, by defining both functions here so that calls resolve to these definitions first.
 * Each definition looks up the next definition of its name once through dlsym(RTLD_NEXT) and
 * forwards every call to it unchanged. The counters only grow, so callers compare two snapshots
 * from offHostThreadCalls.
 */
#include "XCallProbe.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<std::thread::id> hostThread{};
std::atomic<long> pendingCalls{0};
std::atomic<long> putImageCalls{0};

void count(std::atomic<long>& calls)
{
    // Until setHostThread runs, the stored id is the default one, which matches no running thread,
    // so every call counts.
    if (std::this_thread::get_id() != hostThread.load())
        calls.fetch_add(1);
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

namespace x11test {

void setHostThread(std::thread::id thread)
{
    hostThread.store(thread);
}

XCallCounts offHostThreadCalls()
{
    return {pendingCalls.load(), putImageCalls.load()};
}

} // namespace x11test

#define QG_STAND_IN __attribute__((visibility("default")))

extern "C" QG_STAND_IN int XPending(Display* display)
{
    static const auto real = next<int (*)(Display*)>("XPending");
    count(pendingCalls);
    return real(display);
}

extern "C" QG_STAND_IN int XPutImage(Display* display, Drawable drawable, GC context, XImage* image, int sourceX,
                                     int sourceY, int x, int y, unsigned int width, unsigned int height)
{
    static const auto real =
        next<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int)>("XPutImage");
    count(putImageCalls);
    return real(display, drawable, context, image, sourceX, sourceY, x, y, width, height);
}
