// The processing driver as a host sees it: Off, channel choice, pin queries, empty blocks, bad samples, rates.
#include "AudioRig.h"

#include <limits>

using namespace audiotest;

namespace {

template <typename Sample>
std::vector<Sample> awkwardSamples(int frames, int seed)
{
    // A sine scaled by 1 + seed, so each seed gives a different level.
    std::vector<Sample> v(frames);
    for (int i = 0; i < frames; ++i)
        v[i] = static_cast<Sample>(std::sin(0.01 * (i + seed)) * (1 + seed));
    const Sample special[] = {std::numeric_limits<Sample>::quiet_NaN(), std::numeric_limits<Sample>::infinity(),
                              -std::numeric_limits<Sample>::infinity(), std::numeric_limits<Sample>::denorm_min(),
                              -Sample(0), std::numeric_limits<Sample>::max()};
    // Six special values overwrite spread positions (seed * 7 + k * 13) % frames; with seed 1 and
    // 777 frames they land at 7, 20, 33, 46, 59 and 72.
    for (int k = 0; k < 6; ++k)
        v[(seed * 7 + k * 13) % frames] = special[k];
    return v;
}

template <typename Sample>
void expectOffIsBitExact(Layout layout, bool inPlace)
{
    // Settings{0.0f} sets only process to 0 (Off); the other controls keep their defaults.
    Rig rig(layout, 44100.0, Settings{0.0f});
    ASSERT_TRUE(rig.loaded());
    const int frames = 777;
    std::vector<Sample> l = awkwardSamples<Sample>(frames, 1), r = awkwardSamples<Sample>(frames, 2);
    const std::vector<Sample> inL = l, inR = r;
    // The separate outputs are pre-filled with 9, so any sample left unwritten shows up.
    std::vector<Sample> outL(frames, Sample(9)), outR(frames, Sample(9));
    Sample* inputs[2] = {l.data(), r.data()};
    Sample* outputs[2] = {inPlace ? l.data() : outL.data(), inPlace ? r.data() : outR.data()};
    rig.plugin->process(inputs, outputs, frames);
    const std::vector<Sample>& gotL = inPlace ? l : outL;
    const std::vector<Sample>& gotR = inPlace ? r : outR;
    const std::string what = std::string(layoutName(layout)) + (sizeof(Sample) == 8 ? " double" : " float");
    switch (layout) {
    case Layout::Stereo:
        // Off in stereo must copy each input to its own output bit for bit, including NaN,
        // infinities, denormals and -0.
        EXPECT_EQ(firstDifference(gotL, inL), -1) << what;
        EXPECT_EQ(firstDifference(gotR, inR), -1) << what;
        break;
    case Layout::MonoToMono:
        // Both outputs are the one buffer; the right write (the left input, re-read) lands last.
        EXPECT_EQ(firstDifference(gotL, inL), -1) << what;
        if (!inPlace) {
            EXPECT_EQ(gotR, std::vector<Sample>(frames, Sample(9))) << what;
        }
        break;
    default:
        // The remaining mono layouts must copy the left input to both outputs.
        EXPECT_EQ(firstDifference(gotL, inL), -1) << what;
        EXPECT_EQ(firstDifference(gotR, inL), -1) << what;
        break;
    }
}

} // namespace

TEST(Driver, OffPassesEveryBitInEveryLayout)
{
    for (Layout layout :
         {Layout::Stereo, Layout::MonoToStereo, Layout::MonoToMono, Layout::StereoSecondInputUnplugged}) {
        for (bool inPlace : {false, true}) {
            expectOffIsBitExact<float>(layout, inPlace);
            expectOffIsBitExact<double>(layout, inPlace);
        }
    }
}

TEST(Driver, MonoKernelGivesBothOutputsTheSameSamples)
{
    for (Layout layout : {Layout::MonoToStereo, Layout::StereoSecondInputUnplugged}) {
        for (float process : {0.5f, 1.0f}) {
            Rig rig(layout, 44100.0, Settings{process, 1.0f, 0.3f, 0.9f, 0.2f});
            ASSERT_TRUE(rig.loaded());
            std::vector<double> left, right;
            testSignal(left, right, 10000, 44100.0, 0.9);
            std::vector<float> l = converted<float>(left), r = converted<float>(right);
            std::vector<float> outL(l.size()), outR(l.size());
            float* inputs[2] = {l.data(), r.data()};
            float* outputs[2] = {outL.data(), outR.data()};
            rig.plugin->process(inputs, outputs, static_cast<VstInt32>(l.size()));
            // Both outputs must be bit-identical, and the next check requires them to differ from
            // the input, so a plain pass-through does not meet the test.
            EXPECT_EQ(firstDifference(outL, outR), -1) << layoutName(layout);
            EXPECT_NE(firstDifference(outL, l), -1) << "the block was processed";
        }
    }
}

