// The desktop's scale on X11: the Xft.dpi resource that desktops set for high-density screens.
#include "platform/Platform.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace qgui {

namespace {

// The value of "Xft.dpi:" in a resource string (one "name:\tvalue" a line); 0 when absent.
double xftDpi(const char* resources)
{
    static const char kName[] = "Xft.dpi:";
    for (const char* line = resources; line && *line;) {
        if (std::strncmp(line, kName, sizeof kName - 1) == 0)
            return std::strtod(line + sizeof kName - 1, nullptr);
        line = std::strchr(line, '\n');
        if (line)
            ++line;
    }
    return 0.0;
}

} // namespace

int platform::screenScalePercent(void* /*parent*/)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const double dpi = xftDpi(XResourceManagerString(display));
    XCloseDisplay(display);
    return dpi > 0.0 && dpi < 10000.0 ? static_cast<int>(dpi * 100.0 / 96.0 + 1e-6) : 0;
}

} // namespace qgui
