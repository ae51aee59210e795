// Per-block processing for Clear and Valve (the kernels) and for Off, in float and double sample variants.
// Channels come resolved by the caller; an output may be the same buffer as an input or as the other output.
#pragma once

#include "SignalPath.h"
#include "WorkingValues.h"

namespace dsp {

template <typename Sample>
struct BlockChannels {
    const Sample* inLeft;
    const Sample* inRight;  // unused by the mono kernel
    Sample* outLeft;
    Sample* outRight;
};

// The kernels' element-wise passes in 256-bit AVX or in SSE2, with the same bits; AVX where the CPU has it.
enum class VectorPasses { Sse2, Avx };
VectorPasses vectorPasses();
// Switches every instance to the other build (for comparing them); refuses AVX on a CPU without it.
bool useVectorPasses(VectorPasses passes);

// Two inputs share one gain derived from their summed power.
template <typename Sample>
void processStereoBlock(SignalPath& path, WorkingValues& values, const BlockChannels<Sample>& channels, int frames);

// The left input alone drives the gain; both outputs receive the same samples.
template <typename Sample>
void processMonoBlock(SignalPath& path, WorkingValues& values, const BlockChannels<Sample>& channels, int frames);

// The key controls of the CLAP, VST3 and LV2 builds: the detector hears the key when keyLeft is not null
// (keyRight may equal keyLeft for a mono key; the mono kernel reads keyLeft only), through the key filter
// when values.keyFilterFrequency is set, and the output is values.mix of the effect plus the rest of the
// input. The plain kernels above stay the path at the defaults.
template <typename Sample>
void processKeyedBlock(SignalPath& path, WorkingValues& values, const BlockChannels<Sample>& channels,
                       const Sample* keyLeft, const Sample* keyRight, int frames, bool stereo);

// Off: copies bit for bit and lets the meter relax toward no reduction; nothing else advances.
template <typename Sample>
void passThroughBlock(SignalPath& path, const BlockChannels<Sample>& channels, int frames);

} // namespace dsp
