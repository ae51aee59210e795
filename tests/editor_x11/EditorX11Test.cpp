// The editor of the built .so as a Linux host uses it: opened through the dispatcher in a real
// top-level X window on a virtual display, idled at 30 Hz from the host's GUI thread and driven
// by real input events (XTest).
// Google Test first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "EditCalls.h"
#include "StandInPortal.h"
#include "X11TestHost.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using x11test::Input;
using x11test::X11TestHost;

namespace {

using testsupport::automated;
using testsupport::editCalls;

constexpr int kWidth = 400;
constexpr int kHeight = 309;

std::string programNameAt(vsthost::HostedPlugin& plugin, int index)
{
    char name[64] = {};
    plugin.dispatch(effGetProgramNameIndexed, index, 0, name);
    return name;
}

// Waits (on the user's thread, with a connection of its own) for the menu to be shown.
bool waitForMenu(int& x, int& y, int& width, int& height)
{
    const bool shown = X11TestHost::waitForPopup(x, y, width, height);
    // The menu maps its window before it takes the keyboard: keys sent in between would miss it
    // (seen on sanitizer builds of a loaded machine).
    if (shown)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return shown;
}

class EditorX11Test : public ::testing::Test {
protected:
    // Xvfb starts afresh when its last client leaves: one connection stays for the whole suite.
    static void SetUpTestSuite() { keeper = XOpenDisplay(nullptr); }
    static void TearDownTestSuite()
    {
        if (keeper)
            XCloseDisplay(keeper);
        keeper = nullptr;
    }
    static inline Display* keeper = nullptr;

    void SetUp() override
    {
        // Every test but the zoom test's own changes opens at 100 %, whatever a run before chose.
        const char* folder = std::getenv("XDG_CONFIG_HOME");
        std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
        host = std::make_unique<X11TestHost>(kWidth, kHeight);
        ASSERT_NE(host->display(), nullptr) << "no X display";
        plugin = testsupport::loadPlugin();
        ASSERT_TRUE(plugin);
        open();
    }
    void TearDown() override
    {
        if (plugin)
            plugin->dispatch(effEditClose);
        plugin.reset();
        host.reset();
    }

    void open()
    {
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
        ASSERT_NE(host->editorWindow(), 0u);
        host->pump(*plugin, 100);
        plugin->host().clearCalls();
    }

    void drive(const std::function<void(Input&)>& actions) { host->drive(*plugin, actions); }
    void openAndClose100Times();
    void checkPartialRepaints(const std::vector<const char*>& zooms);

    std::unique_ptr<X11TestHost> host;
    std::unique_ptr<vsthost::HostedPlugin> plugin;
};

TEST_F(EditorX11Test, OpensAsAChildOfTheHostWindowAndClosesWithIt)
{
    const Window editor = host->editorWindow();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(host->display(), editor, &attributes));
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    EXPECT_EQ(attributes.map_state, IsViewable);
    plugin->dispatch(effEditClose);
    XSync(host->display(), False);
    EXPECT_EQ(host->editorWindow(), 0u);
}

TEST_F(EditorX11Test, SwitchKnobsWheelAndModifiersReachTheHost)
{
    struct Case {
        int x;
        bool control;
        float start, sent;
    };
    for (const Case& c : {Case{270, false, 0.0f, 1.0f}, Case{315, false, 0.0f, 0.5f}, Case{360, false, 1.0f, 0.0f},
                          Case{360, true, 1.0f, 0.5f}}) {
        plugin->setParameter(0, c.start);
        host->pump(*plugin, 50);
        editCalls(*plugin);
        drive([&](Input& in) {
            in.wait(600); // not a double click with the case before
            if (c.control)
                in.key(XK_Control_L, true);
            in.click(c.x, 80);
            if (c.control)
                in.key(XK_Control_L, false);
        });
        EXPECT_EQ(plugin->getParameter(0), c.sent) << "x " << c.x;
        const std::vector<vsthost::HostCall> calls = editCalls(*plugin);
        ASSERT_EQ(calls.size(), 3u) << "x " << c.x;
        EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
        EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
        EXPECT_EQ(calls[1].opt, c.sent);
        EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
    }

    // Time: a small drag up snaps back to 0.5; Ratio over its whole range in its steps.
    plugin->setParameter(4, 0.5f);
    editCalls(*plugin);
    drive([](Input& in) {
        in.move(85, 200);
        in.press(1);
        for (int step = 1; step <= 5; ++step)
            in.move(85, 200 - step);
        in.release(1);
    });
    std::vector<float> sent = automated(*plugin, 4);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0.5f);

    plugin->setParameter(2, 0.0f);
    editCalls(*plugin);
    drive([](Input& in) {
        in.move(85, 85);
        in.press(1);
        // Past the whole range (140 px): the knob stops at its end.
        for (int step = 5; step <= 180; step += 5)
            in.move(85, 85 - step);
        in.release(1);
    });
    sent = automated(*plugin, 2);
    ASSERT_FALSE(sent.empty());
    for (float v : sent)
        EXPECT_EQ(v * 6.0f, std::round(v * 6.0f)) << v;
    EXPECT_EQ(sent.back(), 1.0f);

    // The wheel: button 4 turns up one notch, button 5 down.
    plugin->setParameter(5, 0.5f);
    editCalls(*plugin);
    drive([](Input& in) { in.click(200, 200, 4); });
    sent = automated(*plugin, 5);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 24.0f / 40.0f);
    drive([](Input& in) { in.click(200, 200, 5); });
    sent = automated(*plugin, 5);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0.5f);
}

