/*
 * Opens its own X display connection and sets _XEMBED_INFO on every direct child of the given
 * window. It then flushes the change and closes the connection.
 */
#include "XEmbedInfo.h"

#include <X11/Xlib.h>

namespace xembed {

bool markChildren(unsigned long parentWindow)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    // Protocol version 0, flags XEMBED_MAPPED.
    const long value[2] = {0, 1};
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, static_cast<Window>(parentWindow), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            XChangeProperty(display, children[i], info, info, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(value), 2);
        if (children)
            XFree(children);
    }
    // Flushes the property changes before the display is closed.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace xembed
