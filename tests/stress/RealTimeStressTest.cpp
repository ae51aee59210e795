// No allocation and no lock in the audio calls once warmed up: operator new and the mutex lock
// are replaced in this program, which the loaded plug-in's calls reach through the ELF lookup.
#include "StressHost.h"

#include <gtest/gtest.h>

#if defined(__ELF__)

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace {
// Counted only on a thread inside an audio call.
thread_local bool counting = false;
std::atomic<long> allocations{0};
std::atomic<long> locks{0};

using LockFunction = int (*)(pthread_mutex_t*);
LockFunction nextLock()
{
    static LockFunction next = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return next;
}
} // namespace

void* operator new(std::size_t size)
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Not inlined: the compiler would otherwise pair its own new with this free and warn.
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (counting)
        locks.fetch_add(1, std::memory_order_relaxed);
    return nextLock()(mutex);
}

using namespace stress;

namespace {
template <typename Sample>
void countAudioCalls(const Layout& layout, long& allocationsSeen, long& locksSeen)
{
    auto plugin = loadFor(layout);
    ASSERT_TRUE(plugin);
    plugin->start(44100.0f, 1024);
    const Signal<Sample> signal = testSignal<Sample>(2, 1024, 2);
    std::vector<Sample> in[2] = {signal[0], signal[1]}, out[2] = {std::vector<Sample>(1024), std::vector<Sample>(1024)};
    Sample* inputs[2] = {in[0].data(), in[1].data()};
    Sample* outputs[2] = {out[0].data(), out[1].data()};
    // Warm-up: the first calls may settle lazily made state.
    for (int k = 0; k < 4; ++k)
        plugin->process(inputs, outputs, 1024);
    const long allocationsBefore = allocations, locksBefore = locks;
    counting = true;
    for (int k = 0; k < 64; ++k) {
        plugin->setParameter(k % kParameterCount, static_cast<float>(k % 7) / 6.0f);
        plugin->getParameter(k % kParameterCount);
        plugin->process(inputs, outputs, 1 + (k * 37) % 1024);
    }
    counting = false;
    figures().processCalls += 68;
    allocationsSeen = allocations - allocationsBefore;
    locksSeen = locks - locksBefore;
}
} // namespace

TEST(Stress, AudioCallsNeitherAllocateNorLock)
{
    // The counters do see what the plug-in does elsewhere.
    counting = true;
    auto probe = loadFor(kLayouts[0]);
    counting = false;
    ASSERT_TRUE(probe);
    EXPECT_GT(allocations.load(), 0) << "the counter misses the plug-in's allocations";
    // A shared library's own lock (libstdc++'s shared_ptr guard) is seen as well.
    const long locksBefore = locks;
    auto shared = std::make_shared<int>(1);
    counting = true;
    auto loaded = std::atomic_load(&shared);
    counting = false;
    EXPECT_GT(locks - locksBefore, 0) << "the counter misses locks taken in shared libraries";
    probe.reset();

    for (const Layout& layout : kLayouts) {
        long newCalls = 0, lockCalls = 0;
        countAudioCalls<float>(layout, newCalls, lockCalls);
        EXPECT_EQ(newCalls, 0) << layout.name << ", float";
        EXPECT_EQ(lockCalls, 0) << layout.name << ", float";
        countAudioCalls<double>(layout, newCalls, lockCalls);
        EXPECT_EQ(newCalls, 0) << layout.name << ", double";
        EXPECT_EQ(lockCalls, 0) << layout.name << ", double";
    }
}

#endif
