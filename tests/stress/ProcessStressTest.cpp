// Every process call checked, over sample rates, block sizes, precisions and channel layouts.
#include "StressHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

using namespace stress;

namespace {

// Twenty rates: fifteen common ones from 8000 to 768000 Hz, then five irregular ones, including
// fractional ones.
const float kRates[] = {8000.0f,   11025.0f,  16000.0f,  22050.0f,  32000.0f,  44100.0f, 48000.0f,
                        88200.0f,  96000.0f,  176400.0f, 192000.0f, 352800.0f, 384000.0f, 705600.0f,
                        768000.0f, 9999.0f,   22222.5f,  44101.0f,  61234.5f,  123457.0f};

// For each rate: stop, start with a largest block of 16384, then render the fixed sizes, one large
// block and random blocks. Because the signal is exactly as long as the sum of the blocks, render
// never reads past it.
template <typename Sample>
void sweepRatesAndBlocks(const Layout& layout, unsigned seed, float process)
{
    auto plugin = loadFor(layout);
    ASSERT_TRUE(plugin);
    // Parameter 0 gets the caller's value (1.0 in float, 0.5 in double); the other parameters get
    // driveHard's fixed settings.
    driveHard(*plugin, process);
    const std::vector<int> fixed = {1, 2, 3, 17, 64, 127, 128, 511, 512, 1000, 1024, 2048, 4096};
    const std::vector<int> large = {8192, 16384};
    int rateNumber = 0;
    for (float rate : kRates) {
        // On the first rate this stops an instance that was never started.
        plugin->stop();
        plugin->start(rate, 16384);
        // Powers of two to 16384, odd sizes and random ones, a different large block per rate.
        std::vector<int> blocks = fixed;
        // The large block alternates by rate: 8192 for even rate numbers and 16384 for odd ones.
        blocks.push_back(large[rateNumber % 2]);
        // Random sizes from 1 to 16384, clipped so that together they make exactly 6000 frames.
        for (int block : randomBlocks(6000, 16384, seed + rateNumber))
            blocks.push_back(block);
        int frames = 0;
        for (int block : blocks)
            frames += block;
        Signal<Sample> signal = testSignal<Sample>(layout.inputs, frames, seed + rateNumber);
        Signal<Sample> output;
        ASSERT_TRUE(render(*plugin, layout, signal, blocks, output)) << rate << " Hz";
        ++rateNumber;
    }
}

} // namespace

// The parameter indexes kLayouts, 0 to 3, as set up by the Range in the instantiation below.
class EveryLayout : public ::testing::TestWithParam<int> {
protected:
    const Layout& layout() const { return kLayouts[GetParam()]; }
};

TEST_P(EveryLayout, RatesAndBlockSizesInFloat)
{
    // The seed base differs from the double test (100 here, 200 there), so the two precisions get
    // different signals.
    sweepRatesAndBlocks<float>(layout(), 100u + GetParam(), 1.0f);
}

TEST_P(EveryLayout, RatesAndBlockSizesInDouble)
{
    sweepRatesAndBlocks<double>(layout(), 200u + GetParam(), 0.5f);
}

// Zero frames, with and without buffers, leaves the outputs alone and the effect working.
TEST_P(EveryLayout, EmptyBlocks)
{
    auto plugin = loadFor(layout());
    ASSERT_TRUE(plugin);
    plugin->start(44100.0f, 512);
    // Zero frames with null buffer arrays, in both precisions, before any real audio.
    plugin->process(static_cast<float**>(nullptr), static_cast<float**>(nullptr), 0);
    plugin->process(static_cast<double**>(nullptr), static_cast<double**>(nullptr), 0);
    Signal<float> signal = testSignal<float>(layout().inputs, 3000, 7), output;
    // Zero-frame blocks mixed between real ones. For those, render copies nothing and checks only
    // the guard samples.
    ASSERT_TRUE(render(*plugin, layout(), signal, {0, 1000, 0, 0, 2000, 0}, output));
    Signal<double> doubles = testSignal<double>(layout().inputs, 3000, 7), doubleOutput;
    ASSERT_TRUE(render(*plugin, layout(), doubles, {0, 3000, 0}, doubleOutput));
}

template <typename Sample>
void checkBlockSizeIndependence(const Layout& layout)
{
    // The same 20000 frames are cut five ways: fixed 512, single frames, a repeating 17/3/250
    // pattern, 16384 (a first block of 16384 and a second of 3616) and random sizes up to 4096.
    constexpr int kFrames = 20000;
    const Signal<Sample> signal = testSignal<Sample>(layout.inputs, kFrames, 31);
    const std::vector<std::vector<int>> ways = {
        blocksFor(kFrames, {512}),  blocksFor(kFrames, {1}),     blocksFor(kFrames, {17, 3, 250}),
        blocksFor(kFrames, {16384}), randomBlocks(kFrames, 4096, 5),
    };
    Signal<Sample> reference;
    for (std::size_t way = 0; way < ways.size(); ++way) {
        // A fresh instance for each way, so no state from the previous way carries over. The first
        // way's output is the reference, and every other way must match it bit for bit.
        auto plugin = loadFor(layout);
        ASSERT_TRUE(plugin);
        driveHard(*plugin);
        // A largest block of 16384 covers the biggest block in every way.
        plugin->start(48000.0f, 16384);
        Signal<Sample> output;
        ASSERT_TRUE(render(*plugin, layout, signal, ways[way], output));
        if (way == 0)
            reference = output;
        else
            EXPECT_TRUE(sameBits(output, reference)) << layout.name << ", block pattern " << way;
    }
}

