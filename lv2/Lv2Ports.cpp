#include "Lv2Ports.h"

#include "ParameterModel.h"

#include <cmath>

namespace lv2ports {

namespace {
constexpr const char* kDecibelUnit = "http://lv2plug.in/ns/extensions/units#db";

// Process as the effect's mode numbers (0 Off, 1 Clear, 2 Valve); Ratio as the ratio itself;
// Time and Compression on the 0..10 scale of their display texts; Output in dB.
const ControlInput& input(int controlInput)
{
    return kControlInputs[controlInput < 0 ? 0 : controlInput >= kNumControlInputs ? kNumControlInputs - 1 : controlInput];
}

int ratioStepFor(float ratio)
{
    // Nearest step; a value half-way between two steps takes the upper one.
    int step = 0;
    while (step + 1 < kNumRatioSteps && ratio >= 0.5f * (kRatioSteps[step] + kRatioSteps[step + 1]))
        ++step;
    return step;
}
} // namespace

const ControlInput kControlInputs[kNumControlInputs] = {
    {kPortProcess, kProcess, "process", PortScale::kEnumeration, 2.0f, 3, nullptr},
    {kPortRatio, kRatio, "ratio", PortScale::kNamedSteps, 10.0f, kNumRatioSteps, nullptr},
    {kPortTime, kTime, "time", PortScale::kLinear, 10.0f, 21, nullptr},
    {kPortCompression, kCompression, "compression", PortScale::kLinear, 10.0f, 41, nullptr},
    {kPortOutput, kOutput, "output", PortScale::kLinear, 30.0f, 61, kDecibelUnit},
};

const float kRatioSteps[kNumRatioSteps] = {1.2f, 1.5f, 2.0f, 3.0f, 4.0f, 6.0f, 10.0f};

float normalisedFromPort(int controlInput, float portValue)
{
    if (std::isnan(portValue))
        return 0.0f;
    const ControlInput& port = input(controlInput);
    switch (port.parameter) {
    case kProcess: {
        // The Process switch's three positions are 0, 0.5 and 1; halves go upward.
        const int mode = portValue < 0.5f ? kProcessOff : portValue < 1.5f ? kProcessClear : kProcessValve;
        return static_cast<float>(mode) * 0.5f;
    }
    case kRatio:
        // k / 6 in single precision: the factory programs' and the editor's Ratio values.
        return static_cast<float>(ratioStepFor(portValue)) / static_cast<float>(kNumRatioSteps - 1);
    default: {
        // One correctly rounded division: a knob step k (port value k * maximum / (steps - 1),
        // exact in binary) gives exactly the editor's k / (steps - 1).
        const float clamped = portValue < 0.0f ? 0.0f : portValue > port.maximum ? port.maximum : portValue;
        return clamped / port.maximum;
    }
    }
}

float portFromNormalised(int controlInput, float normalised)
{
    const float v = clampParameter(normalised);
    const ControlInput& port = input(controlInput);
    switch (port.parameter) {
    case kProcess:
        return static_cast<float>(processModeFor(v));
    case kRatio: {
        const int step = ratioIndexFor(v);
        return kRatioSteps[step < 0 ? 0 : step >= kNumRatioSteps ? kNumRatioSteps - 1 : step];
    }
    case kOutput: {
        // The gain acts in half-dB steps: the port shows the step in force, as the display does.
        const int halfDecibels = static_cast<int>(60.0 * static_cast<double>(v) + 0.5);
        return static_cast<float>(halfDecibels * 0.5);
    }
    default:
        // Time and Compression act continuously: keep the value, not its rounded display.
        return v * port.maximum;
    }
}

float gainReductionFromMeter(double meterGain)
{
    const double x = 1.0 - meterGain;
    if (!(x > 0.0))  // also NaN
        return 0.0f;
    return x > 1.0 ? 1.0f : static_cast<float>(x);
}

} // namespace lv2ports