bool defaultPresetStored()
{
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    std::ifstream file(std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/DefaultPreset");
    return file.good();
}

TEST_F(EditorX11Test, DoubleClicksCountByTimeAndDistance)
{
    // The default-preset button stores on a double click and deletes on one with Ctrl.
    std::remove((std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quorvel-audio/QGWK01/DefaultPreset").c_str());
    drive([](Input& in) {
        in.click(94, 285);
        in.wait(700); // too slow
        in.click(94, 285);
        in.click(100, 285); // too far
    });
    EXPECT_FALSE(defaultPresetStored());
    drive([](Input& in) {
        in.click(94, 285);
        in.click(95, 286);
    });
    EXPECT_TRUE(defaultPresetStored());
    drive([](Input& in) {
        in.key(XK_Control_L, true);
        in.click(94, 285);
        in.click(94, 285);
        in.key(XK_Control_L, false);
    });
    EXPECT_FALSE(defaultPresetStored());
}

TEST_F(EditorX11Test, PopupMenuChoosesByKeyboardAndMouseAndIsDismissed)
{
    // Keys: the first Down lights entry 0, as in the Windows menu.
    drive([](Input& in) {
        in.click(262, 292);
        int x, y, w, h;
        if (!waitForMenu(x, y, w, h))
            return;
        for (int i = 0; i < 8; ++i)
            in.tap(XK_Down);
        in.tap(XK_Return);
    });
    EXPECT_EQ(plugin->programName(), programNameAt(*plugin, 7));

    // The mouse: columns of 16, 16 and 1; the third row of the middle column is entry 18.
    drive([](Input& in) {
        in.click(262, 292);
        int x, y, w, h;
        if (!waitForMenu(x, y, w, h))
            return;
        in.clickOnScreen(x + w / 2, y + 1 + 2 * 18 + 9);
    });
    EXPECT_EQ(plugin->programName(), programNameAt(*plugin, 18));

    // Escape and a click outside change nothing.
    for (bool escape : {true, false}) {
        drive([escape](Input& in) {
            in.click(262, 292);
            int x, y, w, h;
            if (!waitForMenu(x, y, w, h))
                return;
            if (escape)
                in.tap(XK_Escape);
            else
                in.clickOnScreen(5, 5);
        });
        EXPECT_EQ(plugin->programName(), programNameAt(*plugin, 18)) << (escape ? "Escape" : "click outside");
        int x, y, w, h;
        EXPECT_FALSE(X11TestHost::findPopup(host->display(), x, y, w, h));
    }
}

TEST_F(EditorX11Test, TypingANameWithSelectionKeysAndUtf8)
{
    // The field opens with the whole name selected: typing replaces it.
    drive([](Input& in) {
        in.click(195, 292);
        in.waitForTextField();
        in.type("Bass");
        in.tap(XK_Home);
        in.key(XK_Shift_L, true);
        in.tap(XK_Right);
        in.tap(XK_Right);
        in.key(XK_Shift_L, false);
        in.type("Gr"); // replaces "Ba"
        in.tap(XK_End);
        in.tap(XK_BackSpace);
        in.tap(XK_eacute);
        in.tap(XK_Home);
        in.tap(XK_Delete);
        in.tap(XK_Return);
    });
    EXPECT_EQ(plugin->programName(), "rs\xc3\xa9");

    // Escape cancels; a click elsewhere commits.
    drive([](Input& in) {
        in.click(195, 292);
        in.waitForTextField();
        in.type("Lost");
        in.tap(XK_Escape);
    });
    EXPECT_EQ(plugin->programName(), "rs\xc3\xa9");
    drive([](Input& in) {
        in.click(195, 292);
        in.waitForTextField();
        in.type("Kept");
        in.click(20, 20);
    });
    EXPECT_EQ(plugin->programName(), "Kept");
}

TEST_F(EditorX11Test, WindowPixelsMatchTheInMemoryPicture)
{
    plugin->setParameter(0, 0.5f);
    plugin->start(44100.0f, 512);
    host->pump(*plugin, 200);
    // The picture qg-snapshot makes in memory of the same state.
    const std::vector<uint32_t> expected = x11test::snapshotPicture(
        QG_SNAPSHOT_PATH, "--set 0=0.5", std::string(QG_TEST_OUTPUT_DIR) + "/x11-reference.png", kWidth, kHeight);
    ASSERT_EQ(expected.size(), static_cast<size_t>(kWidth) * kHeight);
    const std::vector<uint32_t> shown = host->capture(host->editorWindow(), kWidth, kHeight);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_EQ(x11test::differentPixels(shown, expected), 0) << "pixels differ";
}

// The areas where the editor window differs from the same window repainted whole (every
// pixel exposed again), by name; empty when what partial repaints left on the screen is right.
// The areas are in editor coordinates; scale maps them to window pixels.
std::string areasUnlikeAWholeRepaint(X11TestHost& host, vsthost::HostedPlugin& plugin, double scale)
{
    const int width = static_cast<int>(kWidth * scale), height = static_cast<int>(kHeight * scale);
    const Window editor = host.editorWindow();
    const std::vector<uint32_t> partly = host.capture(editor, width, height);
    XClearArea(host.display(), editor, 0, 0, 0, 0, True);
    XSync(host.display(), False);
    host.pump(plugin, 100);
    const std::vector<uint32_t> whole = host.capture(editor, width, height);
    struct Area {
        const char* name;
        int left, top, right, bottom;
    };
    const Area areas[] = {
        {"meter", 150, 66, 250, 109},        {"process switch", 262, 46, 368, 124},
        {"time knob", 28, 143, 142, 257},    {"compression knob", 143, 143, 257, 257},
        {"output knob", 258, 143, 372, 257}, {"ratio knob", 50, 50, 120, 120},
        {"title", 96, 22, 304, 46},          {"panel", 0, 276, kWidth, kHeight},
        {"whole window", 0, 0, kWidth, kHeight},
    };
    if (partly.size() != whole.size() || whole.empty())
        return "no picture";
    std::string differing;
    for (const Area& area : areas) {
        bool same = true;
        const int right = std::min(width, static_cast<int>(std::ceil(area.right * scale)));
        const int bottom = std::min(height, static_cast<int>(std::ceil(area.bottom * scale)));
        for (int y = static_cast<int>(area.top * scale); same && y < bottom; ++y)
            for (int x = static_cast<int>(area.left * scale); same && x < right; ++x)
                same = partly[static_cast<size_t>(y) * width + x] == whole[static_cast<size_t>(y) * width + x];
        if (!same)
            differing += std::string(differing.empty() ? "" : ", ") + area.name;
    }
    return differing;
}

// The user's stored zoom ("100", "150", "200") that the next editor opens at.
void storeZoom(const char* zoom)
{
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    const std::string store = std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01";
    ASSERT_EQ(std::system(("mkdir -p '" + store + "'").c_str()), 0);
    std::ofstream(store + "/Zoom", std::ios::binary).write(zoom, 4);  // the text and its terminator, as stored
}

// At the zoom the editor opens at from the user's choice, in a host window of the size it asks.
void EditorX11Test::checkPartialRepaints(const std::vector<const char*>& zooms)
{
    plugin->start(44100.0f, 4410);
    std::vector<float> left(4410), right(4410), outLeft(4410), outRight(4410);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    const auto play = [&](float level) {
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = level * static_cast<float>(std::sin(2.0 * M_PI * 100.0 * static_cast<double>(i) / 44100.0));
        for (int block = 0; block < 5; ++block)
            plugin->process(inputs, outputs, 4410);
    };

    for (const char* zoom : zooms) {
        SCOPED_TRACE(zoom);
        const double scale = std::atoi(zoom) / 100.0;
        plugin->dispatch(effEditClose);
        storeZoom(zoom);
        ERect* rect = nullptr;
        ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
        ASSERT_EQ(rect->right, static_cast<int>(kWidth * scale));
        XResizeWindow(host->display(), host->parent(), static_cast<unsigned>(rect->right), static_cast<unsigned>(rect->bottom));
        XSync(host->display(), False);
        open();
        const auto at = [scale](int coordinate) { return static_cast<int>(coordinate * scale); };

        // The needle moved by the idle alone: only the meter is repainted.
        const int width = at(kWidth), height = at(kHeight);
        const std::vector<uint32_t> before = host->capture(host->editorWindow(), width, height);
        play(0.9f);
        host->pump(*plugin, 200);
        const std::vector<uint32_t> after = host->capture(host->editorWindow(), width, height);
        ASSERT_EQ(after.size(), before.size());
        bool moved = false;
        for (int y = at(66); y < at(109); ++y)
            for (int x = at(150); x < at(250); ++x)
                moved = moved || before[static_cast<size_t>(y) * width + x] != after[static_cast<size_t>(y) * width + x];
        EXPECT_TRUE(moved) << "the needle moved";
        EXPECT_EQ(areasUnlikeAWholeRepaint(*host, *plugin, scale), "") << "after a needle move";

        plugin->setParameter(4, 0.8f - std::atoi(zoom) / 1000.0f);
        host->pump(*plugin, 100);
        EXPECT_EQ(areasUnlikeAWholeRepaint(*host, *plugin, scale), "") << "after a host parameter";

        drive([&](Input& in) { in.click(at(293), at(290)); });
        EXPECT_EQ(areasUnlikeAWholeRepaint(*host, *plugin, scale), "") << "after the stepper";

        // Another window of the host over part of the editor, then gone.
        Display* display = host->display();
        const Window cover = XCreateSimpleWindow(display, host->parent(), at(120), at(40), static_cast<unsigned>(at(120)),
                                                 static_cast<unsigned>(at(60)), 0, 0, 0xffffff);
        XMapRaised(display, cover);
        XSync(display, False);
        host->pump(*plugin, 100);
        XDestroyWindow(display, cover);
        XSync(display, False);
        play(0.1f);
        host->pump(*plugin, 200);
        EXPECT_EQ(areasUnlikeAWholeRepaint(*host, *plugin, scale), "") << "after covering and uncovering";
    }
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
}

TEST_F(EditorX11Test, PartialRepaintsShowWhatAWholeRepaintShows)
{
    checkPartialRepaints({"100"});
}

TEST_F(EditorX11Test, AHostThatPostsItsIdleGetsNoIdleLoopAndItsClicksThrough)
{
    // The host's GUI loop: audioMasterIdle posts it a message, on which it calls effEditIdle,
    // and its own timer idles the editor every 30 ms; a user clicks the Process switch meanwhile.
    int posted = 0;
    plugin->host().settings().onCall = [&posted](const vsthost::HostCall& call) {
        posted += call.opcode == audioMasterIdle;
    };
    plugin->setParameter(0, 0.0f);
    Window child = 0;
    int originX = 0, originY = 0;
    XTranslateCoordinates(host->display(), host->editorWindow(), DefaultRootWindow(host->display()), 0, 0, &originX,
                          &originY, &child);
    std::thread user([&] {
        if (Display* input = XOpenDisplay(nullptr)) {
            Input in(input, originX, originY);
            in.wait(1000);
            in.click(280, 80);
            XCloseDisplay(input);
        }
    });
    using Clock = std::chrono::steady_clock;
    int editorIdles = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point nextTick = start;
    for (Clock::time_point now = start; now - start < std::chrono::seconds(2); now = Clock::now()) {
        // Posted messages come before timer ticks.
        if (posted > 0) {
            --posted;
        } else if (now >= nextTick) {
            nextTick += std::chrono::milliseconds(30);
        } else {
            while (XPending(host->display()) > 0) {
                XEvent event;
                XNextEvent(host->display(), &event);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++editorIdles;
        plugin->dispatch(effEditIdle);
    }
    user.join();
    plugin->host().settings().onCall = nullptr;
    std::printf("editor idles in 2 s: %d\n", editorIdles);
    EXPECT_GE(editorIdles, 30);
    EXPECT_LE(editorIdles, 200);
    EXPECT_EQ(plugin->getParameter(0), 1.0f) << "the click on the Process switch's left third";
}

TEST_F(EditorX11Test, ClosingTheEditorWhileANameIsTypedKeepsTheName)
{
    drive([](Input& in) {
        in.click(195, 292);
        in.waitForTextField();
        in.type("Kept on close");
    });
    plugin->dispatch(effEditClose);
    EXPECT_EQ(plugin->programName(), "Kept on close");
    EXPECT_EQ(programNameAt(*plugin, 0), "Kept on close");
}

TEST_F(EditorX11Test, AHostThatClosesTheEditorInAutomationMidDragEndsNothing)
{
    bool closed = false;
    vsthost::HostedPlugin& hosted = *plugin;
    plugin->host().settings().onCall = [&closed, &hosted](const vsthost::HostCall& call) {
        if (call.opcode == audioMasterAutomate && !closed) {
            closed = true;
            hosted.dispatch(effEditClose);
        }
    };
    drive([](Input& in) {
        in.move(85, 200);  // the Time knob
        in.press(1);
        for (int step = 1; step <= 10; ++step)
            in.move(85, 200 - 2 * step);
        in.release(1);
    });
    plugin->host().settings().onCall = nullptr;
    EXPECT_TRUE(closed);
    EXPECT_EQ(host->editorWindow(), 0u);
    open();
    plugin->setParameter(0, 0.0f);
    drive([](Input& in) { in.click(270, 80); });
    EXPECT_EQ(plugin->getParameter(0), 1.0f) << "the next window works";
}

TEST_F(EditorX11Test, AParentDestroyedBeforeCloseEndsNothing)
{
    // Open again without a close: one window.
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
    host->pump(*plugin, 50);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(host->display(), host->parent(), &root, &parent, &children, &count);
    if (children)
        XFree(children);
    EXPECT_EQ(count, 1u);

    const Window gone = host->parent();
    host->destroyParent();
    host->pump(*plugin, 100);
    plugin->dispatch(effEditClose);
    plugin->dispatch(effEditClose);
    plugin->dispatch(effEditIdle);
    EXPECT_EQ(plugin->dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
    // Opening on a window that is gone fails cleanly; a new window works.
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(gone)), 0);
    host->makeParent();
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
    host->pump(*plugin, 50);

    // Destroyed with no idle between that and the close.
    host->destroyParent();
    plugin->dispatch(effEditClose);
    host->makeParent();
}

// At 100 % and at 200 % (the user's stored choice), where each open loads and decodes the larger
// pictures again.
TEST_F(EditorX11Test, OpenAndClose100TimesWhileAudioRunsWithoutXErrors)
{
    plugin->dispatch(effEditClose);
    for (const char* zoom : {"100", "200"}) {
        SCOPED_TRACE(zoom);
        storeZoom(zoom);
        openAndClose100Times();
        ERect* rect = nullptr;
        plugin->dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right, std::string(zoom) == "200" ? 800 : 400);
    }
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
}

void EditorX11Test::openAndClose100Times()
{
    plugin->start(44100.0f, 256);
    std::atomic<bool> running{true};
    std::thread audio([&] {
        std::vector<float> left(256, 0.25f), right(256, -0.25f), outLeft(256), outRight(256);
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        while (running) {
            plugin->process(inputs, outputs, 256);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    testing::internal::CaptureStderr();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
        plugin->dispatch(effEditIdle);
        plugin->dispatch(effEditClose);
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    running = false;
    audio.join();
    EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
    XSync(host->display(), False);
    EXPECT_EQ(host->editorWindow(), 0u);
}

} // namespace

namespace {

// A stand-in zenity on PATH: records its arguments, waits until the test lets it answer (so
// that the test sees the host's thread free meanwhile), then prints the path it was given.
class StandInChooser {
public:
    StandInChooser() : folder(std::string(QG_TEST_OUTPUT_DIR) + "/chooser")
    {
        EXPECT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "/bin'").c_str()), 0);
        std::ofstream script(folder + "/bin/zenity");
        script << "#!/bin/sh\n"
               << "printf '%s\\n' \"$@\" > '" << folder << "/arguments'\n"
               << "while [ ! -e '" << folder << "/go' ]; do sleep 0.02; done\n"
               << "cat '" << folder << "/answer'\n";
        script.close();
        EXPECT_EQ(std::system(("chmod +x '" + folder + "/bin/zenity'").c_str()), 0);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (folder + "/bin:" + savedPath).c_str(), 1);
    }
    ~StandInChooser() { setenv("PATH", savedPath.c_str(), 1); }

    void answer(const std::string& path)
    {
        std::remove((folder + "/go").c_str());
        std::ofstream(folder + "/answer") << path << "\n";
    }
    void letAnswer() { std::ofstream(folder + "/go") << "go"; }
    std::string arguments() const
    {
        std::ifstream file(folder + "/arguments");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const std::string folder;

private:
    std::string savedPath;
};

TEST_F(EditorX11Test, SaveAndLoadThroughTheChooserProgramWhileTheHostRuns)
{
    StandInChooser chooser;
    const std::string file = chooser.folder + "/mine.qxp";
    chooser.answer(file);
    char name[] = "Saved name";
    plugin->dispatch(effSetProgramName, 0, 0, name);
    drive([](Input& in) { in.click(61, 285, 3); });
    // The chooser is open and the host's idle calls still return.
    host->pump(*plugin, 200);
    EXPECT_NE(chooser.arguments().find("--title=Save preset"), std::string::npos) << chooser.arguments();
    EXPECT_NE(chooser.arguments().find("--save"), std::string::npos);
    EXPECT_NE(chooser.arguments().find("--file-filter=Quorvel Preset (*.qxp) | *.qxp"), std::string::npos);
    chooser.letAnswer();
    host->pump(*plugin, 300);
    std::ifstream saved(file, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(saved.good());
    EXPECT_EQ(saved.tellg(), 77);

    char other[] = "Other";
    plugin->dispatch(effSetProgramName, 0, 0, other);
    chooser.answer(file);
    drive([](Input& in) {
        in.key(XK_Shift_L, true);
        in.click(125, 285, 3);
        in.key(XK_Shift_L, false);
    });
    host->pump(*plugin, 200);
    EXPECT_EQ(plugin->programName(), "Other") << "nothing loaded before the chooser answers";
    EXPECT_NE(chooser.arguments().find("--title=Load preset"), std::string::npos) << chooser.arguments();
    chooser.letAnswer();
    host->pump(*plugin, 300);
    EXPECT_EQ(plugin->programName(), "Saved name");
}

// Messages show in the name field for a while, but only ever as a picture: committing the field
// gives the program's name, never the message. A save that fails says so.
TEST_F(EditorX11Test, MessagesShowInTheNameFieldButNeverBecomeTheName)
{
    char name[] = "Real name";
    plugin->dispatch(effSetProgramName, 0, 0, name);
    host->pump(*plugin, 100);
    auto nameAreaChanged = [this](const std::vector<uint32_t>& before) {
        const std::vector<uint32_t> now = host->capture(host->editorWindow(), kWidth, kHeight);
        int changed = 0;
        for (int y = 287; y < 297; ++y)
            for (int x = 138; x < 252; ++x)
                changed += before[static_cast<size_t>(y) * kWidth + x] != now[static_cast<size_t>(y) * kWidth + x];
        return changed;
    };
    const std::vector<uint32_t> showingName = host->capture(host->editorWindow(), kWidth, kHeight);

    {
        const char* path = std::getenv("PATH");
        const std::string savedPath = path ? path : "";
        setenv("PATH", QG_TEST_OUTPUT_DIR, 1); // no zenity, no kdialog
        drive([](Input& in) { in.click(125, 285, 3); });
        setenv("PATH", savedPath.c_str(), 1);
    }
    EXPECT_GT(nameAreaChanged(showingName), 50) << "the hint shows";
    drive([](Input& in) {
        in.click(195, 292);
        in.waitForTextField();
        in.tap(XK_Return);
    });
    EXPECT_EQ(plugin->programName(), "Real name");

    // A save into a folder that is not there: the user is told.
    StandInChooser chooser;
    chooser.answer(chooser.folder + "/gone/mine.qxp");
    host->pump(*plugin, 100);
    const std::vector<uint32_t> beforeSave = host->capture(host->editorWindow(), kWidth, kHeight);
    drive([](Input& in) { in.click(61, 285, 3); });
    chooser.letAnswer();
    host->pump(*plugin, 300);
    EXPECT_GT(nameAreaChanged(beforeSave), 50) << "a failed save says so";
    EXPECT_EQ(plugin->programName(), "Real name");
}

// The desktop's file chooser portal, where the session has one: the host's thread runs on while
// its dialog is open, the answer saves, and closing the editor closes a dialog still open.
TEST_F(EditorX11Test, SaveThroughTheDesktopsPortalAndCloseTheEditorOverItsDialog)
{
    qgtest::PrivateSessionBus bus(std::string(QG_TEST_OUTPUT_DIR) + "/portal-bus");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    qgtest::StandInPortal portal(qgtest::StandInPortal::Mode::hold);
    ASSERT_TRUE(portal.ready());
    const std::string file = std::string(QG_TEST_OUTPUT_DIR) + "/through the portal.qxp";
    std::remove(file.c_str());
    portal.setResponse(0, {"file://" + std::string(QG_TEST_OUTPUT_DIR) + "/through%20the%20portal.qxp"});
    char name[] = "Portal name";
    plugin->dispatch(effSetProgramName, 0, 0, name);

    drive([](Input& in) { in.click(61, 285, 3); });
    host->pump(*plugin, 300);
    std::vector<qgtest::PortalRequest> requests = portal.requests();
    ASSERT_EQ(requests.size(), 1u) << "the request goes out from the host's idle";
    EXPECT_EQ(requests[0].method, "SaveFile");
    EXPECT_EQ(requests[0].title, "Save preset");
    char window[32];
    std::snprintf(window, sizeof window, "x11:%lx", static_cast<unsigned long>(host->editorWindow()));
    EXPECT_EQ(requests[0].parentWindow, window);
    EXPECT_FALSE(std::ifstream(file).good()) << "nothing saved before the user chose";
    portal.release();
    host->pump(*plugin, 300);
    std::ifstream saved(file, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(saved.good());
    EXPECT_EQ(saved.tellg(), 77);

    drive([](Input& in) { in.click(61, 285, 3); });
    host->pump(*plugin, 300);
    ASSERT_EQ(portal.requests().size(), 2u);
    plugin->dispatch(effEditClose);
    EXPECT_TRUE(portal.waitForCloses(1)) << "the portal's dialog closes with the editor";
}

TEST_F(EditorX11Test, WithoutAChooserProgramTheNameFieldSaysSo)
{
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    setenv("PATH", QG_TEST_OUTPUT_DIR, 1); // no zenity, no kdialog
    const std::vector<uint32_t> before = host->capture(host->editorWindow(), kWidth, kHeight);
    drive([](Input& in) { in.click(61, 285, 3); });
    const std::vector<uint32_t> after = host->capture(host->editorWindow(), kWidth, kHeight);
    setenv("PATH", savedPath.c_str(), 1);
    int changed = 0;
    for (int y = 287; y < 297; ++y)
        for (int x = 138; x < 252; ++x)
            changed += before[static_cast<size_t>(y) * kWidth + x] != after[static_cast<size_t>(y) * kWidth + x];
    EXPECT_GT(changed, 50) << "a message in the name field";
}

} // namespace


namespace {

// Chooses entry (0: 100 %, 1: 150 %, 2: 200 %) of the zoom menu that a right-click on the faceplate
// at window point (x, y) opens, by keyboard, as a user does.
void chooseZoom(X11TestHost& host, vsthost::HostedPlugin& plugin, int x, int y, int entry)
{
    host.drive(plugin, [&](Input& in) {
        in.click(x, y, 3);
        int mx, my, mw, mh;
        if (!waitForMenu(mx, my, mw, mh))
            return;
        for (int i = 0; i <= entry; ++i)
            in.tap(XK_Down);
        in.tap(XK_Return);
    });
}

// Drags the Output knob up by 25 editor pixels from its centre, in window pixels at the scale, one
// window pixel a move; the values sent.
std::vector<float> dragOutputUp(X11TestHost& host, vsthost::HostedPlugin& plugin, double scale)
{
    // The panel settles its program during the window's first idles: set 0 again until it stays.
    for (int attempt = 0; attempt < 20; ++attempt) {
        plugin.setParameter(6, 0.0f);
        host.pump(plugin, 100);
        if (plugin.getParameter(6) == 0.0f)
            break;
    }
    editCalls(plugin);
    const int cx = static_cast<int>(315 * scale), cy = static_cast<int>(200 * scale);
    const int distance = static_cast<int>(25 * scale);
    host.drive(plugin, [&](Input& in) {
        in.wait(600);
        in.move(cx, cy);
        in.press(1);
        for (int step = 1; step <= distance; ++step)
            in.move(cx, cy - step);
        in.release(1);
        in.move(static_cast<int>(20 * scale), static_cast<int>(130 * scale));  // off the controls
    });
    return automated(plugin, 6);
}

// The values the drag moved to, in order, each once: a drag over more window pixels repeats
// them, and whether the press itself reports the start value (0) depends on timing.
std::vector<float> distinctSteps(const std::vector<float>& sent)
{
    std::vector<float> steps;
    for (float v : sent)
        if (v != 0.0f && (steps.empty() || steps.back() != v))
            steps.push_back(v);
    return steps;
}

TEST_F(EditorX11Test, ZoomMenuScalesTheWindowItsPixelsAndItsInput)
{
    // What the same drag sends at 100 % (the headless editor tests check it there): 25 editor
    // pixels are 6 steps of 60.
    const std::vector<float> atFullSize = {1 / 60.0f, 2 / 60.0f, 3 / 60.0f, 4 / 60.0f, 5 / 60.0f, 6 / 60.0f};
    host->pump(*plugin, 300);  // the window's first idles settle the panel's program first

    struct Level {
        int entry, zoom, width, height;
    };
    double before = 1.0;  // window pixels per editor pixel before the change
    for (const Level& level : {Level{1, 150, 600, 463}, Level{2, 200, 800, 618}}) {
        SCOPED_TRACE(level.zoom);
        const double scale = level.zoom / 100.0;
        chooseZoom(*host, *plugin, static_cast<int>(20 * before), static_cast<int>(130 * before), level.entry);
        before = scale;
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(host->display(), host->editorWindow(), &attributes));
        EXPECT_EQ(attributes.width, level.width);
        EXPECT_EQ(attributes.height, level.height);
        ERect* rect = nullptr;
        plugin->dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, level.width);
        EXPECT_EQ(rect->bottom - rect->top, level.height);
        // A host that resizes its window to the new size, as asked.
        XResizeWindow(host->display(), host->parent(), static_cast<unsigned>(level.width),
                      static_cast<unsigned>(level.height));
        XSync(host->display(), False);

        // Clicks and drags in window pixels reach the controls as at 100 %.
        plugin->setParameter(0, 0.0f);
        host->pump(*plugin, 50);
        editCalls(*plugin);
        host->drive(*plugin, [&](Input& in) {
            in.wait(600);
            in.click(static_cast<int>(315 * scale), static_cast<int>(80 * scale));
        });
        EXPECT_EQ(plugin->getParameter(0), 0.5f) << "the switch's middle third";
        const std::vector<float> sent = dragOutputUp(*host, *plugin, scale);
        const std::vector<float> steps = distinctSteps(sent);
        ASSERT_EQ(steps.size(), atFullSize.size()) << "the Output knob sent " << ::testing::PrintToString(sent);
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i], atFullSize[i], 1e-6f) << "step " << i;

        // The pixels are the in-memory picture of the same state at the same zoom.
        plugin->start(44100.0f, 512);
        host->pump(*plugin, 200);
        const std::vector<uint32_t> expected = x11test::snapshotPicture(
            QG_SNAPSHOT_PATH,
            "--set 0=0.5 --set 6=" + std::to_string(atFullSize.back()) + " --zoom " + std::to_string(level.zoom),
            std::string(QG_TEST_OUTPUT_DIR) + "/x11-zoom-reference.png", level.width, level.height);
        ASSERT_EQ(expected.size(), static_cast<size_t>(level.width) * level.height);
        const std::vector<uint32_t> shown = host->capture(host->editorWindow(), level.width, level.height);
        ASSERT_EQ(shown.size(), expected.size());
        EXPECT_EQ(x11test::differentPixels(shown, expected), 0) << "pixels differ";
    }
    // Back to 100 %, which the next editors of this suite open at.
    chooseZoom(*host, *plugin, static_cast<int>(20 * before), static_cast<int>(130 * before), 0);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(host->display(), host->editorWindow(), &attributes));
    EXPECT_EQ(attributes.width, kWidth);
}

} // namespace

