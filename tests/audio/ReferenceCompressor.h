// An independent, deliberately plain model of the compressor, written from the documented steps, to compare
// whole rendered blocks against. It models the state after the host's resume; the meter is not modelled.
#pragma once

#include "Transcendentals.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace reference {

// The transcendental functions the model uses: the plug-in's own, for bit-exact comparison, or the C
// library's, to measure how far the output moved from them.
struct Transcendentals {
    // Plain function pointers, so the captureless lambdas below convert to them, and a copy of a
    // Transcendentals can have single entries swapped while the others stay as they were.
    double (*sin)(double);
    double (*cos)(double);
    double (*atan)(double);
    double (*tanh)(double);
    double (*pow)(double, double);
};
inline const Transcendentals kOwnMath{dsp::math::sin, dsp::math::cos, dsp::math::atan, dsp::math::tanh,
                                      dsp::math::pow};
// Each std function is wrapped in a lambda because std::sin and the others are overloaded for
// float, double and long double; the lambda fixes the double overload and decays to the pointer
// type above.
inline const Transcendentals kLibraryMath{[](double x) { return std::sin(x); }, [](double x) { return std::cos(x); },
                                          [](double x) { return std::atan(x); }, [](double x) { return std::tanh(x); },
                                          [](double x, double y) { return std::pow(x, y); }};

// One biquad in direct form I. setFromAlpha fills the coefficients of a lowpass or a highpass from
// cos(w) and alpha, each divided by a0 = 1 + alpha, so a0 itself is never stored.
class Section {
public:
    Section(const Transcendentals& math, double rate, bool lowpass, double frequency, double q)
        : m(&math), rate(rate), lowpass(lowpass), f(frequency), q(q)
    {
        // The clamp keeps w below pi.
        if (f > 0.499 * rate)
            f = 0.499 * rate;
        const double w = 6.283185307179586 * f / rate;
        const double k = lowpass ? 0.50001 : 0.5001;
        const double e = lowpass ? 8.0 : 6.0;
        // alpha is divided by (1 - p). At the frequencies Compressor uses, this is negligible: a
        // 40 Hz highpass at 48 kHz gives p of about 2e-17. At the 0.499 clamp, a lowpass gets p of
        // about 0.984, so alpha grows about sixty-fold.
        const double p = m->pow(f / (k * rate), e);
        const double alpha = m->sin(w) / (2 * q * (1 - p));
        setFromAlpha(m->cos(w), alpha, lowpass);
    }

    // Recomputes the coefficients as a lowpass, whatever the constructor was given, with the
    // stored q and without the (1 - p) term. The 0.001 Hz floor keeps w above zero.
    void moveLowpass(double cutoff)
    {
        double fc = cutoff;
        if (fc < 0.001)
            fc = 0.001;
        else if (fc > 0.499 * rate)
            fc = 0.499 * rate;
        const double w = 6.283185307179586 * fc / rate;
        setFromAlpha(m->cos(w), m->sin(w) / (2 * q), true);
    }

    double run(double x)
    {
        double y = b[0] * x;
        y = y + b[1] * xh[0];
        y = y + b[2] * xh[1];
        y = y - a[0] * yh[0];
        y = y - a[1] * yh[1];
        // Adding and removing 1e-18 rounds any |y| below roughly 1e-34 to exactly zero, so a
        // decaying section ends at zero rather than in subnormals. The order of the steps is kept
        // as written because sums are compared bit for bit.
        y = (y + 1e-18) - 1e-18;
        xh[1] = xh[0];
        xh[0] = x;
        yh[1] = yh[0];
        yh[0] = y;
        return y;
    }

    // Only the history is cleared; the coefficients stay.
    void clear() { xh[0] = xh[1] = yh[0] = yh[1] = 0.0; }

private:
    void setFromAlpha(double cw, double alpha, bool lp)
    {
        const double a0 = 1 + alpha;
        a[0] = -2 * cw / a0;
        a[1] = (1 - alpha) / a0;
        const double c = lp ? 1 - cw : 1 + cw;
        b[0] = c * 0.5 / a0;
        b[1] = lp ? c / a0 : -c / a0;
        b[2] = b[0];
    }

    // Not owned: the Transcendentals passed in must outlive the section, as the inline globals
    // above do.
    const Transcendentals* m;
    double rate;
    bool lowpass;
    double f, q;
    double b[3] = {}, a[2] = {};
    double xh[2] = {}, yh[2] = {};
};

