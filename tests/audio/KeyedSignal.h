// The signals of the key-input tests, one definition for every format: a quiet main input that
// alone compresses little, and a loud key in bursts that should duck it under External.
#pragma once

#include <cmath>

namespace keytest {

constexpr double kRate = 48000.0;

// 1 kHz at -30 dBFS.
inline float quietTone(long frame)
{
    return static_cast<float>(0.0316 * std::sin(6.283185307179586 * 1000.0 * (frame / kRate)));
}

// Bursts of 50 ms every 250 ms at frequency hz and peak level, silence between.
inline float keyBurst(long frame, double hz, double level = 0.9)
{
    if (frame % 12000 >= 2400)
        return 0.0f;
    return static_cast<float>(level * std::sin(6.283185307179586 * hz * (frame / kRate)));
}

} // namespace keytest
