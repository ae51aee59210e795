/*
 * Merges a block's parameter queues into one stream of changes in time order. The constructor
 * keeps a cursor for each queue of an exposed parameter, within the limits, and primes it with its
 * first point. get() then scans the cursors for the earliest held point, hands it out and advances
 * only that cursor. total counts the points the queues claimed, so size() can exceed what get()
 * delivers.
 */
#include "QueuePoints.h"

#include "ExposedParameters.h"
#include "NormalisedValue.h"

namespace vst3 {

QueuePoints::QueuePoints(IParameterChanges* changes, int32 frames, AEffect& effect)
{
    const int32 count = changes ? changes->getParameterCount() : 0;
    // The loop stops after kQueuesRead queues are examined or kQueuesKept are kept; unknown ids
    // and empty queues take no cursor.
    for (int32 i = 0; i < count && i < queuelimits::kQueuesRead && queues < queuelimits::kQueuesKept; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        const adapter::ExposedParameter* parameter = queue ? adapter::findExposedParameter(queue->getParameterId()) : nullptr;
        const int32 points = parameter ? queuelimits::pointsRead(queue->getPointCount(), frames) : 0;
        if (points <= 0)
            continue;
        Cursor& cursor = cursors[queues++];
        // last starts at the effect's current value, so a NaN first point keeps that value.
        cursor = Cursor{queue, parameter->index, 0, points, false, 0, 0.0, effect.getParameter(&effect, parameter->index)};
        if (advance(cursor))
            ++holding;
        total += static_cast<uint32_t>(points);
    }
}

bool QueuePoints::advance(Cursor& cursor)
{
    // A point the queue cannot give ends it: what it claims beyond is not there.
    cursor.holding = cursor.next < cursor.count &&
                     cursor.queue->getPoint(cursor.next, cursor.offset, cursor.value) == kResultOk;
    cursor.next = cursor.holding ? cursor.next + 1 : cursor.count;
    return cursor.holding;
}

bool QueuePoints::get(uint32_t, adapter::ParameterChange& change) const
{
    // size() counts what the queues claimed; the calls past their real end cost nothing.
    if (holding == 0)
        return false;
    Cursor* earliest = nullptr;
    for (int q = 0; q < queues; ++q)
        if (cursors[q].holding && (!earliest || cursors[q].offset < earliest->offset))
            earliest = &cursors[q];
    if (!earliest)
        return false;
    const int32 offset = earliest->offset;
    earliest->last = vst3values::usable(earliest->value, earliest->last);
    change.index = earliest->index;
    change.value = static_cast<float>(earliest->last);
    // A negative offset is given as frame 0.
    change.frame = offset < 0 ? 0u : static_cast<uint32_t>(offset);
    if (!advance(*earliest))
        --holding;
    return true;
}

} // namespace vst3
