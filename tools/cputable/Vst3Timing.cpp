/*
 * Opens a VST3 module and creates six started plugin instances from it: Process Off, Clear and
 * Valve, each in 32-bit and 64-bit samples. Each instance is then exposed as a Candidate that
 * passes the input through passInBlocks into shared scratch outputs. The module is kept in modules
 * only after all instances succeed.
 */
#include "Vst3Timing.h"

namespace cputable {

bool isVst3Module(const std::string& path)
{
    // Both separators are checked, so "a.vst3\Contents\x.dll" matches as well as
    // "a.vst3/Contents/x.so", while a bare "a.vst3" does not.
    return path.find(".vst3/Contents/") != std::string::npos || path.find(".vst3\\Contents\\") != std::string::npos;
}

Vst3Candidates::Vst3Candidates(const Input& input) : input(input)
{
    for (int channel = 0; channel < 2; ++channel) {
        outFloat[channel].resize(kBlockFrames);
        outDouble[channel].resize(kBlockFrames);
    }
}

bool Vst3Candidates::add(const std::string& path, std::string& error)
{
    auto module = vst3host::Vst3Module::open(path, error);
    if (!module)
        return false;
    struct Setting {
        const char* mode;
        double process;
    };
    // Process here takes normalized values: 0, 0.5 and 1 for the three modes.
    for (const Setting& setting : {Setting{"Off", 0.0}, Setting{"Clear", 0.5}, Setting{"Valve", 1.0}})
        for (bool isDouble : {false, true}) {
            auto plugin = vst3host::Vst3Plugin::create(*module, error);
            if (!plugin || !plugin->start(kSampleRate, kBlockFrames, isDouble ? vst3::kSample64 : vst3::kSample32))
                return false;
            // Process set as a host sets it: a point in the first block.
            vst3host::ParameterChanges mode;
            mode.add(0, 0, setting.process);
            if (isDouble) {
                double* out[2] = {outDouble[0].data(), outDouble[1].data()};
                // This call has zero frames and passes the outputs as inputs too, so it carries
                // only the parameter change.
                plugin->process(out, out, 0, &mode);
            } else {
                float* out[2] = {outFloat[0].data(), outFloat[1].data()};
                plugin->process(out, out, 0, &mode);
            }
            const std::string label = std::string("Quorvel Graywick VST3 ") + setting.mode + (isDouble ? " double" : " float");
            instances.push_back(std::make_unique<Instance>(Instance{label, std::move(plugin), isDouble}));
        }
    modules.push_back(std::move(module));
    return true;
}

void Vst3Candidates::pass(Instance& instance)
{
    passInBlocks(input, outFloat, outDouble, instance.isDouble,
                 [&](auto** in, auto** out, int frames) { instance.plugin->process(in, out, frames); });
}

std::vector<Candidate> Vst3Candidates::candidates()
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
