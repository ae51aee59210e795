// The stress suite's host side: channel layouts, guarded buffers and a checked process call that
// does what the strictest plug-in validators check on every block.
#pragma once

#include "PluginUnderTest.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace stress {

constexpr int kParameterCount = 12;
constexpr int kProgramCount = 33;
constexpr int kChunkSize = 2408;
constexpr int kChunkIndexOffset = 12;
constexpr int kChunkRecordsOffset = 32;
constexpr int kRecordSize = 72;
constexpr int kNameLength = 24;

struct Layout {
    const char* name;
    int inputs;
    int outputs;
    bool secondInputPlugged;
};
// 2in2out, 1in2out, 1in1out, and 2in2out with the host reporting input 2 unplugged.
extern const Layout kLayouts[4];

// A host that answers pins for the layout and records no calls (so takes no lock on the audio thread).
vsthost::HostSettings hostFor(const Layout& layout);
// Loaded, opened and set to the layout; not yet resumed.
std::unique_ptr<vsthost::HostedPlugin> loadFor(const Layout& layout);

// Channels of one signal, each the same length.
template <typename Sample>
using Signal = std::vector<std::vector<Sample>>;

// Fast, high ratio, much drive; process 1 is the valve mode, 0.5 the clear one.
void driveHard(vsthost::HostedPlugin& plugin, float process = 1.0f);

// Deterministic programme material: noise, tones and loud bursts, with stretches of silence.
template <typename Sample>
Signal<Sample> testSignal(int channels, int frames, unsigned seed);

// Processes signal block by block through checked calls and returns what came out. Every call:
// outputs pre-filled with a NaN pattern all written with finite, normal-or-zero samples; inputs
// untouched; nothing written past the block. inPlace hands the inputs as the outputs.
// False (with the test failed) at the first call that breaks a rule.
template <typename Sample>
bool render(vsthost::HostedPlugin& plugin, const Layout& layout, const Signal<Sample>& signal,
            const std::vector<int>& blocks, Signal<Sample>& output, bool inPlace = false);

// Block sizes that cover frames: the pattern repeated, the last one cut short.
std::vector<int> blocksFor(int frames, const std::vector<int>& pattern);
// Random block sizes 1..largest that cover frames.
std::vector<int> randomBlocks(int frames, int largest, unsigned seed);

template <typename Sample>
bool sameBits(const Signal<Sample>& a, const Signal<Sample>& b);

// Figures for the closing summary line; any thread adds to them.
struct Figures {
    std::atomic<long long> processCalls{0};
    std::atomic<long long> frames{0};
    std::atomic<long long> parameterCalls{0};
    std::atomic<long long> textCalls{0};
    std::atomic<long long> chunkSaves{0};
    std::atomic<long long> chunkLoads{0};
    std::atomic<long long> instances{0};
    std::atomic<long long> editorCycles{0};
};
Figures& figures();

} // namespace stress
