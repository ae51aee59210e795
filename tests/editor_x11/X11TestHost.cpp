// Google Test first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "X11TestHost.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace x11test {

void Input::settle()
{
    // Flushing and syncing make the server handle the fake event before this returns; the 15 ms
    // pause gives the editor's thread time to read it before the next event is played.
    XFlush(display);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
}

void Input::move(int x, int y)
{
    // XTest takes root coordinates, so the editor's origin is added: with the origin at (200,
    // 200), move(85, 200) goes to (285, 400).
    XTestFakeMotionEvent(display, DefaultScreen(display), originX + x, originY + y, CurrentTime);
    settle();
}

void Input::press(unsigned button)
{
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    settle();
}

void Input::release(unsigned button)
{
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    settle();
}

void Input::click(int x, int y, unsigned button)
{
    move(x, y);
    press(button);
    release(button);
}

void Input::clickOnScreen(int x, int y)
{
    // Subtracting the origin undoes the addition in move: with the origin at (200, 200), a screen
    // point (250, 230) becomes (50, 30) and is played again at (250, 230).
    click(x - originX, y - originY);
}

void Input::key(unsigned long keySymbol, bool down)
{
    KeyCode code = XKeysymToKeycode(display, keySymbol);
    if (code == 0) {
        // A symbol the keyboard map lacks (é on a US map) goes onto a spare key, as xdotool does.
        int lowest = 0, highest = 0;
        XDisplayKeycodes(display, &lowest, &highest);
        // The second-highest keycode is taken over; both symbols of its group are the same, so
        // Shift does not change what it types.
        code = static_cast<KeyCode>(highest - 1);
        KeySym symbols[] = {keySymbol, keySymbol};
        XChangeKeyboardMapping(display, code, 2, symbols, 1);
        XSync(display, False);
        // The pause gives clients time to take up the changed keyboard map before the key is
        // pressed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    settle();
}

void Input::tap(unsigned long keySymbol)
{
    key(keySymbol, true);
    key(keySymbol, false);
}

void Input::type(const char* latin1)
{
    for (const char* c = latin1; *c; ++c) {
        const unsigned char character = static_cast<unsigned char>(*c);
        // Only A to Z get Shift; every other byte is tapped as its own keysym, since Latin-1
        // keysyms equal the character codes: "Qa" plays Shift down, q, Shift up, a.
        const bool upper = character >= 'A' && character <= 'Z';
        if (upper)
            key(XK_Shift_L, true);
        tap(upper ? character - 'A' + 'a' : character);
        if (upper)
            key(XK_Shift_L, false);
    }
}

void Input::wait(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool Input::waitForTextField()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        bool shown = false;
        // Any viewable child of the editor counts as the text field; with no editor window the
        // loop just polls every 10 ms until the deadline.
        if (editor && XQueryTree(display, editor, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !shown; ++i) {
                XWindowAttributes attributes{};
                shown = XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable;
            }
        }
        // XQueryTree may hand back a list even when it is empty, so it is freed on every pass.
        if (children)
            XFree(children);
        if (shown)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

X11TestHost::X11TestHost(int width, int height) : width(width), height(height)
{
    connection = XOpenDisplay(nullptr);
    // Without a display, connection stays null and window 0; the destructor then does nothing and
    // callers see display() return null.
    if (!connection)
        return;
    makeParent();
}

X11TestHost::~X11TestHost()
{
    if (!connection)
        return;
    // The parent is destroyed before the connection closes, which would also take the plug-in's
    // child window with it.
    if (window)
        XDestroyWindow(connection, window);
    XCloseDisplay(connection);
}

void X11TestHost::makeParent()
{
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(connection, DefaultScreen(connection));
    // StructureNotifyMask brings the MapNotify awaited below; events of the parent's children are
    // selected too and are drained by pump.
    attributes.event_mask = StructureNotifyMask | SubstructureNotifyMask;
    // Away from the screen's edges, so that drags may go above and left of the editor.
    window = XCreateWindow(connection, DefaultRootWindow(connection), 200, 200, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWBackPixel | CWEventMask, &attributes);
    XStoreName(connection, window, "Quorvel Graywick test host");
    XMapWindow(connection, window);
    // Shown before the plug-in looks at it.
    for (XEvent event;;) {
        // Every other event that arrives before the MapNotify is dropped.
        XNextEvent(connection, &event);
        if (event.type == MapNotify && event.xmap.window == window)
            break;
    }
}

void X11TestHost::destroyParent()
{
    XDestroyWindow(connection, window);
    // The sync makes the destruction reach the server before window is cleared, so editorWindow
    // answers 0 from then on.
    XSync(connection, False);
    window = 0;
}

Window X11TestHost::editorWindow() const
{
    if (!window)
        return 0;
    Window root = 0, parentOfIt = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // The last child in the list is the topmost in stacking order; a parent with no children gives
    // 0.
    if (XQueryTree(connection, window, &root, &parentOfIt, &children, &count) && count > 0)
        found = children[count - 1];
    if (children)
        XFree(children);
    return found;
}

void X11TestHost::pump(vsthost::HostedPlugin& plugin, int milliseconds)
{
    pump([&plugin] { plugin.dispatch(effEditIdle); }, milliseconds);
}

void X11TestHost::drive(vsthost::HostedPlugin& plugin, const std::function<void(Input&)>& actions)
{
    drive([&plugin] { plugin.dispatch(effEditIdle); }, actions);
}

void X11TestHost::pump(const Idle& idle, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The loop body runs at least once, so pump(idle, 0) still makes one pass of about 33 ms: an
    // idle, every queued event read and dropped, then the sleep.
    do {
        idle();
        while (XPending(connection) > 0) {
            XEvent event;
            XNextEvent(connection, &event);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    } while (std::chrono::steady_clock::now() < end);
}

void X11TestHost::drive(const Idle& idle, const std::function<void(Input&)>& actions)
{
    Window child = 0;
    int originX = 0, originY = 0;
    const Window editor = editorWindow();
    // The editor's origin in root coordinates is taken once, before the actions, and every Input
    // move uses it.
    XTranslateCoordinates(connection, editor, DefaultRootWindow(connection), 0, 0, &originX, &originY, &child);
    std::atomic<bool> done{false};
    bool menuLeftOpen = false;
    // The user's thread opens a connection of its own, so the host's connection is only ever used
    // from this thread.
    std::thread user([&] {
        Display* input = XOpenDisplay(nullptr);
        if (input) {
            Input in(input, originX, originY, editor);
            actions(in);
            // A menu the actions left open would hold the GUI thread for ever: close it, and fail.
            int x, y, w, h;
            // Up to 40 waits of 50 ms give a popup 2 s to close before it counts as left open.
            for (int wait = 0; wait < 40 && findPopup(input, x, y, w, h); ++wait)
                in.wait(50);
            if (findPopup(input, x, y, w, h)) {
                menuLeftOpen = true;
                in.tap(XK_Escape);
            }
            XCloseDisplay(input);
        }
        done = true;
    });
    // This thread keeps idling the editor and draining its events while the user's thread plays
    // input; done is atomic because the two threads share it.
    while (!done)
        pump(idle, 0);
    user.join();
    EXPECT_FALSE(menuLeftOpen) << "a popup menu stayed open";
    pump(idle, 150);
}

bool X11TestHost::waitForPopup(int& x, int& y, int& width, int& height)
{
    Display* display = XOpenDisplay(nullptr);
    bool shown = false;
    // 250 attempts 20 ms apart make the 5 s bound; without a display it answers false at once.
    for (int attempt = 0; display && attempt < 250 && !shown; ++attempt) {
        shown = findPopup(display, x, y, width, height);
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (display)
        XCloseDisplay(display);
    return shown;
}

void X11TestHost::setDesktopResources(Display* display, const std::string& text)
{
    const Window root = DefaultRootWindow(display);
    if (text.empty())
        XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
    else
        XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()));
    XSync(display, False);
}

bool X11TestHost::findPopup(Display* display, int& x, int& y, int& width, int& height)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    // Only the root's direct children are looked at, so their x and y are already root
    // coordinates; the first mapped override-redirect one is reported.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect
            && attributes.map_state == IsViewable) {
            x = attributes.x;
            y = attributes.y;
            width = attributes.width;
            height = attributes.height;
            found = true;
        }
    }
    if (children)
        XFree(children);
    return found;
}

