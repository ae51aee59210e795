#include "ParameterText.h"

#include "ParameterModel.h"

#include <cmath>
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
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// text, from here to its end or trailing spaces, equals word in any case.
bool isWord(const char* text, const char* word)
{
    text = skipSpaces(text);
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
    while (*p >= '0' && *p <= '9' && digits < 30) {
        number = number * 10.0 + (*p++ - '0');
        ++digits;
    }
    if (*p == '.' || *p == ',') {
        ++p;
        double scale = 0.1;
        while (*p >= '0' && *p <= '9') {
            if (digits < 30)
                number += (*p - '0') * scale;
            scale *= 0.1;
            ++p;
            ++digits;
        }
    }
    if (digits == 0 || (*p >= '0' && *p <= '9'))
        return false;
    value = negative ? -number : number;
    text = p;
    return true;
}

double clampUnit(double value)
{
    return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
}

constexpr double kRatios[7] = {1.2, 1.5, 2.0, 3.0, 4.0, 6.0, 10.0};

bool parseProcess(const char* text, double& normalised)
{
    const char* const names[3] = {"off", "clear", "valve"};
    for (int mode = 0; mode < 3; ++mode)
        if (isWord(text, names[mode])) {
            normalised = mode * 0.5;
            return true;
        }
    return false;
}

bool parseRatio(const char* text, double& normalised)
{
    double ratio = 0.0;
    if (!readNumber(text, ratio) || !(ratio > 0.0))
        return false;
    text = skipSpaces(text);
    if (*text == ':') {
        double one = 0.0;
        ++text;
        if (!readNumber(text, one) || one != 1.0)
            return false;
    }
    if (*skipSpaces(text) != 0)
        return false;
    // The nearest on the switch's logarithmic scale.
    int best = 0;
    for (int k = 1; k < 7; ++k)
        if (std::fabs(std::log(ratio / kRatios[k])) < std::fabs(std::log(ratio / kRatios[best])))
            best = k;
    normalised = static_cast<float>(best) / 6.0f;
    return true;
}

bool parseScaled(const char* text, double fullScale, bool decibels, double& normalised)
{
    double value = 0.0;
    if (!readNumber(text, value))
        return false;
    text = skipSpaces(text);
    if (decibels && lower(text[0]) == 'd' && lower(text[1]) == 'b')
        text += 2;
    if (*skipSpaces(text) != 0)
        return false;
    normalised = clampUnit(value / fullScale);
    return true;
}

} // namespace

void displayText(int index, double normalised, char* text, std::size_t size)
{
    if (!text || size == 0)
        return;
    char display[32] = {};
    float value = static_cast<float>(normalised);
    parameterDisplay(index, clampParameter(value), display);
    std::size_t length = std::strlen(display);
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
    switch (index) {
    case kProcess: ok = parseProcess(text, parsed); break;
    case kRatio: ok = parseRatio(text, parsed); break;
    case kTime: ok = parseScaled(text, 10.0, false, parsed); break;
    case kCompression: ok = parseScaled(text, 10.0, false, parsed); break;
    case kOutput: ok = parseScaled(text, 30.0, true, parsed); break;
    default: break;
    }
    if (ok)
        normalised = parsed;
    return ok;
}

} // namespace adapter
