/*
 * Hosts VST2 plug-ins for timing. add loads each file once as a probe to read its ID, double
 * support and name. It then loads a fresh, started instance for each setting and sample type.
 * candidates wraps each instance as a pass over the input through passInBlocks into shared scratch
 * outputs.
 */
#include "PluginTiming.h"

namespace cputable {

namespace {

// Four characters packed high byte first, compared with the effect's uniqueID.
constexpr VstInt32 kOurUniqueId = ('Q' << 24) | ('G' << 16) | ('W' << 8) | 'K';

} // namespace

PluginCandidates::PluginCandidates(const Input& input) : input(input)
{
    for (int channel = 0; channel < 2; ++channel) {
        outFloat[channel].resize(kBlockFrames);
        outDouble[channel].resize(kBlockFrames);
    }
}

bool PluginCandidates::add(const std::string& path, std::string& error)
{
    vsthost::HostSettings settings;
    settings.sampleRate = static_cast<float>(kSampleRate);
    settings.blockSize = kBlockFrames;
    auto probe = vsthost::HostedPlugin::load(path, error, settings);
    if (!probe)
        return false;
    const bool ours = probe->effect()->uniqueID == kOurUniqueId;
    const bool canDouble = (probe->effect()->flags & effFlagsCanDoubleReplacing) != 0;
    const std::string name = probe->name();
    // The probe is released before the timed instances are loaded.
    probe.reset();

    struct Setting {
        const char* mode;
        float process;
    };
    // An empty mode with process -1 stands for one untouched default setting. Ours gets the
    // normalized parameter values 0, 0.5 and 1 instead.
    std::vector<Setting> settingsToTime{{"", -1.0f}};
    if (ours)
        settingsToTime = {{"Off", 0.0f}, {"Clear", 0.5f}, {"Valve", 1.0f}};
    for (const Setting& setting : settingsToTime)
        for (bool isDouble : {false, true}) {
            // Double instances are made only when the effect's flags report double replacing.
            if (isDouble && !canDouble)
                continue;
            auto plugin = vsthost::HostedPlugin::load(path, error, settings);
            if (!plugin)
                return false;
            if (setting.process >= 0.0f)
                plugin->setParameter(0, setting.process);
            plugin->start(static_cast<float>(kSampleRate), kBlockFrames);
            std::string label = name;
            if (*setting.mode)
                label += std::string(" ") + setting.mode;
            label += isDouble ? " double" : " float";
            instances.push_back(std::make_unique<Instance>(Instance{label, std::move(plugin), isDouble}));
        }
    return true;
}

void PluginCandidates::pass(Instance& instance)
{
    passInBlocks(input, outFloat, outDouble, instance.isDouble,
                 [&](auto** in, auto** out, int frames) { instance.plugin->process(in, out, frames); });
}

std::vector<Candidate> PluginCandidates::candidates()
{
    std::vector<Candidate> list;
    for (auto& instance : instances) {
        Instance* i = instance.get();
        // The lambda keeps a raw pointer, which stays valid only while this object keeps its
        // instances.
        list.push_back({i->label, [this, i] { pass(*i); }});
    }
    return list;
}

} // namespace cputable
