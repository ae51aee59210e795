// The parameters a CLAP or VST3 host sees: the five named ones and the three key controls, under their VST2
// indices as ids. The other spare VST2 parameters are not offered, and their indices are never used as ids.
#pragma once

#include <cstdint>

namespace adapter {

struct ExposedParameter {
    int index;            // the VST2 parameter index, also the id hosts store
    const char* name;
    int stepCount;        // steps the display moves in over 0..1: Process 2 (Off, Clear, Valve), Ratio 6, ...
    bool switched;        // a switch or selector: only its steps are values (stepped, an enumeration)
    float defaultValue;   // normalised: the first factory program's value
    // Mix: the plain value is the wet percentage, 100 at normalised 0, so that a stored 0 keeps today's sound.
    bool percentBackwards = false;
};

constexpr int kExposedParameterCount = 8;

// In the order hosts list them: Process, Ratio, Time, Compression, Output, Sidechain, Key Filter, Mix.
const ExposedParameter& exposedParameter(int position);
// The parameter with this id, or null for any other id (the spare ones included).
const ExposedParameter* findExposedParameter(uint32_t id);

// Values of a switched parameter as hosts see them: the step number, 0..stepCount. Other
// parameters are their normalised value. Both clamp; NaN becomes 0 as in setParameter.
double plainValue(const ExposedParameter& parameter, double normalised);
double normalisedValue(const ExposedParameter& parameter, double plain);
inline double plainMaximum(const ExposedParameter& parameter)
{
    return parameter.switched ? parameter.stepCount : parameter.percentBackwards ? 100.0 : 1.0;
}

} // namespace adapter