std::vector<uint32_t> X11TestHost::capture(Window source, int w, int h) const
{
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(connection, source, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap);
    // A window that is gone or unreadable gives an empty vector.
    if (!image)
        return pixels;
    pixels.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffffu);
    XDestroyImage(image);
    return pixels;
}

std::vector<uint32_t> snapshotPicture(const std::string& tool, const std::string& arguments, const std::string& path,
                                      int width, int height)
{
    const std::string command = tool + " " + arguments + " " + path + " > /dev/null";
    std::vector<uint32_t> pixels;
    // The tool's standard output is discarded; a nonzero exit from the shell gives an empty
    // vector.
    if (std::system(command.c_str()) != 0)
        return pixels;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    // A picture that fails to load or has another size gives an empty vector rather than one of
    // the wrong length.
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(picture) == width &&
        cairo_image_surface_get_height(picture) == height) {
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xffffffu);
    }
    // The surface is destroyed on every path, including the failed loads that cairo reports
    // through an error surface.
    cairo_surface_destroy(picture);
    return pixels;
}

int differentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    // Each pixel one picture has beyond the other counts as different: 10 against 8 pixels with
    // one mismatch among the first 8 gives 3.
    int different = a.size() > b.size() ? static_cast<int>(a.size() - b.size()) : static_cast<int>(b.size() - a.size());
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        different += a[i] != b[i];
    return different;
}

} // namespace x11test
