// What hosts show and what people type, per exposed parameter.
#include "ExposedParameters.h"
#include "ParameterModel.h"
#include "ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(ParameterText, TypedAndDisplayedTextParses)
{
    struct Case {
        int index;
        const char* text;
        double normalised;
    };
    // Cases: names ignore case and surrounding spaces; Ratio takes "4" or "4:1" and clamps "100"
    // to 1.0; Time accepts a decimal comma ("2,5" gives 0.25); Output takes an optional dB suffix
    // and clamps "45dB" to 1.0; Key Filter "100" gives 2/3; and Mix "35 %" gives 0.65, because the
    // stored value is 1 minus the wet fraction.
    const Case cases[] = {
        {kProcess, "Clear", 0.5},     {kProcess, "clear", 0.5},  {kProcess, " VALVE ", 1.0},
        {kProcess, "Off", 0.0},       {kRatio, "4:1", 4 / 6.0},  {kRatio, "4", 4 / 6.0},
        {kRatio, "1.2:1", 0.0},       {kRatio, "10 : 1", 1.0},   {kRatio, "5", 5 / 6.0},
        {kRatio, "100", 1.0},         {kTime, "5.00", 0.5},      {kTime, "2,5", 0.25},
        {kCompression, "7.25", 0.725}, {kOutput, "6 dB", 0.2},   {kOutput, "6", 0.2},
        {kOutput, "-6 dB", 0.0},      {kOutput, "-6", 0.0},      {kOutput, "45dB", 1.0},
        {kSidechain, "External", 1.0}, {kSidechain, " internal", 0.0}, {kKeyFilter, "120 Hz", 2 / 3.0},
        {kKeyFilter, "OFF", 0.0},     {kKeyFilter, "100", 2 / 3.0}, {kKeyFilter, "20hz", 1 / 3.0},
        {kMix, "35 %", 0.65},         {kMix, "35", 0.65},         {kMix, "150%", 0.0},
    };
    for (const Case& c : cases) {
        double value = -1.0;
        // value starts at -1, so a successful parse must write it.
        ASSERT_TRUE(adapter::parseParameterText(c.index, c.text, value)) << c.text;
        EXPECT_NEAR(value, c.normalised, 1e-6) << c.text;
    }
}

TEST(ParameterText, TextThatDoesNotParseIsRefused)
{
    struct Case {
        int index;
        const char* text;
    };
    // Refused: partial names, digits in place of names, ratios not over 1, zero or negative
    // values, trailing text, a lone dot, NaN, exponents, spare indices, null text, abbreviations,
    // a negative frequency, kHz and a doubled percent sign.
    const Case cases[] = {
        {kProcess, "Clearer"}, {kProcess, ""},      {kProcess, "1"},     {kRatio, "4:2"},  {kRatio, "-4"},
        {kRatio, "0"},         {kRatio, "four"},    {kTime, "5 s x"},    {kTime, "."},     {kTime, "nan"},
        {kOutput, "6 dBx"},    {kOutput, "dB"},     {kCompression, "1e3"}, {kSpare1, "0.5"}, {kOutput, nullptr},
        {kSidechain, "ext"},   {kSidechain, "1"},   {kKeyFilter, "-60 Hz"}, {kKeyFilter, "60 kHz"}, {kMix, "35 %%"},
        {kSpare10, "1"},
    };
    for (const Case& c : cases) {
        // A refusal must leave value at 0.123, untouched.
        double value = 0.123;
        EXPECT_FALSE(adapter::parseParameterText(c.index, c.text, value)) << (c.text ? c.text : "(null)");
        EXPECT_EQ(value, 0.123);
    }
}

TEST(ParameterText, EveryDisplayedStepParsesBackToItsDisplay)
{
    for (int position = 0; position < adapter::kExposedParameterCount; ++position) {
        const adapter::ExposedParameter& parameter = adapter::exposedParameter(position);
        // Every step from 0 to stepCount inclusive is displayed, parsed and displayed again; both
        // texts must be equal.
        for (int step = 0; step <= parameter.stepCount; ++step) {
            char shown[32], again[32];
            adapter::displayText(parameter.index, static_cast<double>(step) / parameter.stepCount, shown, sizeof shown);
            double value = -1.0;
            ASSERT_TRUE(adapter::parseParameterText(parameter.index, shown, value)) << shown;
            adapter::displayText(parameter.index, value, again, sizeof again);
            EXPECT_STREQ(shown, again) << parameter.name;
        }
    }
}

