// The key inputs, Key Filter and Mix of both LV2 plug-ins, loaded from the bundle through lilv.
#include "KeyedSignal.h"
#include "Lv2KeyPorts.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace lv2ports;
using lv2test::Lv2Instance;
using lv2test::Lv2World;

namespace {

using keytest::kRate;
// run feeds 4800 frames per part, so each part is processed as ten blocks of 480 frames, and the
// 48000 frames make ten parts.
constexpr unsigned kBlock = 480;
constexpr int kFrames = 48000;

struct KeyedRun {
    std::vector<std::vector<float>> output;
    std::vector<float> input;
    // The largest gain_reduction read after any part, so it is sampled ten times per run, not at
    // every sample.
    float deepestReduction = 0.0f;  // the gain_reduction port: 1 - gain
};

// A -30 dBFS 1 kHz tone on every main channel; key bursts of 50 ms every 250 ms at keyHz on keyChannels
// channels (0: no key). Clear, 4:1, time 3, drive 5, then the key ports given.
KeyedRun run(Lv2World& world, const char* uri, float sidechain, float keyFilter, float mix, int keyChannels,
             double keyHz = 1000.0)
{
    KeyedRun r;
    Lv2Instance instance(world, uri, kRate);
    // An instance that fails to load returns an empty output, which the tests check for.
    if (!instance.valid())
        return r;
    // Every control is set before activate, so the whole run uses the settings given.
    instance.control("process") = 1.0f;
    instance.control("ratio") = 4.0f;
    instance.control("time") = 3.0f;
    instance.control("compression") = 5.0f;
    instance.control("sidechain") = sidechain;
    instance.control("key_filter") = keyFilter;
    instance.control("mix") = mix;
    instance.activate();
    std::vector<float> tone(kFrames), key(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        tone[i] = keytest::quietTone(i);
        key[i] = keytest::keyBurst(i, keyHz);
    }
    r.input = tone;
    // Each main channel gets the same tone; keys holds keyChannels copies of the burst, none when
    // keyChannels is 0.
    const std::vector<std::vector<float>> input(static_cast<std::size_t>(instance.channels()), tone);
    const std::vector<std::vector<float>> keys(static_cast<std::size_t>(keyChannels), key);
    for (int at = 0; at < kFrames; at += 4800) {
        const std::vector<std::vector<float>> part(input.size(), std::vector<float>(tone.begin() + at, tone.begin() + at + 4800));
        const std::vector<std::vector<float>> keyPart(keys.size(), std::vector<float>(key.begin() + at, key.begin() + at + 4800));
        // With no key channels, null is passed and the key inputs stay unconnected.
        const auto out = instance.process(part, kBlock, keyChannels ? &keyPart : nullptr);
        // The output is sized to the channels the instance returns, on every part.
        r.output.resize(out.size());
        for (std::size_t c = 0; c < out.size(); ++c)
            r.output[c].insert(r.output[c].end(), out[c].begin(), out[c].end());
        r.deepestReduction = std::max(r.deepestReduction, instance.control("gain_reduction"));
    }
    instance.deactivate();
    return r;
}

struct PluginCase {
    const char* uri;
    int channels;
};
// Each plug-in is expected to have as many key inputs as main channels.
const PluginCase kPlugins[] = {{kStereoUri, 2}, {kMonoUri, 1}};

} // namespace

