#include "X11Session.h"

#include <X11/Xutil.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qgui::x11 {
namespace {

// Xlib's error handler is process-wide: ours is installed while any thread has a trap set (each
// editor's window may be served on a thread of its own) and the handler found before it is put back
// when the last one ends. Which connection is ours is known per thread: traps nest on a thread.
std::mutex installMutex;
int trapsSet = 0; // on all threads, under installMutex
std::atomic<XErrorHandler> previousHandler{nullptr};
thread_local int trapDepth = 0;
thread_local Display* trappedDisplay = nullptr;
std::atomic<unsigned long> ourErrors{0};

int recordError(Display* display, XErrorEvent* error)
{
    if (display != trappedDisplay) {
        // Another connection's error (the host's): its own handler decides.
        const XErrorHandler previous = previousHandler.load();
        return previous ? previous(display, error) : 0;
    }
    ourErrors.fetch_add(1);
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "Quorvel Graywick: X error ignored: %s (request %d.%d)\n", text, error->request_code,
                 error->minor_code);
    return 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display(display), errorsAtStart(ourErrors.load())
{
    if (trapDepth++ == 0)
        trappedDisplay = display;
    const std::lock_guard<std::mutex> hold(installMutex);
    if (trapsSet++ == 0)
        previousHandler.store(XSetErrorHandler(&recordError));
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Errors of requests sent under the trap arrive before it is gone.
    XSync(display, False);
    if (--trapDepth == 0)
        trappedDisplay = nullptr;
    const std::lock_guard<std::mutex> hold(installMutex);
    if (--trapsSet == 0) {
        XSetErrorHandler(previousHandler.load());
        previousHandler.store(nullptr);
    }
}

bool X11ErrorTrap::sawError()
{
    XSync(display, False);
    return ourErrors.load() != errorsAtStart;
}

std::shared_ptr<X11Session> X11Session::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::shared_ptr<X11Session>(new X11Session(display));
}

X11Session::X11Session(Display* connection) : connection(connection)
{
    X11ErrorTrap trap(connection);
    context = XCreateGC(connection, DefaultRootWindow(connection), 0, nullptr);
}

X11Session::~X11Session()
{
    {
        X11ErrorTrap trap(connection);
        if (context)
            XFreeGC(connection, context);
    }
    XCloseDisplay(connection);
}

namespace {

int lowestBit(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int bitCount(unsigned long mask)
{
    int count = 0;
    for (; mask; mask >>= 1)
        count += static_cast<int>(mask & 1u);
    return count;
}

unsigned long scaleChannel(uint32_t value, unsigned long mask)
{
    const int bits = bitCount(mask);
    const unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
    return (scaled << lowestBit(mask)) & mask;
}

} // namespace

void X11Session::putPixels(Window window, Visual* visual, int depth, const PixelImage& image, int x, int y, int width,
                           int height)
{
    if (image.isEmpty() || width <= 0 || height <= 0 || !context)
        return;
    const bool directLayout = (depth == 24 || depth == 32) && visual->red_mask == 0xff0000
                              && visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff;
    if (directLayout) {
        // Our pixels are the server's 32-bit layout already: the image borrows them.
        XImage* picture = XCreateImage(connection, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                       reinterpret_cast<char*>(const_cast<uint32_t*>(image.pixels.data())),
                                       static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 32,
                                       image.width * 4);
        if (!picture)
            return;
        picture->byte_order = LSBFirst; // the words as this machine holds them
        XPutImage(connection, window, context, picture, x, y, x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
        picture->data = nullptr;
        XDestroyImage(picture);
        return;
    }
    // Any other true-colour layout: converted pixel by pixel, only for the area.
    XImage* picture = XCreateImage(connection, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!picture)
        return;
    picture->data = static_cast<char*>(std::calloc(static_cast<size_t>(picture->bytes_per_line), static_cast<size_t>(height)));
    if (!picture->data) {
        XDestroyImage(picture);
        return;
    }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const uint32_t p = image.at(x + column, y + row);
            XPutPixel(picture, column, row,
                      scaleChannel((p >> 16) & 0xff, visual->red_mask) | scaleChannel((p >> 8) & 0xff, visual->green_mask)
                          | scaleChannel(p & 0xff, visual->blue_mask));
        }
    XPutImage(connection, window, context, picture, 0, 0, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XDestroyImage(picture); // frees the data too
}

void X11Session::fillArea(Window window, Visual* visual, int depth, const CColor& colour, int x, int y, int width,
                          int height)
{
    if (width <= 0 || height <= 0 || !context)
        return;
    unsigned long pixel = scaleChannel(colour.red, visual->red_mask) | scaleChannel(colour.green, visual->green_mask)
                          | scaleChannel(colour.blue, visual->blue_mask);
    if (depth == 32)
        pixel |= 0xff000000ul; // the alpha byte of a 32-bit visual: opaque
    XSetForeground(connection, context, pixel);
    XFillRectangle(connection, window, context, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

} // namespace qgui::x11
