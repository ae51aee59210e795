// The bundle under a stress host's checks that apply to LV2: sample rates, block sizes and
// in-place buffers, port changes while running, instances on several threads, and run()
// allocating and locking nothing.
#include "Lv2BankAccess.h"
#include "Lv2Ports.h"
#include "Lv2TestHost.h"
#include "ParameterModel.h"
#include "RealTimeCounter.h"
#include "StateImages.h"
#include "VstReference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

using namespace lv2test;
using namespace lv2ports;

namespace {

// Runs the stereo and mono LV2 builds through stress cases and checks their output bit for bit
// against the VST2 reference given the same input and settings. Each test creates instances
// through Lv2World and Lv2Instance, sets the five controls with applyPorts, activates, runs, and
// judges the result with clean and sameBits. A Setting holds port values, and vstParameters turns
// it into (parameter, normalised value) pairs through kControlInputs, so both sides get matching
// settings. The last two tests count allocations and locks inside run(), and race a direct bank
// reader against bank changes on another thread.
bool clean(const std::vector<std::vector<float>>& signal)
{
    // Stops at the first bad sample; a signal with no channels or no frames counts as clean.
    for (const auto& channel : signal)
        for (float x : channel)
            if (!std::isfinite(x) || std::fpclassify(x) == FP_SUBNORMAL)
                return false;
    return true;
}

// Settings as ports and as the VST2 parameters the ports stand for.
struct Setting {
    // Values are in port units, not normalised, in the same order as the values array in
    // vstParameters.
    float process, ratio, time, compression, output;
};

// control() throws invalid_argument for an unknown symbol, so a renamed port fails loudly; the
// values reach the plug-in only at its next run.
void applyPorts(Lv2Instance& instance, const Setting& setting)
{
    instance.control("process") = setting.process;
    instance.control("ratio") = setting.ratio;
    instance.control("time") = setting.time;
    instance.control("compression") = setting.compression;
    instance.control("output") = setting.output;
}

std::vector<std::pair<int, float>> vstParameters(const Setting& setting)
{
    // Entry i must be the setting for kControlInputs[i], because the loop below pairs them by
    // index.
    const float values[kNumControlInputs] = {setting.process, setting.ratio, setting.time, setting.compression,
                                             setting.output};
    std::vector<std::pair<int, float>> parameters;
    for (int i = 0; i < kNumControlInputs; ++i)
        parameters.emplace_back(kControlInputs[i].parameter, normalisedFromPort(i, values[i]));
    return parameters;
}

// The starting setting for the first three tests, and one of the four thread settings.
const Setting kHeavy{2.0f, 10.0f, 0.5f, 9.0f, 12.5f};

} // namespace

TEST(Lv2Stress, EveryRateSoundsAsTheVst2BinaryAndStaysClean)
{
    Lv2World world;
    // Extremes from 8 kHz to 768 kHz plus the irregular 12345 and 100000.5, each run once in
    // stereo and once in mono.
    for (double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0,
                        768000.0, 12345.0, 100000.5}) {
        for (int channels : {2, 1}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
            Lv2Instance instance(world, channels == 2 ? kStereoUri : kMonoUri, rate);
            ASSERT_TRUE(instance.valid());
            applyPorts(instance, kHeavy);
            instance.activate();
            const auto input = testSignal(channels, 4096, rate);
            // 4096 frames in blocks of 333 make 12 full blocks (3996 frames) and a 100-frame tail,
            // so a short last block is always exercised.
            const auto output = instance.process(input, 333);
            EXPECT_TRUE(clean(output));  // every sample written, none NaN, infinite or subnormal
            // process() sets this by comparing its own copy of the input after the runs, so it
            // catches a plug-in writing into its input buffers.
            EXPECT_TRUE(instance.inputsUntouched);
            VstSettings settings;
            settings.rate = rate;
            settings.parameters = vstParameters(kHeavy);
            // The reference gets the whole signal at once; identical bits are required, not
            // closeness.
            EXPECT_TRUE(sameBits(output, vstProcess(input, settings)));
        }
    }
}

