// Splitting at parameter changes gives the bits of the same split done by hand through the VST2 binary.
#include "BlockSplitter.h"
#include "HostedEffect.h"
#include "ParameterModel.h"
#include "PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The block is 512 frames long, and some change frames in the cases (600) lie past its end on
// purpose.
constexpr double kRate = 48000.0;
constexpr int kFrames = 512;

template <typename Sample>
std::vector<Sample> testSignal(int channel)
{
    std::vector<Sample> signal(kFrames);
    for (int i = 0; i < kFrames; ++i)
        signal[i] = static_cast<Sample>(0.6 * std::sin(0.031 * i * (channel + 1)) * (i % 97 < 50 ? 1.0 : 0.2));
    return signal;
}

struct SplitCase {
    const char* what;
    std::vector<adapter::ParameterChange> changes;
};

std::vector<SplitCase> splitCases()
{
    // The frames cover a change mid-block, several at one frame, one at frame 0, one past the end,
    // and Process stepped through 0, 0.5 and 1 on neighbouring frames.
    return {
        {"one change mid-block", {{kCompression, 0.9f, 100}}},
        {"changes at one frame apply in order", {{kOutput, 0.8f, 100}, {kOutput, 0.2f, 100}, {kRatio, 1.0f, 100}}},
        {"at the first and past the last frame", {{kTime, 0.1f, 0}, {kCompression, 1.0f, 300}, {kOutput, 1.0f, 600}}},
        {"process switched on and off", {{kProcess, 0.0f, 17}, {kProcess, 0.5f, 18}, {kProcess, 1.0f, 511}}},
    };
}

// Frames past the block count as its end; the split stops there.
uint32_t clampedFrame(uint32_t frame)
{
    // Example: 600 becomes 512, so that change is applied only after every frame has been
    // processed and has no effect on this block's output.
    return frame > kFrames ? kFrames : frame;
}

template <typename Sample>
void expectSplitMatchesVst2(const SplitCase& split, bool stereo)
{
    auto hosted = adapter::HostedEffect::create();
    ASSERT_TRUE(hosted);
    if (!stereo) {
        ASSERT_TRUE(hosted->setLayout(adapter::ChannelLayout::kMonoToStereo));
    }
    hosted->setSampleRate(kRate);
    hosted->setMaxBlockSize(kFrames);
    hosted->resume();

    vsthost::HostSettings settings;
    if (!stereo)
        settings.pinAnswer = [](VstInt32 index, VstIntPtr isOutput) -> VstIntPtr { return isOutput || index == 0 ? 0 : 1; };
    auto reference = testsupport::loadPlugin(settings);
    ASSERT_TRUE(reference);
    if (!stereo) {
        VstSpeakerArrangement in{}, out{};
        in.numChannels = 1;
        out.type = 1;
        out.numChannels = 2;
        // The reference must accept the one-in, two-out arrangement (return 1) before it starts.
        ASSERT_EQ(reference->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
    }
    reference->start(static_cast<float>(kRate), kFrames);

    std::vector<Sample> left = testSignal<Sample>(0), right = testSignal<Sample>(1);
    std::vector<Sample> outLeft(kFrames), outRight(kFrames);
    Sample* inputs[2] = {left.data(), right.data()};
    Sample* outputs[2] = {outLeft.data(), outRight.data()};
    adapter::processWithChanges(hosted->record(), inputs, stereo ? 2 : 1, outputs, 2, kFrames,
                                adapter::ChangeArray{split.changes.data(), static_cast<uint32_t>(split.changes.size())});

    std::vector<Sample> refLeft = testSignal<Sample>(0), refRight = testSignal<Sample>(1);
    uint32_t done = 0;
    auto runTo = [&](uint32_t end) {
        if (end <= done)
            return;
        // The reference processes in place, a slice at a time. In mono, refLeft feeds both input
        // pointers, just as the adapter gets only one input channel.
        Sample* in[2] = {refLeft.data() + done, (stereo ? refRight.data() : refLeft.data()) + done};
        Sample* out[2] = {refLeft.data() + done, refRight.data() + done};
        reference->process(in, out, static_cast<VstInt32>(end - done));
        done = end;
    };
    // This is the split done by hand: process up to each change's frame, then set it. Changes at
    // one frame run in list order, and the zero-length runs between them are skipped by the end <=
    // done check.
    for (const adapter::ParameterChange& change : split.changes) {
        runTo(clampedFrame(change.frame));
        reference->setParameter(change.index, change.value);
    }
    runTo(kFrames);
    // Exact equality: a split through the adapter must be bit-identical to the same split through
    // VST2, not merely close.
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(outLeft[i], refLeft[i]) << split.what << ", frame " << i;
        ASSERT_EQ(outRight[i], refRight[i]) << split.what << ", frame " << i;
    }
}

} // namespace

TEST(BlockSplitter, EverySplitMatchesTheSameSplitThroughVst2InFloatAndDouble)
{
    for (const SplitCase& split : splitCases()) {
        expectSplitMatchesVst2<float>(split, true);
        expectSplitMatchesVst2<double>(split, true);
    }
}

TEST(BlockSplitter, MonoInputToStereoOutputMatchesVst2)
{
    // Only the first case is run in mono, in both sample types.
    expectSplitMatchesVst2<float>(splitCases()[0], false);
    expectSplitMatchesVst2<double>(splitCases()[0], false);
}

TEST(BlockSplitter, ABlockWithoutChangesIsOneCall)
{
    // Counted through a record whose process function is ours.
    static int calls = 0;
    static VstInt32 lastFrames = 0;
    AEffect record{};
    // The lambda captures nothing so that it converts to the record's function pointer, which is
    // why the counters are static.
    record.processReplacing = [](AEffect*, float**, float**, VstInt32 frames) {
        ++calls;
        lastFrames = frames;
    };
    float buffer[64] = {};
    float* channels[1] = {buffer};
    adapter::processWithChanges(record, channels, 1, channels, 1, 64, adapter::ChangeArray{nullptr, 0});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastFrames, 64);
    // A zero-frame block must not reach processReplacing at all.
    adapter::processWithChanges(record, channels, 1, channels, 1, 0, adapter::ChangeArray{nullptr, 0});
    EXPECT_EQ(calls, 1) << "an empty block calls nothing";
}
