/*
 * Evaluates the ratio curves and the valve saturator one value at a time by clamping the step and
 * computing only the transcendental terms the chosen curve reads.
 */
#include "RatioCurves.h"

#include "Transcendentals.h"

namespace dsp {

namespace {
constexpr ValveScale kValveScales[kNumRatioSteps] = {
    {0.044642857142857144, 22.4},
    {0.06313513950340426, 15.839039999999997},
    {0.125, 8.0},
    {0.1767783906095319, 5.6568},
    {0.25, 4.0},
    {0.3546099290780142, 2.82},
    {0.35714285714285715, 2.8},
};

int clampRatio(int ratioIndex)
{
    // Out-of-range steps pin to the nearest end: -3 gives 0 and 9 gives 6.
    return ratioIndex < 0 ? 0 : ratioIndex >= kNumRatioSteps ? kNumRatioSteps - 1 : ratioIndex;
}
} // namespace

ValveScale valveScaleFor(int ratioIndex)
{
    return kValveScales[clampRatio(ratioIndex)];
}

double curveGain(int ratioIndex, double x)
{
    const int step = clampRatio(ratioIndex);
    // Terms the step ignores stay 0 instead of being computed, so step 0 calls neither function.
    const double arctangent = curveUsesArctangent(step) ? math::atan(1.2 * x) : 0.0;
    const double hyperbolic = curveUsesHyperbolic(step) ? math::tanh(x) : 0.0;
    return curveFromTerms(step, x, arctangent, hyperbolic);
}

double valveShape(double y, double sIn, double sOut)
{
    const double argument = valveArgument(y, sIn);
    return valveFromTerm(y, y >= 0 ? math::atan(argument) : math::tanh(argument), sOut);
}

} // namespace dsp
