// The one door for a normalised value from the host (queues, setParamNormalized, conversions,
// texts): nothing reads it before it is finite and inside 0..1.
#pragma once

#include "interfaces/Vst3Processing.h"

namespace vst3values {

// Values past an end, infinities included, land on that end; NaN is no value and leaves the
// parameter where it is, so it becomes `current`.
inline vst3::ParamValue usable(vst3::ParamValue value, vst3::ParamValue current)
{
    if (value != value)
        return current;
    return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
}

} // namespace vst3values
