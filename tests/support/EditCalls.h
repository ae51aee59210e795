// What an editor sent its host, as the editor tests read it from the test host's call record.
#pragma once

#include "Host.h"

#include <vector>

namespace testsupport {

// The edit gestures, automation and display updates since the last call; the record is cleared.
inline std::vector<vsthost::HostCall> editCalls(vsthost::HostedPlugin& plugin)
{
    std::vector<vsthost::HostCall> kept;
    for (const vsthost::HostCall& call : plugin.host().calls())
        if (call.opcode == audioMasterAutomate || call.opcode == audioMasterBeginEdit ||
            call.opcode == audioMasterEndEdit || call.opcode == audioMasterUpdateDisplay)
            kept.push_back(call);
    plugin.host().clearCalls();
    return kept;
}

// The values automated for one parameter since the last call, in order.
inline std::vector<float> automated(vsthost::HostedPlugin& plugin, VstInt32 index)
{
    std::vector<float> values;
    for (const vsthost::HostCall& call : editCalls(plugin))
        if (call.opcode == audioMasterAutomate && call.index == index)
            values.push_back(call.opt);
    return values;
}

} // namespace testsupport
