// Audio through the CLAP binary: the same bits as the VST2 binary, in float and double, with
// parameter changes at their frames, in every layout, block size and rate.
#include "ClapUnderTest.h"
#include "PluginUnderTest.h"
#include "ProgramSelection.h"
#include "RenderInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace clapabi;
using claphost::AudioBlock;
using claphost::InputEvents;
using claphost::processBlock;

namespace {

// One expected output hash per program and sample precision.
struct RenderedBits {
    int program;
    bool doublePrecision;
    std::uint64_t hash;
};

// The rows are ordered program by program, float before double, in the same order that the first
// test steps through with index++.
const RenderedBits kCommitted[] = {
#include "RenderedBits.inc"
};

// Taken from rendertest so the input length and rate match those the committed hashes were made
// with.
constexpr int kFrames = rendertest::kRenderFrames;
constexpr double kRate = rendertest::kRenderRate;

using rendertest::fnv1a;

void testInput(std::vector<double>& left, std::vector<double>& right, int frames = kFrames)
{
    rendertest::renderInput(left, right, frames);
}

// Chooses a program as a host restoring a session does: a state whose current-program field names it.
bool selectProgram(const claphost::ClapInstance& instance, std::int32_t program)
{
    std::vector<unsigned char> state;
    if (!instance.saveState(state) || state.size() < 16)
        return false;
    std::memcpy(state.data() + 12, &program, sizeof program);
    return instance.loadState(state);
}

// A plug-in activated and processing; program (if any) restored first, as hosts restore a session.
std::unique_ptr<claptest::LoadedClap> running(double rate, uint32_t maxFrames, uint32_t config = 2, int program = -1)
{
    auto loaded = claptest::loadClap();
    if (!loaded)
        return nullptr;
    if (program >= 0) {
        EXPECT_TRUE(selectProgram(*loaded->instance, program)) << program;
    }
    const auto* configs = loaded->instance->extension<clap_plugin_audio_ports_config>(kExtAudioPortsConfig);
    EXPECT_TRUE(configs->select(loaded->plugin(), config));
    EXPECT_TRUE(loaded->instance->activate(rate, maxFrames));
    EXPECT_TRUE(loaded->instance->startProcessing());
    return loaded;
}

// Renders left and right through the plug-in in blocks of blockSize; in place unless asked otherwise.
template <typename Sample>
void renderClap(const claphost::ClapInstance& instance, std::vector<Sample>& left, std::vector<Sample>& right,
                uint32_t blockSize, bool inPlace = true, bool nanOutputs = false)
{
    // The last block may be short: 20000 frames in blocks of 2027 give nine full blocks and a
    // final one of 1757.
    const auto frames = static_cast<uint32_t>(left.size());
    AudioBlock<Sample> block(2, 2, blockSize);
    if (inPlace)
        block.makeInPlace();
    for (uint32_t offset = 0; offset < frames; offset += blockSize) {
        const uint32_t n = std::min(blockSize, frames - offset);
        std::copy(left.begin() + offset, left.begin() + offset + n, block.inputs[0].begin());
        std::copy(right.begin() + offset, right.begin() + offset + n, block.inputs[1].begin());
        // Out of place, the outputs are filled with NaN before each block, so any sample the
        // plug-in does not write shows up in the result.
        if (nanOutputs && !inPlace)
            for (auto& channel : block.outputs)
                std::fill(channel.begin(), channel.end(), std::numeric_limits<Sample>::quiet_NaN());
        ASSERT_EQ(processBlock(instance.plugin(), block, n), kProcessContinue);
        // Results are read through outPointers, which in place point at the input buffers.
        std::copy(block.outPointers[0], block.outPointers[0] + n, left.begin() + offset);
        std::copy(block.outPointers[1], block.outPointers[1] + n, right.begin() + offset);
    }
}

template <typename Sample>
std::uint64_t clapRenderHash(int program, uint32_t blockSize)
{
    auto loaded = running(kRate, blockSize, 2, program);
    if (!loaded)
        return 0;
    std::vector<double> left, right;
    testInput(left, right);
    std::vector<Sample> l(left.begin(), left.end()), r(right.begin(), right.end());
    renderClap(*loaded->instance, l, r, blockSize);
    // The standard 64-bit FNV-1a offset basis. The right channel's hash continues from the left's,
    // so swapping the channels changes the result.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    hash = fnv1a(l.data(), l.size() * sizeof(Sample), hash);
    return fnv1a(r.data(), r.size() * sizeof(Sample), hash);
}

// Processes in place, passing the same channel pointers as input and output, one block at a time
// with a short last block.
template <typename Sample>
void renderVst2(vsthost::HostedPlugin& plugin, std::vector<Sample>& left, std::vector<Sample>& right, int blockSize)
{
    const int frames = static_cast<int>(left.size());
    for (int offset = 0; offset < frames; offset += blockSize) {
        const int n = std::min(blockSize, frames - offset);
        Sample* channels[2] = {left.data() + offset, right.data() + offset};
        plugin.process(channels, channels, n);
    }
}

} // namespace

