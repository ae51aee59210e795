// The LV2 ports of both plug-ins (stereo and mono): one table that the binary and the Turtle
// writer share, and the mapping between a port's value in display units and the normalised value
// that the effect's setParameter takes.
#pragma once

#include <cstdint>

namespace lv2ports {

constexpr const char* kStereoUri = "http://quorvel-audio.eu/lv2/graywick";
constexpr const char* kMonoUri = "http://quorvel-audio.eu/lv2/graywick-mono";
// The X11 UI (the plug-in's editor) shared by both plug-ins, in a binary of its own.
constexpr const char* kUiUri = "http://quorvel-audio.eu/lv2/graywick#ui";
constexpr const char* kPresetUriPrefix = "http://quorvel-audio.eu/lv2/graywick#program-";
// The state property: the whole 33-program bank as the VST2 host chunk carries it.
constexpr const char* kBankStateUri = "http://quorvel-audio.eu/lv2/graywick#bank";

// Port indices; the control ports come first so that both plug-ins share them.
enum PortIndex : std::uint32_t {
    kPortProcess = 0,
    kPortRatio,
    kPortTime,
    kPortCompression,
    kPortOutput,
    kPortGainReduction,
    kPortLatency,
    kPortFirstAudio,
};
constexpr int kNumControlInputs = 5;

// Audio ports follow: the inputs, then the outputs.
inline std::uint32_t audioInputPort(int channel)
{
    return kPortFirstAudio + static_cast<std::uint32_t>(channel);
}
inline std::uint32_t audioOutputPort(int channels, int channel)
{
    return kPortFirstAudio + static_cast<std::uint32_t>(channels + channel);
}
// The control and audio ports.
inline std::uint32_t portCount(int channels)
{
    return kPortFirstAudio + static_cast<std::uint32_t>(2 * channels);
}

// Two atom ports after the audio ports carry the bank between the effect and its UI.
inline std::uint32_t bankInputPort(int channels)
{
    return portCount(channels);
}
inline std::uint32_t bankOutputPort(int channels)
{
    return portCount(channels) + 1;
}
inline std::uint32_t allPortCount(int channels)
{
    return portCount(channels) + 2;
}
// What the host must offer on the bank ports, in bytes. Hosts that size the input's buffer (and
// their queue from the UI) without it drop a bank from the UI: it exceeds their default of 1 KiB.
constexpr std::uint32_t kBankOutputMinimumSize = 8192;
constexpr std::uint32_t kBankInputMinimumSize = 8192;

// kEnumeration: a list of named steps (hosts step evenly through lv2:minimum..lv2:maximum, so
// only for steps evenly spaced). kNamedSteps: a logarithmic slider with its steps named, any value
// between acting as the nearest step. kLinear: a plain slider.
enum class PortScale { kEnumeration, kNamedSteps, kLinear };

struct ControlInput {
    std::uint32_t port;
    int parameter;            // index in the effect's parameter model
    const char* symbol;
    PortScale scale;
    float maximum;            // display units; the minimum is the first step (0 when linear)
    int steps;                // display steps of the parameter: knob frames or switch positions
    const char* unit;         // LV2 units URI, or null
};

extern const ControlInput kControlInputs[kNumControlInputs];

// The seven Ratio steps as numbers (ratio : 1), in the order of the parameter's steps.
constexpr int kNumRatioSteps = 7;
extern const float kRatioSteps[kNumRatioSteps];

// A port value in display units to the value setParameter receives: the value the VST2 path
// has for the same setting (a switch position, a knob step, a number shown). NaN gives 0.
float normalisedFromPort(int controlInput, float portValue);

// The port value for a normalised value: the setting shown for it. Defaults and presets.
float portFromNormalised(int controlInput, float normalised);

// The needle's value for the gain-reduction port: 1 - gain, within 0..1.
float gainReductionFromMeter(double meterGain);

} // namespace lv2ports
