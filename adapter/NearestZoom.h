// The editor's zoom level (100, 150 or 200 percent) nearest to a host's scale factor (1.0 = 100 %).
#pragma once

#include <cmath>

namespace adapter {

inline int nearestZoom(double scale)
{
    const int levels[3] = {100, 150, 200};
    int best = 100;
    for (int level : levels)
        if (std::fabs(scale * 100.0 - level) < std::fabs(scale * 100.0 - best))
            best = level;
    return best;
}

} // namespace adapter