inline double gainCurve(const Transcendentals& m, int ratio, double x)
{
    const double at = m.atan(1.2 * x);
    const double th = m.tanh(x);
    double transfer = 0.0;
    switch (ratio) {
    case 0: return 0.6 / (1 + 0.4 * x) + 0.4;
    case 1: return 0.8 / (1 + 0.4 * x) + 0.2;
    case 2: transfer = 0.3 * (0.92 * at / 1.2 + 0.08 * x) + 0.7 * (0.9 * x / (1 + 0.35 * x) + 0.1 * x); break;
    case 3: transfer = 0.65 * (0.95 * at / 1.2 + 0.05 * x) + 0.35 * (0.95 * x / (1 + 0.35 * x) + 0.05 * x); break;
    case 4: transfer = 0.97 * at / 1.2 + 0.03 * x; break;
    case 5: transfer = 0.5 * (0.982 * at / 1.2 + 0.018 * x) + 0.5 * (0.982 * th + 0.018 * x); break;
    default: transfer = 0.99 * th + 0.01 * x; break;
    }
    return transfer / x;
}

// Saturates with atan above zero and with a tanh scaled by 0.64 below it; ratio must be 0..6 to
// index the tables. Each pair scaleOut * scaleIn is 1 (for ratio 2, 8 * 0.125), so both halves
// leave zero with slope 1.
inline double valve(const Transcendentals& m, int ratio, double y)
{
    static const double scaleIn[7] = {1 / 22.4, 0.06313513950340426, 0.125, 0.1767783906095319, 0.25,
                                      1 / 2.82, 1 / 2.8};
    static const double scaleOut[7] = {22.4, 15.839039999999997, 8.0, 5.6568, 4.0, 2.82, 2.8};
    if (y >= 0)
        return scaleOut[ratio] * m.atan(scaleIn[ratio] * y);
    return scaleOut[ratio] * m.tanh(-0.64 * scaleIn[ratio] * y) / -0.64;
}

class Compressor {
public:
    // A rate outside 20 kHz..200 kHz is replaced by 44100, so an 8 kHz host renders with 44.1 kHz
    // filters. m and rate are declared before the sections, so the initialiser list hands the
    // sections the clamped rate.
    explicit Compressor(double hostRate, const Transcendentals& math = kOwnMath)
        : m(&math), rate(hostRate >= 20000 && hostRate <= 200000 ? hostRate : 44100.0),
          highL(math, rate, false, 40, 0.3), highR(math, rate, false, 40, 0.3), fast(math, rate, true, 5, 0.5),
          slow(math, rate, true, 2, 0.5), envelopeLp(math, rate, true, 1, 0.1)
    {
    }

    // Maps a 0..1 value to stepped settings; indices 1, 3 and above 6 are ignored. Drive takes 40
    // steps over 0.125..128: for v = 0.6, 0.6^0.7071 = 0.697, times 40 rounds to 28, and 0.125 *
    // 1024^0.7 = 16. Output steps by 0.5 dB from 0 to +30 dB, since 31.62 is 10^1.5. Only the
    // targets change here; glide() moves drive and output toward them.
    void setParameter(int index, float value)
    {
        const double v = value;
        switch (index) {
        case 0: mode = static_cast<int>(2.0 * v + 0.5); break;
        case 2: ratio = static_cast<int>(6.0 * v + 0.5); break;
        case 4: timeConstant = 0.005 * m->pow(100.0, v); break;
        case 5: driveTarget = 0.125 * m->pow(1024.0, static_cast<int>(40.0 * m->pow(v, 0.7071) + 0.5) / 40.0); break;
        case 6: outputTarget = m->pow(31.622776601683793, static_cast<int>(60.0 * v + 0.5) / 60.0); break;
        default: break;
        }
    }

    // What the host's first resume leaves (the targets are copied into the glides).
    void start()
    {
        drive = driveTarget;
        output = outputTarget;
        bias = 1e-17;
    }

    // effMainsChanged 0 then 1: detector cleared, envelope at its start value; the noise runs on.
    void suspendAndResume()
    {
        // The noise state s1..s3 is left as it was; the sections lose their history but keep their
        // coefficients.
        for (Section* s : {&highL, &highR, &fast, &slow, &envelopeLp})
            s->clear();
        envelope = 0.0001;
        start();
    }