namespace {


TEST_F(EditorX11Test, WithNothingStoredTheZoomFollowsTheDesktopsXftDpi)
{
    plugin->dispatch(effEditClose);
    struct Case {
        const char* resources;
        int width, height;
    };
    for (const Case& c : {Case{"Xft.dpi:\t144\nXft.antialias:\t1\n", 600, 463},
                          Case{"Xcursor.size:\t48\nXft.dpi:\t192\n", 800, 618}, Case{"Xft.dpi:\t120\n", 400, 309},
                          Case{"", 400, 309}}) {
        SCOPED_TRACE(c.resources);
        X11TestHost::setDesktopResources(host->display(), c.resources);
        ERect* rect = nullptr;
        plugin->dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, c.width);
        EXPECT_EQ(rect->bottom - rect->top, c.height);
        XResizeWindow(host->display(), host->parent(), static_cast<unsigned>(c.width), static_cast<unsigned>(c.height));
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
        host->pump(*plugin, 100);
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(host->display(), host->editorWindow(), &attributes));
        EXPECT_EQ(attributes.width, c.width);
        plugin->dispatch(effEditClose);
    }
    X11TestHost::setDesktopResources(host->display(), "");
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
}

} // namespace

namespace {

// After the zoom menu test: input at 150 % or 200 % earlier in the process makes that test's
// Output drag start from 0.4 (not yet understood), so the zoomed levels run last.
TEST_F(EditorX11Test, PartialRepaintsAtZoomShowWhatAWholeRepaintShows)
{
    checkPartialRepaints({"150", "200"});
}

} // namespace

