/*
 * Computes second-order low-pass or high-pass coefficients a1, a2, b0, b1 and b2 with the rate,
 * response, frequency and Q stored on the object. Each setter stores its value and recomputes at
 * once. update clamps the cutoff to 0.499 times the rate and widens alpha near that limit.
 */
#include "Biquad.h"

#include "Transcendentals.h"

#include <cmath>

namespace dsp {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNyquistFraction = 0.499;

// Rates outside 20 kHz to 200 kHz use 44.1 kHz for the limit only. A rate of 10 kHz therefore caps
// the frequency at 22.0 kHz, and update then clamps it again with the real rate.
double boundedRate(double rate)
{
    return rate >= 20000.0 && rate <= 200000.0 ? rate : 44100.0;
}
} // namespace

Biquad::Biquad(double sampleRate, Response response, double frequency, double q, double /*gainDb*/)
    : rate(sampleRate), type(response), freq(frequency), quality(q)
{
    update();
}

void Biquad::setSampleRate(double newRate)
{
    rate = newRate;
    const double limit = kNyquistFraction * boundedRate(newRate);
    if (freq > limit)
        freq = limit;
    update();
}

void Biquad::setFrequency(double f)
{
    freq = f;
    update();
}

void Biquad::setQ(double value)
{
    quality = value;
    update();
}

void Biquad::update()
{
    // Clamps with the real rate, which also covers the constructor and setFrequency.
    if (kNyquistFraction * rate < freq)
        freq = kNyquistFraction * rate;
    const double w = kTwoPi * freq / rate;
    const double cw = math::cos(w);
    const double sw = math::sin(w);
    // Widening alpha near Nyquist keeps the response from peaking as the cutoff approaches 0.499 x rate.
    const bool lowpass = type == kLowpass;
    // The low-pass at 0.25 times the rate gives p ≈ 0.0039, so alpha barely changes. At 0.499
    // times the rate it gives p ≈ 0.984, so 1 - p ≈ 0.016 and alpha grows about 62-fold.
    const double p = math::pow(freq / ((lowpass ? 0.50001 : 0.5001) * rate), lowpass ? 8.0 : 6.0);
    const double alpha = sw / (2 * quality * (1 - p));
    const double a0 = 1 + alpha;
    a1 = -2 * cw / a0;
    a2 = (1 - alpha) / a0;
    // Any response other than kLowpass takes the high-pass numerator.
    if (lowpass) {
        b0 = (1 - cw) * 0.5 / a0;
        b1 = (1 - cw) / a0;
    } else {
        b0 = (1 + cw) * 0.5 / a0;
        b1 = -(1 + cw) / a0;
    }
    // In both forms the outer taps are equal.
    b2 = b0;
}

Biquad::Coefficients Biquad::lowpassCoefficients(double f, double rate, double q)
{
    const double w = lowpassAngle(f, rate);
    return lowpassFromAngle(math::cos(w), math::sin(w), q);
}

} // namespace dsp
