// The signal path's transcendental functions against MPFR at 256 bits: the error in units of the last place
// of the exact result, over the signal path's inputs, random doubles and the special values.
#include "Transcendentals.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

using MpfrFunction = std::function<int(mpfr_t, const mpfr_t, const mpfr_t)>;

// Holds four 256-bit MPFR values, created once and reused for every evaluation; ulpError reads the
// result of the most recent evaluate call.
class Exact {
public:
    // mpfr_inits2 and mpfr_clears take a list ended by a null pointer, hence the cast.
    Exact() { mpfr_inits2(256, x, y, result, error, static_cast<mpfr_ptr>(nullptr)); }
    ~Exact() { mpfr_clears(x, y, result, error, static_cast<mpfr_ptr>(nullptr)); }

    void evaluate(const MpfrFunction& f, double a, double b)
    {
        // At 256 bits each double converts exactly, so the rounding mode never applies here.
        mpfr_set_d(x, a, MPFR_RNDN);
        mpfr_set_d(y, b, MPFR_RNDN);
        f(result, x, y);
    }

    // |computed - exact| in units of the last place of the exact value (subnormal spacing below 2^-1022).
    double ulpError(double computed)
    {
        const double rounded = mpfr_get_d(result, MPFR_RNDN);
        // When the exact result rounds to NaN or infinity, or ours is infinite, the error is 0
        // only for identical bits or two NaNs, and infinite otherwise: for exp(710) the exact
        // value rounds to +inf, so ours must be +inf.
        if (std::isnan(rounded) || std::isinf(rounded) || std::isinf(computed))
            return std::memcmp(&rounded, &computed, sizeof rounded) == 0 || (std::isnan(rounded) && std::isnan(computed))
                       ? 0.0
                       : kInf;
        if (std::isnan(computed))
            return kInf;
        // An exact zero has no ULP to scale by: any nonzero computed value counts as an infinite
        // error.
        if (mpfr_zero_p(result))
            return computed == 0 ? 0.0 : kInf;
        // mpfr_get_exp gives e with the result in [2^(e−1), 2^e), hence the −1; the clamp at −1022
        // keeps the ULP at the subnormal spacing 2^−1074 below the normal range.
        const long exponent = std::max(mpfr_get_exp(result) - 1, -1022L); // result in [2^e, 2^(e+1))
        mpfr_set_d(error, computed, MPFR_RNDN);
        mpfr_sub(error, error, result, MPFR_RNDN);
        mpfr_abs(error, error, MPFR_RNDN);
        // A double in [2^e, 2^(e+1)) has a ULP of 2^(e−52), so multiplying by 2^(52−e) converts to
        // ULPs: for an exact result of 1.5, e is 0, and an error of 2^−53 gives 0.5.
        mpfr_mul_2si(error, error, 52 - exponent, MPFR_RNDN);
        // Rounding up keeps the reported error from understating the true one.
        return mpfr_get_d(error, MPFR_RNDU);
    }

private:
    mpfr_t x, y, result, error;
};

// Pairs our implementation with the MPFR reference and the C library function, whose error is
// measured only for printing.
struct Function {
    const char* name;
    std::function<double(double, double)> ours;
    MpfrFunction exact;
    std::function<double(double, double)> library;
};

const std::vector<Function>& functions()
{
    // Built once on first use; the one-argument entries ignore the second operand.
    static const std::vector<Function> all = {
        {"sin", [](double a, double) { return dsp::math::sin(a); },
         [](mpfr_t r, const mpfr_t a, const mpfr_t) { return mpfr_sin(r, a, MPFR_RNDN); },
         [](double a, double) { return std::sin(a); }},
        {"cos", [](double a, double) { return dsp::math::cos(a); },
         [](mpfr_t r, const mpfr_t a, const mpfr_t) { return mpfr_cos(r, a, MPFR_RNDN); },
         [](double a, double) { return std::cos(a); }},
        {"atan", [](double a, double) { return dsp::math::atan(a); },
         [](mpfr_t r, const mpfr_t a, const mpfr_t) { return mpfr_atan(r, a, MPFR_RNDN); },
         [](double a, double) { return std::atan(a); }},
        {"tanh", [](double a, double) { return dsp::math::tanh(a); },
         [](mpfr_t r, const mpfr_t a, const mpfr_t) { return mpfr_tanh(r, a, MPFR_RNDN); },
         [](double a, double) { return std::tanh(a); }},
        {"exp", [](double a, double) { return dsp::math::exp(a); },
         [](mpfr_t r, const mpfr_t a, const mpfr_t) { return mpfr_exp(r, a, MPFR_RNDN); },
         [](double a, double) { return std::exp(a); }},
        {"log", [](double a, double) { return dsp::math::log(a); },
         [](mpfr_t r, const mpfr_t a, const mpfr_t) { return mpfr_log(r, a, MPFR_RNDN); },
         [](double a, double) { return std::log(a); }},
        {"pow", [](double a, double b) { return dsp::math::pow(a, b); },
         [](mpfr_t r, const mpfr_t a, const mpfr_t b) { return mpfr_pow(r, a, b, MPFR_RNDN); },
         [](double a, double b) { return std::pow(a, b); }},
    };
    return all;
}

