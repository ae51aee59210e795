// The five parameters as a CLAP host sees them, and their texts (the key controls in ClapKeyInputTest).
#include "ClapUnderTest.h"
#include "PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace clapabi;

// Checks the five real parameters at info positions 0 to 4 against the VST2 build at the same
// parameter index. The ids skip 1 and 3, so the CLAP id, not the position, is the VST2 index. A
// maximum above 1 marks a switched parameter: id 0 runs 0 to 2 and id 2 runs 0 to 6, while the
// other three run 0 to 1.
TEST(ClapParams, FiveParametersWithTheVst2IndicesNamesDefaultsAndDisplays)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    auto vst2 = testsupport::loadPlugin();
    ASSERT_TRUE(vst2);
    const clap_plugin_params& params = loaded->instance->params();
    const clap_plugin* plugin = loaded->plugin();
    // The count covers eight positions but only the first five are checked here, and position 8,
    // one past the end, must be refused further down.
    ASSERT_EQ(params.count(plugin), 8u) << "five and the three key controls";
    const clap_id ids[5] = {0, 2, 4, 5, 6};
    const double maxima[5] = {2, 6, 1, 1, 1};
    for (uint32_t i = 0; i < 5; ++i) {
        clap_param_info info{};
        ASSERT_TRUE(params.get_info(plugin, i, &info));
        EXPECT_EQ(info.id, ids[i]);
        EXPECT_EQ(info.name, vst2->parameterName(static_cast<VstInt32>(ids[i])));
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, maxima[i]);
        // Stepped and enum go together and follow the range alone: maxima 2 and 6 give true, a
        // maximum of 1 gives false.
        const bool switched = maxima[i] > 1;
        EXPECT_EQ((info.flags & kParamIsStepped) != 0, switched);
        EXPECT_EQ((info.flags & kParamIsEnum) != 0, switched);
        EXPECT_TRUE(info.flags & kParamIsAutomatable);
        // A fresh instance stands at its defaults, and shows what VST2 shows.
        const double value = loaded->instance->value(info.id);
        EXPECT_EQ(value, info.default_value) << info.name;
        // VST2 reports a normalised float, so the comparison below allows 1e-6 for the
        // float-to-double difference.
        const float normalised = vst2->getParameter(static_cast<VstInt32>(info.id));
        // For a switched parameter the CLAP value is the normalised value times the maximum, so a
        // normalised 0.5 on id 2 is 3.0. For a continuous one the two factors cancel and the CLAP
        // value equals the VST2 normalised value.
        EXPECT_NEAR(value, normalised * maxima[i] / (switched ? 1.0 : maxima[i]), 1e-6) << info.name;
        char text[64] = {};
        // The text comes from the CLAP value and must match what VST2 displays for the same
        // parameter, so both builds format alike.
        ASSERT_TRUE(params.value_to_text(plugin, info.id, value, text, sizeof text));
        EXPECT_EQ(text, vst2->parameterDisplay(static_cast<VstInt32>(info.id))) << info.name;
    }
    clap_param_info info{};
    EXPECT_FALSE(params.get_info(plugin, 8, &info));
    double value = 0;
    // Ids 1 and 3 lie in the gaps between the five. Each spare id must be refused by get_value and
    // by value_to_text alike.
    for (clap_id spare : {1u, 3u, 10u, 11u, 12u}) {
        EXPECT_FALSE(params.get_value(plugin, spare, &value)) << spare;
        char text[16];
        EXPECT_FALSE(params.value_to_text(plugin, spare, 0.5, text, sizeof text)) << spare;
    }
}

