// The key input, Key Filter and Mix through the CLAP binary: the second input port, parameters 7, 8, 9.
#include "KeyedSignal.h"
#include "ClapUnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace clapabi;
using claphost::AudioBlock;
using claphost::InputEvents;
using claphost::processBlock;

namespace {

using keytest::kRate;
// 100 blocks of 480 frames: 48000 frames per run.
constexpr uint32_t kBlock = 480;
constexpr int kBlocks = 100;
// The ids of Sidechain, Key Filter and Mix, as the parameter test checks by name.
constexpr clap_id kSidechainId = 7, kKeyFilterId = 8, kMixId = 9;

// How the key port is offered in a run.
enum class Key { kNone, kStereo, kMono, kNullBuffer, kNullChannel, kThreeChannels };

// left and right are the two outputs and input is the main-input tone, all appended block by
// block.
struct KeyedRun {
    std::vector<float> left, right, input;
    // Starts at 0 and keeps the minimum, so it is the most negative reading and stays 0 if the
    // metering never reports a reduction.
    double deepestReduction = 0.0;  // dB, from the gain-adjustment metering
};

// A -30 dBFS 1 kHz tone on both main channels; the key carries bursts (50 ms every 250 ms) at keyHz.
// Clear, 4:1, medium time, drive 5 of 10; the plain parameter values set first are (id, value) pairs.
KeyedRun run(const std::vector<std::pair<clap_id, double>>& settings, Key key, double keyHz = 1000.0,
        uint32_t config = 2)
{
    // An empty run comes back if the binary fails to load; the tests catch that through empty
    // output vectors.
    KeyedRun r;
    auto loaded = claptest::loadClap();
    if (!loaded)
        return r;
    const auto* configs = loaded->instance->extension<clap_plugin_audio_ports_config>(kExtAudioPortsConfig);
    const auto* metering =
        loaded->instance->extension<clap_plugin_gain_adjustment_metering>(kExtGainAdjustmentMetering);
    EXPECT_TRUE(configs->select(loaded->plugin(), config));
    EXPECT_TRUE(loaded->instance->activate(kRate, kBlock));
    EXPECT_TRUE(loaded->instance->startProcessing());
    // Config 2 has stereo main ports and configs 0 and 1 mono ones; right is read from the last
    // out pointer, so it repeats left when there is only one output channel.
    const uint32_t channels = config == 2 ? 2 : 1;
    AudioBlock<float> block(channels, config == 0 ? 1 : 2, kBlock);
    // The null-buffer and null-channel cases first get a proper key as wide as the main input,
    // then lose the whole pointer array or its last channel; three channels is wider than any main
    // input.
    if (key == Key::kStereo || key == Key::kNullBuffer || key == Key::kNullChannel)
        block.addKey(channels);
    else if (key == Key::kMono)
        block.addKey(1);
    else if (key == Key::kThreeChannels)
        block.addKey(3);
    if (key == Key::kNullBuffer)
        block.key.data32 = nullptr;
    if (key == Key::kNullChannel)
        block.keyPointers.back() = nullptr;
    for (int b = 0; b < kBlocks; ++b) {
        InputEvents events;
        // Parameters are set only in the first block, at frame 0; the caller's settings come after
        // the defaults, so an entry for an id already set overrides it.
        if (b == 0) {
            events.paramValue(0, 1.0, 0);            // Clear
            events.paramValue(2, 4.0, 0);            // 4:1
            events.paramValue(4, 0.3, 0);
            events.paramValue(5, 0.5, 0);
            for (const auto& setting : settings)
                events.paramValue(setting.first, setting.second, 0);
        }
        for (uint32_t i = 0; i < kBlock; ++i) {
            // The frame counts across blocks, so the tone and the key bursts run on without a
            // break at block edges.
            const long frame = static_cast<long>(b) * kBlock + i;
            const float tone = keytest::quietTone(frame);
            for (auto& channel : block.inputs)
                channel[i] = tone;
            for (auto& channel : block.keys)
                channel[i] = keytest::keyBurst(frame, keyHz);
            // The main tone is recorded once per frame, since every main channel carries the same
            // sample.
            r.input.push_back(tone);
        }
        EXPECT_EQ(processBlock(loaded->plugin(), block, kBlock, &events), kProcessContinue);
        // Outputs are copied after each block, as the block's buffers are reused for the next one.
        r.left.insert(r.left.end(), block.outPointers[0], block.outPointers[0] + kBlock);
        r.right.insert(r.right.end(), block.outPointers.back(), block.outPointers.back() + kBlock);
        // The metering is read after every block, so the run keeps the deepest reduction seen at
        // any block end.
        r.deepestReduction = std::min(r.deepestReduction, metering->get(loaded->plugin()));
    }
    return r;
}

// Sidechain at 1.0 selects External, the text the parameter test expects for that value.
const std::vector<std::pair<clap_id, double>> kExternal = {{kSidechainId, 1.0}};

} // namespace

