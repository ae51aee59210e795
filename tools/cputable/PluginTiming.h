// Whole plug-ins through their entry point, processed as a host does in blocks of 512 frames.
#pragma once

#include "Host.h"
#include "Timing.h"

#include <memory>

namespace cputable {

class PluginCandidates {
public:
    explicit PluginCandidates(const Input& input);
    // Ours (recognised by its ID) in Off, Clear and Valve; any other in its default settings. Each in float
    // and, where it offers it, in double. False with a reason when the file does not load.
    bool add(const std::string& path, std::string& error);
    std::vector<Candidate> candidates();

private:
    struct Instance {
        std::string label;
        std::unique_ptr<vsthost::HostedPlugin> plugin;
        bool isDouble;
    };
    void pass(Instance& instance);

    std::vector<std::unique_ptr<Instance>> instances;
    const Input& input;
    std::vector<float> outFloat[2];
    std::vector<double> outDouble[2];
};

} // namespace cputable
