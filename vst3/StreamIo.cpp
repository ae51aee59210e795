#include "StreamIo.h"

namespace vst3io {

namespace {
// A stream that moves nothing on several calls in a row is stuck, not slow.
constexpr int kStalledCallsAllowed = 8;
}

bool writeAll(vst3::IBStream* stream, const void* data, vst3::int32 size)
{
    if (!stream || size < 0 || (size > 0 && !data))
        return false;
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
    vst3::int32 done = 0;
    int stalled = 0;
    while (done < size) {
        vst3::int32 moved = 0;
        if (stream->write(bytes + done, size - done, &moved) != vst3::kResultOk || moved < 0 || moved > size - done)
            return false;
        if (moved == 0 && ++stalled > kStalledCallsAllowed)
            return false;
        if (moved > 0)
            stalled = 0;
        done += moved;
    }
    return true;
}

bool readAll(vst3::IBStream* stream, void* data, vst3::int32 size)
{
    if (!stream || size < 0 || (size > 0 && !data))
        return false;
    auto* bytes = static_cast<unsigned char*>(data);
    vst3::int32 done = 0;
    int stalled = 0;
    while (done < size) {
        vst3::int32 moved = 0;
        if (stream->read(bytes + done, size - done, &moved) != vst3::kResultOk || moved < 0 || moved > size - done)
            return false;
        // Nothing read: the end of the stream, or a stream that makes no progress.
        if (moved == 0 && ++stalled > kStalledCallsAllowed)
            return false;
        if (moved > 0)
            stalled = 0;
        done += moved;
    }
    return true;
}

} // namespace vst3io
