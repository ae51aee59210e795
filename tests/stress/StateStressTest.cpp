// State as hosts exchange it: round trips, junk, the host's own pointer, and every program.
#include "StressHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

using namespace stress;

namespace {

using Bytes = std::vector<unsigned char>;

// effGetChunk hands back a pointer to the plug-in's own buffer, and the size comes back as the
// answer. The bytes are copied out. The raw pointer goes to address even when the save fails. Any
// size other than kChunkSize, or a null pointer, records a failure and yields an empty vector.
Bytes saveChunk(vsthost::HostedPlugin& plugin, void** address = nullptr)
{
    void* data = nullptr;
    VstIntPtr size = plugin.dispatch(effGetChunk, 0, 0, &data);
    figures().chunkSaves++;
    if (address)
        *address = data;
    if (size != kChunkSize || !data) {
        ADD_FAILURE() << "getChunk gave " << size << " bytes";
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Bytes(bytes, bytes + size);
}

// Returns the plug-in's answer unchanged; the tests read 0 as accepted and -1 as refused.
VstIntPtr loadChunk(vsthost::HostedPlugin& plugin, void* data, VstIntPtr size)
{
    figures().chunkLoads++;
    return plugin.dispatch(effSetChunk, 0, size, data);
}

// The effect still answers sensibly and makes finite sound.
void expectSound(vsthost::HostedPlugin& plugin, const char* after)
{
    // Every parameter must read within 0 to 1. The effect is then restarted at 44100 Hz and
    // renders 2048 stereo frames in blocks of 512 without failing a check.
    for (int i = 0; i < kParameterCount; ++i) {
        const float value = plugin.getParameter(i);
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << after << ": parameter " << i << " is " << value;
    }
    plugin.stop();
    plugin.start(44100.0f, 512);
    Signal<float> output;
    EXPECT_TRUE(render(plugin, kLayouts[0], testSignal<float>(2, 2048, 3), blocksFor(2048, {512}), output)) << after;
}

} // namespace

TEST(Stress, StateRoundTripOfEveryParameter)
{
    auto first = loadFor(kLayouts[0]);
    ASSERT_TRUE(first);
    // Parameter i gets (i + 1) / 13, so parameter 0 holds 1/13 and each parameter holds a
    // different value.
    for (int i = 0; i < kParameterCount; ++i)
        first->setParameter(i, static_cast<float>(i + 1) / 13.0f);
    char name[] = "Round trip";
    first->dispatch(effSetProgramName, 0, 0, name);
    const Bytes saved = saveChunk(*first);
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(kChunkSize));
    // Saving again without changes must give identical bytes.
    EXPECT_EQ(saveChunk(*first), saved) << "saving twice gives the same bytes";

    auto second = loadFor(kLayouts[0]);
    ASSERT_TRUE(second);
    // Loaded from a copy, since setChunk takes a writable pointer; saved stays intact for the
    // comparisons below.
    Bytes copy = saved;
    ASSERT_EQ(loadChunk(*second, copy.data(), kChunkSize), 0);
    for (int i = 0; i < kParameterCount; ++i)
        EXPECT_EQ(second->getParameter(i), first->getParameter(i)) << "parameter " << i;
    EXPECT_EQ(second->programName(), "Round trip");
    EXPECT_EQ(saveChunk(*second), saved) << "a loaded state saves byte for byte";

    // Both instances render the same bits from the same input.
    const Signal<double> signal = testSignal<double>(2, 30000, 17);
    const std::vector<int> blocks = randomBlocks(30000, 4096, 4);
    Signal<double> outputs[2];
    vsthost::HostedPlugin* plugins[2] = {first.get(), second.get()};
    // Same signal and same random blocks at 96000 Hz for both instances, so any difference comes
    // from their state.
    for (int k = 0; k < 2; ++k) {
        plugins[k]->start(96000.0f, 4096);
        ASSERT_TRUE(render(*plugins[k], kLayouts[0], signal, blocks, outputs[k]));
    }
    EXPECT_TRUE(sameBits(outputs[0], outputs[1]));
}

