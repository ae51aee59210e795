// Runs one host block through the effect in sub-blocks cut at the frames where parameters
// change, so that each change takes effect at its own frame. The output equals the same
// sub-blocks run one by one through VST2 with each change set between them.
#pragma once

#include "aeffect.h"

#include <cstdint>

namespace adapter {

struct ParameterChange {
    int index;        // the VST2 parameter index
    float value;      // normalised, 0..1 (the effect clamps as setParameter does)
    uint32_t frame;   // offset in the block
};

namespace detail {

inline void runEffect(AEffect& record, float** inputs, float** outputs, VstInt32 frames)
{
    record.processReplacing(&record, inputs, outputs, frames);
}

inline void runEffect(AEffect& record, double** inputs, double** outputs, VstInt32 frames)
{
    record.processDoubleReplacing(&record, inputs, outputs, frames);
}

// VstInt32 frame counts: very long blocks go in parts.
template <typename Sample>
void runSpan(AEffect& record, Sample* const* inputs, Sample* const* outputs, uint32_t from, uint32_t to)
{
    constexpr uint32_t kLargestCall = 1u << 30;
    while (from < to) {
        const uint32_t frames = to - from < kLargestCall ? to - from : kLargestCall;
        Sample* in[2] = {inputs[0] + from, inputs[1] + from};
        Sample* out[2] = {outputs[0] + from, outputs[1] + from};
        runEffect(record, in, out, static_cast<VstInt32>(frames));
        from += frames;
    }
}

} // namespace detail

// Processes frames of audio (float: processReplacing, double: processDoubleReplacing).
// inputs and outputs hold numInputs and numOutputs (1 or 2) channel buffers; a single buffer is
// handed to the effect twice, as its mono layouts expect. In-place buffers are fine.
//
// Changes is any type with
//     uint32_t size() const;
//     bool get(uint32_t i, ParameterChange& change) const;   // false: not a parameter change
// listing the block's events in time order. A change is applied before the frame it names;
// changes at one frame apply in their order; a frame before an earlier change counts as that
// change's frame and one past the block as its end. A block without changes is one call to
// the effect. Allocates nothing.
template <typename Sample, typename Changes>
void processWithChanges(AEffect& record, Sample* const* inputs, int numInputs, Sample* const* outputs,
                        int numOutputs, uint32_t frames, const Changes& changes)
{
    Sample* const in[2] = {inputs[0], inputs[numInputs > 1 ? 1 : 0]};
    Sample* const out[2] = {outputs[0], outputs[numOutputs > 1 ? 1 : 0]};
    uint32_t done = 0;
    const uint32_t count = changes.size();
    for (uint32_t i = 0; i < count; ++i) {
        ParameterChange change;
        if (!changes.get(i, change))
            continue;
        const uint32_t at = change.frame < done ? done : change.frame > frames ? frames : change.frame;
        detail::runSpan(record, in, out, done, at);
        done = at;
        record.setParameter(&record, change.index, change.value);
    }
    detail::runSpan(record, in, out, done, frames);
}

// A list of changes held in an array.
struct ChangeArray {
    const ParameterChange* changes;
    uint32_t count;
    uint32_t size() const { return count; }
    bool get(uint32_t i, ParameterChange& change) const
    {
        change = changes[i];
        return true;
    }
};

} // namespace adapter