const Function& named(const char* name)
{
    for (const Function& f : functions())
        if (std::strcmp(f.name, name) == 0)
            return f;
    // An unknown name throws, which fails the test instead of skipping the case unnoticed.
    throw std::invalid_argument(name);
}

double randomBits(std::mt19937_64& random)
{
    // Reinterpreting 64 random bits yields every class of double: both signs, subnormals,
    // infinities and NaNs.
    const std::uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// A double with random significand and sign, and an exponent drawn from lowest..highest.
double randomWithExponent(std::mt19937_64& random, int lowest, int highest)
{
    const int e = std::uniform_int_distribution<int>(lowest, highest)(random);
    // With m in [0.5, 1) the magnitude lies in [2^(e−1), 2^e); exponents near −1074 give
    // subnormals or round to zero.
    const double m = std::uniform_real_distribution<double>(0.5, 1.0)(random);
    return (random() & 1 ? -1.0 : 1.0) * std::ldexp(m, e);
}

// The arguments each function is measured on: the signal path's range densely, random doubles, and the
// points where its reduction switches, with their neighbours.
std::vector<std::pair<double, double>> argumentsFor(const std::string& name)
{
    // A fixed seed makes the argument set the same on every run.
    std::mt19937_64 random(20261212);
    std::vector<std::pair<double, double>> args;
    auto one = [&](double a) { args.push_back({a, 0.0}); };
    // Pushes the four nearest doubles on each side, nearest first, then the point itself: nine
    // arguments per call.
    auto around = [&](double a) {
        double below = a, above = a;
        for (int i = 0; i < 4; ++i) {
            below = std::nextafter(below, -kInf);
            above = std::nextafter(above, kInf);
            one(below);
            one(above);
        }
        one(a);
    };
    const int dense = 60000, randomCount = 60000;
    if (name == "sin" || name == "cos") {
        // The loop runs to dense inclusive, so both ends of the range are measured, 60001 points
        // in all.
        for (int i = 0; i <= dense; ++i)
            one(3.141592653589793 * i / dense); // envelope and filter angles lie in 0..pi
        for (int i = 0; i < randomCount; ++i)
            one(randomWithExponent(random, -1074, 30)); // the three-part reduction and a little beyond
        for (int i = 0; i < randomCount; ++i)
            one(randomBits(random));
        for (int k = -200; k <= 200; ++k)
            around(k * 0.7853981633974483);
        // Where the reduction switches, and doubles very close to a multiple of pi/2.
        for (double a : {67108864.0, 6381956970095103.0 * std::ldexp(1.0, 797), 1e22})
            around(a), around(-a);
    } else if (name == "atan" || name == "tanh") {
        for (int i = 0; i <= dense; ++i)
            one(-30.0 + 60.0 * i / dense); // curve levels and valve arguments
        for (int i = 0; i < randomCount; ++i)
            one(randomBits(random));
        for (double a : {0.41421356237309503, 2.414213562373095, 1e300, 0.5, 20.0, 19.06, 0.3465735902799727})
            around(a), around(-a);
    } else if (name == "exp") {
        // From −745 to 710 in steps of 1455 / 60000, about 0.024.
        for (int i = 0; i <= dense; ++i)
            one(-745.0 + 1455.0 * i / dense);
        for (int i = 0; i < randomCount; ++i)
            one(randomWithExponent(random, -1074, 10));
        // k runs from −1074 to 1023 in steps of 7, which gives 300 centres with nine arguments
        // each.
        for (int k = -1074; k <= 1023; k += 7)
            around((k + 0.5) * 0.6931471805599453);
        around(709.78);
    } else if (name == "log") {
        // Starting at 1 leaves zero out of the dense range; zero is measured among the special
        // values.
        for (int i = 1; i <= dense; ++i)
            one(4.0 * i / dense);
        // fabs keeps the random arguments non-negative, though NaNs still occur.
        for (int i = 0; i < randomCount; ++i)
            one(std::fabs(randomBits(random)));
        around(1.4142135623730951);
        around(0.7071067811865476);
        around(1.0);
    } else {
        // Parameter values and filter bounds: bases up to 1024 and small exponents, then anything.
        for (int i = 0; i < dense; ++i) {
            const double base = std::uniform_real_distribution<double>(0.0, 1024.0)(random);
            const double exponent = std::uniform_real_distribution<double>(-1.0, 8.0)(random);
            args.push_back({base, exponent});
        }
        for (int i = 0; i < randomCount; ++i) {
            const double base = std::fabs(randomBits(random));
            const double exponent = randomWithExponent(random, -20, 10);
            args.push_back({base, exponent});
        }
        for (int i = 0; i < 8; ++i) {
            // Powers of ten raised to 1, and ten raised to small integers, whose exact results are
            // representable.
            args.push_back({std::pow(10.0, i), 1.0});
            args.push_back({10.0, static_cast<double>(i)});
        }
    }
    // Special values, for every function.
    for (double a : {0.0, -0.0, 4.9e-324, -4.9e-324, 2.2250738585072009e-308, -1e-310, kInf, -kInf,
                     std::numeric_limits<double>::quiet_NaN(), DBL_MAX, -DBL_MAX})
        args.push_back({a, name == "pow" ? 2.5 : 0.0});
    return args;
}

} // namespace