TEST(Stress, JunkNullAndTheHostsOwnChunk)
{
    auto plugin = loadFor(kLayouts[0]);
    ASSERT_TRUE(plugin);
    plugin->setParameter(5, 0.8f);
    void* own = nullptr;
    // own receives the plug-in's internal chunk buffer, which is then loaded back into the same
    // plug-in.
    const Bytes before = saveChunk(*plugin, &own);

    // The plug-in's own buffer handed straight back.
    EXPECT_EQ(loadChunk(*plugin, own, kChunkSize), 0);
    EXPECT_EQ(saveChunk(*plugin), before);

    // No data at all, and sizes that are not a chunk's: refused, nothing changed.
    EXPECT_EQ(loadChunk(*plugin, nullptr, kChunkSize), -1);
    // Null data is refused both with the right size and with size zero.
    EXPECT_EQ(loadChunk(*plugin, nullptr, 0), -1);
    std::mt19937 random(3);
    // Sizes one byte either side of kChunkSize, plus tiny and large ones, filled with random
    // bytes; every one must be refused.
    for (VstIntPtr size : {VstIntPtr(1), VstIntPtr(31), VstIntPtr(kChunkSize - 1), VstIntPtr(kChunkSize + 1),
                           VstIntPtr(100000)}) {
        Bytes junk(static_cast<std::size_t>(size));
        for (auto& byte : junk)
            byte = static_cast<unsigned char>(random());
        EXPECT_EQ(loadChunk(*plugin, junk.data(), size), -1) << size << " bytes";
    }
    // A valid chunk's bytes with a negative size must be refused too.
    EXPECT_EQ(loadChunk(*plugin, before.empty() ? nullptr : const_cast<unsigned char*>(before.data()), -5), -1);
    // None of the refused loads may have changed the state.
    EXPECT_EQ(saveChunk(*plugin), before);
    expectSound(*plugin, "refused chunks");

    // Random bytes of the right size: with a foreign header refused; with our header, whatever
    // values they hold come back in range.
    for (int round = 0; round < 200; ++round) {
        Bytes junk(kChunkSize);
        for (auto& byte : junk)
            byte = static_cast<unsigned char>(random());
        // Odd rounds copy the header of a real chunk (the bytes before kChunkRecordsOffset) over
        // the random bytes, so those rounds pass the header check; even rounds keep a random
        // header. The load's answer is not checked either way.
        if (round % 2)
            std::memcpy(junk.data(), before.data(), kChunkRecordsOffset);
        loadChunk(*plugin, junk.data(), kChunkSize);
        const Bytes after = saveChunk(*plugin);
        ASSERT_EQ(after.size(), static_cast<std::size_t>(kChunkSize));
        for (int k = 0; k < kProgramCount; ++k) {
            for (int i = 0; i < kParameterCount; ++i) {
                float value;
                // The parameter's offset is the records start, plus k program records of
                // kRecordSize bytes, plus the kNameLength name, plus 4 bytes per earlier
                // parameter. For example, program 1, parameter 2 sits at kChunkRecordsOffset +
                // kRecordSize + kNameLength + 8.
                std::memcpy(&value, &after[kChunkRecordsOffset + k * kRecordSize + kNameLength + 4 * i], 4);
                ASSERT_TRUE(value >= 0.0f && value <= 1.0f) << "round " << round << ": " << value;
            }
        }
    }
    expectSound(*plugin, "junk chunks");
}

TEST(Stress, EveryProgramAndProgramIndexesOutOfRange)
{
    auto plugin = loadFor(kLayouts[0]);
    ASSERT_TRUE(plugin);
    // The effect reports a single program to the host, while the chunk holds kProgramCount
    // records.
    EXPECT_EQ(plugin->effect()->numPrograms, 1);
    // effSetProgram with negative, past-the-end and huge indexes; the current program must stay 0
    // each time.
    for (VstIntPtr index : {VstIntPtr(-1), VstIntPtr(1), VstIntPtr(33), VstIntPtr(1) << 30, VstIntPtr(INT_MIN)}) {
        plugin->dispatch(effSetProgram, 0, index);
        EXPECT_EQ(plugin->dispatch(effGetProgram), 0) << index;
    }
    // For each of these indexes, effGetProgramNameIndexed must answer 0 and leave the text buffer
    // as it was.
    for (VstInt32 index : {-1, 33, 34, 1000, INT_MAX, INT_MIN}) {
        char text[256] = "untouched";
        EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, index, 0, text), 0) << index;
        EXPECT_STREQ(text, "untouched") << index;
    }
    const Bytes bank = saveChunk(*plugin);
    ASSERT_FALSE(bank.empty());
    for (int k = 0; k < kProgramCount; ++k) {
        const std::string name = plugin->programNameIndexed(k);
        EXPECT_FALSE(name.empty()) << k;
        // Program names must fit in 24 characters.
        EXPECT_LE(name.size(), 24u);
        // The host selects a program by loading the bank with it current.
        Bytes chunk = bank;
        const std::uint32_t index = static_cast<std::uint32_t>(k);
        // The index is written as a 32-bit value in host byte order at kChunkIndexOffset of the
        // bank.
        std::memcpy(&chunk[kChunkIndexOffset], &index, sizeof index);
        ASSERT_EQ(loadChunk(*plugin, chunk.data(), kChunkSize), 0);
        EXPECT_EQ(plugin->programName(), name) << k;
        expectSound(*plugin, name.c_str());
    }
    // An index past the bank loads the records and selects nothing.
    Bytes chunk = bank;
    // An index of 40, beyond any program index read above, must still be accepted.
    const std::uint32_t past = 40;
    std::memcpy(&chunk[kChunkIndexOffset], &past, sizeof past);
    EXPECT_EQ(loadChunk(*plugin, chunk.data(), kChunkSize), 0);
    expectSound(*plugin, "index past the bank");
}