TEST(ClapProcess, EveryProgramRendersTheCommittedBitsInFloatAndDouble)
{
    // The table must hold exactly one float row and one double row for each factory program.
    ASSERT_EQ(sizeof kCommitted / sizeof kCommitted[0], 2u * audiotest::kFactoryPrograms);
    int index = 0;
    for (int program = 0; program < audiotest::kFactoryPrograms; ++program) {
        for (bool doublePrecision : {false, true}) {
            // Every program is rendered in 512-frame blocks, the block size the committed hashes
            // assume.
            const std::uint64_t hash = doublePrecision ? clapRenderHash<double>(program, 512)
                                                       : clapRenderHash<float>(program, 512);
            EXPECT_EQ(hash, kCommitted[index++].hash) << "program " << program << (doublePrecision ? " double" : " float");
        }
    }
}

// The CLAP side takes all three events within one 512-frame block. VST2 is run in pieces of 100,
// 200 and 212 frames, with setParameter between the pieces, and every output sample must match bit
// for bit.
TEST(ClapProcess, AParameterEventTakesEffectAtItsFrame)
{
    for (bool wide : {false, true}) {
        auto loaded = running(kRate, 512);
        ASSERT_TRUE(loaded);
        auto vst2 = testsupport::loadPlugin();
        ASSERT_TRUE(vst2);
        vst2->start(static_cast<float>(kRate), 512);
        std::vector<double> left, right;
        testInput(left, right, 512);
        // Compression to 9 of 10 at frame 100, Output to 3 dB at frame 100 too, Ratio 10:1 at 300.
        InputEvents events;
        events.paramValue(5, 0.9, 100);
        events.paramValue(6, 0.1, 100);
        events.paramValue(2, 6.0, 300);
        auto check = [&](auto sample) {
            using Sample = decltype(sample);
            AudioBlock<Sample> block(2, 2, 512);
            std::copy(left.begin(), left.end(), block.inputs[0].begin());
            std::copy(right.begin(), right.end(), block.inputs[1].begin());
            ASSERT_EQ(processBlock(loaded->plugin(), block, 512, &events), kProcessContinue);
            std::vector<Sample> l(left.begin(), left.end()), r(right.begin(), right.end());
            Sample* first[2] = {l.data(), r.data()};
            vst2->process(first, first, 100);
            // These changes come at frame 100, like the CLAP events stamped 100.
            vst2->setParameter(5, 0.9f);
            vst2->setParameter(6, 0.1f);
            Sample* second[2] = {l.data() + 100, r.data() + 100};
            vst2->process(second, second, 200);
            // A ratio of 6.0 on id 2's 0 to 6 range is 1.0 once normalised for VST2.
            vst2->setParameter(2, 1.0f);
            Sample* third[2] = {l.data() + 300, r.data() + 300};
            vst2->process(third, third, 212);
            for (int i = 0; i < 512; ++i) {
                ASSERT_EQ(block.outputs[0][i], l[i]) << "frame " << i;
                ASSERT_EQ(block.outputs[1][i], r[i]) << "frame " << i;
            }
        };
        if (wide)
            check(double{});
        else
            check(float{});
    }
}

// In-place output and NaN-poisoned out-of-place output must be identical and finite, so the
// plug-in has to write every output sample without reading the output first.
TEST(ClapProcess, NanFilledOutputsInPlaceAndOutOfPlaceGiveTheSameBits)
{
    std::vector<double> left, right;
    testInput(left, right, 4096);
    auto render = [&](bool inPlace, bool nan) {
        auto loaded = running(kRate, 512);
        std::vector<float> l(left.begin(), left.end()), r(right.begin(), right.end());
        if (loaded)
            renderClap(*loaded->instance, l, r, 512, inPlace, nan);
        l.insert(l.end(), r.begin(), r.end());
        return l;
    };
    const std::vector<float> inPlace = render(true, false);
    const std::vector<float> apart = render(false, true);
    ASSERT_EQ(inPlace.size(), apart.size());
    EXPECT_EQ(std::memcmp(inPlace.data(), apart.data(), inPlace.size() * sizeof(float)), 0);
    for (float sample : apart)
        ASSERT_TRUE(std::isfinite(sample));
}