    template <typename Sample>
    void stereo(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int frames)
    {
        // The valve uses the ratio read when the block starts.
        const int blockRatio = ratio;
        for (int i = 0; i < frames; ++i) {
            glide();
            const double l = finiteOrZero(inL[i]), r = finiteOrZero(inR[i]);
            // Each noise() call advances the shared generator, so left must draw before right for
            // the sequence to line up.
            const double nl = noise();
            const double f = nl + l * drive;
            const double nr = noise();
            const double k = nr + r * drive;
            const double hl = highL.run(f), hr = highR.run(k);
            // Both channels share one gain, taken from their summed power weighted by 0.7071.
            const double g = gain((hr * hr + hl * hl) * 0.7071);
            double yl = g * f, yr = g * k;
            if (mode == 2) {
                yl = valve(*m, blockRatio, yl);
                yr = valve(*m, blockRatio, yr);
            }
            // Drive is undone after the gain. With g = 1 and no valve, the result is the input
            // plus noise, times output.
            outL[i] = static_cast<Sample>(yl * (1 / drive) * output);
            outR[i] = static_cast<Sample>(yr * (1 / drive) * output);
        }
    }

    template <typename Sample>
    void mono(const Sample* in, Sample* outL, Sample* outR, int frames)
    {
        const int blockRatio = ratio;
        for (int i = 0; i < frames; ++i) {
            glide();
            const double f = noise() + finiteOrZero(in[i]) * drive;
            // The mono detector is the absolute highpassed sample, not its square, and only highL
            // is used.
            const double g = gain(std::fabs(highL.run(f)));
            double y = g * f;
            if (mode == 2)
                y = valve(*m, blockRatio, y);
            outL[i] = outR[i] = static_cast<Sample>(y * (1 / drive) * output);
        }
    }

    // Values used until setParameter is called.
    int mode = 1, ratio = 3;

private:
    static double finiteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

    // Each sample closes 0.1% of the gap and adds a bias whose sign flips every call. After 1000
    // samples, about 37% of a step remains (0.999^1000).
    void glide()
    {
        bias = -bias;
        drive = drive + ((driveTarget - drive) * 0.001 + bias);
        output = output + ((outputTarget - output) * 0.001 + bias);
    }

    double noise()
    {
        // Three shift-and-xor generators on unsigned 32-bit words, combined by xor. r *
        // 2.3283064365e-10 is about r / 2^32, so the result lies in roughly [-1e-10, 1e-10).
        s1 = ((((s1 >> 9) ^ s1) >> 6) & 0x1FFF) ^ (s1 << 13);
        s2 = ((((s2 >> 2) ^ s2) >> 7) & 0xFFFFF) ^ (s2 << 20);
        s3 = ((((s3 >> 6) ^ s3) >> 8) & 0x1FFFF) ^ (s3 << 17);
        const double r = static_cast<double>(s1 ^ s2 ^ s3);
        return (2 * (r * 2.3283064365e-10) - 1) * 1e-10;
    }

    double gain(double detector)
    {
        // rise compares the 5 Hz and 2 Hz lowpassed detector, each floored at 1e-6. When they
        // agree, rise is 0.2 and the envelope cutoff is (0.667 + 0.1) * 0.7 / timeConstant, which
        // is 10.7 Hz at 0.05. A detector above the envelope runs the filter ten times per sample;
        // otherwise it runs once.
        const double a = fast.run(detector), b = slow.run(detector);
        const double rise = 0.2 * (a > 1e-6 ? a : 1e-6) / (b > 1e-6 ? b : 1e-6);
        envelopeLp.moveLowpass((4 * rise / (rise + 1) + 0.1) * 0.7 / timeConstant);
        const int steps = detector > envelope ? 10 : 1;
        for (int s = 0; s < steps; ++s)
            envelope = envelopeLp.run(detector);
        // A NaN envelope restarts from 0, which the floor below then lifts to 0.001.
        if (std::isnan(envelope))
            envelope = 0;
        if (envelope < 0.001)
            envelope = 0.001;
        const double g = gainCurve(*m, ratio, std::sqrt(envelope));
        return std::isnan(g) ? 0.0 : g;
    }

    const Transcendentals* m;
    double rate;
    Section highL, highR, fast, slow, envelopeLp;
    // Fixed seeds, so every instance draws the same noise sequence from its start.
    std::uint32_t s1 = 592, s2 = 153768, s3 = 1526;
    double timeConstant = 0.005, driveTarget = 0.125, outputTarget = 1.0;
    double drive = 0.125, output = 1.0, bias = 1e-17, envelope = 0.0001;
};

} // namespace reference
