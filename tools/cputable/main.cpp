// Nanoseconds per stereo frame at 48 kHz of each plug-in given (VST2; CLAP for a .clap file; a path inside a
// VST3 bundle through the VST3 module), through its entry point in blocks of 512, and with --kernel of our
// kernels and the floor. One tab-separated line per candidate: label, ns/frame.
// --only TEXT keeps the candidates whose label contains TEXT (for profiling one of them).
// usage: qg-cpu-table [--seconds S] [--rounds N] [--kernel] [--only TEXT] [PLUGIN...]
#include "ClapTiming.h"
#include "DrumAndBassLoop.h"
#include "KernelTiming.h"
#include "PluginTiming.h"
#include "Vst3Timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cputable {

Input makeInput(double seconds)
{
    const demo::StereoBuffer loop = demo::drumAndBassLoop(seconds, kSampleRate);
    Input input;
    input.leftFloat = loop.left;
    input.rightFloat = loop.right;
    input.leftDouble.assign(loop.left.begin(), loop.left.end());
    input.rightDouble.assign(loop.right.begin(), loop.right.end());
    return input;
}

std::vector<double> fastestNsPerFrame(const std::vector<Candidate>& candidates, int frames, int rounds)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> times(candidates.size());
    for (const Candidate& candidate : candidates)
        candidate.pass(); // warm-up: caches, first-use paths, settled glides
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < candidates.size(); ++i) {
            const auto start = Clock::now();
            candidates[i].pass();
            const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
            times[i].push_back(elapsed.count() / frames);
        }
    std::vector<double> fastest;
    for (const auto& t : times)
        fastest.push_back(*std::min_element(t.begin(), t.end()));
    return fastest;
}

} // namespace cputable

int main(int argc, char** argv)
{
    double seconds = 2.0;
    int rounds = 25;
    bool kernel = false;
    std::string only;
    std::vector<std::string> plugins;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--kernel"))
            kernel = true;
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "usage: qg-cpu-table [--seconds S] [--rounds N] [--kernel] [--only TEXT] [PLUGIN...]\n");
            return 2;
        } else
            plugins.push_back(argv[i]);
    }
    if (seconds <= 0.0 || rounds < 1) {
        std::fprintf(stderr, "qg-cpu-table: --seconds and --rounds must be positive\n");
        return 2;
    }

    const cputable::Input input = cputable::makeInput(seconds);
    const int frames = input.frames() / cputable::kBlockFrames * cputable::kBlockFrames;
    cputable::PluginCandidates hosted(input);
    cputable::ClapCandidates clapHosted(input);
    cputable::Vst3Candidates vst3(input);
    for (const std::string& path : plugins) {
        std::string error;
        const bool clap = path.size() > 5 && path.compare(path.size() - 5, 5, ".clap") == 0;
        const bool added = clap ? clapHosted.add(path, error)
                                : cputable::isVst3Module(path) ? vst3.add(path, error) : hosted.add(path, error);
        if (!added) {
            std::fprintf(stderr, "qg-cpu-table: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    cputable::KernelCandidates kernels(input);
    std::vector<cputable::Candidate> candidates = hosted.candidates();
    for (auto& c : clapHosted.candidates())
        candidates.push_back(std::move(c));
    for (auto& c : vst3.candidates())
        candidates.push_back(std::move(c));
    if (kernel)
        for (auto& c : kernels.candidates())
            candidates.push_back(std::move(c));

    const auto unwanted = [&](const cputable::Candidate& c) { return c.label.find(only) == std::string::npos; };
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), unwanted), candidates.end());
    const std::vector<double> ns = cputable::fastestNsPerFrame(candidates, frames, rounds);
    for (size_t i = 0; i < candidates.size(); ++i)
        std::printf("%s\t%.2f\n", candidates[i].label.c_str(), ns[i]);
    return 0;
}
