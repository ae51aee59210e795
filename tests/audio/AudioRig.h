// A loaded plug-in with a chosen channel layout, and a reference model with the same settings.
#pragma once

#include "PluginUnderTest.h"
#include "ReferenceCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace audiotest {

enum class Layout { Stereo, MonoToStereo, MonoToMono, StereoSecondInputUnplugged };

inline const char* layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Stereo: return "2in2out";
    case Layout::MonoToStereo: return "1in2out";
    case Layout::MonoToMono: return "1in1out";
    // StereoSecondInputUnplugged is the only layout left for the default.
    default: return "2in2out, input 2 unplugged";
    }
}

struct Settings {
    // By default every control used is at its midpoint and output is at 0.
    float process = 0.5f, ratio = 0.5f, time = 0.5f, compression = 0.5f, output = 0.0f;
};

class Rig {
public:
    Rig(Layout layout, double rate, Settings settings = {},
        const reference::Transcendentals& math = reference::kOwnMath)
        : layout(layout), model(rate, math)
    {
        vsthost::HostSettings host;
        // Pin queries for any index but 1 are answered 0; for pin 1 the answer is 1 on the input
        // side for every layout but Stereo, and on the output side only for MonoToMono, the sides
        // each layout leaves unplugged.
        host.pinAnswer = [layout](VstInt32 index, VstIntPtr isOutput) -> VstIntPtr {
            if (index != 1)
                return 0;
            if (!isOutput)
                return layout == Layout::Stereo ? 0 : 1;
            return layout == Layout::MonoToMono ? 1 : 0;
        };
        plugin = testsupport::loadPlugin(host);
        // When loading fails the rig is left without settings or start, so callers check loaded()
        // before using it.
        if (!plugin)
            return;
        VstSpeakerArrangement in{}, out{};
        // StereoSecondInputUnplugged still announces two inputs; only its pin answer differs from
        // Stereo.
        in.numChannels = layout == Layout::Stereo || layout == Layout::StereoSecondInputUnplugged ? 2 : 1;
        out.numChannels = layout == Layout::MonoToMono ? 1 : 2;
        plugin->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
        // Settings are applied before start, so the first block already runs with them.
        apply(settings);
        plugin->start(static_cast<float>(rate), 512);
        model.start();
    }

    bool loaded() const { return plugin != nullptr; }
    // Every layout but Stereo is checked against the model's mono path.
    bool monoKernel() const { return layout != Layout::Stereo; }

    void set(int index, float value)
    {
        // Each change goes to both the plug-in and the model, so the two keep the same settings.
        plugin->setParameter(index, value);
        model.setParameter(index, value);
    }

    // Only slots 0, 2, 4, 5 and 6 receive settings; the other slots are left to the plug-in's own
    // values.
    void apply(const Settings& s)
    {
        set(0, s.process);
        set(2, s.ratio);
        set(4, s.time);
        set(5, s.compression);
        set(6, s.output);
    }

    // Processes in place through the plug-in and, into the expected buffers, through the model.
    template <typename Sample>
    void run(std::vector<Sample>& left, std::vector<Sample>& right, std::vector<Sample>& expectLeft,
             std::vector<Sample>& expectRight, int offset, int frames)
    {
        // Inputs and outputs are the same pointers, so the plug-in processes the caller's buffers
        // in place.
        Sample* inputs[2] = {left.data() + offset, right.data() + offset};
        Sample* outputs[2] = {left.data() + offset, right.data() + offset};
        // The mono model reads only the expected left buffer and writes both expected channels
        // from it; the stereo model reads and writes both channels in place.
        if (monoKernel())
            model.mono(expectLeft.data() + offset, expectLeft.data() + offset, expectRight.data() + offset, frames);
        else
            model.stereo(expectLeft.data() + offset, expectRight.data() + offset, expectLeft.data() + offset,
                         expectRight.data() + offset, frames);
        plugin->process(inputs, outputs, frames);
    }

    Layout layout;
    std::unique_ptr<vsthost::HostedPlugin> plugin;
    reference::Compressor model;
};

// A deterministic test programme: decaying low "kicks", noisy "hats" and a bass line, different per channel.
inline void testSignal(std::vector<double>& left, std::vector<double>& right, int frames, double rate, double gain)
{
    left.resize(frames);
    right.resize(frames);
    // The fixed seed makes every call produce the same samples.
    std::uint32_t seed = 12345;
    for (int i = 0; i < frames; ++i) {
        const double t = i / rate;
        const double beat = std::fmod(t, 0.25);
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the seed (0 to 16777215) divided by 8388608, minus 1, give white
        // noise in [-1, 1).
        const double white = (seed >> 8) / 8388608.0 - 1.0;
        // A kick every 0.25 s whose pitch falls from 170 Hz toward 50 Hz while its level decays.
        const double kick = std::sin(6.283185307179586 * (50.0 + 120.0 * std::exp(-beat * 30.0)) * beat) *
                            std::exp(-beat * 12.0);
        // The 0.125 s offset places each hat halfway between two kicks.
        const double hat = white * std::exp(-std::fmod(t + 0.125, 0.25) * 60.0) * 0.3;
        const double bass = 0.3 * std::sin(6.283185307179586 * 55.0 * t);
        left[i] = gain * (kick + hat + bass);
        // The right channel takes a softer kick, inverted hats and half the bass, so the two
        // channels differ.
        right[i] = gain * (0.8 * kick - hat + 0.5 * bass);
    }
}

template <typename Sample>
std::vector<Sample> converted(const std::vector<double>& in)
{
    return std::vector<Sample>(in.begin(), in.end());
}

// Index of the first sample whose bits differ, or -1.
template <typename Sample>
long firstDifference(const std::vector<Sample>& a, const std::vector<Sample>& b)
{
    // Vectors of different sizes report index 0, never -1.
    if (a.size() != b.size())
        return 0;
    // The comparison is bitwise, so a NaN matches an identical NaN, and -0 differs from +0.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Sample)) != 0)
            return static_cast<long>(i);
    return -1;
}

} // namespace audiotest
