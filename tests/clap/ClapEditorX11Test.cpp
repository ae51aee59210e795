// The editor through clap.gui in a real X window under Xvfb, pumped as a CLAP host does: its
// timer and a watch on the X connection's descriptor, on the host's main thread.
// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "ClapUnderTest.h"
#include "X11TestHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>

using namespace clapabi;
using x11test::Input;
using x11test::X11TestHost;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 309;

struct Session {
    std::unique_ptr<claptest::LoadedClap> loaded;
    std::unique_ptr<X11TestHost> window;
    int scale = 1;

    const clap_plugin* plugin() const { return loaded->plugin(); }
    X11TestHost::Idle idle(bool timers = true, bool descriptors = true)
    {
        return [this, timers, descriptors] { loaded->host->pump(plugin(), timers, descriptors); };
    }
    int at(int coordinate) const { return coordinate * scale; }
};

// The zoom the user chose in an earlier run would override the host's scale.
void forgetStoredZoom()
{
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
}


std::unique_ptr<Session> openEditor(double hostScale)
{
    forgetStoredZoom();
    auto session = std::make_unique<Session>();
    session->loaded = claptest::loadClap();
    if (!session->loaded)
        return nullptr;
    const clap_plugin_gui& gui = session->loaded->instance->gui();
    const clap_plugin* plugin = session->plugin();
    EXPECT_TRUE(gui.is_api_supported(plugin, kWindowApiX11, false));
    EXPECT_FALSE(gui.is_api_supported(plugin, kWindowApiX11, true));
    EXPECT_TRUE(gui.create(plugin, kWindowApiX11, false));
    EXPECT_FALSE(gui.create(plugin, kWindowApiX11, false)) << "create twice";
    EXPECT_TRUE(gui.set_scale(plugin, hostScale));
    EXPECT_FALSE(gui.can_resize(plugin));
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(gui.get_size(plugin, &width, &height));
    session->scale = static_cast<int>(width) / kWidth;
    EXPECT_EQ(width, static_cast<uint32_t>(kWidth * session->scale));
    EXPECT_EQ(height, static_cast<uint32_t>(kHeight * session->scale));
    EXPECT_FALSE(gui.set_size(plugin, width + 10, height));
    session->window = std::make_unique<X11TestHost>(static_cast<int>(width), static_cast<int>(height));
    clap_window window{};
    window.api = kWindowApiX11;
    window.x11 = session->window->parent();
    EXPECT_TRUE(gui.set_parent(plugin, &window));
    EXPECT_FALSE(gui.set_parent(plugin, &window)) << "a second parent";
    EXPECT_TRUE(gui.show(plugin));
    EXPECT_EQ(session->loaded->host->timers().size(), 1u);
    EXPECT_EQ(session->loaded->host->fds().size(), 1u);
    session->window->pump(session->idle(), 200);
    return session;
}

// Pixels of an area of the editor's window that differ between two captures.
int changedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int left, int top,
                  int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += a[static_cast<size_t>(y) * width + x] != b[static_cast<size_t>(y) * width + x];
    return changed;
}

