// process allocates and locks nothing on the audio thread, with events or without.
#include "ClapUnderTest.h"
#include "RealTimeCounter.h"

#include <gtest/gtest.h>

using namespace clapabi;

TEST(ClapAllocation, ProcessAllocatesAndLocksNothing)
{
    for (uint32_t config : {0u, 1u, 2u}) {
        auto loaded = claptest::loadClap();
        ASSERT_TRUE(loaded);
        const auto* configs = loaded->instance->extension<clap_plugin_audio_ports_config>(kExtAudioPortsConfig);
        ASSERT_TRUE(configs->select(loaded->plugin(), config));
        ASSERT_TRUE(loaded->instance->activate(48000.0, 1024));
        ASSERT_TRUE(loaded->instance->startProcessing());
        const uint32_t ins = config == 2 ? 2 : 1, outs = config == 0 ? 1 : 2;
        claphost::AudioBlock<float> single(ins, outs, 1024);
        claphost::AudioBlock<double> wide(ins, outs, 1024);
        claphost::InputEvents events;
        for (uint32_t t = 0; t < 1024; t += 97)
            events.paramValue(t % 2 ? 5 : 0, t % 3 ? 0.4 : 1.0, t);
        // The keyed kernel too: a key, External, the key filter retuned twice a block, Mix 50 %.
        single.addKey(ins);
        wide.addKey(ins);
        events.paramValue(7, 1.0, 1000);
        events.paramValue(8, 2.0, 1000);
        events.paramValue(9, 50.0, 1000);
        events.paramValue(8, 3.0, 1010);
        claphost::OutputEvents out;
        // Warm-up, as a host runs a block or two first.
        claphost::processBlock(loaded->plugin(), single, 1024, &events, &out);
        claphost::processBlock(loaded->plugin(), wide, 1024, &events, &out);
        const testsupport::RealTimeCount count = testsupport::countOnThisThread([&] {
            claphost::processBlock(loaded->plugin(), single, 1024, &events, &out);
            claphost::processBlock(loaded->plugin(), wide, 1024, &events, &out);
            claphost::processBlock(loaded->plugin(), single, 1024);
            claphost::processBlock(loaded->plugin(), wide, 0, &events);
        });
        EXPECT_EQ(count.allocations, 0) << "config " << config;
        EXPECT_EQ(count.locks, 0) << "config " << config;
    }
}
