// Sidechain, Key Filter and Mix on the effect as the CLAP, VST3 and LV2 builds host it.
#include "KeyedSignal.h"
#include "HostedEffect.h"
#include "ParameterModel.h"
#include "Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {


using keytest::kRate;
// kFrames is split into blocks of 256. 48000 / 256 leaves a last block of 128, which std::min
// below allows for.
constexpr int kFrames = 48000;
constexpr int kBlock = 256;

struct Signals {
    std::vector<float> main;  // a -30 dBFS tone
    std::vector<float> key;   // loud bursts, or silence
};

// 1 kHz at -30 dBFS; key bursts of 50 ms every 250 ms at tone (1 kHz) or bass (80 Hz) frequency, near full scale.
Signals makeSignals(double keyFrequency, double keyLevel)
{
    Signals s;
    for (int i = 0; i < kFrames; ++i) {
        s.main.push_back(keytest::quietTone(i));
        s.key.push_back(keytest::keyBurst(i, keyFrequency, keyLevel));
    }
    return s;
}

struct KeyedRun {
    std::vector<float> left, right;
    double smallestMeter = 1.0;
};

// Clear, 4:1, middle time, strong drive: a -30 dBFS tone alone barely reaches the curve.
KeyedRun run(const Signals& s, float sidechain, float keyFilter, float mix, bool withKey = true,
             bool stereoKey = true)
{
    KeyedRun r;
    auto hosted = adapter::HostedEffect::create();
    if (!hosted)
        return r;
    // Pairs of parameter index and normalised value. The index is held as a float and cast back
    // when it is set. Ratio 4/6 is step 4, the 4:1 step.
    const float settings[][2] = {{kProcess, 0.5f}, {kRatio, 4.0f / 6.0f}, {kTime, 0.3f}, {kCompression, 0.5f},
                                 {kOutput, 0.0f}, {kSidechain, sidechain}, {kKeyFilter, keyFilter}, {kMix, mix}};
    for (const auto& setting : settings)
        hosted->setParameter(static_cast<int>(setting[0]), setting[1]);
    hosted->setSampleRate(kRate);
    hosted->setMaxBlockSize(kBlock);
    hosted->resume();
    r.left = s.main;
    r.right = s.main;
    for (int at = 0; at < kFrames; at += kBlock) {
        float* io[2] = {r.left.data() + at, r.right.data() + at};
        // The key is passed per block at the same offset as the main buffers and cleared after
        // each call. A mono key passes null for the second side.
        if (withKey)
            hosted->effect().setKeyInput(s.key.data() + at, stereoKey ? s.key.data() + at : nullptr);
        hosted->record().processReplacing(&hosted->record(), io, io, std::min(kBlock, kFrames - at));
        hosted->effect().clearKeyInput();
        // Keeps the lowest gain the meter reports after any block, starting from 1.0 (no
        // reduction).
        r.smallestMeter = std::min(r.smallestMeter, hosted->meterGain());
    }
    return r;
}

double rms(const std::vector<float>& x)
{
    double sum = 0;
    for (float v : x)
        sum += double(v) * v;
    // Root mean square over the whole run, used to compare loudness between settings.
    return std::sqrt(sum / x.size());
}

} // namespace

TEST(KeyControls, OnlyExternalListensToTheKey)
{
    const Signals loud = makeSignals(1000.0, 0.9);
    const KeyedRun internal = run(loud, 0.0f, 0.0f, 0.0f);
    const KeyedRun internalWithoutKey = run(loud, 0.0f, 0.0f, 0.0f, false);
    const KeyedRun external = run(loud, 1.0f, 0.0f, 0.0f);
    const KeyedRun monoKey = run(loud, 1.0f, 0.0f, 0.0f, true, false);
    ASSERT_FALSE(internal.left.empty());
    // Comparing the vectors is sample-exact: with Internal, supplying the key must not change a
    // single sample.
    EXPECT_EQ(internal.left, internalWithoutKey.left) << "Internal ignores the key";
    EXPECT_GT(internal.smallestMeter, 0.9);
    EXPECT_LT(external.smallestMeter, 0.5) << "the key bursts press the gain down";
    EXPECT_LT(rms(external.left), 0.8 * rms(internal.left));
    EXPECT_EQ(monoKey.left, external.left) << "a mono key feeds both sides";

    const KeyedRun silentKey = run(makeSignals(1000.0, 0.0), 1.0f, 0.0f, 0.0f);
    // With External and a silent key, the detector hears nothing, so it reduces less than Internal
    // reacting to the tone.
    EXPECT_GT(silentKey.smallestMeter, internal.smallestMeter) << "a silent key gives no reduction";
}

TEST(KeyControls, KeyFilterKeepsBassFromPumping)
{
    const Signals bass = makeSignals(80.0, 0.9);
    const double off = run(bass, 1.0f, 0.0f, 0.0f).smallestMeter;
    // Key Filter values 0, 2/3 and 1 are off, 120 Hz and 240 Hz. A higher cutoff removes more of
    // the 80 Hz key, so the gain dips less.
    const double at240 = run(bass, 1.0f, 1.0f, 0.0f).smallestMeter;
    const double at120 = run(bass, 1.0f, 2.0f / 3.0f, 0.0f).smallestMeter;
    EXPECT_LT(off, 0.6);
    EXPECT_GT(at120, off + 0.1);
    EXPECT_GT(at240, at120);
}

TEST(KeyControls, MixBlendsTheInputBack)
{
    const Signals loud = makeSignals(1000.0, 0.9);
    const KeyedRun wet = run(loud, 1.0f, 0.0f, 0.0f);
    // Mix is stored inverted: 0 is fully wet, 1 returns the input and 0.5 is half and half.
    const KeyedRun dry = run(loud, 1.0f, 0.0f, 1.0f);
    const KeyedRun half = run(loud, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(dry.left, loud.main) << "Mix 0 % returns the input";
    ASSERT_EQ(half.left.size(), wet.left.size());
    double worst = 0;
    for (std::size_t i = 0; i < half.left.size(); ++i)
        worst = std::max(worst, std::fabs(half.left[i] - 0.5 * (double(wet.left[i]) + loud.main[i])));
    EXPECT_LT(worst, 1e-6) << "Mix 50 % is the midpoint";
}

TEST(KeyControls, UnusableValuesAndKeysAreRefusedQuietly)
{
    // A NaN Mix falls back to fully wet and a NaN Key Filter to off. 7.0 clamps to the top step,
    // 3.
    EXPECT_EQ(mixFor(std::nanf("")), 1.0);
    EXPECT_EQ(keyFilterFor(std::nanf("")), 0);
    EXPECT_EQ(keyFilterFor(7.0f), 3);
    const Signals loud = makeSignals(1000.0, 0.9);
    // NaN stored as 0: the defaults, the same samples as without the controls.
    const KeyedRun nan = run(loud, std::nanf(""), std::nanf(""), std::nanf(""));
    const KeyedRun plain = run(loud, 0.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(nan.left, plain.left);
    // External without a key: the detector stays on the main input.
    const KeyedRun keyless = run(loud, 1.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(keyless.left, plain.left);
}
