// The input behind the committed RenderedBits table, and the hash of a render: shared by the VST2,
// CLAP and VST3 render tests so that every format is held to the same bits.
#pragma once

#include "Transcendentals.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rendertest {

constexpr int kRenderFrames = 24000; // half a second at 48 kHz
constexpr double kRenderRate = 48000.0;

// A sine sweep with level steps on the left and a chord of pulses on the right; built from exact
// operations and the plug-in's own sine, so that the input has the same bits wherever the test runs.
// A shorter input is the start of the same sweep.
inline void renderInput(std::vector<double>& left, std::vector<double>& right, int frames = kRenderFrames)
{
    left.resize(static_cast<std::size_t>(frames));
    right.resize(static_cast<std::size_t>(frames));
    double phase = 0;
    std::uint32_t seed = 1;
    for (int i = 0; i < frames; ++i) {
        const double frequency = 30.0 + 8000.0 * i / kRenderFrames;
        phase += 6.283185307179586 * frequency / kRenderRate;
        if (phase > 6.283185307179586)
            phase -= 6.283185307179586;
        const double level = 0.05 + 0.3 * ((i / 3000) % 4);
        left[i] = level * dsp::math::sin(phase);
        seed = seed * 1664525u + 1013904223u;
        const double noise = ((seed >> 8) / 8388608.0 - 1.0) * 0.1;
        const double pulse = (i % 4800) < 1200 ? 0.8 : 0.02;
        right[i] = pulse * dsp::math::sin(0.02 * i) + noise;
    }
}

inline std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t hash)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

} // namespace rendertest
