// The effect behind the adapter: its host's answers, what reaches the listener, state and streams.
#include "Editor.h"
#include "HostedEffect.h"
#include "ParameterModel.h"
#include "Plugin.h"
#include "StateImages.h"
#include "WholeStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each callback is turned into a string so that order and arguments can be compared as one list.
// Every resize request is granted.
struct RecordingListener : adapter::EffectListener {
    std::vector<std::string> calls;
    void editBegan(int index) override { calls.push_back("begin " + std::to_string(index)); }
    void editEnded(int index) override { calls.push_back("end " + std::to_string(index)); }
    void parameterEdited(int index, float value) override
    {
        calls.push_back("edit " + std::to_string(index) + " " + std::to_string(value));
    }
    void displayChanged() override { calls.push_back("display"); }
    bool resizeRequested(int width, int height) override
    {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
        return true;
    }
};

} // namespace

TEST(HostedEffect, PinsAnswerTheChosenLayout)
{
    auto hosted = adapter::HostedEffect::create();
    ASSERT_TRUE(hosted);
    Plugin& plugin = hosted->effect();
    audioMasterCallback host = plugin.getAudioMaster();
    auto connected = [&](int index, bool output) {
        // In VST2 the host answers audioMasterPinConnected with 0 for a connected pin, so 0 counts
        // as connected here.
        return host(&hosted->record(), audioMasterPinConnected, index, output ? 1 : 0, nullptr, 0.0f) == 0;
    };
    struct Case {
        adapter::ChannelLayout layout;
        bool in1, out1;
        bool stereoIn, stereoOut;
    };
    // Input 0 and output 0 are connected in every layout, index 1 follows the layout, and indices
    // 2 and -1 never answer as connected.
    const Case cases[] = {
        {adapter::ChannelLayout::kMonoToMono, false, false, false, false},
        {adapter::ChannelLayout::kMonoToStereo, false, true, false, true},
        {adapter::ChannelLayout::kStereoToStereo, true, true, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(hosted->setLayout(c.layout));
        EXPECT_TRUE(connected(0, false));
        EXPECT_TRUE(connected(0, true));
        EXPECT_EQ(connected(1, false), c.in1);
        EXPECT_EQ(connected(1, true), c.out1);
        EXPECT_FALSE(connected(2, true));
        EXPECT_FALSE(connected(-1, false));
        EXPECT_EQ(plugin.stereoInput(), c.stereoIn);
        EXPECT_EQ(plugin.stereoOutput(), c.stereoOut);
    }
    // The host reports VST version 2400.
    EXPECT_EQ(host(&hosted->record(), audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
}

TEST(HostedEffect, EditorGesturesAndDisplayChangesReachTheListener)
{
    RecordingListener listener;
    auto hosted = adapter::HostedEffect::create(&listener);
    ASSERT_TRUE(hosted);
    Plugin& plugin = hosted->effect();
    // A full gesture and then a display update. The expected "edit 2 0.500000" relies on kRatio
    // being 2 and on std::to_string printing six decimals.
    plugin.beginEdit(kRatio);
    plugin.setParameterAutomated(kRatio, 0.5f);
    plugin.endEdit(kRatio);
    plugin.updateDisplay();
    // setZoom may add calls of its own (such as a resize) after the four that are compared, so
    // only the first four entries are checked.
    EXPECT_TRUE(hosted->editor().setZoom(200));
    const std::vector<std::string> expected = {"begin 2", "edit 2 0.500000", "end 2", "display"};
    ASSERT_GE(listener.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(listener.calls.begin(), listener.calls.begin() + 4), expected);
    EXPECT_EQ(hosted->parameter(kRatio), 0.5f);
    int width = 0, height = 0;
    ASSERT_TRUE(hosted->editorSize(width, height));
    EXPECT_GT(width, 0);
    // -1 while no editor window is open.
    EXPECT_EQ(hosted->editorEventDescriptor(), -1) << "no editor is open";
    hosted->editor().setZoom(100);
}

TEST(HostedEffect, ARefusedChunkLeavesTheBankAsItWas)
{
    auto hosted = adapter::HostedEffect::create();
    ASSERT_TRUE(hosted);
    hosted->setParameter(kCompression, 0.25f);
    const unsigned char* data = nullptr;
    // saveChunk returns the size and points data at the effect's bytes. Those bytes are copied,
    // because data is reassigned by every later saveChunk.
    const std::size_t size = hosted->saveChunk(&data);
    ASSERT_EQ(size, static_cast<std::size_t>(kStateChunkSize));
    const std::vector<unsigned char> saved(data, data + size);

    // There are four refused variants: one byte short, a changed identifier, another tag and
    // another program count. Each must fail and leave a new save byte-identical to the original.
    std::vector<std::vector<unsigned char>> refused;
    refused.emplace_back(saved.begin(), saved.end() - 1);  // short
    refused.push_back(saved);
    refused.back()[kChunkIdentifierOffset] ^= 0x55;  // someone else's
    refused.push_back(saved);
    writeWord(refused.back().data(), kChunkTagOffset, 0x02000000);  // another tag
    refused.push_back(saved);
    writeWord(refused.back().data(), kChunkCountOffset, 12);  // another program count
    for (const auto& chunk : refused) {
        EXPECT_FALSE(hosted->loadChunk(chunk.data(), chunk.size()));
        const std::size_t again = hosted->saveChunk(&data);
        EXPECT_TRUE(again == saved.size() && std::memcmp(data, saved.data(), again) == 0);
    }
    // A null chunk with size 0 is refused too.
    EXPECT_FALSE(hosted->loadChunk(nullptr, 0));

    // A fresh effect must accept the saved chunk, restore Compression to 0.25 and save exactly the
    // same bytes again.
    auto fresh = adapter::HostedEffect::create();
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh->loadChunk(saved.data(), saved.size()));
    EXPECT_EQ(fresh->parameter(kCompression), 0.25f);
    const std::size_t resaved = fresh->saveChunk(&data);
    EXPECT_TRUE(resaved == saved.size() && std::memcmp(data, saved.data(), resaved) == 0);
}

TEST(WholeStream, LoopsOverShortMovesAndStopsAtAnEmptyOne)
{
    unsigned char source[100], target[100] = {};
    for (int i = 0; i < 100; ++i)
        source[i] = static_cast<unsigned char>(i * 7);
    std::size_t position = 0;
    // Moves at most 3 bytes per call from source at position and returns 0 once source is used up,
    // so moveWhole has to loop roughly 34 times for 100 bytes.
    auto trickle = [&](unsigned char* bytes, std::uint64_t count) -> std::int64_t {
        const std::size_t n = count < 3 ? static_cast<std::size_t>(count) : 3;  // at most 3 bytes a call
        const std::size_t left = sizeof source - position;
        const std::size_t moved = n < left ? n : left;
        std::memcpy(bytes, source + position, moved);
        position += moved;
        return static_cast<std::int64_t>(moved);
    };
    EXPECT_TRUE(adapter::moveWhole(target, sizeof target, trickle));
    EXPECT_EQ(std::memcmp(source, target, sizeof target), 0);
    // Starting at 50 leaves only 50 bytes, so the stream returns 0 before 100 bytes have moved.
    position = 50;
    EXPECT_FALSE(adapter::moveWhole(target, sizeof target, trickle)) << "the stream ends early";
    // A negative return, or a claim of more bytes than were asked for, fails. A zero-byte move
    // succeeds without calling for data.
    EXPECT_FALSE(adapter::moveWhole(target, 4, [](unsigned char*, std::uint64_t) -> std::int64_t { return -1; }));
    EXPECT_FALSE(adapter::moveWhole(target, 4, [](unsigned char*, std::uint64_t n) -> std::int64_t { return n + 1; }));
    EXPECT_TRUE(adapter::moveWhole(target, 0, [](unsigned char*, std::uint64_t) -> std::int64_t { return 0; }));
}
