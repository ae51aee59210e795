// The parameters VST3 adds to the effect's own (whose ids are their VST2 indices, 0 to 11).
#pragma once

#include "NormalisedValue.h"
#include "interfaces/Vst3Processing.h"

#include <cmath>

namespace vst3ids {

constexpr vst3::ParamID kBypass = 100;
constexpr vst3::ParamID kProgram = 101;
constexpr vst3::ParamID kGainReduction = 102;  // read-only: normalised 1 - gain, plain dB of reduction

constexpr vst3::ProgramListID kProgramList = 1;
constexpr int kProgramCount = 33;

// Bypass fades in and out over this time, so that switching it does not click.
constexpr double kBypassFadeSeconds = 0.010;

// NaN is program 0 here; callers that know the current program pass values through usable().
inline int programOf(vst3::ParamValue normalised)
{
    return static_cast<int>(vst3values::usable(normalised, 0.0) * (kProgramCount - 1) + 0.5);
}

// The gain reduction: the needle's position (1 - gain) as hosts read it, and the decibels its unit
// names as hosts print it. A gain below a millionth shows as the top of the range.
constexpr double kGainReductionTopDb = 120.0;

inline double reductionDbOf(vst3::ParamValue normalised)
{
    const double gain = 1.0 - vst3values::usable(normalised, 0.0);
    const double decibels = gain > 1e-6 ? -20.0 * std::log10(gain) : kGainReductionTopDb;
    return decibels > 0.0 ? decibels : 0.0;  // never -0
}

inline vst3::ParamValue normalisedOfReductionDb(double decibels, vst3::ParamValue current)
{
    if (decibels != decibels)
        return current;
    if (decibels >= kGainReductionTopDb)
        return 1.0;
    return vst3values::usable(1.0 - std::pow(10.0, -decibels / 20.0), current);
}

} // namespace vst3ids
