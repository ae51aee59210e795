// Values derived from the parameters. Written by setParameter on any thread, read by the kernels every
// sample: relaxed atomics, one store per change, no lock.
#pragma once

#include <atomic>

namespace dsp {

enum ProcessModeValue { kModeOff = 0, kModeClear = 1, kModeValve = 2 };

struct WorkingValues {
    std::atomic<int> processMode{kModeOff};
    std::atomic<int> ratioIndex{0};
    std::atomic<double> timeConstant{0.005};   // seconds; divides the envelope filter's cutoff
    std::atomic<double> driveTarget{0.125};    // linear factor before detection and gain
    std::atomic<double> outputGainTarget{1.0}; // linear make-up gain
    // The key controls (CLAP, VST3 and LV2 only); these defaults leave the signal path as without them.
    std::atomic<bool> externalKey{false};
    std::atomic<double> keyFilterFrequency{0.0}; // Hz of the detector's key high-pass; 0 is Off
    std::atomic<double> mix{1.0};              // wet fraction of the output
};

} // namespace dsp