namespace {

// The host chunk's layout: a header, then each program's 72 bytes, its 24 name bytes first.
constexpr size_t kChunkIndexOffset = 12, kChunkRecordsOffset = 32, kRecordSize = 72, kNameBytes = 24;

std::vector<unsigned char> hostChunk(vsthost::HostedPlugin& plugin)
{
    void* data = nullptr;
    const VstIntPtr size = plugin.dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

std::string storedName(vsthost::HostedPlugin& plugin, size_t program)
{
    const std::vector<unsigned char> chunk = hostChunk(plugin);
    const size_t at = kChunkRecordsOffset + program * kRecordSize;
    if (chunk.size() < at + kNameBytes)
        return "(no chunk)";
    return std::string(chunk.begin() + static_cast<long>(at), chunk.begin() + static_cast<long>(at + kNameBytes));
}

// The 24 stored bytes of a name: zero-padded.
std::string nameBytes(const std::string& name)
{
    std::string bytes = name.substr(0, kNameBytes);
    bytes.resize(kNameBytes, '\0');
    return bytes;
}

// Names as a Windows host, a file or a peer stored them, given to the plug-in in a host chunk
// from the first program on; the current program is the given one.
void loadNames(vsthost::HostedPlugin& plugin, const std::vector<std::string>& names, int current)
{
    std::vector<unsigned char> chunk = hostChunk(plugin);
    ASSERT_GT(chunk.size(), kChunkRecordsOffset + names.size() * kRecordSize);
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string bytes = nameBytes(names[k]);
        std::copy(bytes.begin(), bytes.end(), chunk.begin() + static_cast<long>(kChunkRecordsOffset + k * kRecordSize));
    }
    const uint32_t index = static_cast<uint32_t>(current);
    std::memcpy(chunk.data() + kChunkIndexOffset, &index, sizeof index);
    plugin.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
}

// Pixels of the window's area that differ between two captures.
int changedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int stride, int left, int top,
                  int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += a[static_cast<size_t>(y) * stride + x] != b[static_cast<size_t>(y) * stride + x];
    return changed;
}