void checkEditor(double hostScale, int expectedScale)
{
    auto session = openEditor(hostScale);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->scale, expectedScale) << "get_size at the zoom nearest the host's scale";
    const clap_plugin* plugin = session->plugin();
    X11TestHost& window = *session->window;
    const Window editor = window.editorWindow();
    ASSERT_NE(editor, 0u);
    const int width = session->at(kWidth), height = session->at(kHeight);

    // A knob drag while the host is not processing: the host is asked to flush, and the flush
    // carries the gesture: begin, values, end.
    session->loaded->host->clearRecord();
    window.drive(session->idle(), [&](Input& in) {
        in.move(session->at(85), session->at(200));  // the Time knob
        in.press(1);
        for (int step = 1; step <= 8; ++step)
            in.move(session->at(85), session->at(200) - 6 * step);
        in.release(1);
    });
    EXPECT_GT(session->loaded->host->record().flushRequests, 0);
    claphost::OutputEvents out;
    session->loaded->instance->params().flush(plugin, nullptr, out.list());
    ASSERT_GE(out.events.size(), 3u);
    EXPECT_EQ(out.events.front().type, kEventParamGestureBegin);
    EXPECT_EQ(out.events.front().id, 4u);
    EXPECT_EQ(out.events.back().type, kEventParamGestureEnd);
    EXPECT_EQ(out.events[1].type, kEventParamValue);
    EXPECT_EQ(out.events[out.events.size() - 2].value, session->loaded->instance->value(4));
    EXPECT_GT(session->loaded->instance->value(4), 0.5);

    // Processing: a click on the Process switch goes out with the next block, with only the X
    // connection's watch pumping the editor (no timer).
    ASSERT_TRUE(session->loaded->instance->activate(48000.0, 4800));
    ASSERT_TRUE(session->loaded->instance->startProcessing());
    window.drive(session->idle(false, true), [&](Input& in) { in.click(session->at(270), session->at(80)); });
    claphost::AudioBlock<float> block(2, 2, 4800);
    claphost::OutputEvents sent;
    // A slow build (sanitizers on a loaded machine) may still have the release queued: blocks go
    // on, with the watch pumping between them, until the gesture has ended.
    for (int round = 0; round < 50 && (sent.events.empty() || sent.events.back().type != kEventParamGestureEnd);
         ++round) {
        window.pump(session->idle(false, true), 100);
        ASSERT_EQ(claphost::processBlock(plugin, block, 4800, nullptr, &sent), kProcessContinue);
    }
    ASSERT_EQ(sent.events.size(), 3u);
    EXPECT_EQ(sent.events[0].type, kEventParamGestureBegin);
    EXPECT_EQ(sent.events[2].type, kEventParamGestureEnd);
    EXPECT_EQ(sent.events[1].id, 0u);
    EXPECT_EQ(sent.events[1].value, 2.0) << "Valve";

    // The needle follows the audio, and a host value moves the Ratio knob.
    const std::vector<uint32_t> before = window.capture(editor, width, height);
    for (int i = 0; i < 4800; ++i)
        block.inputs[0][i] = block.inputs[1][i] = 0.9f * static_cast<float>(std::sin(0.03 * i));
    claphost::InputEvents ratio;
    ratio.paramValue(2, 6.0, 0);
    for (int round = 0; round < 5; ++round)
        ASSERT_EQ(claphost::processBlock(plugin, block, 4800, round == 0 ? &ratio : nullptr), kProcessContinue);
    window.pump(session->idle(), 300);
    const std::vector<uint32_t> after = window.capture(editor, width, height);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_GT(changedPixels(before, after, width, session->at(150), session->at(66), session->at(250), session->at(109)), 0)
        << "the needle moved";
    EXPECT_GT(changedPixels(before, after, width, session->at(50), session->at(50), session->at(120), session->at(120)), 0)
        << "the Ratio knob moved";

    // The zoom menu asks the host for the new size.
    if (expectedScale == 1) {
        session->loaded->host->clearRecord();
        window.drive(session->idle(), [&](Input& in) {
            in.click(20, 130, 3);  // the faceplate, outside the controls
            if (!X11TestHost::waitForPopup())
                return;
            for (int i = 0; i <= 2; ++i)
                in.tap(XK_Down);
            in.tap(XK_Return);  // Zoom 200%
        });
        const auto requests = session->loaded->host->record().resizeRequests;
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0], std::make_pair(800u, 618u));
        uint32_t zoomedWidth = 0, zoomedHeight = 0;
        ASSERT_TRUE(session->loaded->instance->gui().get_size(plugin, &zoomedWidth, &zoomedHeight));
        EXPECT_EQ(zoomedWidth, 800u);
        forgetStoredZoom();
    }

    session->loaded->instance->gui().destroy(plugin);
    EXPECT_TRUE(session->loaded->host->timers().empty());
    EXPECT_TRUE(session->loaded->host->fds().empty());
    XSync(window.display(), False);
    EXPECT_EQ(window.editorWindow(), 0u);
}

} // namespace

