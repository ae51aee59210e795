// The kernels called directly, and the floor they are compared with (the transcendental work alone).
#pragma once

#include "Timing.h"

#include "Kernels.h"

#include <memory>

namespace cputable {

class KernelCandidates {
public:
    explicit KernelCandidates(const Input& input);
    // "floor" first, then the stereo kernel in Clear and Valve, double and float, with the element-wise
    // passes chosen at load and, on a CPU with AVX, also with the SSE2 ones.
    std::vector<Candidate> candidates();

private:
    struct Kernel {
        dsp::SignalPath path;
        dsp::WorkingValues values;
    };
    std::unique_ptr<Kernel> makeKernel(bool valve);
    template <typename Sample>
    void pass(Kernel& kernel, const std::vector<Sample>& left, const std::vector<Sample>& right,
              std::vector<Sample>* out);

    const Input& input;
    std::vector<std::unique_ptr<Kernel>> kernels;
    std::vector<double> cutoff, level;
    std::vector<float> outFloat[2];
    std::vector<double> outDouble[2];
    double floorSum = 0.0;
};

} // namespace cputable
