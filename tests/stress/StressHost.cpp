/*
 * Helpers shared by the stress tests: hosts and instances for four channel layouts, seeded test
 * signals, lists of block sizes, and a renderer that checks every process call. A test typically
 * calls loadFor, then start, optionally driveHard, then render, and compares results with
 * sameBits. render puts each block into fresh buffers pre-filled with a marker NaN and trailing
 * guard samples. After the call it rejects non-finite or subnormal output, writes past the block,
 * and changed inputs. figures() collects counts from every test, and FiguresReport prints them
 * once when the run ends.
 */
#include "StressHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace stress {

// The test suites index this array: 0 is plain stereo, 1 and 2 have one input, and 3 keeps two
// inputs with the second marked as unplugged.
const Layout kLayouts[4] = {
    {"2in2out", 2, 2, true},
    {"1in2out", 1, 2, false},
    {"1in1out", 1, 1, false},
    {"2in2out, input 2 unplugged", 2, 2, false},
};

vsthost::HostSettings hostFor(const Layout& layout)
{
    vsthost::HostSettings settings;
    settings.recordCalls = false;
    // The layout is captured by value, so the answer stays valid after the caller's reference goes
    // away. Every pin other than index 1 answers 0. For pin 1 the answer is 1 when the layout
    // lacks that channel: an unplugged second input, or only one output.
    settings.pinAnswer = [layout](VstInt32 index, VstIntPtr isOutput) -> VstIntPtr {
        if (index != 1)
            return 0;
        if (!isOutput)
            return layout.secondInputPlugged ? 0 : 1;
        return layout.outputs == 2 ? 0 : 1;
    };
    return settings;
}

std::unique_ptr<vsthost::HostedPlugin> loadFor(const Layout& layout)
{
    // An instance is counted only when the load succeeds.
    auto plugin = testsupport::loadPlugin(hostFor(layout));
    if (!plugin)
        return nullptr;
    figures().instances++;
    VstSpeakerArrangement in{}, out{};
    in.numChannels = layout.inputs;
    out.numChannels = layout.outputs;
    // The input arrangement travels in the value argument and the output one in ptr. Only the
    // channel counts are set; all other fields are zero.
    plugin->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    return plugin;
}

void driveHard(vsthost::HostedPlugin& plugin, float process)
{
    // Parameter 0 takes the caller's value, and the rest include both extremes, 0 and 1. Any
    // parameters past the twelfth listed value are zero-initialised.
    const float values[kParameterCount] = {process, 0.0f, 1.0f, 0.0f, 0.1f, 0.9f, 0.3f, 0, 0, 0, 0, 0};
    for (int i = 0; i < kParameterCount; ++i)
        plugin.setParameter(i, values[i]);
}

template <typename Sample>
Signal<Sample> testSignal(int channels, int frames, unsigned seed)
{
    // The same seed gives the same signal, which is why independent instances can be compared bit
    // for bit.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    Signal<Sample> signal(static_cast<std::size_t>(channels), std::vector<Sample>(static_cast<std::size_t>(frames)));
    for (int c = 0; c < channels; ++c) {
        for (int n = 0; n < frames; ++n) {
            // Sections of 4096 frames: quiet noise, a tone, a loud burst, silence.
            const int section = (n / 4096 + c) % 4;
            const double tone = std::sin(0.031 * n * (c + 1));
            double value = 0.0;
            if (section == 0)
                value = 0.05 * noise(random);
            else if (section == 1)
                value = 0.5 * tone;
            else if (section == 2)
                value = 3.0 * tone + 0.3 * noise(random);
            // Section 3 keeps 0.0. Noise is drawn only in sections 0 and 2, so the random sequence
            // depends on how the sections fall.
            signal[c][n] = static_cast<Sample>(value);
        }
    }
    return signal;
}
template Signal<float> testSignal<float>(int, int, unsigned);
template Signal<double> testSignal<double>(int, int, unsigned);

