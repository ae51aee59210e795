// Processing with random automation on one thread while another saves and loads the state and
// the controller takes values, as hosts do from their GUI and worker threads. Under ThreadSanitizer
// (the linux-tsan preset) any data race fails the run; everywhere, nothing may crash or go wrong.
#include "Vst3UnderTest.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace vst3;

TEST(Vst3Threads, StateFromAnotherThreadWhileProcessingWithRandomParameters)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    const std::vector<unsigned char> saved = plugin->state();
    ASSERT_TRUE(plugin->start(48000.0, 256, kSample32));

    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    std::thread state([&] {
        while (!stop.load()) {
            const std::vector<unsigned char> now = plugin->state();
            EXPECT_EQ(now.size(), saved.size());
            EXPECT_EQ(plugin->setState((loads.load() & 1) ? now : saved, 7), kResultOk);
            plugin->controller()->setParamNormalized(5, (loads.load() % 10) / 10.0);
            loads.fetch_add(1);
        }
    });

    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> offset(0, 255);
    const ParamID ids[] = {0, 2, 4, 5, 6, 100};
    std::vector<float> left(256), right(256);
    vst3host::ParameterChanges changes;
    bool finite = true;
    // At least 400 blocks, and on until the other thread has loaded a state 20 times.
    for (int block = 0; (block < 400 || loads.load() < 20) && block < 400000 && finite; ++block) {
        changes.clear();
        for (int point = 0; point < 4; ++point)
            changes.add(ids[random() % 6], offset(random), unit(random));
        for (int i = 0; i < 256; ++i)
            left[i] = right[i] = static_cast<float>(0.5 * std::sin(0.01 * (block * 256 + i)));
        float* io[2] = {left.data(), right.data()};
        ASSERT_EQ(plugin->process(io, io, 256, &changes), kResultOk);
        for (float sample : left)
            finite = finite && std::isfinite(sample);
    }
    stop = true;
    state.join();
    EXPECT_TRUE(finite);
    EXPECT_GE(loads.load(), 20);
    plugin->stop();
}
