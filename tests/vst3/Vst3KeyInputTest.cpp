// The key bus, Key Filter and Mix through the VST3 module: the aux input bus and parameters 7, 8, 9.
#include "KeyedSignal.h"
#include "Vst3HostObjects.h"
#include "Vst3UnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace vst3;

namespace {

using keytest::kRate;
// One hundred blocks of 480 frames make 48,000 frames per run, and every run's processed left
// channel is kept whole so that runs can be compared sample for sample.
constexpr int32 kBlock = 480;
constexpr int kBlocks = 100;
// These are parameter ids, not listing indices. The listing test places them right after the five
// ids 0, 2, 4, 5 and 6.
constexpr ParamID kSidechain = 7, kKeyFilter = 8, kMix = 9;

// Each value sets up the key bus differently. kAbsent neither activates it nor offers buffers.
// kInactive offers two channels but never activates it. kActive activates it with two channels.
// kActiveMono sets a stereo main plus a mono key, activates it and offers one channel.
// kNullBuffers activates it but offers a null channel array. kShortOfChannels activates the stereo
// bus but offers only one channel.
enum class KeyBus { kAbsent, kInactive, kActive, kActiveMono, kNullBuffers, kShortOfChannels };

// left and input grow by one block each, so they always have the same length. deepestReduction
// keeps the largest first point reported on id 102 over all blocks.
struct KeyedRun {
    std::vector<float> left, input;
    double deepestReduction = 0.0;  // the read-only gain-reduction parameter, normalised 1 - gain
};

// A -30 dBFS 1 kHz tone on both main channels; key bursts of 50 ms every 250 ms at keyHz. Clear, 4:1,
// medium time, drive 5 of 10, then the normalised (id, value) settings.
KeyedRun run(const std::vector<std::pair<ParamID, double>>& settings, KeyBus bus, double keyHz = 1000.0)
{
    // If no plugin can be made, this stays empty. The first test's check that plain.left is not
    // empty catches that case.
    KeyedRun r;
    auto plugin = vst3test::makePlugin();
    if (!plugin)
        return r;
    // The arrangement has to be set before start: the out-of-order test shows setBusArrangements
    // is refused while the instance is active.
    if (bus == KeyBus::kActiveMono) {
        SpeakerArrangement ins[2] = {kArrStereo, kArrMono}, out = kArrStereo;
        EXPECT_EQ(plugin->processor()->setBusArrangements(ins, 2, &out, 1), kResultTrue);
    }
    // Input bus 1 is the aux key bus, which is not active by default. Only the three states that
    // need it active switch it on.
    if (bus != KeyBus::kAbsent && bus != KeyBus::kInactive) {
        EXPECT_EQ(plugin->component()->activateBus(kAudio, kInput, 1, 1), kResultOk);
    }
    EXPECT_TRUE(plugin->start(kRate, kBlock, kSample32));
    std::vector<float> l(kBlock), rr(kBlock), keyL(kBlock), keyR(kBlock);
    float* key[2] = {keyL.data(), keyR.data()};
    // The channel count offered is 1 for both the mono layout and the short stereo one. Only
    // kActive and kInactive offer both key channels.
    if (bus == KeyBus::kNullBuffers)
        plugin->offerKeyBus(nullptr, 2);
    else if (bus != KeyBus::kAbsent)
        plugin->offerKeyBus(reinterpret_cast<void**>(key),
                            bus == KeyBus::kActiveMono || bus == KeyBus::kShortOfChannels ? 1 : 2);
    vst3host::ParameterChanges changes;
    for (int b = 0; b < kBlocks; ++b) {
        changes.clear();
        // Settings travel only with the first block, at sample offset 0. The base values are 0.5
        // on id 0 (read as Clear), 4/6 on id 2, 0.3 on id 4 and 0.5 on id 5. The test's own
        // settings are queued after them.
        if (b == 0) {
            for (const auto& setting : std::vector<std::pair<ParamID, double>>{
                     {0, 0.5}, {2, 4.0 / 6.0}, {4, 0.3}, {5, 0.5}})
                changes.add(setting.first, 0, setting.second);
            for (const auto& setting : settings)
                changes.add(setting.first, 0, setting.second);
        }
        for (int32 i = 0; i < kBlock; ++i) {
            // The frame index runs across blocks, so the tone and the bursts are continuous. For
            // example, b = 3 and i = 10 gives frame 1450.
            const long frame = static_cast<long>(b) * kBlock + i;
            l[i] = rr[i] = keytest::quietTone(frame);
            keyL[i] = keyR[i] = keytest::keyBurst(frame, keyHz);
            // The dry sample is recorded before processing, because process works in place on l
            // and rr.
            r.input.push_back(l[i]);
        }
        float* io[2] = {l.data(), rr.data()};
        EXPECT_EQ(plugin->process(io, io, kBlock, &changes), kResultOk);
        r.left.insert(r.left.end(), l.begin(), l.end());
        // Output queues are scanned on every block. Only id 102, the gain reduction, is read, and
        // its largest first point is kept.
        vst3host::ParameterChanges& out = plugin->outputParameters();
        for (int32 q = 0; q < out.getParameterCount(); ++q) {
            IParamValueQueue* queue = out.getParameterData(q);
            int32 offset = 0;
            ParamValue value = 0;
            if (queue->getParameterId() == 102 && queue->getPoint(0, offset, value) == kResultOk)
                r.deepestReduction = std::max(r.deepestReduction, value);
        }
    }
    plugin->stop();
    return r;
}

// A normalised 1.0 on Sidechain selects External, as the typed-value test reads "External".
const std::vector<std::pair<ParamID, double>> kExternal = {{kSidechain, 1.0}};

} // namespace