TEST(Lv2Stress, BlockSizesInPlaceBuffersAndPortChangesGiveTheVst2Bits)
{
    Lv2World world;
    const auto input = testSignal(2, 20000);
    // Ports moved at frame 5000: every block size must apply them there and nowhere else.
    constexpr unsigned kChangeAt = 5000;
    const Setting later{2.0f, 4.0f, 2.0f, 7.5f, 6.0f};
    VstSettings vst;
    vst.parameters = vstParameters(kHeavy);
    // 5000 is ten blocks of 500, so the reference also applies the change exactly on a block
    // boundary.
    vst.block = 500;
    vst.changeAt = kChangeAt;
    vst.changes = vstParameters(later);
    const auto expected = vstProcess(input, vst);
    EXPECT_TRUE(clean(expected));

    auto runWith = [&](std::mt19937* random, unsigned block, bool inPlace) {
        Lv2Instance instance(world, kStereoUri, 48000.0);
        applyPorts(instance, kHeavy);
        instance.activate();
        std::vector<std::vector<float>> buffer = input;
        std::vector<std::vector<float>> output(2, std::vector<float>(input[0].size()));
        const unsigned frames = static_cast<unsigned>(input[0].size());
        for (unsigned done = 0; done < frames;) {
            // Random sizes run from 0 to 2999 frames; every size is cut back to the frames that
            // remain.
            unsigned n = std::min(random ? static_cast<unsigned>((*random)() % 3000) : block, frames - done);
            // Keeps any block from crossing frame 5000: with block 4096 the second run is
            // min(4096, 904) = 904 frames, so the third starts at exactly 5000.
            if (done < kChangeAt)
                n = std::min(n, kChangeAt - done);
            // Only reachable because of the clamp above; a zero-frame random run at 5000 simply
            // applies the same values again.
            if (done == kChangeAt)
                applyPorts(instance, later);
            float* in[2] = {buffer[0].data() + done, buffer[1].data() + done};
            float* out[2] = {output[0].data() + done, output[1].data() + done};
            instance.run(in, inPlace ? in : out, n);  // random sizes include runs of 0 frames
            done += n;
        }
        // In place, the input copy holds the processed audio.
        return inPlace ? buffer : output;
    };
    // A fixed seed gives the same random block sizes on every run.
    std::mt19937 random(7);
    // Block 1 means 20000 separate runs; 16384 leaves a 3616-frame tail after the split at 5000.
    for (unsigned block : {1u, 7u, 64u, 1000u, 4096u, 16384u})
        EXPECT_TRUE(sameBits(runWith(nullptr, block, false), expected)) << block;
    EXPECT_TRUE(sameBits(runWith(&random, 0, false), expected)) << "random sizes";
    EXPECT_TRUE(sameBits(runWith(nullptr, 512, true), expected)) << "in place";
}

TEST(Lv2Stress, InstancesOnSeveralThreadsDoNotDisturbEachOther)
{
    Lv2World world;
    // Four different settings, so instances sharing any state would produce bits that differ from
    // their own reference.
    const Setting settings[4] = {kHeavy, {1.0f, 1.2f, 9.5f, 2.5f, 0.0f}, {0.0f, 3.0f, 5.0f, 5.0f, 3.0f},
                                 {2.0f, 6.0f, 1.0f, 6.25f, 20.0f}};
    const auto input = testSignal(2, 24000);
    std::vector<std::unique_ptr<Lv2Instance>> instances;
    std::vector<std::vector<std::vector<float>>> expected, results(4);
    // References, instances and activation are all done on this thread before any thread starts,
    // so only process() runs concurrently.
    for (const Setting& setting : settings) {
        VstSettings vst;
        vst.parameters = vstParameters(setting);
        expected.push_back(vstProcess(input, vst));
        instances.push_back(std::make_unique<Lv2Instance>(world, kStereoUri, 48000.0));
        ASSERT_TRUE(instances.back()->valid());
        applyPorts(*instances.back(), setting);
        instances.back()->activate();
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { results[t] = instances[t]->process(input, 64); });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(sameBits(results[t], expected[t])) << t;
}

TEST(Lv2Stress, RunAllocatesAndLocksNothingAndSurvivesUnusablePortValues)
{
    Lv2World world;
    for (const char* uri : {kStereoUri, kMonoUri}) {
        Lv2Instance instance(world, uri, 44100.0);
        ASSERT_TRUE(instance.valid());
        // The counter sees the plug-in's own allocations: a second instance made by its descriptor.
        const LV2_Descriptor* descriptor = lilv_instance_get_descriptor(instance.lilvInstance());
        LV2_Handle second = nullptr;
        // Instantiating must show allocations, which proves the counter sees the plug-in's heap
        // use; without this, the zero checks below could pass on a blind counter.
        EXPECT_GT(testsupport::countOnThisThread([&] {
                      second = descriptor->instantiate(descriptor, 44100.0, QG_LV2_BUNDLE "/", world.features());
                  }).allocations,
                  0)
            << "the counter misses the plug-in's allocations";
        ASSERT_NE(second, nullptr);
        // The probe instance is freed before the counted block, so it adds nothing to the count.
        descriptor->cleanup(second);
        instance.activate();
        std::vector<std::vector<float>> buffer = testSignal(2, 4096, 44100.0);
        float* channels[2] = {buffer[0].data(), buffer[1].data()};
        // Seven values: NaN, both infinities, huge magnitudes, negative zero and an ordinary 0.7.
        const float unusable[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), -1e30f, 1e30f, -0.0f, 0.7f};
        // The editor's bank messages reach the first run: a request and a bank (program 9).
        std::vector<unsigned char> bank = instance.savedBank();
        // Program index 9 marks this bank, so its arrival can be checked after the runs.
        writeWord(bank.data(), kChunkIndexOffset, 9);
        // Both messages are queued for the first run inside the counted block, so handling the
        // bank falls under the allocation and lock count.
        instance.sendBankMessage(bankGetMessage(world));
        instance.sendBankMessage(bankSetMessage(world, bank));
        const testsupport::RealTimeCount count = testsupport::countOnThisThread([&] {
            instance.run(channels, channels, 256);  // the first run resumes the effect
            for (int k = 0; k < 40; ++k) {
                for (const char* symbol : {"process", "ratio", "time", "compression", "output"})
                    instance.control(symbol) = unusable[(k + std::strlen(symbol)) % 7];
                instance.run(channels, channels, 96);
            }
            // A zero-frame run must also allocate and lock nothing.
            instance.run(channels, channels, 0);
        });
        EXPECT_EQ(count.allocations, 0) << uri;
        EXPECT_EQ(count.locks, 0) << uri;
        // The restored bank has to carry program index 9, which shows the bank message was
        // applied.
        EXPECT_EQ(readWord(instance.savedBank().data(), kChunkIndexOffset), 9u) << "the bank was not taken";
        EXPECT_TRUE(clean(buffer));
        const float reduction = instance.control("gain_reduction");
        // NaN fails both comparisons, so a NaN meter reading fails here too.
        EXPECT_TRUE(reduction >= 0.0f && reduction <= 1.0f);
    }
}

