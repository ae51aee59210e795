// The key controls (Sidechain, Key Filter, Mix) and the key audio inputs of both LV2 plug-ins. They
// come after every port of the first release, so that saved sessions find the old ports at their
// indices; the bundle's Turtle says what a change of these indices would need.
#pragma once

#include "Lv2Ports.h"

#include <cstdint>

namespace lv2ports {

constexpr int kNumKeyControls = 3;

struct KeyControl {
    int parameter;       // index in the effect's parameter model
    const char* symbol;
    const char* name;
    float maximum;       // port units: 1 (External), 3 (240 Hz), 100 %
    float defaultValue;  // the setting of a stored 0: Internal, Off, 100 %
};

extern const KeyControl kKeyControls[kNumKeyControls];

// Key Filter's port values are its steps 0 (Off) to 3 (240 Hz), evenly spaced as hosts step enumerations.
constexpr int kNumKeyFilterSteps = 4;

inline std::uint32_t keyControlPort(int channels, int control)
{
    return allPortCount(channels) + static_cast<std::uint32_t>(control);
}
inline std::uint32_t keyInputPort(int channels, int channel)
{
    return allPortCount(channels) + kNumKeyControls + static_cast<std::uint32_t>(channel);
}
// Every port, the key ones included.
inline std::uint32_t keyedPortCount(int channels)
{
    return allPortCount(channels) + kNumKeyControls + static_cast<std::uint32_t>(channels);
}

// A port value (0/1, step, %) to the value setParameter receives, and back; NaN gives the stored 0.
float normalisedFromKeyPort(int control, float portValue);
float keyPortFromNormalised(int control, float normalised);

} // namespace lv2ports
