// A block's input parameter queues read as one list of changes in time order, for the shared
// block splitter. VST3 gives one queue per parameter, each in time order; this merges them as
// the splitter asks for the next change, with no storage beyond one cursor per queue.
#pragma once

#include "BlockSplitter.h"
#include "interfaces/Vst3Processing.h"

namespace vst3 {

class QueuePoints {
public:
    // Queues of parameters the effect does not expose are left out.
    explicit QueuePoints(IParameterChanges* changes);

    uint32_t size() const { return total; }
    // Called for i = 0, 1, ... in order: the earliest point not yet given. False for a point
    // that is no value (NaN) or when the queues ran dry.
    bool get(uint32_t i, adapter::ParameterChange& change) const;

private:
    struct Cursor {
        IParamValueQueue* queue;
        int index;       // the VST2 parameter index
        int32 next;      // the point after the one held
        int32 count;
        bool holding;    // a point is held in offset and value
        int32 offset;
        ParamValue value;
    };
    static void advance(Cursor& cursor);

    static constexpr int kMaxQueues = 16;
    mutable Cursor cursors[kMaxQueues];
    int queues = 0;
    uint32_t total = 0;
};

} // namespace vst3
