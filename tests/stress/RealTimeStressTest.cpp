// No allocation and no lock in the audio calls once warmed up: operator new and the mutex lock
// are replaced in this program, which the loaded plug-in's calls reach through the ELF lookup.
#include "StressHost.h"

#include <gtest/gtest.h>

#if defined(__ELF__)

#include "RealTimeCounter.h"

#include <atomic>
#include <memory>

using namespace stress;

namespace {
template <typename Sample>
testsupport::RealTimeCount countAudioCalls(const Layout& layout)
{
    auto plugin = loadFor(layout);
    if (!plugin) {
        ADD_FAILURE() << "the plug-in did not load";
        return {};
    }
    plugin->start(44100.0f, 1024);
    const Signal<Sample> signal = testSignal<Sample>(2, 1024, 2);
    std::vector<Sample> in[2] = {signal[0], signal[1]}, out[2] = {std::vector<Sample>(1024), std::vector<Sample>(1024)};
    Sample* inputs[2] = {in[0].data(), in[1].data()};
    Sample* outputs[2] = {out[0].data(), out[1].data()};
    // Warm-up: the first calls may settle lazily made state.
    for (int k = 0; k < 4; ++k)
        plugin->process(inputs, outputs, 1024);
    const testsupport::RealTimeCount count = testsupport::countOnThisThread([&] {
        for (int k = 0; k < 64; ++k) {
            plugin->setParameter(k % kParameterCount, static_cast<float>(k % 7) / 6.0f);
            plugin->getParameter(k % kParameterCount);
            plugin->process(inputs, outputs, 1 + (k * 37) % 1024);
        }
    });
    figures().processCalls += 68;
    return count;
}
} // namespace

TEST(Stress, AudioCallsNeitherAllocateNorLock)
{
    // The counters do see what the plug-in does elsewhere.
    std::unique_ptr<vsthost::HostedPlugin> probe;
    EXPECT_GT(testsupport::countOnThisThread([&] { probe = loadFor(kLayouts[0]); }).allocations, 0)
        << "the counter misses the plug-in's allocations";
    ASSERT_TRUE(probe);
    // A shared library's own lock (libstdc++'s shared_ptr guard) is seen as well.
    auto shared = std::make_shared<int>(1);
    std::shared_ptr<int> loaded;
    EXPECT_GT(testsupport::countOnThisThread([&] { loaded = std::atomic_load(&shared); }).locks, 0)
        << "the counter misses locks taken in shared libraries";
    probe.reset();

    for (const Layout& layout : kLayouts) {
        const testsupport::RealTimeCount inFloat = countAudioCalls<float>(layout);
        EXPECT_EQ(inFloat.allocations, 0) << layout.name << ", float";
        EXPECT_EQ(inFloat.locks, 0) << layout.name << ", float";
        const testsupport::RealTimeCount inDouble = countAudioCalls<double>(layout);
        EXPECT_EQ(inDouble.allocations, 0) << layout.name << ", double";
        EXPECT_EQ(inDouble.locks, 0) << layout.name << ", double";
    }
}

#endif