// The CLAP instance runs at odd block sizes, each also its maximum frame count, while VST2 always
// runs at 512. Byte-equal results show the output does not depend on how frames are split into
// blocks, including at a non-integer rate.
TEST(ClapProcess, OddBlockSizesAndRatesMatchVst2)
{
    struct Case {
        double rate;
        uint32_t block;
    };
    const Case cases[] = {{48000.0, 1}, {48000.0, 10}, {48000.0, 17}, {48000.0, 2027}, {48000.0, 16384},
                          {1234.5678, 17}, {384000.0, 2027}};
    std::vector<double> left, right;
    testInput(left, right, 20000);
    for (const Case& c : cases) {
        auto loaded = running(c.rate, c.block);
        ASSERT_TRUE(loaded);
        std::vector<double> l = left, r = right;
        // Out of place with NaN-filled outputs, so an unwritten sample would break the comparison.
        renderClap(*loaded->instance, l, r, c.block, false, true);
        auto vst2 = testsupport::loadPlugin();
        ASSERT_TRUE(vst2);
        vst2->start(static_cast<float>(c.rate), 512);
        std::vector<double> vl = left, vr = right;
        renderVst2(*vst2, vl, vr, 512);
        EXPECT_EQ(std::memcmp(l.data(), vl.data(), l.size() * sizeof(double)), 0) << c.rate << " Hz, " << c.block;
        EXPECT_EQ(std::memcmp(r.data(), vr.data(), r.size() * sizeof(double)), 0) << c.rate << " Hz, " << c.block;
    }
}

TEST(ClapProcess, MonoLayoutsGiveTheVst2PinsSound)
{
    struct Case {
        uint32_t config, ins, outs;
    };
    // Config 0 is one input and one output; config 1 is one input and two outputs.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 2}}) {
        auto loaded = running(kRate, 512, c.config);
        ASSERT_TRUE(loaded);
        std::vector<double> left, right;
        testInput(left, right, 2048);
        AudioBlock<float> block(c.ins, c.outs, 2048);
        std::copy(left.begin(), left.end(), block.inputs[0].begin());
        ASSERT_EQ(processBlock(loaded->plugin(), block, 2048), kProcessContinue);

        vsthost::HostSettings settings;
        const VstInt32 outs = static_cast<VstInt32>(c.outs);
        settings.pinAnswer = [outs](VstInt32 index, VstIntPtr isOutput) -> VstIntPtr {
            return index < (isOutput ? outs : 1) ? 0 : 1;
        };
        auto vst2 = testsupport::loadPlugin(settings);
        ASSERT_TRUE(vst2);
        VstSpeakerArrangement in{}, out{};
        in.numChannels = 1;
        out.type = c.outs == 2 ? 1 : 0;
        out.numChannels = static_cast<VstInt32>(c.outs);
        // The VST2 build must accept the matching speaker arrangement before it starts.
        ASSERT_EQ(vst2->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
        vst2->start(static_cast<float>(kRate), 512);
        std::vector<float> l(left.begin(), left.end()), ol(2048), orr(2048);
        // Both VST2 input pins read the same mono buffer. With a single output, both output pins
        // share one buffer too.
        float* inputs[2] = {l.data(), l.data()};
        float* outputs[2] = {ol.data(), c.outs == 2 ? orr.data() : ol.data()};
        vst2->process(inputs, outputs, 2048);
        EXPECT_EQ(block.outputs[0], ol) << "config " << c.config;
        if (c.outs == 2) {
            EXPECT_EQ(block.outputs[1], orr) << "config " << c.config;
        }
    }
}

