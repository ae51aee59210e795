/*
 * Converts the three key controls' LV2 port values to the normalised values the effect's
 * parameters take, and back; out-of-range values are clamped or thresholded first, and NaN gives
 * 0.
 */
#include "Lv2KeyPorts.h"

#include "ParameterModel.h"

#include <cmath>

namespace lv2ports {

const KeyControl kKeyControls[kNumKeyControls] = {
    {kSidechain, "sidechain", "Sidechain", 1.0f, 0.0f},
    {kKeyFilter, "key_filter", "Key Filter", 3.0f, 0.0f},
    {kMix, "mix", "Mix", 100.0f, 100.0f},
};

float normalisedFromKeyPort(int control, float portValue)
{
    if (std::isnan(portValue))
        return 0.0f;
    switch (control) {
    // The first control is a switch: 0.5 and above is External (1).
    case 0: return portValue >= 0.5f ? 1.0f : 0.0f;
    case 1: {
        // The nearest step; half-way between two takes the upper one.
        const float bounded = portValue < 0.0f ? 0.0f : portValue > 3.0f ? 3.0f : portValue;
        // Adding 0.5 before truncating rounds to the nearest step: 1.5 gives step 2, so 2/3; 1.4
        // gives step 1, so 1/3.
        return static_cast<float>(static_cast<int>(bounded + 0.5f)) / static_cast<float>(kNumKeyFilterSteps - 1);
    }
    default: {
        const float percent = portValue < 0.0f ? 0.0f : portValue > 100.0f ? 100.0f : portValue;
        // Mix is inverted: 100 % is the stored 0, and 25 % gives 0.75.
        return 1.0f - percent / 100.0f;
    }
    }
}

float keyPortFromNormalised(int control, float normalised)
{
    const float v = clampParameter(normalised);
    switch (control) {
    case 0: return externalKeyFor(v) ? 1.0f : 0.0f;
    case 1: return static_cast<float>(keyFilterFor(v));
    default: return static_cast<float>(100.0 * mixFor(v));
    }
}

} // namespace lv2ports
