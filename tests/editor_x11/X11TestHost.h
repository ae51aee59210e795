// A host's side of an X11 editor: a real top-level window on the display, the plug-in's editor
// opened in it through the dispatcher, effEditIdle at 30 Hz from this (the GUI) thread, and
// real input events played by the XTest extension from a second connection.
#pragma once

#include "PluginUnderTest.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace x11test {

// Input as a user makes it, in the editor window's coordinates.
class Input {
public:
    Input(Display* display, int originX, int originY, Window editor = 0)
        : display(display), originX(originX), originY(originY), editor(editor)
    {
    }
    void move(int x, int y);
    void press(unsigned button);
    void release(unsigned button);
    void click(int x, int y, unsigned button = 1);
    // A click at a point of the screen (root window coordinates).
    void clickOnScreen(int x, int y);
    void key(unsigned long keySymbol, bool down);
    void tap(unsigned long keySymbol);
    // Types text of Latin-1 characters, with Shift for upper case.
    void type(const char* latin1);
    void wait(int milliseconds);
    // Waits (up to a minute) until the editor shows a text field, a window of its own inside the
    // editor's: keys typed before it is open would reach the editor instead.
    bool waitForTextField();

private:
    void settle();
    Display* display;
    int originX, originY;
    Window editor;
};

class X11TestHost {
public:
    X11TestHost(int width, int height);
    ~X11TestHost();

    Display* display() const { return connection; }
    Window parent() const { return window; }
    // The plug-in's window inside the parent (0 when there is none).
    Window editorWindow() const;

    // The host's idle call to the editor (effEditIdle for a VST2 plug-in).
    using Idle = std::function<void()>;
    // Idles every 33 ms for the time, handling the host window's own events.
    void pump(const Idle& idle, int milliseconds);
    void pump(vsthost::HostedPlugin& plugin, int milliseconds);
    // Plays the input from another thread while this thread goes on pumping, as a user acts
    // while the host runs; then pumps a little longer for the last events to arrive.
    void drive(const Idle& idle, const std::function<void(Input&)>& actions);
    void drive(vsthost::HostedPlugin& plugin, const std::function<void(Input&)>& actions);

    // A popup menu on the screen: a mapped override-redirect window; its area in root coordinates.
    static bool findPopup(Display* display, int& x, int& y, int& width, int& height);
    // Waits up to 5 s, with a connection of its own (usable from the user's thread), for a popup.
    static bool waitForPopup(int& x, int& y, int& width, int& height);
    static bool waitForPopup()
    {
        int x, y, width, height;
        return waitForPopup(x, y, width, height);
    }
    // The desktop's resource string on the root window, as xrdb sets it; empty text removes it.
    static void setDesktopResources(Display* display, const std::string& text);

    // The window's pixels as the screen shows them, 0x00RRGGBB, top row first.
    std::vector<uint32_t> capture(Window source, int width, int height) const;

    // A new parent window in place of the one the host destroyed.
    void destroyParent();
    void makeParent();

private:
    Display* connection = nullptr;
    Window window = 0;
    int width, height;
};

// The picture qg-snapshot (at tool) writes to path with the given arguments, as 0x00RRGGBB
// pixels, top row first; empty when the tool fails or the picture is not width x height.
std::vector<uint32_t> snapshotPicture(const std::string& tool, const std::string& arguments, const std::string& path,
                                      int width, int height);

// How many pixels differ between two pictures of the same size.
int differentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

} // namespace x11test
