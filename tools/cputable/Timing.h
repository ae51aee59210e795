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

// One pass over the input in whole blocks into the scratch outputs: process(inputs, outputs, frames) is
// called with float or double channel pointers, as the instance runs.
template <typename Process>
void passInBlocks(const Input& input, std::vector<float> (&outFloat)[2], std::vector<double> (&outDouble)[2],
                  bool isDouble, Process&& process)
{
    for (int start = 0; start + kBlockFrames <= input.frames(); start += kBlockFrames) {
        if (isDouble) {
            double* in[2] = {const_cast<double*>(input.leftDouble.data()) + start,
                             const_cast<double*>(input.rightDouble.data()) + start};
            double* out[2] = {outDouble[0].data(), outDouble[1].data()};
            process(in, out, kBlockFrames);
        } else {
            float* in[2] = {const_cast<float*>(input.leftFloat.data()) + start,
                            const_cast<float*>(input.rightFloat.data()) + start};
            float* out[2] = {outFloat[0].data(), outFloat[1].data()};
            process(in, out, kBlockFrames);
        }
    }
}

} // namespace cputable
