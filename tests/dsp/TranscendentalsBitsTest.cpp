// The scalar, SSE2 and AVX forms of the transcendental functions give the same bits, with the flush-to-zero
// and denormals-are-zero modes off and on, as hosts leave them.
#include "Transcendentals.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace {

// Angles, levels and valve arguments, random bit patterns and special values; an odd count, so that every
// width also runs its scalar tail.
std::vector<double> inputs()
{
    std::vector<double> x;
    for (int i = 0; i < 20000; ++i)
        x.push_back(-40.0 + 80.0 * i / 20000);
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        x.push_back(v);
    }
    for (double v : {0.0, -0.0, 1e-310, -1e-310, 4.9e-324, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                     0.41421356237309503, 2.414213562373095, 0.5, 20.0, 0.7853981633974483, 1e8})
        x.push_back(v);
    if (x.size() % 4 == 0)
        x.push_back(0.3);
    return x;
}

struct Outputs {
    std::vector<double> sine, cosine, atan, tanh, valve;
};

Outputs scalar(const std::vector<double>& x)
{
    Outputs o;
    for (std::size_t i = 0; i < x.size(); ++i) {
        o.sine.push_back(dsp::math::sin(x[i]));
        o.cosine.push_back(dsp::math::cos(x[i]));
        o.atan.push_back(dsp::math::atan(x[i]));
        o.tanh.push_back(dsp::math::tanh(x[i]));
        // The valve's choice by the sign of a neighbouring value, so that vectors mix both functions.
        o.valve.push_back(x[(i + 1) % x.size()] >= 0 ? dsp::math::atan(x[i]) : dsp::math::tanh(x[i]));
    }
    return o;
}

Outputs arrays(const dsp::math::ArrayMath& m, const std::vector<double>& x)
{
    const int n = static_cast<int>(x.size());
    Outputs o{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
              std::vector<double>(n)};
    std::vector<double> select(n);
    for (int i = 0; i < n; ++i)
        select[i] = x[(i + 1) % n];
    m.sinCos(x.data(), o.sine.data(), o.cosine.data(), n);
    m.atan(x.data(), o.atan.data(), n);
    m.tanh(x.data(), o.tanh.data(), n);
    m.atanOrTanh(select.data(), x.data(), o.valve.data(), n);
    return o;
}

// Names the first input whose outputs differ in their bits.
void expectSameBits(const std::vector<double>& x, const Outputs& a, const Outputs& b, const char* what)
{
    const auto compare = [&](const std::vector<double>& p, const std::vector<double>& q, const char* function) {
        ASSERT_EQ(p.size(), q.size());
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::memcmp(&p[i], &q[i], sizeof(double)) != 0) {
                ADD_FAILURE() << what << ": " << function << "(" << x[i] << ") = " << p[i] << " and " << q[i];
                return;
            }
    };
    compare(a.sine, b.sine, "sin");
    compare(a.cosine, b.cosine, "cos");
    compare(a.atan, b.atan, "atan");
    compare(a.tanh, b.tanh, "tanh");
    compare(a.valve, b.valve, "atan or tanh");
}

} // namespace

TEST(TranscendentalBits, ScalarSse2AndAvxAgreeInEveryFloatingPointMode)
{
    const std::vector<double> x = inputs();
    __builtin_cpu_init();
    const bool avx = __builtin_cpu_supports("avx");
    const unsigned callers = _mm_getcsr();
    for (unsigned flushBits : {0x0000u, 0x8040u}) { // FTZ (bit 15) and DAZ (bit 6)
        _mm_setcsr((callers & ~0x8040u) | flushBits);
        const Outputs reference = scalar(x);
        const Outputs sse2 = arrays(dsp::math::kSse2Math, x);
        const Outputs wide = avx ? arrays(dsp::math::kAvxMath, x) : reference;
        _mm_setcsr(callers);
        const char* mode = flushBits ? "FTZ and DAZ on" : "FTZ and DAZ off";
        expectSameBits(x, reference, sse2, mode);
        if (avx)
            expectSameBits(x, reference, wide, mode);
    }
    if (!avx)
        GTEST_SKIP() << "this CPU has no AVX: scalar and SSE2 compared only";
}
