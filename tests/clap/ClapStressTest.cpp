// State saved and loaded on the main thread while the audio thread processes with parameter
// events: run under ThreadSanitizer in the linux-tsan build.
#include "ClapUnderTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace clapabi;

TEST(ClapStress, StateSaveAndLoadWhileTheAudioThreadProcesses)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    claphost::ClapInstance& instance = *loaded->instance;
    // Two states to alternate: the bank with program 3 and with program 20 current.
    std::vector<unsigned char> first, second;
    ASSERT_TRUE(instance.saveState(first));
    // The two states differ only in the four bytes written at offset 12, so the saved state must
    // be at least 16 bytes long.
    second = first;
    const int32_t programs[2] = {3, 20};
    std::memcpy(first.data() + 12, &programs[0], 4);
    std::memcpy(second.data() + 12, &programs[1], 4);
    ASSERT_TRUE(instance.activate(48000.0, 256));

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        ASSERT_TRUE(loaded->plugin()->start_processing(loaded->plugin()));
        claphost::AudioBlock<double> block(2, 2, 256);
        std::mt19937 random(3);
        claphost::OutputEvents out;
        while (!stop) {
            for (int i = 0; i < 256; ++i)
                block.inputs[0][i] = block.inputs[1][i] = 0.7 * std::sin(0.01 * (i + 256 * blocks));
            claphost::InputEvents events;
            // One parameter event per block, on id 5 or 6, with a value from 0 to 0.99 in
            // hundredths at a frame from 0 to 255; the fixed seed repeats the sequence each run.
            events.paramValue(random() % 2 ? 5 : 6, (random() % 100) / 100.0, random() % 256);
            out.events.clear();
            claphost::processBlock(loaded->plugin(), block, 256, &events, &out);
            for (double sample : block.outputs[0])
                if (!std::isfinite(sample))
                    finite = false;
            ++blocks;
        }
        loaded->plugin()->stop_processing(loaded->plugin());
    });
    std::vector<unsigned char> saved;
    for (int round = 0; round < 200; ++round) {
        EXPECT_TRUE(instance.loadState(round % 2 ? first : second, 97));
        EXPECT_TRUE(instance.saveState(saved, 61));
        // Swapping the program number leaves the length unchanged, so every save must match the
        // loaded size.
        EXPECT_EQ(saved.size(), first.size());
        double value = 0.0;
        instance.params().get_value(loaded->plugin(), 5, &value);
        EXPECT_TRUE(value >= 0.0 && value <= 1.0);
    }
    // Stopping only after 50 blocks makes the finiteness check cover real processing even if the
    // 200 rounds end first.
    while (blocks < 50)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_TRUE(finite);
    loaded->plugin()->deactivate(loaded->plugin());
}