TEST_P(EveryLayout, BlockSizeDoesNotChangeTheBits)
{
    checkBlockSizeIndependence<float>(layout());
    checkBlockSizeIndependence<double>(layout());
}

template <typename Sample>
void checkInPlace(const Layout& layout)
{
    constexpr int kFrames = 12000;
    const Signal<Sample> signal = testSignal<Sample>(layout.inputs, kFrames, 41);
    // Both passes use the same random blocks, so the only difference between them is whether the
    // outputs share the input buffers.
    const std::vector<int> blocks = randomBlocks(kFrames, 2048, 9);
    Signal<Sample> outputs[2];
    for (int inPlace = 0; inPlace < 2; ++inPlace) {
        auto plugin = loadFor(layout);
        ASSERT_TRUE(plugin);
        driveHard(*plugin);
        plugin->start(44100.0f, 2048);
        // Pass 0 gives the outputs their own buffers. Pass 1 processes in place, where each output
        // channel that has a matching input writes into that input's buffer.
        ASSERT_TRUE(render(*plugin, layout, signal, blocks, outputs[inPlace], inPlace == 1));
    }
    EXPECT_TRUE(sameBits(outputs[0], outputs[1])) << layout.name;
}

TEST_P(EveryLayout, InPlaceEqualsOutOfPlace)
{
    checkInPlace<float>(layout());
    checkInPlace<double>(layout());
}

std::string layoutTestName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"Stereo", "MonoToStereo", "MonoToMono", "SecondInputUnplugged"};
    // The order must match kLayouts. An index outside 0 to 3 would read past the array, and the
    // Range(0, 4) below keeps the index inside it.
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Stress, EveryLayout, ::testing::Range(0, 4), layoutTestName);

namespace {

// Flush-to-zero and denormals-are-zero off on this thread, as many hosts leave them.
class GradualUnderflow {
public:
#if defined(__SSE__) || defined(_M_X64)
    // 0x8040 covers the MXCSR flush-to-zero bit (0x8000) and denormals-are-zero bit (0x40); both
    // are cleared, and the saved word is restored on destruction. On other targets the class is
    // empty and changes nothing.
    GradualUnderflow() : saved(_mm_getcsr()) { _mm_setcsr(saved & ~0x8040u); }
    ~GradualUnderflow() { _mm_setcsr(saved); }

private:
    unsigned saved;
#endif
};

template <typename Sample>
void checkTinySignals()
{
    GradualUnderflow underflow;
    // Three times the smallest subnormal. smallestNormal times 1.5, used below, sits just above
    // the normal range.
    const Sample tiny = std::numeric_limits<Sample>::denorm_min() * 3;
    const Sample smallestNormal = std::numeric_limits<Sample>::min();
    for (const Layout& layout : kLayouts) {
        auto plugin = loadFor(layout);
        ASSERT_TRUE(plugin);
        driveHard(*plugin);
        plugin->start(44100.0f, 4096);
        // A loud burst, then inputs that are subnormal, at the edge of normal, and exactly silent:
        // the decaying filters and envelopes must not hand out subnormal samples.
        constexpr int kPart = 44100;
        // Four parts of 44100 frames each: the first keeps the loud test signal, the second
        // alternates plus and minus tiny, the third holds values near the normal limit with signs
        // following n % 3, and the last is zero.
        Signal<Sample> signal = testSignal<Sample>(layout.inputs, 4 * kPart, 3);
        for (auto& channel : signal) {
            for (int n = 0; n < kPart; ++n) {
                channel[kPart + n] = (n % 2 ? tiny : -tiny);
                channel[2 * kPart + n] = (n % 3 ? smallestNormal : -smallestNormal) * Sample(1.5);
                channel[3 * kPart + n] = 0;
            }
        }
        Signal<Sample> output;
        // Blocks alternate 4096 and 333 frames. render fails on any subnormal or non-finite output
        // sample.
        ASSERT_TRUE(render(*plugin, layout, signal, blocksFor(4 * kPart, {4096, 333}), output)) << layout.name;
    }
}

} // namespace

TEST(Stress, DenormalAndSilentInputsWithFlushToZeroOff)
{
    checkTinySignals<float>();
    checkTinySignals<double>();
}
