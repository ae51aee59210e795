// The editor of the built .so in a host that never gives it idle time on Linux (OBS Studio's VST 2.x
// filter) and in one that idles it every 30 ms: opened through the dispatcher in a real X window on
// a virtual display, with real input (XTest) and audio running.
// Google Test first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "EditCalls.h"
#include "X11TestHost.h"
#include "XCallProbe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using x11test::Input;
using x11test::X11TestHost;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 400;
constexpr int kHeight = 309;
// Conditions are awaited this long at most: a loaded machine running a sanitizer build is slow.
constexpr auto kDeadline = std::chrono::seconds(60);
// The host's longest pause between two idles for which the editor must have left all work to it
// (the editor steps in after 100 ms of silence).
constexpr auto kPunctualHost = std::chrono::milliseconds(80);

enum class HostIdles { never, every30ms };

class SelfDriveTest : public ::testing::Test {
protected:
    // Xvfb starts afresh when its last client leaves: one connection stays for the whole suite.
    static void SetUpTestSuite()
    {
        keeper = XOpenDisplay(nullptr);
        x11test::setHostThread(std::this_thread::get_id());
    }
    static void TearDownTestSuite()
    {
        if (keeper)
            XCloseDisplay(keeper);
        keeper = nullptr;
    }
    static inline Display* keeper = nullptr;

    void SetUp() override
    {
        const char* folder = std::getenv("XDG_CONFIG_HOME");
        std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
        host = std::make_unique<X11TestHost>(kWidth, kHeight);
        ASSERT_NE(host->display(), nullptr) << "no X display";
        vsthost::HostSettings settings;
        const std::thread::id hostThread = std::this_thread::get_id();
        settings.onCall = [this, hostThread](const vsthost::HostCall& call) {
            const bool edit = call.opcode == audioMasterAutomate || call.opcode == audioMasterBeginEdit
                              || call.opcode == audioMasterEndEdit;
            if (edit && std::this_thread::get_id() != hostThread)
                editsOffHostThread.fetch_add(1);
        };
        plugin = testsupport::loadPlugin(settings);
        ASSERT_TRUE(plugin);
        plugin->start(44100.0f, kBlock);
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
        lastIdleEnd = Clock::now();
        ASSERT_NE(host->editorWindow(), 0u);
    }
    void TearDown() override
    {
        if (plugin)
            plugin->dispatch(effEditClose);
        plugin.reset();
        host.reset();
    }

    // The host's idle as the test's host makes it; the longest pause between two idles is kept.
    void idle()
    {
        if (idles == HostIdles::never)
            return;
        const Clock::time_point start = Clock::now();
        longestPause = std::max(longestPause, start - lastIdleEnd);
        plugin->dispatch(effEditIdle);
        lastIdleEnd = Clock::now();
    }
    void idleFrom(HostIdles how)
    {
        idles = how;
        lastIdleEnd = Clock::now();
        longestPause = {};
    }

    // Runs the host's loop (its window's events and its idle) until the condition holds.
    bool waitFor(const std::function<bool()>& condition)
    {
        const Clock::time_point end = Clock::now() + kDeadline;
        while (!condition()) {
            if (Clock::now() > end)
                return false;
            host->pump([this] { idle(); }, 0);
        }
        return true;
    }
    void pumpFor(int milliseconds) { host->pump([this] { idle(); }, milliseconds); }
    void act(const std::function<void(Input&)>& actions) { host->drive([this] { idle(); }, actions); }

    std::vector<uint32_t> window() { return host->capture(host->editorWindow(), kWidth, kHeight); }
    static std::vector<uint32_t> meterOf(const std::vector<uint32_t>& pixels)
    {
        std::vector<uint32_t> meter;
        for (int y = 66; y < 109 && !pixels.empty(); ++y)
            for (int x = 150; x < 250; ++x)
                meter.push_back(pixels[static_cast<size_t>(y) * kWidth + x]);
        return meter;
    }
    // A block of a loud 100 Hz tone, which the needle shows as gain reduction.
    void playLoudBlock()
    {
        std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
        for (int i = 0; i < kBlock; ++i)
            left[i] = right[i] = 0.9f * static_cast<float>(std::sin(2.0 * M_PI * 100.0 * (played + i) / 44100.0));
        played += kBlock;
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        plugin->process(inputs, outputs, kBlock);
    }
    // The edit calls since the last look are added to edits.
    bool editEnded(VstInt32 index)
    {
        for (const vsthost::HostCall& call : testsupport::editCalls(*plugin))
            edits.push_back(call);
        return std::any_of(edits.begin(), edits.end(), [index](const vsthost::HostCall& call) {
            return call.opcode == audioMasterEndEdit && call.index == index;
        });
    }

