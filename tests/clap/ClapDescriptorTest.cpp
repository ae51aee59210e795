// What a host reads before and just after it makes a plug-in: the factory, the descriptor,
// ports and layouts.
#include "ClapUnderTest.h"
#include "PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace clapabi;

// The CLAP descriptor is checked against the strings the VST2 build reports through
// testsupport::loadPlugin.
TEST(ClapDescriptor, OnePluginWithTheNamesAndVersionOfTheVst2Build)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const clap_plugin_factory* factory = loaded->library->pluginFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    // Only index 0 exists, and any index past the count gives nullptr.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    const clap_plugin_descriptor& descriptor = *factory->get_plugin_descriptor(factory, 0);
    EXPECT_STREQ(descriptor.id, "eu.quorvel-audio.graywick");
    EXPECT_TRUE(isCompatible(descriptor.clap_version));

    auto vst2 = testsupport::loadPlugin();
    ASSERT_TRUE(vst2);
    EXPECT_EQ(descriptor.name, vst2->name());
    EXPECT_EQ(descriptor.vendor, vst2->vendor());
    EXPECT_EQ(descriptor.description, vst2->product());
    const VstIntPtr vendorVersion = vst2->dispatch(effGetVendorVersion);
    // The vendor version is split into digits. For example, 1203 gives 1203/1000 = 1, 1203/100%10
    // = 2 and 1203%100 = 3, so the expected string is "1.2.3".
    const std::string version = std::to_string(vendorVersion / 1000) + "." + std::to_string(vendorVersion / 100 % 10) +
                                "." + std::to_string(vendorVersion % 100);
    EXPECT_EQ(descriptor.version, version);
    EXPECT_STREQ(descriptor.url, "http://quorvel-audio.eu/");

    std::vector<std::string> features;
    // The feature array ends with a null pointer. The loop also copes with a null array.
    for (const char* const* feature = descriptor.features; feature && *feature; ++feature)
        features.emplace_back(*feature);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "compressor", "stereo", "mono"}));

    // An unknown id, a null id and a null host each make create_plugin return nullptr.
    EXPECT_EQ(factory->create_plugin(factory, loaded->host->host(), "eu.quorvel-audio.other"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, loaded->host->host(), nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, descriptor.id), nullptr);
    EXPECT_EQ(loaded->library->entry().get_factory("clap.no-such-factory"), nullptr);
}

