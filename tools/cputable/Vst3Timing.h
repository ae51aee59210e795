// Our VST3 module through its factory, processed as a host does in blocks of 512 frames.
#pragma once

#include "Timing.h"
#include "Vst3Module.h"

#include <memory>

namespace cputable {

// True for a path inside a VST3 bundle (".vst3/Contents/").
bool isVst3Module(const std::string& path);

class Vst3Candidates {
public:
    explicit Vst3Candidates(const Input& input);
    // Process Off, Clear and Valve, each in float and double. False with a reason when the module
    // does not load.
    bool add(const std::string& path, std::string& error);
    std::vector<Candidate> candidates();

private:
    struct Instance {
        std::string label;
        std::unique_ptr<vst3host::Vst3Plugin> plugin;
        bool isDouble;
    };
    void pass(Instance& instance);

    std::vector<std::unique_ptr<vst3host::Vst3Module>> modules;
    std::vector<std::unique_ptr<Instance>> instances;
    const Input& input;
    std::vector<float> outFloat[2];
    std::vector<double> outDouble[2];
};

} // namespace cputable
