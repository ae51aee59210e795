// The editor and its CLAP host: every gesture carries a value, the host is asked to flush
// whenever the editor has something to send (processing or not), a program the user steps to
// marks the host's project as changed, and the host's scale applies only before the editor opens.
// The editor runs in a real X window under Xvfb.
// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "ClapUnderTest.h"
#include "X11TestHost.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace clapabi;
using x11test::Input;
using x11test::X11TestHost;

namespace {

struct Session {
    std::unique_ptr<claptest::LoadedClap> loaded;
    std::unique_ptr<X11TestHost> window;

    const clap_plugin* plugin() const { return loaded->plugin(); }
    claphost::ClapHost& host() { return *loaded->host; }
    X11TestHost::Idle idle()
    {
        return [this] { loaded->host->pump(plugin()); };
    }

    // Pumps the editor until done() holds, for at most 20 s: a loaded machine may take a while to
    // deliver the input.
    bool pumpUntil(const std::function<bool()>& done)
    {
        for (int round = 0; round < 400; ++round) {
            if (done())
                return true;
            window->pump(idle(), 50);
        }
        return done();
    }

    // Flushes (as a host does when asked) until the editor's gestures have all ended.
    std::vector<claphost::OutputEvents::Event> flushGestures(int gestures)
    {
        claphost::OutputEvents out;
        auto ended = [&] {
            loaded->instance->params().flush(plugin(), nullptr, out.list());
            int ends = 0;
            for (const auto& event : out.events)
                ends += event.type == kEventParamGestureEnd;
            return ends >= gestures;
        };
        EXPECT_TRUE(pumpUntil(ended)) << "the gestures never ended";
        return out.events;
    }
};

std::unique_ptr<Session> openEditor()
{
    // A zoom the user chose in an earlier run would change the coordinates.
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
    auto session = std::make_unique<Session>();
    session->loaded = claptest::loadClap();
    if (!session->loaded)
        return nullptr;
    const clap_plugin_gui& gui = session->loaded->instance->gui();
    const clap_plugin* plugin = session->plugin();
    uint32_t width = 0, height = 0;
    if (!gui.create(plugin, kWindowApiX11, false) || !gui.set_scale(plugin, 1.0) ||
        !gui.get_size(plugin, &width, &height) || width != 400u) {
        ADD_FAILURE() << "no editor at 100 %";
        return nullptr;
    }
    session->window = std::make_unique<X11TestHost>(static_cast<int>(width), static_cast<int>(height));
    clap_window window{};
    window.api = kWindowApiX11;
    window.x11 = session->window->parent();
    if (!gui.set_parent(plugin, &window) || !gui.show(plugin)) {
        ADD_FAILURE() << "the editor did not open";
        return nullptr;
    }
    session->window->pump(session->idle(), 200);
    return session;
}

// Every gesture in the list holds at least one value of its own parameter.
void expectAValueInEveryGesture(const std::vector<claphost::OutputEvents::Event>& events)
{
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].type != kEventParamGestureBegin)
            continue;
        bool valued = false;
        std::size_t j = i + 1;
        for (; j < events.size() && events[j].type != kEventParamGestureEnd; ++j)
            valued = valued || (events[j].type == kEventParamValue && events[j].id == events[i].id);
        ASSERT_LT(j, events.size()) << "a gesture without its end";
        EXPECT_EQ(events[j].id, events[i].id);
        EXPECT_TRUE(valued) << "an empty gesture on parameter " << events[i].id;
    }
}

constexpr int kTimeKnobX = 85, kTimeKnobY = 200;

} // namespace

TEST(ClapEditorHost, AClickThatMovesNoKnobStillSendsItsValue)
{
    auto session = openEditor();
    ASSERT_TRUE(session);
    session->window->drive(session->idle(), [](Input& in) { in.click(kTimeKnobX, kTimeKnobY); });
    const auto events = session->flushGestures(1);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, kEventParamGestureBegin);
    EXPECT_EQ(events[1].type, kEventParamValue);
    EXPECT_EQ(events[1].id, 4u);
    EXPECT_EQ(events[1].value, session->loaded->instance->value(4)) << "the value it has";
    EXPECT_EQ(events[2].type, kEventParamGestureEnd);
    expectAValueInEveryGesture(events);
}

// A host that keeps the plug-in processing but runs no blocks (a stopped transport) still hears
// of a knob turned in the editor: it is asked to flush.
TEST(ClapEditorHost, WhileProcessingTheEditorAsksTheHostToFlush)
{
    auto session = openEditor();
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->loaded->instance->activate(48000.0, 512));
    ASSERT_TRUE(session->loaded->instance->startProcessing());
    session->host().clearRecord();
    session->window->drive(session->idle(), [](Input& in) {
        in.move(kTimeKnobX, kTimeKnobY);
        in.press(1);
        for (int step = 1; step <= 6; ++step)
            in.move(kTimeKnobX, kTimeKnobY - 8 * step);
        in.release(1);
    });
    EXPECT_TRUE(session->pumpUntil([&] { return session->host().record().flushRequests > 0; }));
    const auto events = session->flushGestures(1);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().type, kEventParamGestureBegin);
    EXPECT_EQ(events.back().type, kEventParamGestureEnd);
    EXPECT_EQ(events[events.size() - 2].value, session->loaded->instance->value(4));
    EXPECT_GT(session->loaded->instance->value(4), 0.5);
    expectAValueInEveryGesture(events);
}

// A program chosen in the editor changes values the host did not send: it rescans them, and its
// project is marked as changed.
TEST(ClapEditorHost, AProgramSteppedToInTheEditorMarksTheProjectChanged)
{
    auto session = openEditor();
    ASSERT_TRUE(session);
    session->host().clearRecord();
    session->window->drive(session->idle(), [](Input& in) { in.click(295, 291); });  // the stepper's "next"
    EXPECT_TRUE(session->pumpUntil([&] { return session->host().record().dirtyMarks > 0; }));
    const claphost::HostRecord record = session->host().record();
    EXPECT_GE(record.rescans, 1);
    EXPECT_TRUE(record.lastRescanFlags & kParamRescanValues);
    expectAValueInEveryGesture(session->flushGestures(1));
}

// The editor's size is fixed once it is open: a new scale then is refused, not answered true
// with nothing done.
TEST(ClapEditorHost, ANewScaleWhileTheEditorIsOpenIsRefused)
{
    auto session = openEditor();
    ASSERT_TRUE(session);
    const clap_plugin_gui& gui = session->loaded->instance->gui();
    session->host().clearRecord();
    EXPECT_FALSE(gui.set_scale(session->plugin(), 2.0));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui.get_size(session->plugin(), &width, &height));
    EXPECT_EQ(width, 400u);
    EXPECT_TRUE(session->host().record().resizeRequests.empty());
}
