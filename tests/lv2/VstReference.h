// The same settings through the VST2 binary of this build, for bit-for-bit comparisons.
#pragma once

#include <utility>
#include <vector>

namespace lv2test {

struct VstSettings {
    double rate = 48000.0;
    int program = -1;                              // selected through the state chunk when >= 0
    std::vector<std::pair<int, float>> parameters;  // index, normalised value; after the program
    unsigned block = 512;
    // Set before the block that starts at frame changeAt (a multiple of block).
    unsigned changeAt = 0;
    std::vector<std::pair<int, float>> changes;
};

// Processes planar channels (one: the 1in1out layout) as a VST2 host does.
std::vector<std::vector<float>> vstProcess(const std::vector<std::vector<float>>& input, const VstSettings& settings);

} // namespace lv2test