TEST(ClapEditorX11, At100PercentTheEditorWorksFromTheHostsTimerAndDescriptor)
{
    checkEditor(1.0, 1);
}

TEST(ClapEditorX11, At200PercentAsTheHostsScaleAsks)
{
    checkEditor(1.9, 2);  // the nearest zoom level
}

// Xlib reads every event that has arrived into its own queue whenever the editor waits for a reply
// from the server (painting, error checks), and the connection's descriptor then stays quiet: the
// editor must handle those events before it hands back to a host that wakes it on the descriptor.
// The server is grabbed while the editor takes a press, so that the release arrives exactly while
// the editor's next request waits for the server.
TEST(ClapEditorX11, ADescriptorOnlyHostSeesAReleaseThatArrivesWhileTheEditorWaitsForTheServer)
{
    auto session = openEditor(1.0);
    ASSERT_TRUE(session);
    X11TestHost& window = *session->window;
    claphost::ClapHost& host = *session->loaded->host;
    const X11TestHost::Idle descriptorOnly = session->idle(false, true);
    Display* input = XOpenDisplay(nullptr);
    ASSERT_NE(input, nullptr);
    int originX = 0, originY = 0;
    Window child = 0;
    XTranslateCoordinates(window.display(), window.editorWindow(), DefaultRootWindow(window.display()), 0, 0,
                          &originX, &originY, &child);
    XTestFakeMotionEvent(input, DefaultScreen(input), originX + 270, originY + 80, CurrentTime);  // the Process switch
    XSync(input, False);
    window.pump(descriptorOnly, 200);
    host.clearRecord();

    std::atomic<bool> done{false};
    bool pressTaken = false;
    std::thread user([&] {
        XGrabServer(input);
        XTestFakeButtonEvent(input, 1, True, CurrentTime);
        XSync(input, False);
        // The editor has taken the press when it asks for a flush of the gesture's start.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (host.record().flushRequests == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pressTaken = host.record().flushRequests > 0;
        XTestFakeButtonEvent(input, 1, False, CurrentTime);
        XSync(input, False);
        XUngrabServer(input);
        XSync(input, False);
        done = true;
    });
    while (!done)
        window.pump(descriptorOnly, 0);
    user.join();
    XCloseDisplay(input);
    ASSERT_TRUE(pressTaken);

    claphost::OutputEvents out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((out.events.empty() || out.events.back().type != kEventParamGestureEnd)
           && std::chrono::steady_clock::now() < deadline) {
        window.pump(descriptorOnly, 0);
        session->loaded->instance->params().flush(session->plugin(), nullptr, out.list());
    }
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].type, kEventParamGestureBegin);
    EXPECT_EQ(out.events[1].id, 0u);
    EXPECT_EQ(out.events[2].type, kEventParamGestureEnd) << "the release never reached the editor";
    session->loaded->instance->gui().destroy(session->plugin());
}

TEST(ClapEditorX11, AHostWithoutTimersGetsNoEditor)
{
    auto loaded = claptest::loadClap(true, [](claphost::ClapHost& host) { host.offerTimers = false; });
    ASSERT_TRUE(loaded);
    const clap_plugin_gui& gui = loaded->instance->gui();
    // The API is ours (hosts may probe that with an instance of a bare host), but no editor is made.
    EXPECT_TRUE(gui.is_api_supported(loaded->plugin(), kWindowApiX11, false));
    EXPECT_FALSE(gui.create(loaded->plugin(), kWindowApiX11, false));
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(gui.get_size(loaded->plugin(), &width, &height));
    clap_window window{};
    window.api = kWindowApiX11;
    window.x11 = 1;
    EXPECT_FALSE(gui.set_parent(loaded->plugin(), &window));
}