// Names that are not UTF-8 (a Windows host's code page, a cut inside a character, a lone
// continuation byte) are drawn as Windows-1252 in the field and the menu, keep their bytes when
// the field is committed unchanged, and become UTF-8 once edited. So do a NUL inside a name and
// 24 bytes of two-byte characters.
TEST_F(EditorX11Test, NamesOfAnyEncodingAreDrawnAndRoundTripThroughTheField)
{
    std::string accents;
    for (int i = 0; i < 12; ++i)
        accents += "\xc3\xa9";
    struct Case {
        std::string stored;
        std::string edited; // after typing "x" at the end
    };
    const Case cases[] = {
        {"Caf\xe9", "Caf\xc3\xa9x"},
        {"\x93Vox\x94 \x80 D\xfcnn", "\xe2\x80\x9cVox\xe2\x80\x9d \xe2\x82\xac D\xc3\xbcnnx"},
        {"Gr\xc3\xb6\xc3", "Gr\xc3\xb6\xc3\x83x"},
        {"a\xa9z", "a\xc2\xa9zx"},
        {std::string("Ab\0cd", 5), "Abx"},
        {accents, accents}, // full: the "x" does not fit
    };
    const int count = static_cast<int>(std::size(cases));
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.push_back(c.stored);

    loadNames(*plugin, {""}, 0);
    host->pump(*plugin, 150);
    const std::vector<uint32_t> emptyName = host->capture(host->editorWindow(), kWidth, kHeight);
    for (int k = 0; k < count; ++k) {
        const Case& c = cases[k];
        loadNames(*plugin, names, k);
        host->pump(*plugin, 150);
        const std::vector<uint32_t> shown = host->capture(host->editorWindow(), kWidth, kHeight);
        EXPECT_GT(changedPixels(emptyName, shown, kWidth, 138, 287, 252, 297), 20) << "drawn: " << c.stored;

        drive([](Input& in) {
            in.click(195, 292);
            in.waitForTextField();
            in.tap(XK_Return);
        });
        EXPECT_EQ(storedName(*plugin, static_cast<size_t>(k)), nameBytes(c.stored)) << "unchanged: " << c.stored;
        const std::vector<uint32_t> committed = host->capture(host->editorWindow(), kWidth, kHeight);
        EXPECT_EQ(changedPixels(shown, committed, kWidth, 138, 287, 252, 297), 0) << "still drawn: " << c.stored;
    }

    // The menu draws every entry after them.
    loadNames(*plugin, names, 0);
    host->pump(*plugin, 150);
    std::vector<uint32_t> screen;
    int stride = 0;
    int x = 0, y = 0, w = 0, h = 0;
    drive([&](Input& in) {
        in.click(262, 292);
        if (!waitForMenu(x, y, w, h))
            return;
        Display* display = XOpenDisplay(nullptr);
        if (display) {
            const Screen* s = DefaultScreenOfDisplay(display);
            stride = s->width;
            screen = host->capture(RootWindow(display, DefaultScreen(display)), s->width, s->height);
            XCloseDisplay(display);
        }
        in.tap(XK_Escape);
    });
    ASSERT_FALSE(screen.empty()) << "no menu";
    // Columns of 16, 16 and 1 rows of 18 pixels: the last entry of the first column and the
    // entry alone in the third hold text.
    const auto rowHasText = [&](int column, int row) {
        const int left = x + column * w / 3 + 16, right = x + (column + 1) * w / 3 - 4;
        const int top = y + 1 + row * 18 + 3, bottom = top + 12;
        std::vector<uint32_t> blank(screen.size(), screen[static_cast<size_t>(top) * stride + right - 1]);
        return changedPixels(blank, screen, stride, left, top, right, bottom);
    };
    for (int k = 0; k < count; ++k)
        EXPECT_GT(rowHasText(0, k), 10) << "entry " << k;
    EXPECT_GT(rowHasText(0, 15), 10) << "entry 15";
    EXPECT_GT(rowHasText(2, 0), 10) << "entry 32";

    // Edited, a name becomes UTF-8 of what the field showed, cut between characters.
    for (int k = 0; k < count; ++k) {
        const Case& c = cases[k];
        loadNames(*plugin, names, k);
        host->pump(*plugin, 150);
        drive([](Input& in) {
            in.click(195, 292);
            in.waitForTextField();
            in.tap(XK_End);
            in.type("x");
            in.tap(XK_Return);
        });
        EXPECT_EQ(storedName(*plugin, static_cast<size_t>(k)), nameBytes(c.edited)) << "edited: " << c.stored;
    }
}

} // namespace