TEST(Vst3KeyInput, TheKeyCountsOnlyWhenTheBusIsActiveAndExternalIsChosen)
{
    // This is the baseline: no key bus and Internal keying. The tone alone must keep the reported
    // reduction below 0.1.
    const KeyedRun plain = run({}, KeyBus::kAbsent);
    ASSERT_FALSE(plain.left.empty());
    EXPECT_LT(plain.deepestReduction, 0.1);
    // Sidechain left at its default (Internal) must ignore an active key bit for bit, even though
    // the bursts are present.
    EXPECT_EQ(run({}, KeyBus::kActive).left, plain.left) << "Internal ignores the key";
    // With External chosen, each of these fallbacks must sound exactly like the keyless run: an
    // inactive bus, null buffers, or too few channels.
    for (KeyBus fallback : {KeyBus::kInactive, KeyBus::kNullBuffers, KeyBus::kShortOfChannels})
        EXPECT_EQ(run(kExternal, fallback).left, plain.left) << static_cast<int>(fallback);
    const KeyedRun external = run(kExternal, KeyBus::kActive);
    EXPECT_GT(external.deepestReduction, 0.3) << "the key bursts press the gain down";
    // Both key channels carry the same bursts, so a mono key must give the same output as the
    // stereo one.
    const KeyedRun mono = run(kExternal, KeyBus::kActiveMono);
    EXPECT_EQ(mono.left, external.left) << "a mono key feeds both sides";
}

TEST(Vst3KeyInput, KeyFilterAndMix)
{
    // The bursts are at 80 Hz here. Key Filter stays at its default 0, which reads as Off.
    const double off = run(kExternal, KeyBus::kActive, 80.0).deepestReduction;
    // A Key Filter value of 2/3 reads as "120 Hz" in the typed-value test. That filter must cut
    // the reduction by more than 0.1.
    const double at120 = run({{kSidechain, 1.0}, {kKeyFilter, 2.0 / 3.0}}, KeyBus::kActive, 80.0).deepestReduction;
    EXPECT_GT(off, at120 + 0.1) << "a bass key pumps less through the 120 Hz filter";

    const KeyedRun wet = run(kExternal, KeyBus::kActive);
    // Mix is inverted: normalised 0 is 100 % and 1 is 0 %. "35 %" reads as 0.65.
    const KeyedRun dry = run({{kSidechain, 1.0}, {kMix, 1.0}}, KeyBus::kActive);  // normalised 1 is Mix 0 %
    const KeyedRun half = run({{kSidechain, 1.0}, {kMix, 0.5}}, KeyBus::kActive);
    // At Mix 0 % the output must equal the dry input exactly.
    EXPECT_EQ(dry.left, dry.input);
    double worst = 0.0;
    // At half Mix, each sample must lie within 1e-6 of the mean of the wet output and the dry
    // input. For example, wet 0.02 and input 0.03 give 0.025.
    for (std::size_t i = 0; i < half.left.size(); ++i)
        worst = std::max(worst, std::fabs(half.left[i] - 0.5 * (double(wet.left[i]) + wet.input[i])));
    EXPECT_LT(worst, 1e-6);
}

