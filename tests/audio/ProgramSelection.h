// Selecting one of the 33 factory programs as a host does: by loading a state chunk whose current-program
// field names it (the plug-in shows a host a single program).
#pragma once

#include "Host.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace audiotest {

constexpr int kFactoryPrograms = 33;

inline bool selectProgram(vsthost::HostedPlugin& plugin, std::int32_t program)
{
    void* current = nullptr;
    const VstIntPtr size = plugin.dispatch(effGetChunk, 0, 0, &current);
    if (size < 16 || !current)
        return false;
    std::vector<unsigned char> chunk(static_cast<const unsigned char*>(current),
                                     static_cast<const unsigned char*>(current) + size);
    std::memcpy(chunk.data() + 12, &program, sizeof program);
    return plugin.dispatch(effSetChunk, 0, size, chunk.data()) == 0;
}

} // namespace audiotest