// Each accepted text is turned back into text with value_to_text, so the test checks the round
// trip rather than the raw double. For example, "4" on id 2 lands on the same value as "4:1", and
// "clear" matches "Clear" regardless of case. "-6 dB" on id 6 is still accepted and shows "0.00",
// the bottom of its shown range, and "7,5" takes a comma as the decimal mark.
TEST(ClapParams, TypedTextBecomesValuesAndBadTextIsRefused)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const clap_plugin_params& params = loaded->instance->params();
    const clap_plugin* plugin = loaded->plugin();
    struct Case {
        clap_id id;
        const char* text;
        bool accepted;
        const char* shown;  // value_to_text of the value it gives
    };
    // Refused cases are an unknown choice name, a ratio not in the list, non-numeric text, empty
    // text, spare id 1 and an id that does not exist.
    const Case cases[] = {
        {2, "4:1", true, "4:1"},      {2, "4", true, "4:1"},         {2, "10:1", true, "10:1"},
        {0, "Clear", true, "Clear"},  {0, "clear", true, "Clear"},   {0, "valve", true, "Valve"},
        {6, "-6 dB", true, "0.00"},   {6, "-6", true, "0.00"},       {6, "12 dB", true, "12.00"},
        {6, "12.5", true, "12.50"},   {4, "7,5", true, "7.50"},      {5, "2.25", true, "2.25"},
        {0, "Loud", false, nullptr},  {2, "4:3", false, nullptr},    {6, "twelve", false, nullptr},
        {5, "", false, nullptr},      {1, "0.5", false, nullptr},    {99, "1", false, nullptr},
    };
    for (const Case& c : cases) {
        // -7.0 lies outside every parameter's range, so it shows whether a refused text wrote to
        // the output anyway.
        double value = -7.0;
        const bool accepted = params.text_to_value(plugin, c.id, c.text, &value);
        EXPECT_EQ(accepted, c.accepted) << c.text;
        if (!accepted) {
            EXPECT_EQ(value, -7.0) << c.text;
            continue;
        }
        char shown[32] = {};
        ASSERT_TRUE(params.value_to_text(plugin, c.id, value, shown, sizeof shown));
        EXPECT_STREQ(shown, c.shown) << c.text;
    }
    double value = 0;
    // A null text and a null result pointer are both refused rather than used.
    EXPECT_FALSE(params.text_to_value(plugin, 2, nullptr, &value));
    EXPECT_FALSE(params.text_to_value(plugin, 2, "4:1", nullptr));
    // The buffer holds only two characters and a terminator: the text is cut to fit, keeping the
    // terminator, and the call still reports success.
    char tiny[3];
    ASSERT_TRUE(params.value_to_text(plugin, 6, 1.0, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "30");
}

// Flushing with no processing running: valid events apply at once and out-of-range values clamp.
// Events with a spare or unknown id, another event space, a non-parameter core type, or a header
// too short for a parameter event are skipped without failing the flush.
TEST(ClapParams, FlushAppliesEventsAndClampsAsVst2Does)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const clap_plugin_params& params = loaded->instance->params();
    const clap_plugin* plugin = loaded->plugin();
    claphost::InputEvents in;
    in.paramValue(2, 3.0, 0);
    in.paramValue(6, 7.5, 0);           // past the range: clamped to 1
    in.paramValue(4, std::nan(""), 0);  // NaN: 0, as setParameter makes it
    in.paramValue(1, 0.7, 0);           // a spare id: ignored
    in.paramValue(77, 0.7, 0);          // no such id
    in.other(1, kEventParamValue, 0, sizeof(clap_event_param_value));  // another space
    in.other(kCoreEventSpace, 0, 0, 32);                                // a note event
    in.other(kCoreEventSpace, kEventParamValue, 0, 8);                  // cut short
    claphost::OutputEvents out;
    params.flush(plugin, in.list(), out.list());
    // 3.0 lies inside id 2's switched range of 0 to 6, so it is kept as given.
    EXPECT_EQ(loaded->instance->value(2), 3.0);
    EXPECT_EQ(loaded->instance->value(6), 1.0);
    EXPECT_EQ(loaded->instance->value(4), 0.0);
    // A flush that only applies host events must not send any events back.
    EXPECT_TRUE(out.events.empty());
    // Both lists null: the call must simply return.
    params.flush(plugin, nullptr, nullptr);
}

// Between two blocks on the audio thread, as the header allows: the flush's values apply at once
// and the next block runs with them.
TEST(ClapParams, FlushWhileProcessingAppliesItsEvents)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const clap_plugin* plugin = loaded->plugin();
    // Activation at 48 kHz with at most 256 frames, then processing starts, so the flush below
    // falls between two audio blocks.
    ASSERT_TRUE(loaded->instance->activate(48000.0, 256));
    ASSERT_TRUE(loaded->instance->startProcessing());
    claphost::AudioBlock<float> block(2, 2, 256);
    ASSERT_EQ(claphost::processBlock(plugin, block, 256), kProcessContinue);
    // Before any event, id 5 sits at its default of 0.5.
    ASSERT_EQ(loaded->instance->value(5), 0.5);

    claphost::InputEvents in;
    in.paramValue(5, 0.75, 0);
    in.paramValue(2, 4.0, 0);
    claphost::OutputEvents out;
    loaded->instance->params().flush(plugin, in.list(), out.list());
    EXPECT_EQ(loaded->instance->value(5), 0.75);
    EXPECT_EQ(loaded->instance->value(2), 4.0);
    EXPECT_TRUE(out.events.empty());
    ASSERT_EQ(claphost::processBlock(plugin, block, 256), kProcessContinue);
    // The next block must keep the flushed value rather than fall back to an older one.
    EXPECT_EQ(loaded->instance->value(5), 0.75);
}
