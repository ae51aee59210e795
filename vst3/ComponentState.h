// The processor's state: the VST2 chunk (all 33 programs and their names), then what VST3 adds,
// the bypass switch. A state of the chunk alone loads too, with bypass off.
#pragma once

#include "StateImages.h"
#include "interfaces/Vst3Base.h"

namespace vst3state {

struct ComponentState {
    unsigned char chunk[kStateChunkSize];
    bool bypass;
};

// False for a stream that ends inside the chunk or inside the trailer, or a trailer not ours.
// The chunk itself is checked by the effect when it loads it.
bool read(vst3::IBStream* stream, ComponentState& state);
bool write(vst3::IBStream* stream, const ComponentState& state);

} // namespace vst3state