namespace {

// A NaN with a payload no arithmetic produces: a sample still holding it was never written.
template <typename Sample>
Sample unwrittenPattern();
template <>
float unwrittenPattern<float>()
{
    // The bit pattern is a quiet NaN with a fixed payload. It is built through memcpy so those
    // exact bits survive.
    const std::uint32_t bits = 0x7fc0beefu;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
template <>
double unwrittenPattern<double>()
{
    const std::uint64_t bits = 0x7ff8deadbeef0001ull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename Sample>
bool samePattern(Sample value)
{
    const Sample pattern = unwrittenPattern<Sample>();
    // Compared byte by byte, because a NaN never equals itself under ==.
    return std::memcmp(&value, &pattern, sizeof value) == 0;
}

// Number of marker samples after each buffer that process must not touch.
constexpr int kGuard = 64;

} // namespace

template <typename Sample>
bool render(vsthost::HostedPlugin& plugin, const Layout& layout, const Signal<Sample>& signal,
            const std::vector<int>& blocks, Signal<Sample>& output, bool inPlace)
{
    // One empty vector per output channel, which then grows block by block.
    output.assign(static_cast<std::size_t>(layout.outputs), {});
    const Sample pattern = unwrittenPattern<Sample>();
    int position = 0;
    for (int frames : blocks) {
        // Buffers of exactly the block, each in an allocation of its own, with a guard behind it.
        std::vector<std::vector<Sample>> inputs(static_cast<std::size_t>(layout.inputs));
        std::vector<std::vector<Sample>> outputs(static_cast<std::size_t>(layout.outputs));
        for (int c = 0; c < layout.inputs; ++c) {
            // Each buffer holds frames plus kGuard samples, all marked, with the block's samples
            // copied to the front. The signal must therefore hold at least position + frames
            // samples per input channel.
            inputs[c].assign(static_cast<std::size_t>(frames + kGuard), pattern);
            std::copy_n(signal[c].begin() + position, frames, inputs[c].begin());
        }
        // The whole buffer is copied, guard included, so out-of-place processing can be checked
        // for any write to an input.
        const std::vector<std::vector<Sample>> inputsBefore = inputs;
        std::vector<Sample*> in(static_cast<std::size_t>(layout.inputs)), out(static_cast<std::size_t>(layout.outputs));
        for (int c = 0; c < layout.inputs; ++c)
            in[c] = inputs[c].data();
        for (int c = 0; c < layout.outputs; ++c) {
            // In place, output channels that have a matching input share its buffer. Extra
            // outputs, such as the second output of the one-in, two-out layout, get buffers of
            // their own.
            if (inPlace && c < layout.inputs) {
                out[c] = inputs[c].data();
            } else {
                outputs[c].assign(static_cast<std::size_t>(frames + kGuard), pattern);
                out[c] = outputs[c].data();
            }
        }
        plugin.process(in.data(), out.data(), frames);
        figures().processCalls++;
        figures().frames += frames;

        for (int c = 0; c < layout.outputs; ++c) {
            const Sample* written = out[c];
            for (int n = 0; n < frames; ++n) {
                const Sample value = written[n];
                // Subnormal output fails too. The message tells a sample that was never written
                // (still the marker) apart from a computed bad value.
                if (!std::isfinite(value) || std::fpclassify(value) == FP_SUBNORMAL) {
                    ADD_FAILURE() << layout.name << ": output " << c << " frame " << n << " of a " << frames
                                  << "-frame block at " << position << " is "
                                  << (samePattern(value) ? std::string("unwritten") : std::to_string(value));
                    return false;
                }
            }
            // The guard behind each output must still hold the marker.
            for (int n = frames; n < frames + kGuard; ++n) {
                if (!samePattern(written[n])) {
                    ADD_FAILURE() << layout.name << ": written past a " << frames << "-frame block, output " << c;
                    return false;
                }
            }
            // A block is appended to the output only after all of its checks pass.
            output[c].insert(output[c].end(), written, written + frames);
        }
        if (!inPlace) {
            for (int c = 0; c < layout.inputs; ++c) {
                // Out of place, the input buffers must be byte-identical to before, guard
                // included.
                if (std::memcmp(inputs[c].data(), inputsBefore[c].data(), inputs[c].size() * sizeof(Sample)) != 0) {
                    ADD_FAILURE() << layout.name << ": input " << c << " changed in a " << frames << "-frame block";
                    return false;
                }
            }
        } else {
            // In place, the shared buffers are meant to be overwritten, so only their guards are
            // checked.
            for (int c = 0; c < layout.inputs; ++c) {
                for (int n = frames; n < frames + kGuard; ++n) {
                    if (!samePattern(inputs[c][n])) {
                        ADD_FAILURE() << layout.name << ": written past an in-place block, channel " << c;
                        return false;
                    }
                }
            }
        }
        position += frames;
    }
    return true;
}
template bool render<float>(vsthost::HostedPlugin&, const Layout&, const Signal<float>&, const std::vector<int>&,
                            Signal<float>&, bool);
template bool render<double>(vsthost::HostedPlugin&, const Layout&, const Signal<double>&, const std::vector<int>&,
                             Signal<double>&, bool);

// Repeats the pattern and clips the last block to what remains. For example, 20000 frames with
// {17, 3, 250} gives 74 full rounds (19980 frames), then 17 and 3. Zero or negative frames give an
// empty list.
std::vector<int> blocksFor(int frames, const std::vector<int>& pattern)
{
    std::vector<int> blocks;
    for (std::size_t i = 0; frames > 0; ++i) {
        int size = std::min(frames, pattern[i % pattern.size()]);
        blocks.push_back(size);
        frames -= size;
    }
    return blocks;
}

// Sizes are uniform from 1 to largest, with the last one clipped so the sum is exactly frames. A
// fixed seed repeats the same list.
std::vector<int> randomBlocks(int frames, int largest, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> size(1, largest);
    std::vector<int> blocks;
    while (frames > 0) {
        int block = std::min(frames, size(random));
        blocks.push_back(block);
        frames -= block;
    }
    return blocks;
}

template <typename Sample>
bool sameBits(const Signal<Sample>& a, const Signal<Sample>& b)
{
    // Compares channel counts, then each channel's length and raw bytes. Because the comparison is
    // bitwise, +0 and -0 differ, and identical NaNs match.
    if (a.size() != b.size())
        return false;
    for (std::size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(Sample)) != 0)
            return false;
    return true;
}
template bool sameBits<float>(const Signal<float>&, const Signal<float>&);
template bool sameBits<double>(const Signal<double>&, const Signal<double>&);

Figures& figures()
{
    // A function-local static is built on first use, so every test file and the report share one
    // set of counters, whatever the order of static initialisation across files.
    static Figures all;
    return all;
}

namespace {
// The figures of the whole run, one line at the end.
class FiguresReport : public ::testing::Environment {
public:
    // Runs once after all tests. The bit width printed is the pointer size of this build.
    void TearDown() override
    {
        const Figures& f = figures();
        std::printf("stress figures: %d-bit %s; %lld instances, %lld process calls, %lld frames, %lld parameter "
                    "calls, %lld text queries, %lld chunk saves, %lld chunk loads, %lld editor open/close cycles\n",
                    static_cast<int>(sizeof(void*) * 8),
#ifdef _WIN32
                    "DLL",
#else
                    "shared object",
#endif
                    f.instances.load(), f.processCalls.load(), f.frames.load(), f.parameterCalls.load(),
                    f.textCalls.load(), f.chunkSaves.load(), f.chunkLoads.load(), f.editorCycles.load());
    }
};
// Registered during static initialisation, before main runs the tests. Google Test takes ownership
// of the environment and calls its TearDown at the end of the run.
const auto* const report = ::testing::AddGlobalTestEnvironment(new FiguresReport);
} // namespace

} // namespace stress
