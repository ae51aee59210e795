// A block's input parameter queues read as one list of changes in time order, for the shared
// block splitter. VST3 gives one queue per parameter, each in time order; this merges them as
// the splitter asks for the next change, with no storage beyond one cursor per queue.
#pragma once

#include "BlockSplitter.h"
#include "interfaces/Vst3Processing.h"

namespace vst3 {

// What one block reads of a host's changes, whatever the counts claim: a rule-abiding host sends
// one queue per parameter (eight here) with a point per frame at most.
namespace queuelimits {
constexpr int32 kQueuesRead = 256;      // queues asked for, known ids or not
constexpr int kQueuesKept = 64;         // queues of the effect's parameters, duplicates included
constexpr int32 kSparePoints = 64;      // points per queue beyond one per frame
inline int32 pointsRead(int32 claimed, int32 frames)
{
    const int64 most = static_cast<int64>(frames < 0 ? 0 : frames) + kSparePoints;
    return claimed <= 0 ? 0 : claimed < most ? claimed : static_cast<int32>(most);
}
} // namespace queuelimits

class QueuePoints {
public:
    // Queues of parameters the effect does not expose are left out. A NaN point keeps the value
    // it finds: the queue's point before, or the effect's value before the block.
    QueuePoints(IParameterChanges* changes, int32 frames, AEffect& effect);

    uint32_t size() const { return total; }
    // Called for i = 0, 1, ... in order: the earliest point not yet given; false once the
    // queues ran dry.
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
        ParamValue last;  // the value of the point given before, or the value before the block
    };
    // Takes the cursor's next point; false when its queue has none left.
    static bool advance(Cursor& cursor);

    mutable Cursor cursors[queuelimits::kQueuesKept];
    int queues = 0;
    mutable int holding = 0;  // cursors that still hold a point
    uint32_t total = 0;
};

} // namespace vst3
