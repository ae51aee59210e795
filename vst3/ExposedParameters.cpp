/*
 * Maps host parameter ids to the table of five exposed parameters and converts between normalised
 * values and the text a user reads or types. find() and positionOf() search kParameters linearly
 * by id. display() passes a clamped value to the shared parameterDisplay(). parse() trims and
 * lower-cases the typed text, then turns it back into a normalised value by a rule for each
 * parameter.
 */
#include "ExposedParameters.h"

#include "ParameterModel.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace exposed {

// Process has three modes (2 steps) and Ratio seven ratios (6 steps), matching kModeNames and
// kRatios below; 0 marks a continuous parameter.
const Parameter kParameters[kCount] = {
    {kProcess, "Process", 2},
    {kRatio, "Ratio", 6},
    {kTime, "Time", 0},
    {kCompression, "Compression", 0},
    {kOutput, "Output", 0},
};

const Parameter* find(vst3::ParamID id)
{
    const int position = positionOf(id);
    return position < 0 ? nullptr : &kParameters[position];
}

int positionOf(vst3::ParamID id)
{
    for (int i = 0; i < kCount; ++i)
        if (kParameters[i].id == id)
            return i;
    return -1;
}

void display(vst3::ParamID id, double value, char* text)
{
    // The text is emptied first, so an unknown id leaves an empty string rather than stale bytes.
    text[0] = 0;
    if (!find(id))
        return;
    parameterDisplay(static_cast<int>(id), clampParameter(static_cast<float>(value)), text);
}

namespace {

const char* const kModeNames[3] = {"off", "clear", "valve"};
const double kRatios[7] = {1.2, 1.5, 2.0, 3.0, 4.0, 6.0, 10.0};

// Lower case without surrounding blanks; false when it does not fit.
bool normalise(const char* text, char* out, std::size_t capacity)
{
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    std::size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
        --length;
    // Empty or blank-only text fails, and so does text of capacity characters or more, because one
    // byte is kept for the terminator: with 32 bytes, at most 31 characters pass.
    if (length == 0 || length >= capacity)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    out[length] = 0;
    return true;
}

// A number followed by nothing but `unit` (optional, after optional blanks).
bool number(const char* text, const char* unit, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    // The text is rejected when strtod read nothing or the result is infinite or NaN.
    if (end == text || !std::isfinite(value))
        return false;
    // Only spaces are skipped before the unit, and the unit must end the text. Since the text is
    // already lower case, "12 dB" passes as "12 db", while "3:1x" fails.
    while (*end == ' ')
        ++end;
    return *end == 0 || (unit && std::strcmp(end, unit) == 0);
}

} // namespace

bool parse(vst3::ParamID id, const char* text, double& value)
{
    char typed[32];
    if (!text || !find(id) || !normalise(text, typed, sizeof typed))
        return false;
    double x = 0;
    switch (id) {
    case kProcess:
        for (int mode = 0; mode < 3; ++mode)
            if (std::strcmp(typed, kModeNames[mode]) == 0) {
                // The modes map to 0, 0.5 and 1: "clear" gives 1 / 2.0 = 0.5.
                value = mode / 2.0;
                return true;
            }
        return false;
    case kRatio: {
        if (!number(typed, ":1", x))
            return false;
        for (int step = 0; step < 7; ++step)
            if (std::fabs(x - kRatios[step]) < 1e-6) {
                value = step / 6.0;
                return true;
            }
        return false;
    }
    case kTime:
    case kCompression:
        // Time and Compression take a bare number from 0 to 10: "2.5" becomes 0.25.
        if (!number(typed, nullptr, x) || x < 0 || x > 10)
            return false;
        value = x / 10.0;
        return true;
    case kOutput:
        // Output takes 0 to 30, with or without the unit: "12 dB" becomes 12/30 = 0.4.
        if (!number(typed, "db", x) || x < 0 || x > 30)
            return false;
        value = x / 30.0;
        return true;
    default: return false;
    }
}

} // namespace exposed
