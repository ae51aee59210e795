/*
 * Implements the objects a VST3 host passes to a plug-in: a byte stream over a growable vector,
 * per-parameter value queues held in a fixed pool by ParameterChanges, and a component handler
 * that logs each edit callback. Each object answers queryInterface through HostObject::answerQuery
 * with its own interface id. Adding points and queues reuses storage reserved at construction. The
 * handler's log is read and written only under its mutex.
 */
#include "Vst3HostObjects.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

namespace vst3host {

MemoryStream::MemoryStream(std::vector<unsigned char> bytes, int32 chunkLimit)
    : data(std::move(bytes)), limit(chunkLimit)
{
}

tresult QG_VST3_API MemoryStream::queryInterface(const TUID iid, void** object)
{
    return answerQuery(iid, object, kIBStreamIid);
}

tresult QG_VST3_API MemoryStream::read(void* buffer, int32 bytes, int32* bytesRead)
{
    if (bytes < 0 || (!buffer && bytes > 0))
        return kInvalidArgument;
    // Reads stop at the end of the data and, with a limit, at the limit. With 10 bytes at position
    // 8, asking for 5 gives 2 bytes, or 1 byte with limit 1. At the end, a read succeeds with 0
    // bytes.
    std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(bytes), data.size() - position);
    if (limit > 0)
        count = std::min<std::size_t>(count, static_cast<std::size_t>(limit));
    if (count)
        std::memcpy(buffer, data.data() + position, count);
    position += count;
    if (bytesRead)
        *bytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult QG_VST3_API MemoryStream::write(void* buffer, int32 bytes, int32* bytesWritten)
{
    if (bytes < 0 || (!buffer && bytes > 0))
        return kInvalidArgument;
    // Writing 5 bytes at position 8 of 10 grows the data to 13. A limit can shorten the write, and
    // bytesWritten reports how much went in.
    std::size_t count = static_cast<std::size_t>(bytes);
    if (limit > 0)
        count = std::min<std::size_t>(count, static_cast<std::size_t>(limit));
    if (position + count > data.size())
        data.resize(position + count);
    if (count)
        std::memcpy(data.data() + position, buffer, count);
    position += count;
    if (bytesWritten)
        *bytesWritten = static_cast<int32>(count);
    return kResultOk;
}

tresult QG_VST3_API MemoryStream::seek(int64 to, int32 mode, int64* result)
{
    // kSeekEnd counts from data.size(). An unknown mode also gets that base but is rejected just
    // below, as is any target before byte 0.
    int64 base = mode == kSeekSet ? 0 : mode == kSeekCur ? static_cast<int64>(position) : static_cast<int64>(data.size());
    if (mode < kSeekSet || mode > kSeekEnd || base + to < 0)
        return kInvalidArgument;
    position = static_cast<std::size_t>(base + to);
    // Seeking past the end grows the data with zero bytes, which keeps position within
    // data.size().
    if (position > data.size())
        data.resize(position);
    if (result)
        *result = static_cast<int64>(position);
    return kResultOk;
}

tresult QG_VST3_API MemoryStream::tell(int64* where)
{
    if (!where)
        return kInvalidArgument;
    *where = static_cast<int64>(position);
    return kResultOk;
}

tresult QG_VST3_API ValueQueue::queryInterface(const TUID iid, void** object)
{
    return answerQuery(iid, object, kIParamValueQueueIid);
}

tresult QG_VST3_API ValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;
    sampleOffset = points[static_cast<std::size_t>(index)].first;
    value = points[static_cast<std::size_t>(index)].second;
    return kResultOk;
}

tresult QG_VST3_API ValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // Once the storage is full the point is refused instead of reallocating, so processing a block
    // never allocates here; index is left untouched.
    if (points.size() == points.capacity())
        return kResultFalse;
    index = static_cast<int32>(points.size());
    points.emplace_back(sampleOffset, value);
    return kResultOk;
}

tresult QG_VST3_API ParameterChanges::queryInterface(const TUID iid, void** object)
{
    return answerQuery(iid, object, kIParameterChangesIid);
}

IParamValueQueue* QG_VST3_API ParameterChanges::getParameterData(int32 index)
{
    // Slots beyond used hold points from earlier blocks and are not handed out.
    return index >= 0 && index < used ? &queues[static_cast<std::size_t>(index)] : nullptr;
}

IParamValueQueue* QG_VST3_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    // An id already present in this block reuses its queue and index, so all of a parameter's
    // points stay in one queue.
    for (int32 i = 0; i < used; ++i)
        if (queues[static_cast<std::size_t>(i)].getParameterId() == id) {
            index = i;
            return &queues[static_cast<std::size_t>(i)];
        }
    // All 16 slots are taken: the parameter is refused with null.
    if (used == static_cast<int32>(queues.size()))
        return nullptr;
    index = used;
    // reset clears whatever points the slot kept from an earlier block.
    queues[static_cast<std::size_t>(used)].reset(id);
    return &queues[static_cast<std::size_t>(used++)];
}

void ParameterChanges::add(ParamID id, int32 offset, ParamValue value)
{
    int32 index = 0;
    // A refused parameter or a full queue drops the point without notice; index then receives the
    // point's position, which goes unused.
    if (IParamValueQueue* queue = addParameterData(id, index))
        queue->addPoint(offset, value, index);
}

tresult QG_VST3_API ComponentHandler::queryInterface(const TUID iid, void** object)
{
    return answerQuery(iid, object, kIComponentHandlerIid);
}

tresult QG_VST3_API ComponentHandler::beginEdit(ParamID id)
{
    record({EditCall::kBegin, id, 0});
    return kResultOk;
}

tresult QG_VST3_API ComponentHandler::performEdit(ParamID id, ParamValue value)
{
    record({EditCall::kPerform, id, value});
    return kResultOk;
}

tresult QG_VST3_API ComponentHandler::endEdit(ParamID id)
{
    record({EditCall::kEnd, id, 0});
    return kResultOk;
}

tresult QG_VST3_API ComponentHandler::restartComponent(int32 flags)
{
    // The restart flags ride in value, converted to ParamValue, with id 0.
    record({EditCall::kRestart, 0, static_cast<ParamValue>(flags)});
    return kResultOk;
}

std::vector<EditCall> ComponentHandler::calls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

void ComponentHandler::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
}

void ComponentHandler::record(EditCall call)
{
    // Every callback goes through this lock, so recording and calls() or clear() never touch the
    // vector at the same time.
    std::lock_guard<std::mutex> lock(mutex);
    recorded.push_back(call);
}

} // namespace vst3host
