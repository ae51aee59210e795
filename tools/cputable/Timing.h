// Shared by the plug-in and kernel timings: the input, and the median of interleaved rounds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cputable {

constexpr double kSampleRate = 48000.0;
constexpr int kBlockFrames = 512;

// The same stereo input for every candidate: the demo's drum-and-bass loop at 48 kHz.
struct Input {
    std::vector<float> leftFloat, rightFloat;
    std::vector<double> leftDouble, rightDouble;
    int frames() const { return static_cast<int>(leftFloat.size()); }
};
Input makeInput(double seconds);

// One thing to time: a pass over the whole input.
struct Candidate {
    std::string label;
    std::function<void()> pass;
};

// Times every candidate once per round, rounds interleaved so that a busy moment of the machine hits all
// alike; the fastest pass in nanoseconds per frame, in the candidates' order. The fastest rather than the
// median: other work on the machine only ever adds time.
std::vector<double> fastestNsPerFrame(const std::vector<Candidate>& candidates, int frames, int rounds);

} // namespace cputable