TEST(Driver, PinQueriesPerBlock)
{
    struct Case {
        Layout layout;
        float process;
        std::vector<std::pair<VstInt32, VstIntPtr>> queries;  // (index, 0 input / 1 output)
    } cases[] = {
        {Layout::Stereo, 0.0f, {{1, 0}, {1, 1}}},
        {Layout::Stereo, 0.5f, {{1, 0}, {1, 1}, {1, 0}, {1, 0}, {1, 1}}},
        {Layout::StereoSecondInputUnplugged, 1.0f, {{1, 0}, {1, 1}, {1, 0}, {1, 1}}},
        {Layout::MonoToStereo, 0.5f, {{1, 0}, {1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        Rig rig(c.layout, 44100.0, Settings{c.process});
        ASSERT_TRUE(rig.loaded());
        std::vector<double> l(16, 0.1), r(16, 0.1);
        double* io[2] = {l.data(), r.data()};
        // Clears the calls made while loading and starting, so only this block's queries are
        // counted.
        rig.plugin->host().clearCalls();
        rig.plugin->process(io, io, 16);
        std::vector<std::pair<VstInt32, VstIntPtr>> seen;
        for (const vsthost::HostCall& call : rig.plugin->host().calls()) {
            // Every host call during a block must be a pin query, and their order and count for
            // each layout and process setting must match the list exactly.
            EXPECT_EQ(call.opcode, audioMasterPinConnected);
            seen.emplace_back(call.index, call.value);
        }
        EXPECT_EQ(seen, c.queries) << layoutName(c.layout) << " process " << c.process;
    }
}

TEST(Driver, EmptyBlocksChangeNothing)
{
    std::vector<double> left, right;
    testSignal(left, right, 4096, 44100.0, 0.9);
    std::vector<double> reference[2], withEmpty[2];
    for (bool empty : {false, true}) {
        Rig rig(Layout::Stereo, 44100.0, Settings{1.0f, 0.8f, 0.1f, 0.7f, 0.1f});
        ASSERT_TRUE(rig.loaded());
        std::vector<double> l = left, r = right;
        double* io[2] = {l.data(), r.data()};
        if (empty) {
            // Sentinel values that a zero-length or negative-length block must leave as they are.
            double untouched[2] = {5.0, 6.0};
            double* first[2] = {&untouched[0], &untouched[1]};
            rig.plugin->process(first, first, 0);
            rig.plugin->process(first, first, -4);
            // Null float buffers with zero frames must be accepted without being read.
            float* firstF[2] = {nullptr, nullptr};
            rig.plugin->process(firstF, firstF, 0);
            EXPECT_EQ(untouched[0], 5.0);
            EXPECT_EQ(untouched[1], 6.0);
        }
        rig.plugin->process(io, io, 4096);
        (empty ? withEmpty : reference)[0] = l;
        (empty ? withEmpty : reference)[1] = r;
    }
    // The full block after the empty calls must match a rig that never saw them, so empty blocks
    // leave the internal state alone too.
    EXPECT_EQ(firstDifference(reference[0], withEmpty[0]), -1);
    EXPECT_EQ(firstDifference(reference[1], withEmpty[1]), -1);
}

TEST(Driver, NonNumericSamplesReadAsSilenceAndCompressionGoesOn)
{
    for (float process : {0.5f, 1.0f}) {
        std::vector<double> left, right;
        testSignal(left, right, 30000, 44100.0, 0.8);
        std::vector<float> outputs[2][2];
        for (int dirty = 0; dirty < 2; ++dirty) {
            Rig rig(Layout::Stereo, 44100.0, Settings{process, 0.5f, 0.5f, 0.8f, 0.0f});
            ASSERT_TRUE(rig.loaded());
            std::vector<float> l = converted<float>(left), r = converted<float>(right);
            const float bad[] = {NAN, INFINITY, -INFINITY};
            for (int k = 0; k < 30; ++k) {
                // Thirty positions from 1000 to 27100, alternating channels: odd k lands in the
                // left channel and even k in the right.
                const int at = 1000 + k * 900;
                (k % 2 ? l : r)[at] = dirty ? bad[k % 3] : 0.0f;
            }
            float* io[2] = {l.data(), r.data()};
            rig.plugin->process(io, io, static_cast<VstInt32>(l.size()));
            outputs[dirty][0] = l;
            outputs[dirty][1] = r;
        }
        // The clean run writes 0 where the dirty run writes NaN or an infinity, so identical
        // outputs show that bad samples are read as silence.
        EXPECT_EQ(firstDifference(outputs[0][0], outputs[1][0]), -1) << process;
        EXPECT_EQ(firstDifference(outputs[0][1], outputs[1][1]), -1) << process;
        // Only the dirty run's left output is scanned for finite values.
        for (float v : outputs[1][0])
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(Driver, DetectorRateIsBoundedToTheSupportedRange)
{
    // Rates outside 20000..200000 make the detector compute as at 44100; inside, the rate is used as given.
    struct Case {
        float hostRate;
        bool sameAs44100;
    } cases[] = {{8000.0f, true}, {19999.0f, true}, {20000.0f, false}, {200000.0f, false}, {200001.0f, true},
                 {0.0f, true},    {-48000.0f, true}};
    std::vector<double> left, right;
    // The signal is always built at 44100, so only the detector rate changes between renders.
    testSignal(left, right, 8192, 44100.0, 0.9);
    auto render = [&](float rate) {
        Rig rig(Layout::Stereo, rate, Settings{0.5f, 0.5f, 0.2f, 0.7f, 0.0f});
        std::vector<double> l = left, r = right;
        double* io[2] = {l.data(), r.data()};
        // A rig that fails to load returns the samples unprocessed.
        if (rig.loaded())
            rig.plugin->process(io, io, 8192);
        return l;
    };
    const std::vector<double> at44100 = render(44100.0f);
    for (const Case& c : cases) {
        const std::vector<double> out = render(c.hostRate);
        // Both directions are checked: rates inside the range must change the output and rates
        // outside it must not.
        EXPECT_EQ(firstDifference(out, at44100) == -1, c.sameAs44100) << c.hostRate;
        for (double v : out)
            ASSERT_TRUE(std::isfinite(v)) << c.hostRate;
    }
}

TEST(Driver, SampleRateTakesEffectAtTheNextResume)
{
    std::vector<double> left, right;
    testSignal(left, right, 6000, 44100.0, 0.9);
    auto render = [&](bool changeWhileRunning) {
        Rig rig(Layout::Stereo, 44100.0, Settings{0.5f, 0.5f, 0.2f, 0.7f, 0.0f});
        std::vector<double> l = left, r = right;
        double* io[2] = {l.data(), r.data()};
        // The rig is already started, so this rate arrives while it is running and must not change
        // the block that follows.
        if (changeWhileRunning)
            rig.plugin->dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
        rig.plugin->process(io, io, 6000);
        return l;
    };
    EXPECT_EQ(firstDifference(render(true), render(false)), -1);
}

// The VST2 build keeps the spare slots spare: the key controls' slots at any value leave every bit as it was.
TEST(Driver, SpareSlotsActOnNothing)
{
    std::vector<double> left, right;
    testSignal(left, right, 4096, 44100.0, 0.9);
    std::vector<float> reference;
    for (float spare : {0.0f, 0.5f, 1.0f}) {
        Rig rig(Layout::Stereo, 44100.0, Settings{0.5f, 0.8f, 0.1f, 0.7f, 0.1f});
        ASSERT_TRUE(rig.loaded());
        // Slots 1, 3 and 7 to 11 are the ones Rig::apply never sets.
        for (int index : {1, 3, 7, 8, 9, 10, 11})
            rig.plugin->setParameter(index, spare);
        std::vector<float> l = converted<float>(left), r = converted<float>(right);
        float* io[2] = {l.data(), r.data()};
        rig.plugin->process(io, io, static_cast<VstInt32>(l.size()));
        // Appending the right channel lets one comparison cover both channels.
        l.insert(l.end(), r.begin(), r.end());
        // The output for the first spare value becomes the reference for the other two.
        if (reference.empty())
            reference = l;
        EXPECT_EQ(firstDifference(l, reference), -1) << spare;
    }
}
