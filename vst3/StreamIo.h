// Whole reads and writes over a host's IBStream, which may move fewer bytes than asked.
#pragma once

#include "interfaces/Vst3Base.h"

namespace vst3io {

// True when exactly `size` bytes were written.
bool writeAll(vst3::IBStream* stream, const void* data, vst3::int32 size);
// True when exactly `size` bytes were read; false at the end of the stream or on an error.
bool readAll(vst3::IBStream* stream, void* data, vst3::int32 size);

} // namespace vst3io