// A UI given the effect itself reads its bank on the UI's thread while the audio thread takes
// whole banks from the bank port: every copy the reader calls whole is one of the banks, never a
// mix of two.
TEST(Lv2Stress, ABankReadDirectlyDuringBankChangesIsWholeOrRefused)
{
    Lv2World world;
    Lv2Instance instance(world, kStereoUri, 48000.0);
    ASSERT_TRUE(instance.valid());
    // Reads go through the effect's own bank access, not through ports; a false return means the
    // copy was refused.
    const BankAccess* access = bankAccessAt(lilv_instance_get_handle(instance.lilvInstance()));
    ASSERT_NE(access, nullptr);
    instance.activate();
    std::vector<float> silence(64, 0.0f);
    float* channels[2] = {silence.data(), silence.data()};
    // Two banks that differ in every name and every value but those of the ports' program.
    std::vector<std::vector<unsigned char>> banks;
    std::vector<std::vector<unsigned char>> messages;
    for (int b = 0; b < 2; ++b) {
        std::vector<unsigned char> bank = instance.savedBank();
        for (int program = 0; program < kNumPresetPrograms; ++program) {
            // Records follow each other from kChunkRecordsOffset: a name of kProgramNameLength
            // bytes, then 4-byte parameter values, written as 'a' and 0.25 for bank 0 and 'b' and
            // 0.75 for bank 1.
            unsigned char* record = bank.data() + kChunkRecordsOffset + program * sizeof(ProgramRecord);
            std::memset(record, 'a' + b, kProgramNameLength);
            for (int p = 0; p < kNumParams && program > 0; ++p) {
                const float value = b == 0 ? 0.25f : 0.75f;
                std::memcpy(record + kProgramNameLength + 4 * p, &value, sizeof value);
            }
        }
        // Sequence numbers 100 and 101 tag the two banks, so the reader can tell which bank a copy
        // claims to be.
        messages.push_back(bankSetMessage(world, bank, 100 + b));
        instance.sendBankMessage(messages.back());
        // One run applies the bank; the reference is then taken from the effect itself, so it
        // holds the bytes the effect stores, not the bytes that were sent.
        instance.run(channels, channels, 64);
        instance.takeBankMessages();
        banks.push_back(instance.savedBank());
    }
    ASSERT_NE(banks[0], banks[1]);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int k = 0; k < 10000; ++k) {
            // 10000 runs alternate between the two banks.
            instance.sendBankMessage(messages[k % 2]);
            instance.run(channels, channels, 64);
            instance.takeBankMessages();
        }
        stop = true;
    });
    int whole = 0, mixed = 0;
    std::vector<unsigned char> image(kStateChunkSize);
    // Refused reads are skipped and not counted; the loop ends once the audio thread has finished.
    while (!stop) {
        std::int32_t sequence = 0;
        std::uint32_t version = 0;
        if (!access->read(access, image.data(), &sequence, &version))
            continue;
        ++whole;
        // Sequence 100 means bank 0; any other sequence is compared with bank 1.
        const int expected = sequence == 100 ? 0 : 1;
        mixed += image == banks[expected] ? 0 : 1;
    }
    audio.join();
    // With no whole copy at all, the zero count of mixed copies would prove nothing.
    EXPECT_GT(whole, 0);
    EXPECT_EQ(mixed, 0) << "of " << whole << " copies called whole";
}
