// The plug-in's own connection to the X server, shared by a frame and the windows it opens
// (popup menu, text field), and the error trap every X call of ours runs under.
#pragma once

#include "CColor.h"
#include "PixelImage.h"

#include <X11/Xlib.h>

#include <atomic>
#include <memory>

namespace qgui::x11 {

class X11TextEdit;

class X11Session {
public:
    // Null when no display can be reached ($DISPLAY unset, server gone).
    static std::shared_ptr<X11Session> open();
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    Display* display() const { return connection; }

    // Copies the area (x, y, width, height) of image to the same place in window, which has
    // the given visual and depth.
    void putPixels(Window window, Visual* visual, int depth, const PixelImage& image, int x, int y, int width,
                   int height);

    // Fills the area of window with one opaque colour.
    void fillArea(Window window, Visual* visual, int depth, const CColor& colour, int x, int y, int width, int height);

    // The text field open over the frame, which receives every key while it lasts.
    X11TextEdit* activeTextEdit = nullptr;
    // Set from any thread when the editor is about to close: a menu open meanwhile ends dismissed.
    std::atomic<bool> closing{false};

private:
    explicit X11Session(Display* connection);
    Display* connection;
    GC context = nullptr;
};

// While it lives, X errors caused by our connection are recorded (and printed once each)
// instead of reaching the default handler, which would end the host. Errors of any other
// connection go to the handler that was installed before. Ends by waiting for the server's
// answers and restoring that handler.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server and tells whether any error of ours arrived since the trap was set.
    bool sawError();

private:
    Display* display;
    unsigned long errorsAtStart;
};

} // namespace qgui::x11
