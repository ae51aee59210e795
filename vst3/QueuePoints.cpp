#include "QueuePoints.h"

#include "ExposedParameters.h"

#include <cmath>

namespace vst3 {

QueuePoints::QueuePoints(IParameterChanges* changes)
{
    const int32 count = changes ? changes->getParameterCount() : 0;
    for (int32 i = 0; i < count && queues < kMaxQueues; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        const adapter::ExposedParameter* parameter = queue ? adapter::findExposedParameter(queue->getParameterId()) : nullptr;
        const int32 points = parameter ? queue->getPointCount() : 0;
        if (points <= 0)
            continue;
        Cursor& cursor = cursors[queues++];
        cursor = Cursor{queue, parameter->index, 0, points, false, 0, 0.0};
        advance(cursor);
        total += static_cast<uint32_t>(points);
    }
}

void QueuePoints::advance(Cursor& cursor)
{
    cursor.holding = false;
    while (!cursor.holding && cursor.next < cursor.count) {
        const int32 at = cursor.next++;
        cursor.holding = cursor.queue->getPoint(at, cursor.offset, cursor.value) == kResultOk;
    }
}

bool QueuePoints::get(uint32_t, adapter::ParameterChange& change) const
{
    Cursor* earliest = nullptr;
    for (int q = 0; q < queues; ++q)
        if (cursors[q].holding && (!earliest || cursors[q].offset < earliest->offset))
            earliest = &cursors[q];
    if (!earliest)
        return false;
    const int32 offset = earliest->offset;
    const ParamValue value = earliest->value;
    const int index = earliest->index;
    advance(*earliest);
    if (std::isnan(value))
        return false;
    change.index = index;
    change.value = static_cast<float>(value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value);
    change.frame = offset < 0 ? 0u : static_cast<uint32_t>(offset);
    return true;
}

} // namespace vst3
