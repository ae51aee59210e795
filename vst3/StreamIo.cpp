/*
 * Both functions reject a null stream, a negative size, or null data with a non-zero size. They
 * then hand the buffer to adapter::moveWhole with a lambda that makes one stream call and returns
 * the byte count the stream reported, or -1 when the call did not return kResultOk.
 */
#include "StreamIo.h"

#include "WholeStream.h"

namespace vst3io {

bool writeAll(vst3::IBStream* stream, const void* data, vst3::int32 size)
{
    if (!stream || size < 0 || (size > 0 && !data))
        return false;
    // The const_cast lets one byte-pointer type serve both directions; the write lambda only reads
    // through it.
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
    return adapter::moveWhole(bytes, static_cast<std::size_t>(size), [stream](unsigned char* at, std::uint64_t count) {
        vst3::int32 moved = 0;
        if (stream->write(at, static_cast<vst3::int32>(count), &moved) != vst3::kResultOk)
            return std::int64_t{-1};
        return std::int64_t{moved};
    });
}

bool readAll(vst3::IBStream* stream, void* data, vst3::int32 size)
{
    if (!stream || size < 0 || (size > 0 && !data))
        return false;
    auto* bytes = static_cast<unsigned char*>(data);
    return adapter::moveWhole(bytes, static_cast<std::size_t>(size), [stream](unsigned char* at, std::uint64_t count) {
        vst3::int32 moved = 0;
        if (stream->read(at, static_cast<vst3::int32>(count), &moved) != vst3::kResultOk)
            return std::int64_t{-1};
        return std::int64_t{moved};
    });
}

} // namespace vst3io
