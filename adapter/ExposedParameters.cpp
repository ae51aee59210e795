/*
 * Holds the eight parameters a CLAP or VST3 host is offered, with defaults taken from the first
 * factory program, and converts their values between the normalised 0..1 the effect uses and the
 * plain values hosts show. Lookups go by list position or by id, and the two converters clamp
 * their input first, so a host's out-of-range or NaN value still yields a valid value.
 */
#include "ExposedParameters.h"

#include "FactoryPrograms.h"
#include "ParameterModel.h"

#include <cmath>

namespace adapter {

namespace {

// Sidechain, Key Filter and Mix default to 0; for Mix that is 100 % wet.
const FactoryProgram& first = kFactoryPrograms[0];

const ExposedParameter kParameters[kExposedParameterCount] = {
    {kProcess, "Process", 2, true, first.process},
    {kRatio, "Ratio", 6, true, first.ratio},
    {kTime, "Time", 20, false, first.time},
    {kCompression, "Compression", 40, false, first.compression},
    {kOutput, "Output", 60, false, first.output},
    {kSidechain, "Sidechain", 1, true, 0.0f},
    {kKeyFilter, "Key Filter", 3, true, 0.0f},
    {kMix, "Mix", 100, false, 0.0f, true},
};

double clampUnit(double value)
{
    // Written as !(value >= 0) so that NaN also becomes 0.
    if (!(value >= 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

} // namespace

// The position is not checked: it must be 0..kExposedParameterCount-1.
const ExposedParameter& exposedParameter(int position)
{
    return kParameters[position];
}

const ExposedParameter* findExposedParameter(uint32_t id)
{
    for (const ExposedParameter& parameter : kParameters)
        if (static_cast<uint32_t>(parameter.index) == id)
            return &parameter;
    return nullptr;
}

double plainValue(const ExposedParameter& parameter, double normalised)
{
    const double unit = clampUnit(normalised);
    // Mix runs backwards: normalised 0.25 gives 75 %.
    if (parameter.percentBackwards)
        return 100.0 * (1.0 - unit);
    // A switched parameter rounds to its nearest step: Ratio (6 steps) at 0.5 gives step 3.
    return parameter.switched ? std::floor(unit * parameter.stepCount + 0.5) : unit;
}

double normalisedValue(const ExposedParameter& parameter, double plain)
{
    // plain != plain is true only for NaN, which maps to normalised 0.
    if (parameter.percentBackwards)
        return plain != plain ? 0.0 : 1.0 - clampUnit(plain / 100.0);
    if (!parameter.switched)
        return clampUnit(plain);
    // Ratio at plain 3.4: 3.4/6 = 0.567, times 6 is 3.4, plus 0.5 floors to step 3, giving 3/6 =
    // 0.5.
    const double step = std::floor(clampUnit(plain / parameter.stepCount) * parameter.stepCount + 0.5);
    // In single precision, as the factory programs store their steps.
    return static_cast<float>(step) / static_cast<float>(parameter.stepCount);
}

} // namespace adapter
