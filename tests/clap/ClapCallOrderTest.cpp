// A host that calls out of order gets false or nothing, never a crash.
#include "ClapUnderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace clapabi;

// The test walks one instance through its lifecycle by calling the raw function table directly. At
// each stage it makes calls that do not belong there and checks that each one returns false,
// kProcessError or nothing.
TEST(ClapCallOrder, CallsOutOfOrderAreRefused)
{
    // The init call further down succeeds, so this instance starts out uninitialised.
    auto loaded = claptest::loadClap(false);
    ASSERT_TRUE(loaded);
    const clap_plugin* plugin = loaded->plugin();
    claphost::AudioBlock<float> block(2, 2, 64);

    // Before init.
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 64));
    EXPECT_FALSE(plugin->start_processing(plugin));
    // Until processing has started, processBlock is expected to report kProcessError, whatever the
    // state.
    EXPECT_EQ(claphost::processBlock(plugin, block, 64), kProcessError);
    ASSERT_TRUE(plugin->init(plugin));
    // A second init is refused even though the first one succeeded.
    EXPECT_FALSE(plugin->init(plugin)) << "init twice";

    // Before activate.
    EXPECT_FALSE(plugin->start_processing(plugin));
    EXPECT_EQ(claphost::processBlock(plugin, block, 64), kProcessError);
    // Deactivate, stop and reset in a state where they mean nothing need only return without
    // effect.
    plugin->deactivate(plugin);
    plugin->stop_processing(plugin);
    plugin->reset(plugin);

    // Bad rates and sizes.
    EXPECT_FALSE(plugin->activate(plugin, 0.0, 1, 64));
    EXPECT_FALSE(plugin->activate(plugin, -48000.0, 1, 64));
    EXPECT_FALSE(plugin->activate(plugin, std::nan(""), 1, 64));
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 0));
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 64));
    // While the plug-in is active, activate is refused rather than restarted.
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 64)) << "activate twice";

    // Activated, not processing.
    EXPECT_EQ(claphost::processBlock(plugin, block, 64), kProcessError);
    ASSERT_TRUE(plugin->start_processing(plugin));
    // start_processing is refused the second time as well.
    EXPECT_FALSE(plugin->start_processing(plugin));
    EXPECT_EQ(claphost::processBlock(plugin, block, 64), kProcessContinue);
    // A null process structure is an error, not a crash.
    EXPECT_EQ(plugin->process(plugin, nullptr), kProcessError);

    // Buffers that are not there.
    claphost::AudioBlock<float> missing(2, 2, 64);
    // One missing output channel pointer is enough to fail the whole block.
    missing.outPointers[1] = nullptr;
    EXPECT_EQ(claphost::processBlock(plugin, missing, 64), kProcessError);
    claphost::AudioBlock<float> none(0, 0, 64);
    // A 64-frame block with no ports at all is an error.
    EXPECT_EQ(claphost::processBlock(plugin, none, 64), kProcessError);
    // A zeroed structure has zero frames and no event lists. Unlike the portless block above, it
    // is accepted.
    clap_process empty{};
    EXPECT_EQ(plugin->process(plugin, &empty), kProcessContinue) << "no frames, no events";

    // Unknown events are ignored.
    claphost::InputEvents odd;
    // These are an unknown core type, a param-value type in a foreign event space, and an unknown
    // type 99. The last argument is the size each one claims.
    odd.other(kCoreEventSpace, 0, 3, 40);
    odd.other(9, kEventParamValue, 4, sizeof(clap_event_param_value));
    odd.other(kCoreEventSpace, 99, 5, 16);
    // The id does not exist and the time lies past the 64 frames, so the event must be skipped
    // rather than read.
    odd.paramValue(1234, 0.5, 7000);  // no such id, past the block
    EXPECT_EQ(claphost::processBlock(plugin, block, 64, &odd), kProcessContinue);

    // The editor: nothing before create, nothing twice.
    const clap_plugin_gui& gui = loaded->instance->gui();
    clap_window window{};
    // No editor has been created, so any window handle is refused.
    window.api = kWindowApiX11;
    window.x11 = 1;
    EXPECT_FALSE(gui.set_parent(plugin, &window));
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(gui.get_size(plugin, &width, &height));
    // Only the platform's own window API is supported, and a null API name is refused.
    EXPECT_FALSE(gui.is_api_supported(plugin, "cocoa", false));
    EXPECT_FALSE(gui.is_api_supported(plugin, nullptr, false));
    EXPECT_FALSE(gui.create(plugin, "cocoa", false));
    // Destroying an editor that was never created must do nothing.
    gui.destroy(plugin);

    // Repeated stop and deactivate calls must be tolerated.
    plugin->stop_processing(plugin);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->deactivate(plugin);
    // Unknown and null extension ids both give nullptr.
    EXPECT_EQ(plugin->get_extension(plugin, "clap.no-such-extension"), nullptr);
    EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
}

TEST(ClapCallOrder, DestroyWhileActiveAndProcessingIsClean)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->instance->activate(44100.0, 128));
    ASSERT_TRUE(loaded->instance->startProcessing());
    claphost::AudioBlock<double> block(2, 2, 128);
    EXPECT_EQ(claphost::processBlock(loaded->plugin(), block, 128), kProcessContinue);
    // The test passes if this teardown, from the processing state, does not crash.
    loaded->instance.reset();  // destroy without stop or deactivate
}

// A host's scale must be a scale: non-finite, zero, negative or absurd ones are refused and change
// nothing; a refused activate leaves the plug-in inactive.
TEST(ClapCallOrder, ScalesAndBlockSizesThatCannotBeMeantAreRefused)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const clap_plugin* plugin = loaded->plugin();
    const clap_plugin_gui& gui = loaded->instance->gui();
#ifdef _WIN32
    const char* api = kWindowApiWin32;
#else
    const char* api = kWindowApiX11;
#endif
    ASSERT_TRUE(gui.create(plugin, api, false));
    ASSERT_TRUE(gui.set_scale(plugin, 2.0));
    uint32_t scaledWidth = 0, width = 0, height = 0;
    // The width at scale 2.0 is the reference: each refused scale must leave it unchanged.
    ASSERT_TRUE(gui.get_size(plugin, &scaledWidth, &height));
    const double refused[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::nan(""), 0.0, -1.0, 1e-300, 0.01, 100.0, 1e300};
    for (double scale : refused) {
        EXPECT_FALSE(gui.set_scale(plugin, scale)) << scale;
        ASSERT_TRUE(gui.get_size(plugin, &width, &height));
        EXPECT_EQ(width, scaledWidth) << scale;
    }
    EXPECT_TRUE(gui.set_scale(plugin, 1.5));
    EXPECT_TRUE(gui.set_scale(plugin, 0.75));
    gui.destroy(plugin);

    // With min_frames 512 above max_frames 64, activate is refused. The next line shows that a
    // refusal leaves the plug-in inactive.
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 512, 64)) << "min_frames above max_frames";
    EXPECT_FALSE(plugin->start_processing(plugin)) << "still inactive";
    // Equal min and max frames are accepted.
    EXPECT_TRUE(plugin->activate(plugin, 48000.0, 64, 64));
}
