// The parameters VST3 adds to the effect's own (whose ids are their VST2 indices, 0 to 11).
#pragma once

#include "interfaces/Vst3Processing.h"

namespace vst3ids {

constexpr vst3::ParamID kBypass = 100;
constexpr vst3::ParamID kProgram = 101;
constexpr vst3::ParamID kGainReduction = 102;  // read-only: 1 - the gain the effect applied

constexpr vst3::ProgramListID kProgramList = 1;
constexpr int kProgramCount = 33;

// Bypass fades in and out over this time, so that switching it does not click.
constexpr double kBypassFadeSeconds = 0.010;

inline int programOf(vst3::ParamValue normalised)
{
    if (!(normalised >= 0.0))
        return 0;
    const int program = static_cast<int>(normalised * (kProgramCount - 1) + 0.5);
    return program > kProgramCount - 1 ? kProgramCount - 1 : program;
}

} // namespace vst3ids
