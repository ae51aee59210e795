#include "ArrayMathBody.h"

#include <cmath>
#include <limits>

namespace dsp {
namespace math {

const ArrayMath kSse2Math = arrayMathOf<vmath::Double2>();

double sin(double x)
{
    double s, c;
    vmath::sinCos(x, s, c);
    return s;
}

double cos(double x)
{
    double s, c;
    vmath::sinCos(x, s, c);
    return c;
}

double atan(double x)
{
    return vmath::atan(x);
}

double tanh(double x)
{
    return vmath::tanh(x);
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// e^(yh + yl) for a double-double exponent, with overflow to infinity and gradual underflow.
double expOfPair(double yh, double yl)
{
    if (yh > 709.8)
        return kInfinity;
    if (yh < -745.2)
        return 0.0;
    double k;
    const vmath::Pair<double> e = vmath::expReduced(yh, yl, k);
    // 2^k in two factors, each a normal number; the first product is exact.
    const double k1 = vmath::nearestInteger(k * 0.5);
    return (e.hi + e.lo) * vmath::powerOfTwo(k1) * vmath::powerOfTwo(k - k1);
}

// log of a positive finite x as a double-double; subnormals are scaled up first.
vmath::Pair<double> logOfPositive(double x)
{
    if (x >= 2.2250738585072014e-308)
        return vmath::logOfNormal(x);
    const vmath::Pair<double> l = vmath::logOfNormal(x * 18014398509481984.0); // 2^54
    const vmath::Pair<double> s = vmath::twoSum(l.hi, -54.0 * vmath::kLn2Hi);
    return vmath::fastTwoSum(s.hi, s.lo + l.lo - 54.0 * vmath::kLn2Mid - 54.0 * vmath::kLn2Lo);
}

bool isInteger(double y)
{
    return std::floor(y) == y;
}

bool isOddInteger(double y)
{
    return std::fabs(y) < 9007199254740992.0 && isInteger(y) && !isInteger(y * 0.5);
}

} // namespace

double exp(double x)
{
    if (x != x)
        return x;
    return expOfPair(x, 0.0);
}

double log(double x)
{
    if (x != x || x == kInfinity)
        return x;
    if (x == 0)
        return -kInfinity;
    if (x < 0)
        return std::numeric_limits<double>::quiet_NaN();
    const vmath::Pair<double> l = logOfPositive(x);
    return l.hi + l.lo;
}

// The C library's special cases, then e^(y log|x|) with both steps in double-double.
double pow(double x, double y)
{
    if (y == 0 || x == 1)
        return 1.0;
    if (x != x || y != y)
        return x + y;
    const double ax = std::fabs(x);
    if (std::fabs(y) == kInfinity) {
        if (ax == 1)
            return 1.0;
        return (ax < 1) == (y < 0) ? kInfinity : 0.0;
    }
    const bool negative = x < 0 || (x == 0 && std::signbit(x));
    const bool odd = isOddInteger(y);
    const double sign = negative && odd ? -1.0 : 1.0;
    if (ax == 0 || ax == kInfinity) {
        const bool large = (ax == kInfinity) == (y > 0);
        return sign * (large ? kInfinity : 0.0);
    }
    if (x < 0 && !isInteger(y))
        return std::numeric_limits<double>::quiet_NaN();
    const vmath::Pair<double> l = logOfPositive(ax);
    const vmath::Pair<double> p = vmath::twoProduct(y, l.hi);
    const vmath::Pair<double> z = vmath::fastTwoSum(p.hi, p.lo + y * l.lo);
    return sign * expOfPair(z.hi, z.lo);
}

} // namespace math
} // namespace dsp