TEST(ClapDescriptor, EveryLayoutHasThePortsOfTheVst2PinLogic)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const auto* ports = loaded->instance->extension<clap_plugin_audio_ports>(kExtAudioPorts);
    const auto* configs = loaded->instance->extension<clap_plugin_audio_ports_config>(kExtAudioPortsConfig);
    const auto* info = loaded->instance->extension<clap_plugin_audio_ports_config_info>(kExtAudioPortsConfigInfo);
    ASSERT_TRUE(ports && configs && info);
    // Both info extension ids lead to the same table.
    EXPECT_EQ(loaded->instance->extension<clap_plugin_audio_ports_config_info>(kExtAudioPortsConfigInfoCompat), info);
    const clap_plugin* plugin = loaded->plugin();

    // Stereo by default.
    clap_audio_port_info port{};
    ASSERT_TRUE(ports->get(plugin, 0, true, &port));
    EXPECT_EQ(port.channel_count, 2u);
    EXPECT_STREQ(port.port_type, kPortStereo);
    EXPECT_TRUE(port.flags & kAudioPortIsMain);
    EXPECT_TRUE(port.flags & kAudioPortSupports64Bits);
    // There is no third input and no second output.
    EXPECT_FALSE(ports->get(plugin, 2, true, &port));
    EXPECT_FALSE(ports->get(plugin, 1, false, &port));
    EXPECT_EQ(ports->count(plugin, true), 2u) << "the main input and the key";
    EXPECT_EQ(ports->count(plugin, false), 1u);
    // The default, config 2, is the stereo-in, stereo-out row of the table below.
    EXPECT_EQ(info->current_config(plugin), 2u);

    // Each configuration as a host selects it: the ports then are the ones it describes, and the
    // info extension describes them before the selection too.
    ASSERT_EQ(configs->count(plugin), 3u);
    // Each row is {main input channels, main output channels} for a config index: 0 is mono to
    // mono, 1 is mono to stereo and 2 is stereo to stereo.
    const uint32_t expected[3][2] = {{1, 1}, {1, 2}, {2, 2}};
    // The loop ends by revisiting 0. This checks that an earlier layout can be selected again, and
    // it leaves mono selected for the activation below.
    for (uint32_t i : {0u, 1u, 2u, 0u}) {
        clap_audio_ports_config config{};
        ASSERT_TRUE(configs->get(plugin, i, &config));
        EXPECT_EQ(config.input_port_count, 2u) << "the main input and the key";
        EXPECT_EQ(config.output_port_count, 1u);
        EXPECT_EQ(config.main_input_channel_count, expected[i][0]);
        EXPECT_EQ(config.main_output_channel_count, expected[i][1]);
        clap_audio_port_info described{};
        // The info extension takes a config id, a port index and a direction. It describes the
        // output before that config is selected.
        ASSERT_TRUE(info->get(plugin, config.id, 0, false, &described));
        EXPECT_EQ(described.channel_count, expected[i][1]);
        EXPECT_FALSE(info->get(plugin, config.id, 1, false, &described));

        ASSERT_TRUE(configs->select(plugin, config.id));
        EXPECT_EQ(info->current_config(plugin), config.id);
        clap_audio_port_info in{}, out{};
        ASSERT_TRUE(ports->get(plugin, 0, true, &in));
        ASSERT_TRUE(ports->get(plugin, 0, false, &out));
        EXPECT_EQ(in.channel_count, expected[i][0]);
        EXPECT_EQ(out.channel_count, expected[i][1]);
        // Only config 1, mono in and stereo out, has no in-place pair, because the channel counts
        // differ.
        EXPECT_EQ(in.in_place_pair == kInvalidId, expected[i][0] != expected[i][1]);
        EXPECT_STREQ(out.port_type, expected[i][1] == 1 ? kPortMono : kPortStereo);
        // The key: in the port list and in the info extension's description of the configuration.
        clap_audio_port_info key{}, describedKey{};
        ASSERT_TRUE(ports->get(plugin, 1, true, &key));
        ASSERT_TRUE(info->get(plugin, config.id, 1, true, &describedKey));
        // The live port and the described key must agree field for field.
        for (const clap_audio_port_info* k : {&key, &describedKey}) {
            EXPECT_EQ(k->id, 1u);
            EXPECT_STREQ(k->name, "Sidechain");
            EXPECT_FALSE(k->flags & kAudioPortIsMain);
            EXPECT_EQ(k->channel_count, expected[i][0]) << "a mono key for a mono input";
            EXPECT_STREQ(k->port_type, expected[i][0] == 1 ? kPortMono : kPortStereo);
            EXPECT_EQ(k->in_place_pair, kInvalidId);
        }
        EXPECT_FALSE(info->get(plugin, config.id, 2, true, &describedKey));
    }
    // Id 3 is past the three configs, and a null output pointer is refused.
    EXPECT_FALSE(configs->select(plugin, 3));
    EXPECT_FALSE(configs->get(plugin, 3, nullptr));
    EXPECT_FALSE(info->get(plugin, 3, 0, true, &port));
    EXPECT_FALSE(info->get(plugin, 0, 0, true, nullptr));

    // Mono selected, then activated: mono audio in, mono audio out.
    ASSERT_TRUE(loaded->instance->activate(48000.0, 512));
    // Once active, the layout is fixed and the mono selection stays current.
    EXPECT_FALSE(configs->select(plugin, 2)) << "no new layout while active";
    EXPECT_EQ(info->current_config(plugin), 0u);
    ASSERT_TRUE(loaded->instance->startProcessing());
    // The block is one in and one out, to match config 0.
    claphost::AudioBlock<float> block(1, 1, 512);
    for (uint32_t i = 0; i < 512; ++i)
        block.inputs[0][i] = 0.5f * static_cast<float>(std::sin(0.05 * i));
    EXPECT_EQ(claphost::processBlock(plugin, block, 512), kProcessContinue);
    double energy = 0.0;
    for (float sample : block.outputs[0])
        energy += sample * sample;
    EXPECT_GT(energy, 1.0);
}

// A host that knows the public layout calls select through the third member.
TEST(ClapDescriptor, AHostThatSelectsMonoGetsMonoPorts)
{
    // Here the select call goes through the extension table itself, not a test helper.
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const auto* ports = loaded->instance->extension<clap_plugin_audio_ports>(kExtAudioPorts);
    const auto* configs = loaded->instance->extension<clap_plugin_audio_ports_config>(kExtAudioPortsConfig);
    ASSERT_TRUE(ports && configs);
    const clap_plugin* plugin = loaded->plugin();
    clap_audio_ports_config mono{};
    // Index 0 is the mono layout, and it is selected by its id rather than its index.
    ASSERT_TRUE(configs->get(plugin, 0, &mono));
    ASSERT_EQ(mono.main_output_channel_count, 1u);
    ASSERT_TRUE(configs->select(plugin, mono.id));
    // Both the main input and the output must then report a single mono channel.
    for (bool isInput : {true, false}) {
        clap_audio_port_info port{};
        ASSERT_TRUE(ports->get(plugin, 0, isInput, &port));
        EXPECT_EQ(port.channel_count, 1u) << (isInput ? "input" : "output");
        EXPECT_STREQ(port.port_type, kPortMono);
    }
}