TEST(Lv2KeyInput, KeyPortsFollowEveryOlderPortWithTheirTexts)
{
    Lv2World world;
    for (const PluginCase& plugin : kPlugins) {
        Lv2Instance instance(world, plugin.uri, kRate);
        ASSERT_TRUE(instance.valid()) << plugin.uri;
        EXPECT_EQ(instance.keyInputCount(), static_cast<std::size_t>(plugin.channels)) << "marked lv2:isSideChain";
        EXPECT_EQ(instance.channels(), plugin.channels);
        const LilvPlugin* found = instance.plugin();
        for (int control = 0; control < kNumKeyControls; ++control) {
            EXPECT_EQ(instance.control(kKeyControls[control].symbol), kKeyControls[control].defaultValue);
        }
        // The key control with index 1 must be the port named key_filter; its labels are sorted,
        // so "Off" comes last because digits sort before letters.
        const LilvPort* filter = lilv_plugin_get_port_by_index(found, keyControlPort(plugin.channels, 1));
        ASSERT_NE(filter, nullptr);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(found, filter)), "key_filter");
        LilvScalePoints* points = lilv_port_get_scale_points(found, filter);
        std::vector<std::string> labels;
        LILV_FOREACH (scale_points, i, points)
            labels.push_back(lilv_node_as_string(lilv_scale_point_get_label(lilv_scale_points_get(points, i))));
        lilv_scale_points_free(points);
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(labels, (std::vector<std::string>{"120 Hz", "240 Hz", "60 Hz", "Off"}));
        // The port index of the first key input must map back to that same index through lilv.
        EXPECT_EQ(lilv_port_get_index(found, lilv_plugin_get_port_by_index(found, keyInputPort(plugin.channels, 0))),
                  keyInputPort(plugin.channels, 0));
    }
    // The round trip from normalised to port value and back must be exact at both ends for every
    // key control, and at the thirds only for control 1.
    for (int control = 0; control < kNumKeyControls; ++control)
        for (float v : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f})
            if (control == 1 || v == 0.0f || v == 1.0f) {
                EXPECT_EQ(normalisedFromKeyPort(control, keyPortFromNormalised(control, v)), v) << control;
            }
    // A NaN port value gives 0, and a value far above the range gives 1.
    EXPECT_EQ(normalisedFromKeyPort(2, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(normalisedFromKeyPort(1, 1e9f), 1.0f);
    EXPECT_EQ(normalisedFromKeyPort(1, 2.0f), keyPortFromNormalised(1, 2.0f / 3.0f) / 3.0f);
}

TEST(Lv2KeyInput, OnlyExternalListensToAConnectedKey)
{
    Lv2World world;
    for (const PluginCase& plugin : kPlugins) {
        SCOPED_TRACE(plugin.uri);
        // The reference run: Internal, filter off, full mix, nothing on the key inputs.
        const KeyedRun plain = run(world, plugin.uri, 0.0f, 0.0f, 100.0f, 0);
        ASSERT_FALSE(plain.output.empty());
        // A connected key under Internal must leave the output exactly as it is without one.
        EXPECT_EQ(run(world, plugin.uri, 0.0f, 0.0f, 100.0f, plugin.channels).output, plain.output)
            << "Internal ignores the key";
        // External with no key connected must compress from the main input, giving the same
        // output.
        EXPECT_EQ(run(world, plugin.uri, 1.0f, 0.0f, 100.0f, 0).output, plain.output) << "no key: the main input";
        const KeyedRun external = run(world, plugin.uri, 1.0f, 0.0f, 100.0f, plugin.channels);
        // The quiet tone alone stays under 0.15 reduction, and the key bursts must push External
        // above 0.3.
        EXPECT_LT(plain.deepestReduction, 0.15f);
        EXPECT_GT(external.deepestReduction, 0.3f);
    }
    // The stereo plug-in with only its left key input connected: the main input.
    const KeyedRun plain = run(world, kStereoUri, 0.0f, 0.0f, 100.0f, 0);
    // With one key input connected out of two, the output must match the main-input run.
    EXPECT_EQ(run(world, kStereoUri, 1.0f, 0.0f, 100.0f, 1).output, plain.output);
}

TEST(Lv2KeyInput, KeyFilterAndMix)
{
    Lv2World world;
    // The key bursts here are at 80 Hz, and the filtered run must reduce by more than 0.1 less
    // than the unfiltered one.
    const float off = run(world, kStereoUri, 1.0f, 0.0f, 100.0f, 2, 80.0).deepestReduction;
    const float at120 = run(world, kStereoUri, 1.0f, 2.0f, 100.0f, 2, 80.0).deepestReduction;
    EXPECT_GT(off, at120 + 0.1f) << "a bass key pumps less through the 120 Hz filter";
    const KeyedRun wet = run(world, kStereoUri, 1.0f, 0.0f, 100.0f, 2);
    const KeyedRun dry = run(world, kStereoUri, 1.0f, 0.0f, 0.0f, 2);
    const KeyedRun half = run(world, kStereoUri, 1.0f, 0.0f, 50.0f, 2);
    // At mix 0 the output must equal the input exactly.
    EXPECT_EQ(dry.output[0], dry.input);
    double worst = 0.0;
    // At mix 50, every sample must lie within 1e-6 of half the wet output plus half the input,
    // worked out in double.
    for (std::size_t i = 0; i < half.input.size(); ++i)
        worst = std::max(worst, std::fabs(half.output[0][i] - 0.5 * (double(wet.output[0][i]) + wet.input[i])));
    EXPECT_LT(worst, 1e-6);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN sidechain and mix with a negative key filter must still give finite samples on the
    // first output channel.
    const KeyedRun hostile = run(world, kStereoUri, nan, -5.0f, nan, 2);
    EXPECT_TRUE(std::all_of(hostile.output[0].begin(), hostile.output[0].end(), [](float x) { return std::isfinite(x); }));
}
