// qg-x11-editor [--zoom 100|150|200] [--screenshot OUT.png] [PLUGIN]: opens a plug-in's editor in
// a top-level X window and gives it idle time at 30 Hz from this thread, as Linux hosts do. It
// runs until the window is closed, or, with --screenshot, writes the window's pixels and ends.
// --zoom stores the level as the user's choice, as our editor's zoom menu does, so that our
// editor opens at it (now and later).
#include "Host.h"
#include "UserStore.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Reads the window's pixels with XGetImage and copies each pixel value unchanged, as one 32-bit
// word, into an RGB24 cairo surface, then writes a PNG. It answers false when the image cannot be
// read or the PNG cannot be written.
bool writeScreenshot(Display* display, Window window, int width, int height, const std::string& path)
{
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    // Rows start at y * stride, because cairo's stride can be larger than width * 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(image, x, y));
    XDestroyImage(image);
    // The surface was written directly through its data pointer, so cairo must be told before it
    // encodes the PNG.
    cairo_surface_mark_dirty(picture);
    const bool written = cairo_surface_write_to_png(picture, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(picture);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    // The plug-in defaults to the build's QG_DEFAULT_PLUGIN. When several paths are given, the
    // last one wins.
    std::string plugin = QG_DEFAULT_PLUGIN;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --screenshot with no following argument falls through to the usage error.
        if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (arg == "--zoom" && i + 1 < argc && (std::string(argv[i + 1]) == "100"
                                                        || std::string(argv[i + 1]) == "150"
                                                        || std::string(argv[i + 1]) == "200")) {
            // The key is opened for writing only inside this block.
            UserStoreKey key(UserStoreKey::Access::write);
            key.setText("Zoom", argv[++i]);
        } else if (!arg.empty() && arg[0] != '-') {
            plugin = arg;
        } else {
            std::fprintf(stderr, "usage: qg-x11-editor [--zoom 100|150|200] [--screenshot OUT.png] [PLUGIN]\n");
            return 2;
        }
    }
    // The display is opened before the plug-in is loaded, so no plug-in is loaded when there is no
    // X server.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "qg-x11-editor: no X display (DISPLAY is \"%s\")\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    std::string error;
    auto hosted = vsthost::HostedPlugin::load(plugin, error);
    if (!hosted) {
        std::fprintf(stderr, "qg-x11-editor: %s\n", error.c_str());
        return 1;
    }
    if (!(hosted->effect()->flags & effFlagsHasEditor)) {
        std::fprintf(stderr, "qg-x11-editor: the plug-in has no editor\n");
        return 1;
    }
    // The plug-in is started at 44100 Hz with 512-sample blocks before its editor is asked for
    // anything.
    hosted->start(44100.0f, 512);
    ERect* rect = nullptr;
    // The editor writes a pointer to its rectangle into rect. Without one, the window falls back
    // to 400 x 300, while a rectangle from 0 to 800 across gives a width of 800.
    hosted->dispatch(effEditGetRect, 0, 0, &rect);
    const int width = rect ? rect->right - rect->left : 400;
    const int height = rect ? rect->bottom - rect->top : 300;

    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(display, window, (hosted->name() + " - qg-x11-editor").c_str());
    // With WM_DELETE_WINDOW registered, closing the window arrives as a ClientMessage that the
    // loop below can see, instead of the window manager cutting the connection.
    Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &closeAtom, 1);
    // Only structure events are selected, and the loop waits for MapNotify, so the window is
    // mapped before the editor attaches to it.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    // The window's XID is passed as the parent pointer. Any answer other than 1 counts as failure.
    if (hosted->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) != 1) {
        std::fprintf(stderr, "qg-x11-editor: the editor did not open\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    bool open = true;
    // Each pass gives the editor idle time, drains all pending X events, then sleeps 33 ms, which
    // comes to about 30 Hz.
    while (open) {
        hosted->dispatch(effEditIdle);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == closeAtom)
                open = false;
        }
        // With --screenshot the loop ends after about 500 ms, roughly 15 idle calls, which gives
        // the editor time to draw.
        if (!screenshot.empty() && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    int status = 0;
    if (!screenshot.empty()) {
        // The editor's own window is taken as the first child of the top-level window, and that
        // child is what gets captured. A window with no children counts as a failed screenshot.
        Window child = 0, root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && count > 0)
            child = children[0];
        if (children)
            XFree(children);
        if (!child || !writeScreenshot(display, child, width, height, screenshot)) {
            std::fprintf(stderr, "qg-x11-editor: could not write %s\n", screenshot.c_str());
            status = 1;
        } else {
            std::printf("%s: %dx%d, the editor's X window\n", screenshot.c_str(), width, height);
        }
    }
    // The editor is closed before the window that holds it is destroyed.
    hosted->dispatch(effEditClose);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return status;
}