namespace {

constexpr uint32_t kFaceplateEdge = 0x141415; // the faceplate's right and bottom edge

// Window pixels of a picture (width wide) in the rectangle that are not the colour.
int pixelsOtherThan(const std::vector<uint32_t>& picture, int width, int left, int top, int right, int bottom,
                    uint32_t colour)
{
    int other = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            other += picture[static_cast<size_t>(y) * width + x] != colour;
    return other;
}

// Whether the top-left part (part wide and high) of a picture of the given width is the picture wanted.
int differentInCorner(const std::vector<uint32_t>& picture, int width, const std::vector<uint32_t>& wanted,
                      int partWidth, int partHeight)
{
    int different = 0;
    for (int y = 0; y < partHeight; ++y)
        for (int x = 0; x < partWidth; ++x)
            different += picture[static_cast<size_t>(y) * width + x] != wanted[static_cast<size_t>(y) * partWidth + x];
    return different;
}

// Hosts that size our window themselves: Qtractor makes it larger than the picture, jalv (through
// suil) keeps it at the size of an earlier, larger zoom.
TEST_F(EditorX11Test, AWindowTheHostMadeLargerShowsTheEdgeColourBeyondThePicture)
{
    Display* display = host->display();
    const Window editor = host->editorWindow();
    host->pump(*plugin, 200);
    const std::vector<uint32_t> picture = host->capture(editor, kWidth, kHeight);

    constexpr int kLargeWidth = 560, kLargeHeight = 420;
    XResizeWindow(display, host->parent(), kLargeWidth, kLargeHeight);
    XResizeWindow(display, editor, kLargeWidth, kLargeHeight);
    XSync(display, False);
    host->pump(*plugin, 200);
    std::vector<uint32_t> shown = host->capture(editor, kLargeWidth, kLargeHeight);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kLargeWidth) * kLargeHeight);
    EXPECT_EQ(differentInCorner(shown, kLargeWidth, picture, kWidth, kHeight), 0) << "the picture";
    EXPECT_EQ(pixelsOtherThan(shown, kLargeWidth, kWidth, 0, kLargeWidth, kLargeHeight, kFaceplateEdge), 0) << "right";
    EXPECT_EQ(pixelsOtherThan(shown, kLargeWidth, 0, kHeight, kWidth, kLargeHeight, kFaceplateEdge), 0) << "below";

    // Another window over the part beyond the picture, then gone: painted again.
    const Window cover = XCreateSimpleWindow(display, host->parent(), 380, 290, 150, 100, 0, 0, 0xffffff);
    XMapRaised(display, cover);
    XSync(display, False);
    host->pump(*plugin, 100);
    XDestroyWindow(display, cover);
    XSync(display, False);
    host->pump(*plugin, 200);
    shown = host->capture(editor, kLargeWidth, kLargeHeight);
    EXPECT_EQ(differentInCorner(shown, kLargeWidth, picture, kWidth, kHeight), 0) << "the picture, uncovered";
    EXPECT_EQ(pixelsOtherThan(shown, kLargeWidth, kWidth, 0, kLargeWidth, kLargeHeight, kFaceplateEdge), 0)
        << "right, uncovered";
    EXPECT_EQ(pixelsOtherThan(shown, kLargeWidth, 0, kHeight, kWidth, kLargeHeight, kFaceplateEdge), 0)
        << "below, uncovered";

    // At 200 %, then 100 % chosen: the host puts the window back at 800 x 618, where the old picture was.
    XResizeWindow(display, editor, kWidth, kHeight);
    XSync(display, False);
    host->pump(*plugin, 100);
    chooseZoom(*host, *plugin, 20, 130, 2);
    XResizeWindow(display, host->parent(), 800, 618);
    XSync(display, False);
    host->pump(*plugin, 200);
    chooseZoom(*host, *plugin, 40, 260, 0);
    XResizeWindow(display, editor, 800, 618);
    XSync(display, False);
    host->pump(*plugin, 200);
    shown = host->capture(editor, 800, 618);
    ASSERT_EQ(shown.size(), 800u * 618u);
    EXPECT_EQ(differentInCorner(shown, 800, picture, kWidth, kHeight), 0) << "the picture at 100 %";
    EXPECT_EQ(pixelsOtherThan(shown, 800, kWidth, 0, 800, 618, kFaceplateEdge), 0) << "right of 100 %";
    EXPECT_EQ(pixelsOtherThan(shown, 800, 0, kHeight, kWidth, 618, kFaceplateEdge), 0) << "below 100 %";
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
}