    // What a user sees and does, whoever serves the editor: it paints, its needle follows the
    // audio, a click and a drag reach the host as edits.
    void checkTheEditorLives();

    static constexpr int kBlock = 2205;
    std::unique_ptr<X11TestHost> host;
    std::unique_ptr<vsthost::HostedPlugin> plugin;
    HostIdles idles = HostIdles::never;
    Clock::time_point lastIdleEnd;
    Clock::duration longestPause{};
    std::atomic<int> editsOffHostThread{0};
    std::vector<vsthost::HostCall> edits;
    long played = 0;
};

void SelfDriveTest::checkTheEditorLives()
{
    // Painted: the faceplate, not the black of a window nobody draws.
    std::vector<uint32_t> shown;
    ASSERT_TRUE(waitFor([&] {
        shown = window();
        return std::count(shown.begin(), shown.end(), 0u) < static_cast<long>(shown.size()) / 10;
    })) << "the window stayed black";

    const std::vector<uint32_t> atRest = meterOf(shown);
    ASSERT_TRUE(waitFor([&] {
        playLoudBlock();
        return meterOf(window()) != atRest;
    })) << "the needle never moved";

    // The Process switch's left third, from Off.
    plugin->setParameter(0, 0.0f);
    pumpFor(100);
    edits.clear();
    testsupport::editCalls(*plugin);
    act([](Input& in) { in.click(270, 80); });
    ASSERT_TRUE(waitFor([&] { return editEnded(0); })) << "the click never reached the host";
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(edits[1].opcode, audioMasterAutomate);
    EXPECT_EQ(edits[1].opt, 1.0f);
    EXPECT_EQ(edits[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(plugin->getParameter(0), 1.0f);

    // The Time knob, dragged up from its middle.
    plugin->setParameter(4, 0.5f);
    pumpFor(100);
    edits.clear();
    testsupport::editCalls(*plugin);
    act([](Input& in) {
        in.wait(600); // not a double click with the click before
        in.move(85, 200);
        in.press(1);
        for (int step = 1; step <= 10; ++step)
            in.move(85, 200 - 4 * step);
        in.release(1);
    });
    ASSERT_TRUE(waitFor([&] { return editEnded(4); })) << "the drag never reached the host";
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(edits.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(edits[edits.size() - 2].opcode, audioMasterAutomate);
    EXPECT_GT(edits[edits.size() - 2].opt, 0.5f);
    EXPECT_EQ(plugin->getParameter(4), edits[edits.size() - 2].opt);
}

TEST_F(SelfDriveTest, AHostThatNeverIdlesGetsALiveEditorThatHandsBackWhenIdlingStarts)
{
    idleFrom(HostIdles::never);
    checkTheEditorLives();
    EXPECT_GT(x11test::offHostThreadCalls().pending, 0) << "the editor served itself";
    EXPECT_GT(editsOffHostThread.load(), 0);

    // The host starts idling: the editor leaves the work to it from the first idle on.
    idleFrom(HostIdles::every30ms);
    pumpFor(300);
    const x11test::XCallCounts before = x11test::offHostThreadCalls();
    longestPause = {};
    pumpFor(1000);
    if (longestPause < kPunctualHost) {
        EXPECT_EQ(x11test::offHostThreadCalls().pending, before.pending);
        EXPECT_EQ(x11test::offHostThreadCalls().putImage, before.putImage);
    } else {
        std::printf("the host paused %lld ms between idles: the editor may serve itself meanwhile\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longestPause).count()));
    }
}

TEST_F(SelfDriveTest, AHostThatIdlesEvery30MsDoesAllTheWorkItself)
{
    idleFrom(HostIdles::every30ms);
    const x11test::XCallCounts before = x11test::offHostThreadCalls();
    checkTheEditorLives();
    if (longestPause < kPunctualHost) {
        EXPECT_EQ(x11test::offHostThreadCalls().pending, before.pending) << "the editor served itself";
        EXPECT_EQ(x11test::offHostThreadCalls().putImage, before.putImage);
        EXPECT_EQ(editsOffHostThread.load(), 0);
    } else {
        std::printf("the host paused %lld ms between idles: the editor may serve itself meanwhile\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longestPause).count()));
    }
}

// The close then comes on the editor's own thread, from inside the gesture it is handling.
TEST_F(SelfDriveTest, AHostThatClosesTheEditorInAutomationWhileItServesItselfEndsNothing)
{
    idleFrom(HostIdles::never);
    plugin->dispatch(effEditClose);
    std::atomic<int> automations{0};
    vsthost::HostedPlugin& hosted = *plugin;
    plugin->host().settings().onCall = [&automations, &hosted](const vsthost::HostCall& call) {
        if (call.opcode == audioMasterAutomate && automations.fetch_add(1) == 0)
            hosted.dispatch(effEditClose);
    };
    const auto openAndWaitForAPicture = [&] {
        const long painted = x11test::offHostThreadCalls().putImage;
        EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
        EXPECT_TRUE(waitFor([&] { return x11test::offHostThreadCalls().putImage > painted; }));
    };
    openAndWaitForAPicture();
    act([](Input& in) {
        in.move(85, 200); // the Time knob
        in.press(1);
        for (int step = 1; step <= 10; ++step)
            in.move(85, 200 - 2 * step);
        in.release(1);
    });
    EXPECT_TRUE(waitFor([&] { return automations.load() > 0 && host->editorWindow() == 0; }));
    const x11test::XCallCounts closed = x11test::offHostThreadCalls();
    pumpFor(300);
    EXPECT_EQ(x11test::offHostThreadCalls().putImage, closed.putImage) << "drawn after close";
    EXPECT_EQ(automations.load(), 1);

    // The next editor works, and its close ends the thread that closed the last one.
    openAndWaitForAPicture();
    plugin->dispatch(effEditClose);
    plugin->host().settings().onCall = nullptr;
}

// The host's other threads at work while the editor serves itself, then the editor closed and
// opened again: no race, no deadlock, and nothing drawn once a close has returned.
TEST_F(SelfDriveTest, HostCallsOnOtherThreadsAndClosesWhileTheEditorServesItself)
{
    idleFrom(HostIdles::never);
    // The host's audio thread and a thread that automates parameters and changes programs.
    struct HostThreads {
        explicit HostThreads(vsthost::HostedPlugin& plugin)
        {
            audio = std::thread([this, &plugin] {
                std::vector<float> left(256, 0.5f), right(256, -0.5f), outLeft(256), outRight(256);
                float* inputs[] = {left.data(), right.data()};
                float* outputs[] = {outLeft.data(), outRight.data()};
                while (running) {
                    plugin.process(inputs, outputs, 256);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
            automation = std::thread([this, &plugin] {
                for (int step = 0; running; ++step) {
                    plugin.setParameter(step % 6, static_cast<float>(step % 11) / 10.0f);
                    if (step % 7 == 0)
                        plugin.dispatch(effSetProgram, 0, step % 16);
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
            });
        }
        ~HostThreads()
        {
            running = false;
            audio.join();
            automation.join();
        }
        std::atomic<bool> running{true};
        std::thread audio, automation;
    };
    testing::internal::CaptureStderr();
    {
        const HostThreads threads(*plugin);
        const long paintedBefore = x11test::offHostThreadCalls().putImage;
        EXPECT_TRUE(waitFor([&] { return x11test::offHostThreadCalls().putImage > paintedBefore; }))
            << "the editor never painted";
        act([](Input& in) {
            in.click(270, 80);
            in.move(85, 200);
            in.press(1);
            for (int step = 1; step <= 10; ++step)
                in.move(85, 200 - 4 * step);
            in.release(1);
        });
        for (int cycle = 0; cycle < 10 && !HasFailure(); ++cycle) {
            plugin->dispatch(effEditClose);
            const x11test::XCallCounts closed = x11test::offHostThreadCalls();
            pumpFor(150);
            EXPECT_EQ(x11test::offHostThreadCalls().putImage, closed.putImage) << "drawn after close " << cycle;
            EXPECT_EQ(x11test::offHostThreadCalls().pending, closed.pending) << "served after close " << cycle;
            XSync(host->display(), False);
            EXPECT_EQ(host->editorWindow(), 0u);
            EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(host->parent())), 1);
            const long painted = x11test::offHostThreadCalls().putImage;
            EXPECT_TRUE(waitFor([&] { return x11test::offHostThreadCalls().putImage > painted; }))
                << "the editor opened again never painted";
        }
        plugin->dispatch(effEditClose);
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
}

} // namespace
