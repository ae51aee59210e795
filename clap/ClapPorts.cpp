// clap.audio-ports, clap.audio-ports-config and its info extension: one main input and output in
// the layouts the effect's pin logic supports, and a key input ("Sidechain") with as many channels
// as the main input; clap.latency; the gain-adjustment metering draft.
#include "ClapPlugin.h"

#include "Transcendentals.h"

#include <cstring>

namespace clapplugin {

using namespace clapabi;

namespace {

using adapter::ChannelLayout;

// Pairs a config id and a display name with the channel layout it selects.
struct LayoutConfig {
    clap_id id;
    const char* name;
    ChannelLayout layout;
};

// Each id equals its array index, so get reads by index and configById finds the same entry by id.
const LayoutConfig kConfigs[3] = {
    {0, "Mono", ChannelLayout::kMonoToMono},
    {1, "Mono to stereo", ChannelLayout::kMonoToStereo},
    {2, "Stereo", ChannelLayout::kStereoToStereo},
};

const char* portType(int channels)
{
    // One channel is mono; any other count is reported as stereo.
    return channels == 1 ? kPortMono : kPortStereo;
}

void copyName(char* target, const char* source)
{
    std::strncpy(target, source, kNameSize - 1);
    target[kNameSize - 1] = 0;
}

// Port index 0 of a layout, or the key (input index 1).
bool describePort(ChannelLayout layout, uint32_t index, bool isInput, clap_audio_port_info* info)
{
    // Inputs accept index 0 and the key at index 1; outputs accept only 0. For example, output
    // index 1 returns false.
    if (index > (isInput ? kKeyPort : 0u) || !info)
        return false;
    std::memset(info, 0, sizeof *info);
    const int ins = adapter::inputChannels(layout);
    const int outs = adapter::outputChannels(layout);
    if (index == kKeyPort) {
        info->id = kKeyPort;
        copyName(info->name, "Sidechain");
        info->flags = kAudioPortSupports64Bits | kAudioPortRequiresCommonSampleSize;
        // The key has as many channels as the main input: the mono-to-stereo layout gets a mono
        // key.
        info->channel_count = static_cast<uint32_t>(ins);
        info->port_type = portType(ins);
        info->in_place_pair = kInvalidId;
        return true;
    }
    const int channels = isInput ? ins : outs;
    info->id = 0;
    copyName(info->name, isInput ? "Input" : "Output");
    info->flags = kAudioPortIsMain | kAudioPortSupports64Bits | kAudioPortRequiresCommonSampleSize;
    info->channel_count = static_cast<uint32_t>(channels);
    info->port_type = portType(channels);
    // In place only where both sides have as many channels.
    info->in_place_pair = ins == outs ? 0 : kInvalidId;
    return true;
}

const LayoutConfig* configById(clap_id id)
{
    for (const LayoutConfig& config : kConfigs)
        if (config.id == id)
            return &config;
    return nullptr;
}

} // namespace

const clap_plugin_audio_ports ClapPlugin::kAudioPorts = {
    [](const clap_plugin* plugin, bool isInput) -> uint32_t { return from(plugin) ? (isInput ? 2 : 1) : 0; },
    [](const clap_plugin* plugin, uint32_t index, bool isInput, clap_audio_port_info* info) {
        ClapPlugin* self = from(plugin);
        return self && describePort(self->layout, index, isInput, info);
    },
};

const clap_plugin_audio_ports_config ClapPlugin::kAudioPortsConfig = {
    [](const clap_plugin* plugin) -> uint32_t { return from(plugin) ? 3 : 0; },
    [](const clap_plugin* plugin, uint32_t index, clap_audio_ports_config* config) {
        // Index 3 and above are refused, matching the three entries in kConfigs.
        if (!from(plugin) || index >= 3 || !config)
            return false;
        const LayoutConfig& chosen = kConfigs[index];
        std::memset(config, 0, sizeof *config);
        config->id = chosen.id;
        copyName(config->name, chosen.name);
        config->input_port_count = 2;  // the main input and the key
        config->output_port_count = 1;
        config->has_main_input = true;
        config->main_input_channel_count = static_cast<uint32_t>(adapter::inputChannels(chosen.layout));
        config->main_input_port_type = portType(adapter::inputChannels(chosen.layout));
        config->has_main_output = true;
        config->main_output_channel_count = static_cast<uint32_t>(adapter::outputChannels(chosen.layout));
        config->main_output_port_type = portType(adapter::outputChannels(chosen.layout));
        return true;
    },
    [](const clap_plugin* plugin, clap_id id) {
        ClapPlugin* self = from(plugin);
        const LayoutConfig* chosen = configById(id);
        // Only while deactivated, as the ports may change.
        if (!self || !self->hosted() || self->isActive() || !chosen)
            return false;
        // self->layout changes only if the effect accepts the layout, so the two never disagree.
        if (!self->hosted()->setLayout(chosen->layout))
            return false;
        self->layout = chosen->layout;
        return true;
    },
};

const clap_plugin_audio_ports_config_info ClapPlugin::kAudioPortsConfigInfo = {
    [](const clap_plugin* plugin) -> clap_id {
        ClapPlugin* self = from(plugin);
        if (!self)
            return kInvalidId;
        // Maps the current layout back to its config id; kInvalidId when none matches.
        for (const LayoutConfig& config : kConfigs)
            if (config.layout == self->layout)
                return config.id;
        return kInvalidId;
    },
    [](const clap_plugin* plugin, clap_id id, uint32_t index, bool isInput, clap_audio_port_info* info) {
        const LayoutConfig* config = configById(id);
        // Describes the ports of any config without changing the current layout.
        return from(plugin) && config && describePort(config->layout, index, isInput, info);
    },
};

const clap_plugin_latency ClapPlugin::kLatency = {
    [](const clap_plugin*) -> uint32_t { return 0; },
};

const clap_plugin_gain_adjustment_metering ClapPlugin::kGainMetering = {
    [](const clap_plugin* plugin) -> double {
        ClapPlugin* self = from(plugin);
        if (!self || !self->hosted() || !self->processing.load(std::memory_order_relaxed))
            return 0.0;
        // The needle's source: the smoothed gain the last block applied.
        const double gain = self->hosted()->meterGain();
        // A gain outside the open interval (0, 1), or NaN, reports 0 dB, meaning no reduction. For
        // example, a gain of 0.5 gives 20 / 2.3026 × ln 0.5, about -6.02 dB.
        if (!(gain > 0.0) || gain >= 1.0)
            return 0.0;
        // 2.302585092994046 is ln 10, so dividing by it turns the natural log into log10.
        return 20.0 / 2.302585092994046 * dsp::math::log(gain);  // 20 log10
    },
};

} // namespace clapplugin