// Within 1 ULP everywhere measured; the largest error of each function is printed beside the C library's.
TEST(MathAccuracy, WithinOneUlpOfTheExactResult)
{
    Exact exact;
    for (const Function& f : functions()) {
        double worst = 0, worstLibrary = 0, worstAt = 0, worstAt2 = 0;
        for (const auto& [a, b] : argumentsFor(f.name)) {
            exact.evaluate(f.exact, a, b);
            const double error = exact.ulpError(f.ours(a, b));
            // Written as a negated comparison, so a NaN error also becomes the worst and then
            // fails the check below.
            if (!(error <= worst)) {
                worst = error;
                worstAt = a;
                worstAt2 = b;
            }
            worstLibrary = std::max(worstLibrary, exact.ulpError(f.library(a, b)));
        }
        // Only our functions are held to the bound; the C library column is printed for
        // comparison.
        std::printf("%-5s max error %.3f ULP (at %.17g, %.17g); C library %.3f ULP\n", f.name, worst, worstAt,
                    worstAt2, worstLibrary);
        EXPECT_LE(worst, 1.0) << f.name << " at " << worstAt << ", " << worstAt2;
    }
}

// The C library's answers where the result is exact or a limit.
TEST(MathAccuracy, SpecialValuesAsTheCLibraryGivesThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* function;
        double x, y;
    };
    const Case cases[] = {
        {"sin", 0.0, 0},   {"sin", -0.0, 0},  {"sin", kInf, 0},   {"sin", -kInf, 0},  {"sin", nan, 0},
        {"cos", 0.0, 0},   {"cos", -0.0, 0},  {"cos", kInf, 0},   {"cos", nan, 0},    {"atan", 0.0, 0},
        {"atan", -0.0, 0}, {"atan", kInf, 0}, {"atan", -kInf, 0}, {"atan", nan, 0},   {"tanh", 0.0, 0},
        {"tanh", -0.0, 0}, {"tanh", kInf, 0}, {"tanh", -kInf, 0}, {"tanh", nan, 0},   {"tanh", 4.9e-324, 0},
        {"exp", -kInf, 0}, {"exp", kInf, 0},  {"exp", 710, 0},    {"exp", -746, 0},   {"exp", nan, 0},
        {"log", 0.0, 0},   {"log", -1.0, 0},  {"log", kInf, 0},   {"log", 1.0, 0},    {"log", nan, 0},
        {"pow", 2, 0},     {"pow", nan, 0},   {"pow", 1, nan},    {"pow", -2, 3},     {"pow", -2, 0.5},
        {"pow", 0.0, -1},  {"pow", -0.0, -1}, {"pow", -0.0, 3},   {"pow", 0.0, 0.7071}, {"pow", -kInf, 3},
        {"pow", 0.5, kInf}, {"pow", 2, -kInf}, {"pow", -1, kInf}, {"pow", 10, 3},     {"pow", 1024, 0.5},
    };
    for (const Case& c : cases) {
        const Function& f = named(c.function);
        const double ours = f.ours(c.x, c.y), library = f.library(c.x, c.y);
        // A NaN matches a NaN of any payload; everything else must be bit-identical, so sin(−0.0)
        // must return −0.0 and not +0.0.
        const bool same = std::isnan(library) ? std::isnan(ours) : std::memcmp(&ours, &library, sizeof ours) == 0;
        EXPECT_TRUE(same) << c.function << "(" << c.x << ", " << c.y << ") = " << ours << ", the C library gives "
                          << library;
    }
}