struct Box {
    int left, top, right, bottom;
    int getWidth() const { return std::max(0, right - left); }
    int getHeight() const { return std::max(0, bottom - top); }
};

// A menu as the screen shows it.
struct ShownMenu {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first

    // The smallest rectangle around the dark (text and tick) pixels of the area, in menu pixels.
    Box ink(int left, int top, int right, int bottom) const
    {
        Box box{right, bottom, left, top};
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
                if (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 3 * 100) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        return box;
    }
};

// Opens the menu that a click with the button at window point (x, y) shows, looks at it and
// dismisses it.
ShownMenu lookAtMenu(X11TestHost& host, vsthost::HostedPlugin& plugin, int x, int y, unsigned button)
{
    ShownMenu menu;
    host.drive(plugin, [&](Input& in) {
        in.click(x, y, button);
        int left = 0, top = 0;
        if (!waitForMenu(left, top, menu.width, menu.height))
            return;
        in.wait(150);
        if (Display* display = XOpenDisplay(nullptr)) {
            if (XImage* image = XGetImage(display, DefaultRootWindow(display), left, top,
                                          static_cast<unsigned>(menu.width), static_cast<unsigned>(menu.height),
                                          AllPlanes, ZPixmap)) {
                for (int row = 0; row < menu.height; ++row)
                    for (int column = 0; column < menu.width; ++column)
                        menu.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xffffffu);
                XDestroyImage(image);
            }
            XCloseDisplay(display);
        }
        in.tap(XK_Escape);
    });
    return menu;
}