TEST(ParameterText, DisplayIsTheVst2DisplayAndFitsTheBuffer)
{
    char text[32];
    adapter::displayText(kRatio, 4 / 6.0, text, sizeof text);
    EXPECT_STREQ(text, "4:1");
    // A NaN value displays as "Off". With a 4-byte buffer, Output's text is cut to three
    // characters plus the terminator.
    adapter::displayText(kProcess, std::nan(""), text, sizeof text);
    EXPECT_STREQ(text, "Off");
    adapter::displayText(kOutput, 1.0, text, 4);
    EXPECT_STREQ(text, "30.");
}

TEST(ExposedParameters, NamedParametersUnderTheirVst2Indices)
{
    const int indices[] = {kProcess, kRatio, kTime, kCompression, kOutput, kSidechain, kKeyFilter, kMix};
    const char* keyControlNames[] = {"Sidechain", "Key Filter", "Mix"};
    // There are eight exposed parameters. The first five carry their VST2 names; the last three
    // are the key controls, whose VST2 slots stay named " ".
    ASSERT_EQ(adapter::kExposedParameterCount, 8);
    for (int position = 0; position < adapter::kExposedParameterCount; ++position) {
        const adapter::ExposedParameter& parameter = adapter::exposedParameter(position);
        EXPECT_EQ(parameter.index, indices[position]);
        char name[32] = {};
        parameterName(parameter.index, name);
        // The key controls' slots stay spare (" ") for VST2 hosts.
        EXPECT_STREQ(parameter.name, position < 5 ? name : keyControlNames[position - 5]);
        if (position >= 5) {
            EXPECT_STREQ(name, " ");
        }
        // Looking up each exposed index must return that same table entry.
        EXPECT_EQ(adapter::findExposedParameter(static_cast<uint32_t>(parameter.index)), &parameter);
    }
    // Spare indices and the largest uint32 find nothing.
    for (uint32_t spare : {1u, 3u, 10u, 11u, 12u, 0xffffffffu})
        EXPECT_EQ(adapter::findExposedParameter(spare), nullptr) << spare;
    // Process and Ratio are stepped; Time is continuous.
    EXPECT_TRUE(adapter::exposedParameter(0).switched);
    EXPECT_TRUE(adapter::exposedParameter(1).switched);
    EXPECT_FALSE(adapter::exposedParameter(2).switched);
}

TEST(ExposedParameters, SwitchedValuesAreStepsBothWays)
{
    const adapter::ExposedParameter& ratio = *adapter::findExposedParameter(kRatio);
    // Ratio steps 0 to 6 convert to normalised values and back to the same step. NaN clamps to 0
    // and 99 clamps to 1.
    for (int step = 0; step <= 6; ++step) {
        const double normalised = adapter::normalisedValue(ratio, step);
        EXPECT_EQ(ratioIndexFor(static_cast<float>(normalised)), step);
        EXPECT_EQ(adapter::plainValue(ratio, normalised), step);
    }
    EXPECT_EQ(adapter::normalisedValue(ratio, std::nan("")), 0.0);
    EXPECT_EQ(adapter::normalisedValue(ratio, 99.0), 1.0);
    const adapter::ExposedParameter& time = *adapter::findExposedParameter(kTime);
    // Time's plain value is its normalised value, with -2 clamped to 0.
    EXPECT_EQ(adapter::normalisedValue(time, 0.3), 0.3);
    EXPECT_EQ(adapter::plainValue(time, -2.0), 0.0);
}

// Mix's plain value is the wet percentage; its stored 0 is 100 %, so that old programs sound as before.
TEST(ExposedParameters, MixIsAPercentageFromTheStoredZero)
{
    const adapter::ExposedParameter& mix = *adapter::findExposedParameter(kMix);
    // Mix's plain value runs to 100 %. A stored 0 reads as 100 % and 0.65 as 35 %. NaN maps back
    // to 0, which is 100 % wet, and -5 clamps to 1.
    EXPECT_EQ(adapter::plainMaximum(mix), 100.0);
    EXPECT_EQ(adapter::plainValue(mix, 0.0), 100.0);
    EXPECT_NEAR(adapter::plainValue(mix, 0.65), 35.0, 1e-9);
    EXPECT_NEAR(adapter::normalisedValue(mix, 35.0), 0.65, 1e-9);
    EXPECT_EQ(adapter::normalisedValue(mix, std::nan("")), 0.0);
    EXPECT_EQ(adapter::normalisedValue(mix, -5.0), 1.0);
    EXPECT_EQ(mixFor(0.0f), 1.0);
    char text[32];
    adapter::displayText(kMix, 0.65, text, sizeof text);
    EXPECT_STREQ(text, "35 %");
    adapter::displayText(kKeyFilter, 2 / 3.0, text, sizeof text);
    EXPECT_STREQ(text, "120 Hz");
    adapter::displayText(kSidechain, 1.0, text, sizeof text);
    EXPECT_STREQ(text, "External");
}
