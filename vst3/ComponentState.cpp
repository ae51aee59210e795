#include "ComponentState.h"

#include "StreamIo.h"

namespace vst3state {

namespace {
// "QGv3" and a word of flags, both in little-endian order.
constexpr unsigned char kTrailerTag[4] = {'Q', 'G', 'v', '3'};
constexpr int kTrailerSize = 8;
constexpr unsigned char kBypassFlag = 1;
} // namespace

bool read(vst3::IBStream* stream, ComponentState& state)
{
    if (!vst3io::readAll(stream, state.chunk, kStateChunkSize))
        return false;
    state.bypass = false;
    unsigned char trailer[kTrailerSize] = {};
    vst3::int32 first = 0;
    // The end of the stream after the chunk is a state of the chunk alone; a failing read is not.
    if (stream->read(trailer, 1, &first) != vst3::kResultOk)
        return false;
    if (first <= 0)
        return true;
    if (!vst3io::readAll(stream, trailer + 1, kTrailerSize - 1))
        return false;
    for (int i = 0; i < 4; ++i)
        if (trailer[i] != kTrailerTag[i])
            return false;
    state.bypass = (trailer[4] & kBypassFlag) != 0;
    return true;
}

bool write(vst3::IBStream* stream, const ComponentState& state)
{
    const unsigned char trailer[kTrailerSize] = {kTrailerTag[0], kTrailerTag[1], kTrailerTag[2], kTrailerTag[3],
                                                 static_cast<unsigned char>(state.bypass ? kBypassFlag : 0), 0, 0, 0};
    return vst3io::writeAll(stream, state.chunk, kStateChunkSize) && vst3io::writeAll(stream, trailer, kTrailerSize);
}

} // namespace vst3state