// In every layout Internal with a key must be bit-identical to no key, with under 1 dB of
// reduction, while External must reduce by more than 3 dB; a mono key must drive a stereo input
// exactly as a stereo key does.
TEST(ClapKeyInput, OnlyExternalListensToTheKeyInEveryLayout)
{
    for (uint32_t config : {0u, 1u, 2u}) {
        const KeyedRun plain = run({}, Key::kNone, 1000.0, config);
        const KeyedRun internal = run({}, Key::kStereo, 1000.0, config);
        const KeyedRun external = run(kExternal, Key::kStereo, 1000.0, config);
        ASSERT_FALSE(plain.left.empty());
        EXPECT_EQ(internal.left, plain.left) << "Internal ignores the key, config " << config;
        EXPECT_GT(internal.deepestReduction, -1.0) << config;
        EXPECT_LT(external.deepestReduction, -3.0) << "the key bursts press the gain down, config " << config;
    }
    const KeyedRun stereoKey = run(kExternal, Key::kStereo);
    const KeyedRun monoKey = run(kExternal, Key::kMono);
    EXPECT_LT(monoKey.deepestReduction, -6.0) << "a mono key feeds both sides of a stereo input";
    EXPECT_EQ(monoKey.left, stereoKey.left);
}

// Each unusable key offered to External, and no key at all, must give output identical to a run
// with Internal and no key.
TEST(ClapKeyInput, AnUnusableKeyFallsBackToTheMainInput)
{
    const KeyedRun plain = run({}, Key::kNone);
    for (Key key : {Key::kNone, Key::kNullBuffer, Key::kNullChannel, Key::kThreeChannels}) {
        const KeyedRun external = run(kExternal, key);
        EXPECT_EQ(external.left, plain.left) << static_cast<int>(key);
        EXPECT_EQ(external.right, plain.right) << static_cast<int>(key);
    }
}

// With 80 Hz key bursts, Key Filter at 120 Hz must reduce over 1 dB less than no filter, and 240
// Hz less still.
TEST(ClapKeyInput, KeyFilterKeepsABassKeyFromPumping)
{
    const double off = run(kExternal, Key::kStereo, 80.0).deepestReduction;
    const double at120 = run({{kSidechainId, 1.0}, {kKeyFilterId, 2.0}}, Key::kStereo, 80.0).deepestReduction;
    const double at240 = run({{kSidechainId, 1.0}, {kKeyFilterId, 3.0}}, Key::kStereo, 80.0).deepestReduction;
    EXPECT_LT(off, at120 - 1.0);
    EXPECT_LT(at120, at240);
}

// Mix 0 must give the input bit for bit, and Mix 50 the average of the full-effect output and the
// input, to within 1e-6 per sample.
TEST(ClapKeyInput, MixReturnsTheInputAtZeroAndTheMidpointAtFifty)
{
    const KeyedRun wet = run(kExternal, Key::kStereo);
    const KeyedRun dry = run({{kSidechainId, 1.0}, {kMixId, 0.0}}, Key::kStereo);
    const KeyedRun half = run({{kSidechainId, 1.0}, {kMixId, 50.0}}, Key::kStereo);
    EXPECT_EQ(dry.left, dry.input);
    EXPECT_EQ(dry.right, dry.input);
    double worst = 0.0;
    for (std::size_t i = 0; i < half.left.size(); ++i)
        worst = std::max(worst, std::fabs(half.left[i] - 0.5 * (double(wet.left[i]) + wet.input[i])));
    EXPECT_LT(worst, 1e-6);
    // Out-of-range and NaN plain values are clamped or ignored: never a non-finite sample.
    const KeyedRun hostile = run({{kMixId, std::numeric_limits<double>::quiet_NaN()},
                             {kKeyFilterId, 99.0},
                             {kSidechainId, -3.0}},
                            Key::kStereo);
    EXPECT_TRUE(std::all_of(hostile.left.begin(), hostile.left.end(), [](float x) { return std::isfinite(x); }));
}