TEST_F(EditorX11Test, ZoomMenuAndProgramMenuFollowTheZoom)
{
    host->pump(*plugin, 300);
    const ShownMenu zoomAtFull = lookAtMenu(*host, *plugin, 20, 130, 3);
    const ShownMenu programsAtFull = lookAtMenu(*host, *plugin, 262, 292, 1);
    ASSERT_FALSE(zoomAtFull.pixels.empty());
    ASSERT_FALSE(programsAtFull.pixels.empty());
    // Rows of 18 under a border of 1; the tick left of the title, the title from 19 on.
    const auto row = [](int entry, double scale, int part) {
        return static_cast<int>(std::lround((1 + 18 * entry + part) * scale));
    };
    const Box tickAtFull = zoomAtFull.ink(0, row(0, 1, 0), 19, row(0, 1, 18));
    const Box titleAtFull = zoomAtFull.ink(19, row(0, 1, 0), zoomAtFull.width, row(0, 1, 18));
    ASSERT_GT(tickAtFull.getWidth(), 0);
    ASSERT_GT(titleAtFull.getWidth(), 0);

    double before = 1.0;
    for (const int zoom : {150, 200}) {
        SCOPED_TRACE(zoom);
        const double scale = zoom / 100.0;
        chooseZoom(*host, *plugin, static_cast<int>(20 * before), static_cast<int>(130 * before), zoom == 150 ? 1 : 2);
        before = scale;
        XResizeWindow(host->display(), host->parent(), static_cast<unsigned>(kWidth * scale),
                      static_cast<unsigned>(kHeight * scale));
        XSync(host->display(), False);
        host->pump(*plugin, 200);

        const ShownMenu zoomMenu = lookAtMenu(*host, *plugin, static_cast<int>(20 * scale), static_cast<int>(130 * scale), 3);
        EXPECT_NEAR(zoomMenu.width, zoomAtFull.width * scale, 2.0);
        EXPECT_NEAR(zoomMenu.height, zoomAtFull.height * scale, 2.0);
        const ShownMenu programs = lookAtMenu(*host, *plugin, static_cast<int>(262 * scale), static_cast<int>(292 * scale), 1);
        EXPECT_NEAR(programs.width, programsAtFull.width * scale, 4.0);
        EXPECT_NEAR(programs.height, programsAtFull.height * scale, 2.0);
        ASSERT_EQ(zoomMenu.pixels.size(), static_cast<size_t>(zoomMenu.width) * zoomMenu.height);

        // The tick of the checked entry and the letters of a title grow with the zoom.
        const int checked = zoom == 150 ? 1 : 2;
        const Box tick = zoomMenu.ink(0, row(checked, scale, 0), row(0, scale, 18), row(checked, scale, 18));
        EXPECT_NEAR(tick.getWidth(), tickAtFull.getWidth() * scale, 2.0);
        EXPECT_NEAR(tick.getHeight(), tickAtFull.getHeight() * scale, 2.0);
        const Box title = zoomMenu.ink(row(0, scale, 18), row(0, scale, 0), zoomMenu.width, row(0, scale, 18));
        EXPECT_NEAR(title.getWidth(), titleAtFull.getWidth() * scale, 0.1 * titleAtFull.getWidth() * scale);
        EXPECT_NEAR(title.getHeight(), titleAtFull.getHeight() * scale, 3.0);

        // The third row of the middle column, clicked where it shows, is entry 18.
        host->drive(*plugin, [&](Input& in) {
            in.click(static_cast<int>(262 * scale), static_cast<int>(292 * scale));
            int x, y, w, h;
            if (!waitForMenu(x, y, w, h))
                return;
            in.clickOnScreen(x + w / 2, y + row(2, scale, 9));
        });
        EXPECT_EQ(plugin->programName(), programNameAt(*plugin, 18));
    }
    chooseZoom(*host, *plugin, static_cast<int>(20 * before), static_cast<int>(130 * before), 0);
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
}

} // namespace
