/*
 * Turns the host's 0..1 parameter values into the numbers the effect works with and into the texts
 * the host shows. Each xxxFor function maps one slot to a working value, several of them by
 * rounding v times a step count to the nearest step, and parameterDisplay shows the same steps.
 * The numeric displays go through formatFixed, which builds an eight-character fixed-point text
 * after roundToDecimals has nudged the value by one last-place unit, then cuts it to the asked
 * decimals. The text functions write into caller buffers with no size check.
 */
#include "ParameterModel.h"

#include "Transcendentals.h"

#include <cmath>
#include <cstring>

float clampParameter(float value)
{
    if (std::isnan(value))
        return 0.0f;
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

int processModeFor(float v)
{
    // Adding 0.5 before truncating picks the nearest mode: below 0.25 gives Off, 0.25 up to 0.75
    // gives Clear, 0.75 and above gives Valve.
    return static_cast<int>(2.0 * static_cast<double>(v) + 0.5);
}

int ratioIndexFor(float v)
{
    // Nearest of seven steps, 0..6 for 0..1; v = 0.5 gives 3, which parameterDisplay shows as 3:1.
    return static_cast<int>(6.0 * static_cast<double>(v) + 0.5);
}

double timeConstantFor(float v)
{
    // Exponential from 5 ms at v = 0 to 0.5 s at v = 1; v = 0.5 gives 0.05 s.
    return 0.005 * dsp::math::pow(100.0, static_cast<double>(v));
}

double driveTargetFor(float v)
{
    // The 0.7071 power bends the control so its lower half covers more of the 41 steps (0..40); v
    // = 0.5 already lands on step 25.
    int steps = static_cast<int>(40.0 * dsp::math::pow(static_cast<double>(v), 0.7071) + 0.5);
    // 1024 is ten octaves spread over 40 steps, so each step is a quarter octave: step 0 gives
    // 0.125, step 40 gives 128.
    return 0.125 * dsp::math::pow(1024.0, steps / 40.0);
}

double outputGainTargetFor(float v)
{
    int halfDecibels = static_cast<int>(60.0 * static_cast<double>(v) + 0.5);
    // Sixty half-dB steps span 0 to 30 dB, and 31.62... is the linear factor of 30 dB, so v = 1
    // gives 31.62 and v = 0 gives 1.
    return dsp::math::pow(31.622776601683793, halfDecibels / 60.0);
}

bool externalKeyFor(float v)
{
    return v >= 0.5f;
}

int keyFilterFor(float v)
{
    // Clamped here so even an unclamped v yields 0..3; v = 0.5 gives 2, which is 120 Hz.
    return static_cast<int>(3.0 * static_cast<double>(clampParameter(v)) + 0.5);
}

double keyFilterFrequency(int filter)
{
    constexpr double kFrequencies[kNumKeyFilters] = {0.0, 60.0, 120.0, 240.0};
    // Off (0) and any index outside 1..3 give 0 Hz.
    return filter > 0 && filter < kNumKeyFilters ? kFrequencies[filter] : 0.0;
}

double mixFor(float v)
{
    // Reversed so the stored default 0 means all wet: v = 0.25 gives 0.75.
    return 1.0 - static_cast<double>(clampParameter(v));
}

namespace {

void copyText(char* text, const char* source)
{
    std::strcpy(text, source);
}

const char* const kRatioTexts[7] = {"1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1"};

} // namespace

void parameterName(int index, char* text)
{
    switch (index) {
    case kProcess: copyText(text, "Process"); break;
    case kRatio: copyText(text, "Ratio"); break;
    case kTime: copyText(text, "Time"); break;
    case kCompression: copyText(text, "Compression"); break;
    case kOutput: copyText(text, "Output"); break;
    // The spare slots, and with them Sidechain, Key Filter and Mix, get a single space here.
    default: copyText(text, " "); break;
    }
}

void parameterLabel(int /*index*/, char* text)
{
    copyText(text, " ");
}

void parameterDisplay(int index, float v, char* text)
{
    double x = static_cast<double>(v);
    switch (index) {
    case kProcess: {
        int mode = processModeFor(v);
        copyText(text, mode == kProcessValve ? "Valve" : mode == kProcessClear ? "Clear" : "Off");
        break;
    }
    case kRatio: {
        int ratio = ratioIndexFor(v);
        // v is not clamped on this path, so the index is bounded to the seven texts.
        copyText(text, kRatioTexts[ratio < 0 ? 0 : ratio > 6 ? 6 : ratio]);
        break;
    }
    case kTime:
        // Shown as 0..10 in steps of 0.5: v = 0.37 gives int(7.9) = 7, shown as 3.50.
        formatFixed(static_cast<float>(static_cast<int>(20.0 * x + 0.5) * 0.5), 2, text);
        break;
    case kCompression:
        // Shown as 0..10 in quarter steps.
        formatFixed(static_cast<float>(static_cast<int>(40.0 * x + 0.5) * 0.25), 2, text);
        break;
    case kOutput:
        // Shown in dB, 0..30 in half steps, the same steps outputGainTargetFor uses.
        formatFixed(static_cast<float>(static_cast<int>(60.0 * x + 0.5) * 0.5), 2, text);
        break;
    default:
        copyText(text, " ");
        break;
    }
}

double roundToDecimals(double x, int decimals)
{
    // When the scaled fraction is at least about one half (for negatives, at most about minus one
    // half), x gains one unit of its last kept decimal; otherwise x comes back unchanged.
    // formatFixed then cuts the extra digits, so together they round half away from zero: 0.125
    // with 2 decimals gives y = 12.5, returns 0.135, and is shown as 0.13.
    int k = static_cast<int>(dsp::math::pow(10.0, decimals));
    double y = k * x;
    double d = y - std::trunc(y);
    if (d >= 0.49999)
        return (y + 1) * dsp::math::pow(0.1, decimals);
    if (d <= -0.49999)
        return (y - 1) * dsp::math::pow(0.1, decimals);
    return x;
}

void formatFixed(float value, int decimals, char* text)
{
    double r = roundToDecimals(static_cast<double>(value), decimals);
    bool negative = r < 0;
    double a = negative ? -r : r;
    // A minus sign takes one of the eight characters, so negatives get one integer digit less.
    double limit = negative ? 9999999.0 : 99999999.0;
    if (!(a <= limit))  // also refuses NaN
        return;

    char integerDigits[8];
    int integerCount = 0;
    double integerPart = std::floor(a);
    // count tracks the characters used so far: the first digit plus the point, and the sign when
    // negative.
    int count = negative ? 3 : 2;
    // Digits are taken least significant first and reversed when copied into buffer.
    integerDigits[integerCount++] = static_cast<char>('0' + static_cast<int>(std::fmod(integerPart, 10.0)));
    integerPart = std::floor(integerPart / 10.0);
    while (integerPart >= 1 && count < 8) {
        integerDigits[integerCount++] = static_cast<char>('0' + static_cast<int>(std::fmod(integerPart, 10.0)));
        integerPart = std::floor(integerPart / 10.0);
        ++count;
    }

    char buffer[24];
    int length = 0;
    if (negative)
        buffer[length++] = '-';
    while (integerCount > 0)
        buffer[length++] = integerDigits[--integerCount];
    buffer[length++] = '.';

    // The fraction fills whatever is left of eight characters: 2.5 has one integer digit, so k = 6
    // and the text is 2.500000 before the cut.
    if (count < 8) {
        int k = 8 - count;
        double m = (a - std::floor(a)) * dsp::math::pow(10.0, k);
        char fraction[8];
        for (int i = k - 1; i >= 0; --i) {
            // m is not floored, so each digit is the truncated remainder of the running quotient.
            if (m <= 0) {
                fraction[i] = '0';
            } else {
                fraction[i] = static_cast<char>('0' + static_cast<int>(std::fmod(m, 10.0)));
                m = m / 10.0;
            }
        }
        for (int i = 0; i < k; ++i)
            buffer[length++] = fraction[i];
    }
    buffer[length] = 0;

    // Keep exactly the asked decimals; with fewer available the text stays as built.
    char* point = std::strchr(buffer, '.');
    int available = static_cast<int>(std::strlen(point + 1));
    // Zero decimals drops the point as well, so 2.500000 becomes 2.
    if (decimals <= 0)
        *point = 0;
    else if (available >= decimals)
        point[1 + decimals] = 0;
    std::strcpy(text, buffer);
}
