#include "RealTimeCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Counted only on a thread inside countOnThisThread.
thread_local bool counting = false;
std::atomic<long> allocations{0};
std::atomic<long> locks{0};
} // namespace

namespace testsupport {

RealTimeCount countOnThisThread(const std::function<void()>& work)
{
    const long allocationsBefore = allocations.load(), locksBefore = locks.load();
    counting = true;
    work();
    counting = false;
    return {allocations.load() - allocationsBefore, locks.load() - locksBefore};
}

} // namespace testsupport

// Visible to the loaded plug-in whatever the build's default visibility. Neither the new nor the
// delete is inlined: the compiler would otherwise pair malloc with operator delete and warn.
#define QG_REPLACEMENT __attribute__((visibility("default")))

QG_REPLACEMENT __attribute__((noinline)) void* operator new(std::size_t size)
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

QG_REPLACEMENT __attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

QG_REPLACEMENT void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

extern "C" QG_REPLACEMENT int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    using Lock = int (*)(pthread_mutex_t*);
    static const Lock next = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (counting)
        locks.fetch_add(1, std::memory_order_relaxed);
    return next(mutex);
}
