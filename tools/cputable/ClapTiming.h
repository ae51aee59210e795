// The CLAP binary through clap_entry, processed as a CLAP host does in blocks of 512 frames.
#pragma once

#include "ClapHost.h"
#include "Timing.h"

#include <memory>

namespace cputable {

class ClapCandidates {
public:
    explicit ClapCandidates(const Input& input);
    ~ClapCandidates();
    // Our .clap in Off, Clear and Valve, float and double; false with a reason when it does not load.
    bool add(const std::string& path, std::string& error);
    std::vector<Candidate> candidates();

private:
    struct Instance {
        std::string label;
        std::unique_ptr<claphost::ClapInstance> plugin;
        bool isDouble;
    };
    void pass(Instance& instance);

    std::vector<std::unique_ptr<claphost::ClapLibrary>> libraries;
    claphost::ClapHost host;
    std::vector<std::unique_ptr<Instance>> instances;
    const Input& input;
    claphost::AudioBlock<float> blockFloat;
    claphost::AudioBlock<double> blockDouble;
};

} // namespace cputable
