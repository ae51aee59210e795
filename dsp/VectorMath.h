// sin, cos, atan, tanh, exp and log written once over a lane type: double, or GCC vectors of 2 or 4 doubles.
// Every lane runs the same IEEE additions, multiplications and divisions in the same order, so scalar, SSE2
// and AVX forms give the same bits, on every compiler target that evaluates doubles in SSE registers.
// Results are within 1 ULP of the exact value: the steps that would lose more keep a second double (a
// double-double) holding the rounding error, found with error-free transformations (Knuth's two-sum,
// Dekker's split product). No fused multiply-add: the file must be built with -ffp-contract=off.
//
// Internal linkage on purpose: each translation unit compiles its own copy for its own instruction set.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp {
namespace vmath {
namespace {

typedef double Double2 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
typedef std::int64_t Int2 __attribute__((vector_size(16)));
typedef std::int64_t Int4 __attribute__((vector_size(32)));

// Bits of each lane, and back.
inline std::uint64_t bitsOf(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
inline double fromBits(std::uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
inline Int2 bitsOf(Double2 x) { return reinterpret_cast<Int2>(x); }
inline Double2 fromBits(Int2 b) { return reinterpret_cast<Double2>(b); }
#if defined(__AVX__)
inline Int4 bitsOf(Double4 x) { return reinterpret_cast<Int4>(x); }
inline Double4 fromBits(Int4 b) { return reinterpret_cast<Double4>(b); }
#endif

// A constant in every lane.
template <typename V>
inline V splat(double c)
{
    return V{} + c;
}
template <>
inline double splat<double>(double c)
{
    return c;
}

// Lane-wise choice; a mask is a bool for double and a lane of all ones or zeros for vectors.
template <typename M, typename V>
inline V pick(M m, V a, V b)
{
    return m ? a : b;
}

constexpr std::int64_t kSignBit = INT64_MIN;
constexpr std::int64_t kMagnitudeBits = INT64_MAX;

template <typename V>
inline V absolute(V x)
{
    return fromBits(bitsOf(x) & kMagnitudeBits);
}
// |magnitude| with the sign of sign; exact.
template <typename V>
inline V withSignOf(V magnitude, V sign)
{
    return fromBits((bitsOf(magnitude) & kMagnitudeBits) | (bitsOf(sign) & kSignBit));
}
inline double negatedWhere(double x, bool m)
{
    return m ? -x : x;
}
template <typename V, typename M>
inline V negatedWhere(V x, M m)
{
    using Bits = decltype(bitsOf(x));
    return fromBits(bitsOf(x) ^ (reinterpret_cast<Bits>(m) & kSignBit));
}

// Nearest integer (ties to even) for |x| < 2^51, in the default rounding mode.
template <typename V>
inline V nearestInteger(V x)
{
    const double shifter = 6755399441055744.0; // 1.5 x 2^52
    return (x + shifter) - shifter;
}

// 2^k for integral k in -1022..1023: k + 1023 lands in the low bits of 2^52 + k + 1023, then moves to the
// exponent field.
template <typename V>
inline V powerOfTwo(V k)
{
    const V biased = k + (4503599627370496.0 + 1023.0);
    return fromBits(bitsOf(biased) << 52);
}

// Error-free transformations. a + b = sum + error exactly.
template <typename V>
struct Pair {
    V hi, lo;
};
template <typename V>
inline Pair<V> twoSum(V a, V b)
{
    const V s = a + b;
    const V bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
// Same for |a| >= |b| (or a == 0).
template <typename V>
inline Pair<V> fastTwoSum(V a, V b)
{
    const V s = a + b;
    return {s, b - (s - a)};
}
// a x b = product + error exactly (no overflow: |a|, |b| below 2^995).
template <typename V>
inline Pair<V> split(V a)
{
    const V c = a * 134217729.0; // 2^27 + 1
    const V hi = c - (c - a);
    return {hi, a - hi};
}
template <typename V>
inline Pair<V> twoProduct(V a, V b)
{
    const V p = a * b;
    const Pair<V> x = split(a);
    const Pair<V> y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

template <typename V, int N>
inline V horner(V t, const double (&c)[N])
{
    V r = splat<V>(c[N - 1]);
    for (int i = N - 2; i >= 0; --i)
        r = r * t + c[i];
    return r;
}

// Near-minimax fits (Chebyshev interpolation at 200 bits) of the functions' series after their first terms.
// sin r = r + r^3 S(r^2), cos r = 1 - r^2/2 + r^4 C(r^2), |r| <= pi/4.
constexpr double kSin[] = {-0.16666666666666666,    0.008333333333333331,  -0.00019841269841265063,
                           2.7557319219337312e-06,  -2.5052106231802837e-08, 1.6058531516797758e-10,
                           -7.586691094197958e-13};
constexpr double kCos[] = {0.041666666666666664,    -0.0013888888888888887, 2.4801587301584645e-05,
                           -2.755731922140179e-07,  2.0876755790721963e-09, -1.1470460830795304e-11,
                           4.7458685530816656e-14};
// atan h = h + h^3 A(h^2), |h| <= tan(pi/8).
constexpr double kAtan[] = {-0.3333333333333333,   0.19999999999999804,  -0.14285714285659779,
                            0.11111111105150588,   -0.09090908753259112, 0.07692296368042296,
                            -0.0666642476020052,   0.05878927554473807,  -0.05230443640686948,
                            0.045515447340221615,  -0.03456931506332609, 0.016284375050043393};
// tanh x = x + x^3 T(x^2), |x| <= 0.5.
constexpr double kTanh[] = {-0.3333333333333333,     0.1333333333333323,     -0.053968253968089616,
                            0.021869488525859893,    -0.008863235198443951,  0.003592121793515083,
                            -0.001455760780627517,   0.0005894665435757528,  -0.00023635293010047822,
                            8.819438876276069e-05,   -2.2952115238069138e-05};
// exp r = 1 + r + r^2 E(r), |r| <= ln(2)/2.
constexpr double kExp[] = {0.5,                    0.1666666666666667,     0.04166666666666667,
                           0.008333333333326136,   0.0013888888888883748,  0.00019841269874820627,
                           2.4801587325547743e-05, 2.7557255400206422e-06, 2.75572736431103e-07,
                           2.5105217004720745e-08, 2.0914686968086876e-09};
// log((1 + f) / (1 - f)) = 2f + 2f^3/3 + f^5 L(f^2), |f| <= (sqrt 2 - 1) / (sqrt 2 + 1).
constexpr double kLog[] = {0.40000000000000024, 0.2857142857133851,  0.2222222227110234, 0.18181808247544543,
                           0.15385574796462032, 0.13285957435193352, 0.1291361767218225};

// pi/2 in four parts (160 bits: doubles can lie within 2^-60 of a multiple); the first two have 27
// significant bits, so k times either is exact for |k| < 2^26.
constexpr double kHalfPi1 = 1.570796325802803;
constexpr double kHalfPi2 = 9.920935739593517e-10;
constexpr double kHalfPi3 = 5.721188726109832e-18;
constexpr double kHalfPi4 = 4.3359050650618903e-35;
// ln 2 in three parts; the first two have 32 significant bits, so k times either is exact for |k| < 2^21.
constexpr double kLn2Hi = 0.6931471803691238;
constexpr double kLn2Mid = 1.9082149288430703e-10;
constexpr double kLn2Lo = 4.275175589747649e-20;

// The argument reduced to r = x - k pi/2 with |r| <= pi/4 as a double-double, and k. Accurate for |x| < 2^26.
template <typename V>
struct Reduced {
    V hi, lo, k;
};
template <typename V>
inline Reduced<V> reduceQuarterTurns(V x)
{
    const V k = nearestInteger(x * 0.6366197723675814);
    const V a = x - k * kHalfPi1; // exact: k pi/2 is within a factor of two of x, or k is 0
    const Pair<V> b = twoSum(a, -(k * kHalfPi2));
    const Pair<V> c = twoProduct(k, splat<V>(kHalfPi3));
    const Pair<V> d = twoSum(b.hi, -c.hi);
    const Pair<V> r = fastTwoSum(d.hi, ((b.lo + d.lo) - c.lo) - k * kHalfPi4);
    return {r.hi, r.lo, k};
}

// Arguments from 2^26 on: x 2/pi with 2/pi to 1280 bits (Payne and Hanek's reduction), in 32-bit integer
// pieces so that 32-bit code computes it the same way. Scalar; vectors use it lane by lane.
constexpr double kLargeArgument = 67108864.0; // 2^26
constexpr std::uint32_t kTwoOverPi[40] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d};

constexpr int kProductLimbs = 10;

// Adds v at limb i of a little-endian number of 32-bit limbs.
inline void addAtLimb(std::uint32_t (&p)[kProductLimbs], int i, std::uint64_t v)
{
    std::uint64_t carry = v;
    for (int j = i; carry != 0 && j < kProductLimbs; ++j) {
        const std::uint64_t sum = p[j] + (carry & 0xFFFFFFFFu);
        p[j] = static_cast<std::uint32_t>(sum);
        carry = (carry >> 32) + (sum >> 32);
    }
}

// The 32 bits just below bit `top`.
inline std::uint32_t bitsBelow(const std::uint32_t (&p)[kProductLimbs], int top)
{
    const int low = top - 32;
    const std::uint64_t window = p[low / 32] | static_cast<std::uint64_t>(p[low / 32 + 1]) << 32;
    return static_cast<std::uint32_t>(window >> (low % 32));
}

// r = x - k pi/2 as a double-double and k mod 4, for finite |x| >= 2^26.
inline void reduceLarge(double x, double& rh, double& rl, double& quadrant)
{
    const std::uint64_t bits = bitsOf(x);
    const std::uint64_t m = (bits & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull;
    const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1075; // |x| = m 2^e
    // Words before `first` give multiples of 4 (whole turns); eight words leave an error below 2^-170.
    const int first = e > 2 ? (e - 2) / 32 : 0;
    std::uint32_t p[kProductLimbs] = {};
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t w = kTwoOverPi[first + 7 - i];
        addAtLimb(p, i, (m & 0xFFFFFFFFu) * w);
        addAtLimb(p, i + 1, (m >> 32) * w);
    }
    // |x| 2/pi = p 2^-s, modulo 4.
    const int s = 32 * (first + 8) - e;
    double q = static_cast<double>((bitsBelow(p, s + 32) & 3u));
    const double a1 = bitsBelow(p, s) * 0x1p-32, a2 = bitsBelow(p, s - 32) * 0x1p-64;
    const double a3 = bitsBelow(p, s - 64) * 0x1p-96, a4 = bitsBelow(p, s - 96) * 0x1p-128;
    const Pair<double> u = twoSum(a3, a4);
    const Pair<double> v = twoSum(a2, u.hi);
    const Pair<double> w = twoSum(a1, v.hi);
    Pair<double> f = fastTwoSum(w.hi, w.lo + v.lo + u.lo);
    if (f.hi >= 0.5) {
        f = fastTwoSum(f.hi - 1.0, f.lo); // exact subtraction
        q += 1.0;
    }
    const Pair<double> product = twoProduct(f.hi, 1.5707963267948966);
    const Pair<double> r =
        fastTwoSum(product.hi, product.lo + (f.hi * 6.123233995736766e-17 + f.lo * 1.5707963267948966));
    // sin(-x) = -sin x: the quadrant of -x is -q.
    const bool negative = x < 0;
    rh = negative ? -r.hi : r.hi;
    rl = negative ? -r.lo : r.lo;
    quadrant = negative ? -q : q;
}

inline bool anyLane(bool m)
{
    return m;
}
template <typename M>
inline bool anyLane(M m)
{
    for (unsigned i = 0; i < sizeof(M) / sizeof(m[0]); ++i)
        if (m[i])
            return true;
    return false;
}

inline void reduceLargeLanes(double x, Reduced<double>& r)
{
    if (std::fabs(x) >= kLargeArgument && x - x == 0)
        reduceLarge(x, r.hi, r.lo, r.k);
}
template <typename V>
inline void reduceLargeLanes(V x, Reduced<V>& r)
{
    for (unsigned i = 0; i < sizeof(V) / sizeof(double); ++i) {
        Reduced<double> lane{r.hi[i], r.lo[i], r.k[i]};
        reduceLargeLanes(x[i], lane);
        r.hi[i] = lane.hi;
        r.lo[i] = lane.lo;
        r.k[i] = lane.k;
    }
}

template <typename V>
inline V sinOfReduced(V rh, V rl)
{
    const V t = rh * rh;
    // sin(rh + rl) = sin rh + rl cos rh, with cos rh ~ 1 - t/2 enough for the small rl.
    return rh + (rh * t * horner(t, kSin) + (rl - 0.5 * t * rl));
}
template <typename V>
inline V cosOfReduced(V rh, V rl)
{
    const Pair<V> t = twoProduct(rh, rh);
    const V half = 0.5 * t.hi;
    const V w = 1.0 - half;
    const V lost = (1.0 - w) - half; // exact
    return w + (lost + (t.hi * t.hi * horner(t.hi, kCos) - 0.5 * t.lo - rl * rh));
}

// k mod 4 from the integral double k: m = k - 4 round(k/4) is -2..2, where 2 and -2 both mean quadrant 2.
template <typename V>
struct Quadrant {
    using Mask = decltype(V{} < V{});
    Mask odd, sinNegative, cosNegative;
};
template <typename V>
inline Quadrant<V> quadrantOf(V k)
{
    const V m = k - 4.0 * nearestInteger(k * 0.25);
    const V am = absolute(m);
    using Mask = typename Quadrant<V>::Mask;
    return {Mask(am == 1.0), Mask((m == -1.0) | (am == 2.0)), Mask((m == 1.0) | (am == 2.0))};
}

template <typename V>
inline void sinCos(V x, V& sine, V& cosine)
{
    Reduced<V> r = reduceQuarterTurns(x);
    if (anyLane(absolute(x) >= kLargeArgument))
        reduceLargeLanes(x, r);
    const V s = sinOfReduced(r.hi, r.lo);
    const V c = cosOfReduced(r.hi, r.lo);
    const Quadrant<V> q = quadrantOf(r.k);
    // Quadrants 0..3: sin x = s, c, -s, -c and cos x = c, -s, -c, s.
    const V sinMagnitude = pick(q.odd, c, s);
    const V cosMagnitude = pick(q.odd, s, c);
    // sin keeps the sign of zero. Infinities and NaN give x - x, a NaN that does not depend on how the
    // compiler ordered the operands of the steps above.
    const V notFinite = x - x;
    sine = pick(x == 0.0, x, pick(notFinite == 0.0, negatedWhere(sinMagnitude, q.sinNegative), notFinite));
    cosine = pick(notFinite == 0.0, negatedWhere(cosMagnitude, q.cosNegative), notFinite);
}

template <typename V>
inline V atan(V x)
{
    const V a = absolute(x);
    const auto beyond = a > 2.414213562373095;   // tan(3 pi/8): atan a = pi/2 + atan(-1/a)
    const auto middle = a > 0.41421356237309503; // tan(pi/8): atan a = pi/4 + atan((a-1)/(a+1))
    const Pair<V> minusOne = twoSum(a, splat<V>(-1.0));
    const Pair<V> plusOne = twoSum(a, splat<V>(1.0));
    const V nh = pick(beyond, splat<V>(-1.0), pick(middle, minusOne.hi, a));
    const V nl = pick(beyond, V{}, pick(middle, minusOne.lo, V{}));
    const V dh = pick(beyond, a, pick(middle, plusOne.hi, splat<V>(1.0)));
    const V dl = pick(beyond, V{}, pick(middle, plusOne.lo, V{}));
    // One division: h need not be the rounded quotient, as hl carries what it misses exactly enough.
    const V inverse = 1.0 / dh;
    const V h = nh * inverse;
    // The quotient's error, so that the reduced argument is a double-double; not needed (and not
    // computable without overflow) for huge a, where -1/a is far below the result's last bit.
    const Pair<V> p = twoProduct(h, pick(a < 1e300, dh, V{}));
    const V hlRaw = (((nh - p.hi) - p.lo) + nl - h * dl) * inverse;
    const V hl = pick(a < 1e300, hlRaw, V{});
    const V offsetHi = pick(beyond, splat<V>(1.5707963267948966), pick(middle, splat<V>(0.7853981633974483), V{}));
    const V offsetLo = pick(beyond, splat<V>(6.123233995736766e-17), pick(middle, splat<V>(3.061616997868383e-17), V{}));
    const V t = h * h;
    // atan(h + hl) = atan h + hl / (1 + h^2), with 1 / (1 + t) ~ 1 - t enough for the small hl.
    const V tail = h * t * horner(t, kAtan) + (hl - hl * t);
    const Pair<V> s = twoSum(offsetHi, h);
    const V magnitude = s.hi + (s.lo + offsetLo + tail);
    return pick(x == x, withSignOf(magnitude, x), x + x);
}

// e^y as a double-double for |y| <= 709, y = k ln 2 + r; the caller applies 2^k (returned in k).
template <typename V>
inline Pair<V> expReduced(V yh, V yl, V& k)
{
    k = nearestInteger(yh * 1.4426950408889634);
    const V a = yh - k * kLn2Hi; // exact
    const Pair<V> d = twoSum(a, -(k * kLn2Mid));
    const V rh = d.hi;
    const V rl = (d.lo - k * kLn2Lo) + yl;
    const V u = rh * rh * horner(rh, kExp);
    // e^(rh + rl) = e^rh (1 + rl); rl holds yl, which may be far above the last bit of rh.
    const Pair<V> s = fastTwoSum(splat<V>(1.0), rh);
    const V lo = s.lo + ((rl + rl * (rh + u)) + u);
    return fastTwoSum(s.hi, lo);
}

// Whether a mask is set in every lane (a branch that saves work, never one that changes a result).
inline bool allLanes(bool m)
{
    return m;
}
inline bool allLanes(int m)
{
    return m != 0;
}
template <typename M>
inline bool allLanes(M m)
{
    for (unsigned i = 0; i < sizeof(M) / sizeof(m[0]); ++i)
        if (!m[i])
            return false;
    return true;
}

// |x| < 0.5: the odd series.
template <typename V>
inline V tanhOfSmall(V a)
{
    const V t = a * a;
    return a + a * t * horner(t, kTanh);
}

// Otherwise 1 - 2 / (e^2a + 1), with e^2a and the quotient as double-doubles. Beyond 20 the result rounds
// to 1; the bound also keeps infinities out of the arithmetic.
template <typename V>
inline V tanhOfLarge(V a)
{
    const V b = pick(a < 20.0, a, splat<V>(20.0));
    V k;
    const Pair<V> e = expReduced(b + b, V{}, k);
    const V scale = powerOfTwo(k);
    const Pair<V> d = fastTwoSum(e.hi * scale, splat<V>(1.0)); // e^2b > 1
    const V dl = d.lo + e.lo * scale;
    const V inverse = 1.0 / d.hi;
    const V q = 2.0 * inverse;
    const Pair<V> qd = twoProduct(q, d.hi);
    const V ql = (((2.0 - qd.hi) - qd.lo) - q * dl) * inverse;
    const Pair<V> r = fastTwoSum(splat<V>(1.0), -q); // q < 1
    return r.hi + (r.lo - ql);
}

template <typename V>
inline V tanh(V x)
{
    const V a = absolute(x);
    const auto small = a < 0.5;
    const auto notSmall = (a >= 0.5) | (a != a);
    V magnitude;
    if (allLanes(small))
        magnitude = tanhOfSmall(a);
    else if (allLanes(notSmall))
        magnitude = tanhOfLarge(a);
    else
        magnitude = pick(small, tanhOfSmall(a), tanhOfLarge(a));
    // NaN comes out quiet, as the 32-bit calling convention would make it anyway when returning a scalar.
    return pick(x == x, withSignOf(magnitude, x), x + x);
}

// log x as a double-double for positive, finite, normal x.
template <typename V>
inline Pair<V> logOfNormal(V x)
{
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)).
    const auto bits = bitsOf(x);
    const auto mantissaBits = (bits & 0x000FFFFFFFFFFFFFll) | 0x3FF0000000000000ll;
    V m = fromBits(mantissaBits);
    V e = fromBits((bits >> 52) | 0x4330000000000000ll) - (4503599627370496.0 + 1023.0);
    const auto high = m > 1.4142135623730951;
    m = pick(high, m * 0.5, m);
    e = pick(high, e + 1.0, e);
    // log m = log((1 + f) / (1 - f)) with f = (m - 1) / (m + 1), as a double-double.
    const V n = m - 1.0; // exact
    const Pair<V> d = twoSum(m, splat<V>(1.0));
    const V fh = n / d.hi;
    const Pair<V> p = twoProduct(fh, d.hi);
    const V fl = (((n - p.hi) - p.lo) - fh * d.lo) / d.hi;
    // The f^3 term reaches 2 % of the result: it is summed as a double-double too.
    const Pair<V> s = twoProduct(fh, fh);
    const Pair<V> cubeHi = twoProduct(fh, s.hi);
    const V cubeLo = cubeHi.lo + fh * s.lo;
    const V q = s.hi * horner(s.hi, kLog);
    const Pair<V> twoThirds = twoProduct(cubeHi.hi, splat<V>(0.6666666666666666));
    // (fh + fl)^3 2/3 = fh^3 2/3 + 2 fh^2 fl + ...
    const V tailLo = twoThirds.lo + ((cubeHi.hi * (3.700743415417188e-17 + q) + cubeLo * 0.6666666666666666) +
                                     2.0 * s.hi * fl);
    const Pair<V> tail = fastTwoSum(twoThirds.hi, tailLo);
    const Pair<V> sum = twoSum(e * kLn2Hi, 2.0 * fh);
    const Pair<V> withTail = twoSum(sum.hi, tail.hi);
    const V lo = (withTail.lo + sum.lo) + ((2.0 * fl + tail.lo) + (e * kLn2Mid + e * kLn2Lo));
    return fastTwoSum(withTail.hi, lo);
}

} // namespace
} // namespace vmath
} // namespace dsp