TEST(ClapProcess, RandomParameterEventsWhileProcessingKeepTheOutputFinite)
{
    auto loaded = running(kRate, 256);
    ASSERT_TRUE(loaded);
    // A fixed seed keeps the event sequence the same on every run.
    std::mt19937 random(7);
    const clap_id ids[5] = {0, 2, 4, 5, 6};
    const double maxima[5] = {2, 6, 1, 1, 1};
    std::vector<double> left, right;
    testInput(left, right, 256);
    AudioBlock<double> block(2, 2, 256);
    for (int round = 0; round < 200; ++round) {
        InputEvents events;
        uint32_t time = 0;
        for (int e = 0; e < 8; ++e) {
            time += random() % 40;
            const int which = static_cast<int>(random() % 5);
            // Values are drawn from 0.5 below to 0.5 above each range, so clamping at both ends is
            // exercised.
            events.paramValue(ids[which], std::uniform_real_distribution<double>(-0.5, maxima[which] + 0.5)(random),
                              time);
        }
        std::copy(left.begin(), left.end(), block.inputs[0].begin());
        std::copy(right.begin(), right.end(), block.inputs[1].begin());
        ASSERT_EQ(processBlock(loaded->plugin(), block, 256, &events), kProcessContinue);
        for (const auto& channel : block.outputs)
            for (double sample : channel)
                ASSERT_TRUE(std::isfinite(sample)) << "round " << round;
        // The plug-in must never flag an output channel as constant.
        EXPECT_EQ(block.out.constant_mask, 0u);
    }
}

TEST(ClapProcess, GainAdjustmentIsTheNeedlesReductionInDecibels)
{
    auto loaded = running(kRate, 4096);
    ASSERT_TRUE(loaded);
    const auto* metering =
        loaded->instance->extension<clap_plugin_gain_adjustment_metering>("clap.gain-adjustment-metering/0");
    ASSERT_NE(metering, nullptr);
    InputEvents events;
    // The event is sent only with the first block; the later blocks keep its setting.
    events.paramValue(5, 1.0, 0);  // full compression
    std::vector<double> left, right;
    testInput(left, right, 4096);
    AudioBlock<float> block(2, 2, 4096);
    // A steady sine at amplitude 0.9 replaces the test input, so the meter settles over the ten
    // blocks.
    for (int i = 0; i < 4096; ++i)
        block.inputs[0][i] = block.inputs[1][i] = 0.9f * static_cast<float>(dsp::math::sin(0.05 * i));
    for (int round = 0; round < 10; ++round)
        ASSERT_EQ(processBlock(loaded->plugin(), block, 4096, round == 0 ? &events : nullptr), kProcessContinue);
    const double reduction = metering->get(loaded->plugin());
    // Reduction is reported in negative decibels: real but bounded, between -1 and -60 dB.
    EXPECT_LT(reduction, -1.0);
    EXPECT_GT(reduction, -60.0);
}

// reset clears every trace of the audio before it: the output from then on is a freshly
// activated instance's, bit for bit.
TEST(ClapProcess, AfterResetTheOutputIsAFreshInstancesBitForBit)
{
    constexpr uint32_t kBlock = 1024;
    constexpr int kBlocks = 48;
    std::vector<double> left, right;
    testInput(left, right, static_cast<int>(kBlock) * kBlocks);
    for (int program : {0, 7}) {
        auto used = running(kRate, kBlock, 2, program);
        // Both instances restore the same program first, so after reset the used one should match
        // the fresh one.
        auto fresh = running(kRate, kBlock, 2, program);
        ASSERT_TRUE(used && fresh);
        std::vector<float> l(left.begin(), left.end()), r(right.begin(), right.end());
        renderClap(*used->instance, l, r, kBlock);
        // reset is called on the used instance after 48 blocks of audio.
        used->plugin()->reset(used->plugin());

        std::vector<float> afterReset(left.begin(), left.end()), afterResetRight(right.begin(), right.end());
        renderClap(*used->instance, afterReset, afterResetRight, kBlock);
        std::vector<float> fromFresh(left.begin(), left.end()), fromFreshRight(right.begin(), right.end());
        renderClap(*fresh->instance, fromFresh, fromFreshRight, kBlock);
        int differing = 0;
        for (std::size_t i = 0; i < fromFresh.size(); ++i)
            differing += std::memcmp(&afterReset[i], &fromFresh[i], sizeof(float)) != 0 ||
                         std::memcmp(&afterResetRight[i], &fromFreshRight[i], sizeof(float)) != 0;
        EXPECT_EQ(differing, 0) << "program " << program;
        // The meter too.
        const auto* meter = used->instance->extension<clap_plugin_gain_adjustment_metering>(kExtGainAdjustmentMetering);
        ASSERT_NE(meter, nullptr);
        // The meter readings of the two instances must also be equal after the same audio.
        EXPECT_EQ(meter->get(used->plugin()), meter->get(fresh->plugin())) << "program " << program;
    }
}