// The host switches the key bus on and off from another thread while blocks run: every block is
// finite and the instance keeps working.
TEST(Vst3KeyInput, TogglingTheBusWhileProcessingIsHarmless)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->start(kRate, kBlock, kSample32));
    // The key is held at a constant 0.9, so whenever the bus is live it drives the compression
    // hard.
    std::vector<float> l(kBlock, 0.1f), r(kBlock, 0.1f), keyL(kBlock, 0.9f), keyR(kBlock, 0.9f);
    float* key[2] = {keyL.data(), keyR.data()};
    // The key buffers are offered once, before toggling starts. The activation state is the only
    // thing that changes.
    plugin->offerKeyBus(reinterpret_cast<void**>(key), 2);
    vst3host::ParameterChanges changes;
    changes.add(0, 0, 0.5);
    changes.add(kSidechain, 0, 1.0);
    changes.add(kMix, 0, 0.3);
    std::atomic<bool> done{false};
    std::atomic<int> toggles{0};
    IComponent* component = plugin->component();
    // The toggler alternates activateBus between 1 and 0 as fast as it can until done is set,
    // racing every process call.
    std::thread toggler([&] {
        while (!done.load())
            component->activateBus(kAudio, kInput, 1, toggles.fetch_add(1) % 2 == 0);
    });
    bool finite = true;
    // At least 400 blocks run, and the loop continues until 100 toggles have happened, so the two
    // threads are sure to overlap.
    for (int b = 0; b < 400 || toggles.load() < 100; ++b) {
        // l is refilled because the block is processed in place.
        std::fill(l.begin(), l.end(), 0.1f);
        float* io[2] = {l.data(), r.data()};
        // Process Clear, External and Mix 0.3 go in only with block 0. Later blocks pass no
        // changes.
        ASSERT_EQ(plugin->process(io, io, kBlock, b == 0 ? &changes : nullptr), kResultOk);
        finite = finite && std::all_of(l.begin(), l.end(), [](float x) { return std::isfinite(x); });
    }
    // done must be set before join, or the toggler never leaves its loop.
    done = true;
    toggler.join();
    EXPECT_TRUE(finite);
}

TEST(Vst3KeyInput, TheKeyControlsTravelInTheState)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->start(kRate, kBlock, kSample32));
    vst3host::ParameterChanges changes;
    // The three key controls reach the processor through one processed block. The state is taken
    // only after stop.
    changes.add(kSidechain, 0, 1.0);
    changes.add(kKeyFilter, 0, 1.0 / 3.0);
    changes.add(kMix, 0, 0.25);
    std::vector<float> l(kBlock), r(kBlock);
    float* io[2] = {l.data(), r.data()};
    ASSERT_EQ(plugin->process(io, io, kBlock, &changes), kResultOk);
    plugin->stop();
    const std::vector<unsigned char> state = plugin->state();
    auto fresh = vst3test::makePlugin();
    ASSERT_TRUE(fresh);
    // A fresh instance starts at 0 for all three: Internal, Off, and Mix 100 %.
    for (ParamID id : {kSidechain, kKeyFilter, kMix})
        EXPECT_EQ(fresh->controller()->getParamNormalized(id), 0.0) << "a fresh instance sounds as before";
    ASSERT_EQ(fresh->setState(state), kResultOk);
    EXPECT_NEAR(fresh->controller()->getParamNormalized(kSidechain), 1.0, 1e-6);
    EXPECT_NEAR(fresh->controller()->getParamNormalized(kKeyFilter), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(fresh->controller()->getParamNormalized(kMix), 0.25, 1e-6);
}