TEST(ClapKeyInput, ParametersShowTextsTakeTypedValuesAndTravelInState)
{
    // For each of the three parameters: find it by id, check its name, range and default, then
    // round-trip a value through text; afterwards the values go through a block and the saved
    // state.
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const auto& params = loaded->instance->params();
    const clap_plugin* plugin = loaded->plugin();
    struct Case {
        clap_id id;
        const char* name;
        double maximum;
        double defaultValue;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {kSidechainId, "Sidechain", 1.0, 0.0, 1.0, "External"},
        {kKeyFilterId, "Key Filter", 3.0, 0.0, 2.0, "120 Hz"},
        {kMixId, "Mix", 100.0, 100.0, 35.0, "35 %"},
    };
    for (const Case& c : cases) {
        clap_param_info info{};
        bool found = false;
        // A linear search over every parameter index; found stays false if no index reports the
        // id.
        for (uint32_t i = 0; i < params.count(plugin); ++i)
            if (params.get_info(plugin, i, &info) && info.id == c.id) {
                found = true;
                break;
            }
        ASSERT_TRUE(found) << c.name;
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(info.max_value, c.maximum);
        EXPECT_EQ(info.default_value, c.defaultValue);
        double value = -1.0;
        ASSERT_TRUE(params.get_value(plugin, c.id, &value));
        EXPECT_EQ(value, c.defaultValue) << "a fresh instance sounds as before, " << c.name;
        char text[64] = {};
        // value_to_text must render the plain value, such as 35 as "35 %", and text_to_value must
        // parse that same text back within 1e-4.
        ASSERT_TRUE(params.value_to_text(plugin, c.id, c.value, text, sizeof text));
        EXPECT_STREQ(text, c.text);
        double typed = -1.0;
        ASSERT_TRUE(params.text_to_value(plugin, c.id, c.text, &typed));
        EXPECT_NEAR(typed, c.value, 1e-4) << c.text;
    }
    EXPECT_TRUE(loaded->instance->activate(kRate, kBlock));
    EXPECT_TRUE(loaded->instance->startProcessing());
    InputEvents events;
    for (const Case& c : cases)
        events.paramValue(c.id, c.value, 0);
    AudioBlock<float> block(2, 2, 16);
    // The values are applied through a processed 16-frame block, so the saved state has to carry
    // what processing set.
    ASSERT_EQ(processBlock(plugin, block, 16, &events), kProcessContinue);
    std::vector<unsigned char> state;
    ASSERT_TRUE(loaded->instance->saveState(state));
    // A second instance loads the state, so the values are read back from a fresh plugin and not
    // from the one that saved them.
    auto restored = claptest::another(*loaded);
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->loadState(state));
    for (const Case& c : cases) {
        double value = -1.0;
        ASSERT_TRUE(restored->params().get_value(restored->plugin(), c.id, &value));
        EXPECT_NEAR(value, c.value, 1e-4) << c.name;
    }
}

// An event takes effect at its frame: Mix to 0 % at frame 200 of a block gives the input from that frame on,
// and the frames before it are the effect's, as in a block without the event.
TEST(ClapKeyInput, MixAutomationIsSampleAccurate)
{
    std::vector<double> withoutEvent;
    // The first pass records the output without the event; the second pass adds Mix 0 at frame 200
    // and compares against it.
    for (bool withEvent : {false, true}) {
        auto loaded = claptest::loadClap();
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(loaded->instance->activate(kRate, kBlock));
        ASSERT_TRUE(loaded->instance->startProcessing());
        AudioBlock<double> block(2, 2, kBlock);
        for (uint32_t i = 0; i < kBlock; ++i)
            block.inputs[0][i] = block.inputs[1][i] = 0.5 * std::sin(0.05 * i);
        InputEvents events;
        // Clear and parameter 5 at 0.8, so that the effect audibly changes the signal before frame
        // 200.
        events.paramValue(0, 1.0, 0);
        events.paramValue(5, 0.8, 0);
        if (withEvent)
            events.paramValue(kMixId, 0.0, 200);
        ASSERT_EQ(processBlock(loaded->plugin(), block, kBlock, &events), kProcessContinue);
        if (!withEvent) {
            withoutEvent = block.outputs[0];
            continue;
        }
        // Before frame 200 the output must equal the first pass exactly; from frame 200 on it must
        // equal the input exactly.
        for (uint32_t i = 0; i < 200; ++i)
            ASSERT_EQ(block.outputs[0][i], withoutEvent[i]) << i;
        for (uint32_t i = 200; i < kBlock; ++i)
            ASSERT_EQ(block.outputs[0][i], block.inputs[0][i]) << i;
        // Frame 300 must differ between effect and input, so the match of the second pass against
        // the input is not trivially true.
        EXPECT_NE(withoutEvent[300], block.inputs[0][300]) << "the effect changes the signal";
    }
}
