// clap.state and clap.state-context: the VST2 chunk, through streams that move a little at a time.
#include "ClapUnderTest.h"
#include "PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace clapabi;

namespace {

constexpr std::size_t kChunkSize = 2408;
constexpr std::size_t kNameOffset = 32 + 5 * 72;  // program 5's name

void setValues(const claphost::ClapInstance& instance)
{
    claphost::InputEvents in;
    in.paramValue(2, 5.0, 0);
    in.paramValue(5, 0.35, 0);
    in.paramValue(6, 0.6, 0);
    claphost::OutputEvents out;
    instance.params().flush(instance.plugin(), in.list(), out.list());
}

} // namespace

TEST(ClapState, TheStateIsTheVst2ChunkAndReloadsByteForByteThroughTrickleStreams)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    setValues(*loaded->instance);
    std::vector<unsigned char> state;
    ASSERT_TRUE(loaded->instance->saveState(state, 1));  // one byte a call
    ASSERT_EQ(state.size(), kChunkSize);

    // The same chunk VST2 hands out for the same values.
    auto vst2 = testsupport::loadPlugin();
    ASSERT_TRUE(vst2);
    vst2->setParameter(2, 5.0f / 6.0f);
    vst2->setParameter(5, 0.35f);
    vst2->setParameter(6, 0.6f);
    void* chunk = nullptr;
    ASSERT_EQ(vst2->dispatch(effGetChunk, 0, 0, &chunk), static_cast<VstIntPtr>(kChunkSize));
    EXPECT_EQ(std::memcmp(chunk, state.data(), kChunkSize), 0);

    // A renamed program travels, and a fresh instance saves exactly what it loaded.
    std::memcpy(state.data() + kNameOffset, "Renamed in a session\0\0\0", 24);
    auto fresh = claptest::another(*loaded);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh->loadState(state, 7));
    EXPECT_EQ(fresh->value(2), 5.0);
    EXPECT_NEAR(fresh->value(5), 0.35, 1e-7);
    std::vector<unsigned char> again;
    ASSERT_TRUE(fresh->saveState(again, 3));
    EXPECT_EQ(again, state);

    const auto* context = loaded->instance->extension<clap_plugin_state_context>(kExtStateContext);
    ASSERT_NE(context, nullptr);
    for (uint32_t type : {kStateForPreset, kStateForDuplicate, kStateForProject}) {
        claphost::ByteStream out(5);
        ASSERT_TRUE(context->save(fresh->plugin(), out.output(), type));
        EXPECT_EQ(out.bytes, state) << type;
        claphost::ByteStream in(11);
        in.bytes = state;
        EXPECT_TRUE(context->load(fresh->plugin(), in.input(), type)) << type;
    }
    claphost::ByteStream unknown(64);
    EXPECT_FALSE(context->save(fresh->plugin(), unknown.output(), 4));
    EXPECT_TRUE(unknown.bytes.empty());
}

TEST(ClapState, ARefusedStateLeavesThePluginAsItWas)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    setValues(*loaded->instance);
    std::vector<unsigned char> before;
    ASSERT_TRUE(loaded->instance->saveState(before));
    loaded->host->clearRecord();

    std::vector<std::vector<unsigned char>> refused;
    refused.emplace_back(before.begin(), before.begin() + 2407);  // the stream ends early
    refused.emplace_back();                                       // nothing at all
    refused.push_back(before);
    refused.back()[4] ^= 0xff;  // another plug-in's chunk
    refused.push_back(before);
    refused.back()[0] = 7;  // another chunk format
    refused.emplace_back(kChunkSize, 0xab);
    for (const auto& bytes : refused) {
        EXPECT_FALSE(loaded->instance->loadState(bytes, 100));
        std::vector<unsigned char> after;
        ASSERT_TRUE(loaded->instance->saveState(after));
        EXPECT_EQ(after, before);
    }
    EXPECT_EQ(loaded->host->record().rescans, 0);

    // Streams that fail: a read or write that moves nothing, or says it moved more than asked.
    clap_istream failing{nullptr, [](const clap_istream*, void*, uint64_t) -> int64_t { return -1; }};
    EXPECT_FALSE(loaded->instance->state().load(loaded->plugin(), &failing));
    clap_istream lying{nullptr, [](const clap_istream*, void*, uint64_t size) -> int64_t {
                           return static_cast<int64_t>(size) + 1;
                       }};
    EXPECT_FALSE(loaded->instance->state().load(loaded->plugin(), &lying));
    clap_ostream full{nullptr, [](const clap_ostream*, const void*, uint64_t) -> int64_t { return 0; }};
    EXPECT_FALSE(loaded->instance->state().save(loaded->plugin(), &full));
    EXPECT_FALSE(loaded->instance->state().load(loaded->plugin(), nullptr));
    EXPECT_FALSE(loaded->instance->state().save(loaded->plugin(), nullptr));
}

// A state the host loads is the host's own change: the host reads its values itself (no rescan,
// which Qtractor takes for an edit), its project is not marked as changed, and no gesture comes
// back to it. A preset that the host's browser loads has it rescan the values that changed.
TEST(ClapState, AHostsStateLoadMarksNothingDirtyAndAsksNoRescan)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    setValues(*loaded->instance);
    std::vector<unsigned char> state;
    ASSERT_TRUE(loaded->instance->saveState(state));
    auto fresh = claptest::another(*loaded);
    ASSERT_TRUE(fresh);
    loaded->host->clearRecord();
    ASSERT_TRUE(fresh->loadState(state));
    claphost::HostRecord record = loaded->host->record();
    EXPECT_EQ(record.rescans, 0);
    EXPECT_EQ(record.callbackRequests, 0);
    EXPECT_EQ(record.dirtyMarks, 0);
    EXPECT_EQ(record.flushRequests, 0);
    claphost::OutputEvents out;
    fresh->params().flush(fresh->plugin(), nullptr, out.list());
    EXPECT_TRUE(out.events.empty());

    // The same state again: nothing either.
    loaded->host->clearRecord();
    ASSERT_TRUE(fresh->loadState(state));
    record = loaded->host->record();
    EXPECT_EQ(record.rescans, 0);
    EXPECT_EQ(record.dirtyMarks, 0);

    // A program the host's preset browser loads: values changed, so a rescan; still not dirty.
    const auto* load = fresh->extension<clap_plugin_preset_load>(kExtPresetLoad);
    ASSERT_NE(load, nullptr);
    loaded->host->clearRecord();
    ASSERT_TRUE(load->from_location(fresh->plugin(), kPresetLocationPlugin, nullptr, "12"));
    record = loaded->host->record();
    EXPECT_EQ(record.rescans, 1);
    EXPECT_EQ(record.dirtyMarks, 0);
    EXPECT_EQ(record.presetsLoaded.size(), 1u);
    fresh->params().flush(fresh->plugin(), nullptr, out.list());
    EXPECT_TRUE(out.events.empty());
}
