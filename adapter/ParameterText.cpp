/*
 * Turns parameter values into display text and typed text back into normalised values. displayText
 * clamps the value, tries the key controls' own texts first, and otherwise uses the effect's
 * parameterDisplay, then copies the result into the caller's buffer. parseParameterText picks a
 * parser by index. Each parser is built from skipSpaces, isWord and readNumber, and accepts text
 * only when nothing but spaces or an allowed unit remains after it.
 */
#include "ParameterText.h"

#include "ParameterModel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace adapter {

namespace {

const char* skipSpaces(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

char lower(char c)
{
    // Lowercases ASCII letters only, so matching does not depend on the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// text, from here to its end or trailing spaces, equals word in any case.
bool isWord(const char* text, const char* word)
{
    text = skipSpaces(text);
    // Only the text is lowercased, so word must be given in lower case; "Clear " matches "clear"
    // but "Clearer" does not.
    while (*word && lower(*text) == *word) {
        ++text;
        ++word;
    }
    return *word == 0 && *skipSpaces(text) == 0;
}

// A decimal number with an optional sign and a '.' or ',' fraction; the locale plays no part.
bool readNumber(const char*& text, double& value)
{
    const char* p = skipSpaces(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    double number = 0.0;
    int digits = 0;
    // The integer part stops after 30 digits, and a digit left over then fails the check below, so
    // longer numbers are refused.
    while (*p >= '0' && *p <= '9' && digits < 30) {
        number = number * 10.0 + (*p++ - '0');
        ++digits;
    }
    if (*p == '.' || *p == ',') {
        ++p;
        double scale = 0.1;
        // Fraction digits past the 30-digit cap are still consumed but add nothing; "1,5" reads as
        // 1.5.
        while (*p >= '0' && *p <= '9') {
            if (digits < 30)
                number += (*p - '0') * scale;
            scale *= 0.1;
            ++p;
            ++digits;
        }
    }
    // Fails on a bare sign or point, such as "-" or ".".
    if (digits == 0 || (*p >= '0' && *p <= '9'))
        return false;
    value = negative ? -number : number;
    // The caller's pointer moves only on success, so a failed read leaves it where it was.
    text = p;
    return true;
}

double clampUnit(double value)
{
    return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
}

// The ratio switch's seven positions, from step 0 to step 6.
constexpr double kRatios[7] = {1.2, 1.5, 2.0, 3.0, 4.0, 6.0, 10.0};

bool parseProcess(const char* text, double& normalised)
{
    const char* const names[3] = {"off", "clear", "valve"};
    for (int mode = 0; mode < 3; ++mode)
        if (isWord(text, names[mode])) {
            // Off, Clear and Valve map to 0, 0.5 and 1.
            normalised = mode * 0.5;
            return true;
        }
    return false;
}

bool parseRatio(const char* text, double& normalised)
{
    double ratio = 0.0;
    // Ratio must be positive, which keeps the log below defined.
    if (!readNumber(text, ratio) || !(ratio > 0.0))
        return false;
    text = skipSpaces(text);
    if (*text == ':') {
        double one = 0.0;
        ++text;
        // After a colon only 1 is accepted, so "4:2" is refused.
        if (!readNumber(text, one) || one != 1.0)
            return false;
    }
    if (*skipSpaces(text) != 0)
        return false;
    // The nearest on the switch's logarithmic scale.
    int best = 0;
    // "5" lies between 4 and 6: |log(5/4)| = 0.223 and |log(5/6)| = 0.182, so step 5 wins, giving
    // 5/6.
    for (int k = 1; k < 7; ++k)
        if (std::fabs(std::log(ratio / kRatios[k])) < std::fabs(std::log(ratio / kRatios[best])))
            best = k;
    // Divided in single precision to match the switch's stored step values.
    normalised = static_cast<float>(best) / 6.0f;
    return true;
}

bool parseScaled(const char* text, double fullScale, bool decibels, double& normalised)
{
    double value = 0.0;
    if (!readNumber(text, value))
        return false;
    text = skipSpaces(text);
    // A "dB" suffix in any case is skipped only for Output.
    if (decibels && lower(text[0]) == 'd' && lower(text[1]) == 'b')
        text += 2;
    if (*skipSpaces(text) != 0)
        return false;
    // Time "5" gives 5/10 = 0.5 and Output "6 dB" gives 6/30 = 0.2; negative values clamp to 0.
    normalised = clampUnit(value / fullScale);
    return true;
}

bool parseSidechain(const char* text, double& normalised)
{
    if (isWord(text, "internal") || isWord(text, "external")) {
        normalised = isWord(text, "external") ? 1.0 : 0.0;
        return true;
    }
    return false;
}

// "Off", or a frequency with or without "Hz": the nearest filter on a logarithmic scale.
bool parseKeyFilter(const char* text, double& normalised)
{
    if (isWord(text, "off")) {
        normalised = 0.0;
        return true;
    }
    double hertz = 0.0;
    if (!readNumber(text, hertz) || !(hertz > 0.0))
        return false;
    text = skipSpaces(text);
    if (lower(text[0]) == 'h' && lower(text[1]) == 'z')
        text += 2;
    if (*skipSpaces(text) != 0)
        return false;
    // The search starts at filter 1 because filter 0 is Off, which only the word "off" selects.
    int best = 1;
    for (int k = 2; k < kNumKeyFilters; ++k)
        if (std::fabs(std::log(hertz / keyFilterFrequency(k))) < std::fabs(std::log(hertz / keyFilterFrequency(best))))
            best = k;
    // The filter number over the last filter number, so the last filter maps to 1.
    normalised = static_cast<float>(best) / static_cast<float>(kNumKeyFilters - 1);
    return true;
}

// A percentage with or without "%"; Mix's normalised value runs from 100 % down.
bool parseMix(const char* text, double& normalised)
{
    double percent = 0.0;
    if (!readNumber(text, percent))
        return false;
    text = skipSpaces(text);
    if (*text == '%')
        ++text;
    if (*skipSpaces(text) != 0)
        return false;
    // "25 %" gives 1 - 0.25 = 0.75.
    normalised = 1.0 - clampUnit(percent / 100.0);
    return true;
}

// The key controls' texts; the VST2 build shows its spare slots as " " and never asks for these.
bool keyControlDisplay(int index, float v, char* text, std::size_t size)
{
    switch (index) {
    case kSidechain: std::snprintf(text, size, "%s", externalKeyFor(v) ? "External" : "Internal"); return true;
    case kKeyFilter: {
        // The effect's own mapping from the value to a filter number, 0 meaning Off.
        const int filter = keyFilterFor(v);
        if (filter == 0)
            std::snprintf(text, size, "Off");
        else
            std::snprintf(text, size, "%d Hz", static_cast<int>(keyFilterFrequency(filter)));
        return true;
    }
    // The wet percentage, rounded to the nearest whole number.
    case kMix: std::snprintf(text, size, "%d %%", static_cast<int>(std::floor(100.0 * mixFor(v) + 0.5))); return true;
    default: return false;
    }
}

} // namespace

void displayText(int index, double normalised, char* text, std::size_t size)
{
    // With no buffer or a size of 0, nothing is written.
    if (!text || size == 0)
        return;
    char display[32] = {};
    // Both display paths receive the value clamped by clampParameter.
    float value = static_cast<float>(normalised);
    if (!keyControlDisplay(index, clampParameter(value), display, sizeof display))
        parameterDisplay(index, clampParameter(value), display);
    std::size_t length = std::strlen(display);
    // Truncation leaves room for the terminator: with size 4, "Valve" becomes "Val".
    if (length >= size)
        length = size - 1;
    std::memcpy(text, display, length);
    text[length] = 0;
}

bool parseParameterText(int index, const char* text, double& normalised)
{
    if (!text)
        return false;
    double parsed = 0.0;
    bool ok = false;
    // Any other index returns false.
    switch (index) {
    case kProcess: ok = parseProcess(text, parsed); break;
    case kRatio: ok = parseRatio(text, parsed); break;
    case kTime: ok = parseScaled(text, 10.0, false, parsed); break;
    case kCompression: ok = parseScaled(text, 10.0, false, parsed); break;
    case kOutput: ok = parseScaled(text, 30.0, true, parsed); break;
    case kSidechain: ok = parseSidechain(text, parsed); break;
    case kKeyFilter: ok = parseKeyFilter(text, parsed); break;
    case kMix: ok = parseMix(text, parsed); break;
    default: break;
    }
    // normalised is written only when parsing succeeds.
    if (ok)
        normalised = parsed;
    return ok;
}

} // namespace adapter
