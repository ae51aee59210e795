// The desktop's file chooser portal behind the Linux file selector, on a private session bus with a
// stand-in portal; and the chooser programs taking over where the session has no portal.
#include "CNewFileSelector.h"
#include "PortalFileChooser.h"
#include "StandInPortal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using qgtest::PortalRequest;
using qgtest::PrivateSessionBus;
using qgtest::StandInPortal;
using qgui::CFileExtension;
using qgui::CNewFileSelector;

namespace {

using Clock = std::chrono::steady_clock;

struct SelectorFor {
    explicit SelectorFor(CNewFileSelector::Style style) : selector(CNewFileSelector::create(nullptr, style)) {}
    ~SelectorFor()
    {
        if (selector)
            selector->forget();
    }
    CNewFileSelector* operator->() { return selector; }
    CNewFileSelector* selector;
};

// Polls a selector started by run until it answers, as the editor's idle does.
bool pollUntilAnswered(CNewFileSelector* selector)
{
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(20);
    while (selector->poll())
        if (Clock::now() > limit)
            return false;
        else
            usleep(5000);
    return true;
}

// Polls, as the editor's idle does, until the portal has received n requests.
bool pollUntilRequested(CNewFileSelector* selector, StandInPortal& portal, int n)
{
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(20);
    while (static_cast<int>(portal.requests().size()) < n && Clock::now() < limit) {
        if (!selector->poll())
            return false;
        usleep(2000);
    }
    return static_cast<int>(portal.requests().size()) >= n;
}

TEST(PortalChooser, FileUrisBecomeLocalPaths)
{
    struct Case {
        const char* uri;
        const char* path; // null: not a local file
    };
    const Case cases[] = {
        {"file:///home/me/warm.qxp", "/home/me/warm.qxp"},
        {"file:///tmp/a%20b/%C3%A9t%C3%A9.qxp", "/tmp/a b/\xC3\xA9t\xC3\xA9.qxp"},
        {"FILE://localhost/tmp/x.qxb", "/tmp/x.qxb"},
        {"file://otherhost/tmp/x.qxb", nullptr},
        {"https://example.org/x.qxp", nullptr},
        {"file:///tmp/x%2", nullptr},
        {"file:///tmp/x%zz.qxp", nullptr},
        {"file:///tmp/x%00.qxp", nullptr},
        {"file:///tmp/x.qxp?y", nullptr},
        {"file://", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> path = qgui::pathOfFileUri(c.uri);
        EXPECT_EQ(path.has_value(), c.path != nullptr) << c.uri;
        if (path && c.path) {
            EXPECT_EQ(*path, c.path) << c.uri;
        }
    }
}

// Only local sockets are asked: an "autolaunch:" address would start a bus beside the host, and a
// TCP one could keep the host's thread waiting on the network.
TEST(PortalChooser, OnlyLocalSessionBusesAreAsked)
{
    const std::string folder = std::string(QG_TEST_OUTPUT_DIR) + "/runtime";
    std::filesystem::create_directories(folder);
    const std::string socketPath = folder + "/bus";
    std::filesystem::remove(socketPath);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        const char* busAddress; // null: unset
        const char* runtime;    // null: unset
        std::string expected;
    };
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", nullptr, "unix:path=/run/user/1000/bus"},
        {"autolaunch:", nullptr, ""},
        {"tcp:host=example.org,port=1234;unix:abstract=/tmp/dbus-x", nullptr, "unix:abstract=/tmp/dbus-x"},
        {"", folder.c_str(), ""},
        {nullptr, folder.c_str(), "unix:path=" + socketPath},
        {nullptr, "relative", ""},
        {nullptr, "/nonexistent-runtime", ""},
        {nullptr, nullptr, ""},
    };
    const char* savedBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBusText = savedBus ? savedBus : "";
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntimeText = savedRuntime ? savedRuntime : "";
    for (const Case& c : cases) {
        c.busAddress ? setenv("DBUS_SESSION_BUS_ADDRESS", c.busAddress, 1) : unsetenv("DBUS_SESSION_BUS_ADDRESS");
        c.runtime ? setenv("XDG_RUNTIME_DIR", c.runtime, 1) : unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(qgui::sessionBusAddress(), c.expected)
            << (c.busAddress ? c.busAddress : "unset") << " / " << (c.runtime ? c.runtime : "unset");
    }
    savedBus ? setenv("DBUS_SESSION_BUS_ADDRESS", savedBusText.c_str(), 1) : unsetenv("DBUS_SESSION_BUS_ADDRESS");
    savedRuntime ? setenv("XDG_RUNTIME_DIR", savedRuntimeText.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    close(listening);
}

// A session bus of the test's own, and PATH holding only a folder of stand-in chooser programs.
class OnPrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start (package dbus-daemon)";
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        std::filesystem::remove_all(programs);
        std::filesystem::create_directories(programs);
        setenv("PATH", programs.c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    void installZenity(const std::string& answer)
    {
        std::ofstream(programs + "/zenity") << "#!/bin/sh\necho '" << answer << "'\n";
        std::filesystem::permissions(programs + "/zenity", std::filesystem::perms::owner_all);
    }

    PrivateSessionBus bus{std::string(QG_TEST_OUTPUT_DIR) + "/session-bus"};
    const std::string programs = std::string(QG_TEST_OUTPUT_DIR) + "/portal-programs";
    std::string savedPath;
};

// What the portal hears of the selector's settings, and how each of its answers reads.
TEST_F(OnPrivateBus, ThePortalChoosesAndTheAnswerIsRead)
{
    StandInPortal portal(StandInPortal::Mode::answer);
    ASSERT_TRUE(portal.ready());
    struct Case {
        std::uint32_t code;
        std::vector<std::string> uris;
        const char* chosen; // null: nothing
        bool failed;
    };
    const Case cases[] = {
        {0, {"file:///tmp/a%20b/warm.qxp"}, "/tmp/a b/warm.qxp", false},
        {1, {}, nullptr, false},                                      // cancelled
        {2, {}, nullptr, true},                                       // ended some other way
        {0, {}, nullptr, true},                                       // chosen, but nothing
        {0, {"file:///tmp/a.qxp", "file:///tmp/b.qxp"}, nullptr, true}, // more than asked for
        {0, {"sftp://host/tmp/a.qxp"}, nullptr, true},                // no local file
    };
    for (const Case& c : cases) {
        portal.setResponse(c.code, c.uris);
        SelectorFor open(CNewFileSelector::kSelectFile);
        open->setTitle("Load bank");
        open->setInitialDirectory("/home/me/banks/");
        open->addFileExtension(CFileExtension("Quorvel Bank", "qxb"));
        EXPECT_EQ(open->runModal(), c.chosen != nullptr) << c.code;
        EXPECT_EQ(open->hasFailed(), c.failed) << c.code;
        EXPECT_FALSE(open->isUnavailable());
        ASSERT_EQ(open->getNumSelectedFiles(), c.chosen ? 1 : 0);
        if (c.chosen) {
            EXPECT_STREQ(open->getSelectedFile(0), c.chosen);
        }
    }

    SelectorFor save(CNewFileSelector::kSelectSaveFile);
    save->setTitle("Save preset");
    save->setInitialDirectory("/home/me/presets/");
    save->setDefaultSaveName("warm.qxp");
    save->setDefaultExtension(CFileExtension("Quorvel Preset", "qxp"));
    save->setOwnerWindow(reinterpret_cast<void*>(std::uintptr_t{0x3a00007}));
    portal.setResponse(0, {"file:///home/me/presets/warm%202.qxp"});
    EXPECT_TRUE(save->runModal());
    EXPECT_STREQ(save->getSelectedFile(0), "/home/me/presets/warm 2.qxp");

    // A stored name in another encoding than UTF-8 (here Latin-1) is left out: libdbus would end the host.
    SelectorFor latin1(CNewFileSelector::kSelectSaveFile);
    latin1->setTitle("Save preset");
    latin1->setDefaultSaveName("caf\xE9.qxp");
    portal.setResponse(1, {});
    EXPECT_FALSE(latin1->runModal());
    EXPECT_FALSE(latin1->hasFailed());

    const std::vector<PortalRequest> requests = portal.requests();
    ASSERT_EQ(requests.size(), std::size(cases) + 2);
    EXPECT_EQ(requests.back().currentName, "");
    const PortalRequest& load = requests.front();
    EXPECT_EQ(load.method, "OpenFile");
    EXPECT_EQ(load.title, "Load bank");
    EXPECT_EQ(load.parentWindow, "");
    EXPECT_EQ(load.currentFolder, std::string("/home/me/banks/", 16)); // with its terminating zero
    EXPECT_EQ(load.filterPatterns, std::vector<std::string>{"Quorvel Bank (*.qxb)|*.qxb"});
    EXPECT_EQ(load.currentFilter, "Quorvel Bank (*.qxb)|*.qxb");
    EXPECT_TRUE(load.modal);
    EXPECT_NE(load.handleToken, requests[1].handleToken) << "each request its own token";
    const PortalRequest& saved = requests[requests.size() - 2];
    EXPECT_EQ(saved.method, "SaveFile");
    EXPECT_EQ(saved.title, "Save preset");
    EXPECT_EQ(saved.parentWindow, "x11:3a00007");
    EXPECT_EQ(saved.currentName, "warm.qxp");
    EXPECT_EQ(saved.currentFilter, "Quorvel Preset (*.qxp)|*.qxp");
}

// The editor's way: run returns at once, the host's idle polls, and the answer comes when the
// user has chosen.
TEST_F(OnPrivateBus, RunReturnsAtOnceAndAnswersWhenThePortalDoes)
{
    StandInPortal portal(StandInPortal::Mode::hold);
    ASSERT_TRUE(portal.ready());
    portal.setResponse(0, {"file:///tmp/late.qxp"});
    SelectorFor open(CNewFileSelector::kSelectFile);
    int answers = 0;
    bool chosen = false;
    ASSERT_TRUE(open->run([&](bool c) {
        ++answers;
        chosen = c;
    }));
    ASSERT_TRUE(pollUntilRequested(open.selector, portal, 1));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(open->poll());
    EXPECT_EQ(answers, 0);
    portal.release();
    EXPECT_TRUE(pollUntilAnswered(open.selector));
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(chosen);
    EXPECT_STREQ(open->getSelectedFile(0), "/tmp/late.qxp");
}

// Closing the editor with the dialog open closes the dialog: the portal hears Request.Close, at
// once and without holding the host's thread.
TEST_F(OnPrivateBus, EndingTheSelectorClosesThePortalsDialog)
{
    StandInPortal portal(StandInPortal::Mode::hold);
    ASSERT_TRUE(portal.ready());
    for (bool polledOn : {true, false}) {
        const int before = static_cast<int>(portal.requests().size());
        CNewFileSelector* open = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
        bool answered = false;
        ASSERT_TRUE(open->run([&](bool) { answered = true; }));
        ASSERT_TRUE(pollUntilRequested(open, portal, before + 1));
        // Polled on: the portal's handle has arrived. Not: the chooser may not even know its name on the bus yet.
        if (polledOn) {
            const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(300);
            while (Clock::now() < limit)
                open->poll();
        }
        const Clock::time_point start = Clock::now();
        open->forget();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(answered);
        EXPECT_TRUE(portal.waitForCloses(before + 1)) << "polled on: " << polledOn;
    }
}

// Where the session has no portal for files, the chooser programs take over; where it has none
// of those either, the selector says so.
TEST_F(OnPrivateBus, WithoutAPortalTheChooserProgramsTakeOver)
{
    struct Case {
        bool portalWithoutFileChooser; // else nobody owns the portal's name
        bool zenity;
    };
    const Case cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        std::optional<StandInPortal> portal;
        if (c.portalWithoutFileChooser) {
            portal.emplace(StandInPortal::Mode::noFileChooser);
            ASSERT_TRUE(portal->ready());
        }
        std::filesystem::remove(programs + "/zenity");
        if (c.zenity)
            installZenity("/tmp/from-zenity.qxp");
        SelectorFor open(CNewFileSelector::kSelectFile);
        int answers = 0;
        bool chosen = false;
        ASSERT_TRUE(open->run([&](bool was) {
            ++answers;
            chosen = was;
        }));
        EXPECT_TRUE(pollUntilAnswered(open.selector));
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(chosen, c.zenity);
        EXPECT_EQ(open->isUnavailable(), !c.zenity);
        EXPECT_FALSE(open->hasFailed());
        if (c.zenity) {
            EXPECT_STREQ(open->getSelectedFile(0), "/tmp/from-zenity.qxp");
        }
        if (portal) {
            EXPECT_EQ(portal->requests().size(), 0u); // refused, so never recorded
        }
    }

    // No bus at all: the program at once, or nothing to show.
    bus.stop();
    SelectorFor none(CNewFileSelector::kSelectFile);
    std::filesystem::remove(programs + "/zenity");
    EXPECT_FALSE(none->run([](bool) {}));
    EXPECT_TRUE(none->isUnavailable());
    installZenity("/tmp/no-bus.qxp");
    EXPECT_TRUE(none->runModal());
    EXPECT_STREQ(none->getSelectedFile(0), "/tmp/no-bus.qxp");
}

// A desktop session that ends with the dialog open: the selector answers "failed", it does not hang.
TEST_F(OnPrivateBus, ABusThatGoesAwayEndsTheDialogAsFailed)
{
    std::optional<StandInPortal> portal;
    portal.emplace(StandInPortal::Mode::hold);
    ASSERT_TRUE(portal->ready());
    SelectorFor open(CNewFileSelector::kSelectFile);
    bool answered = false;
    ASSERT_TRUE(open->run([&](bool) { answered = true; }));
    ASSERT_TRUE(pollUntilRequested(open.selector, *portal, 1));
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < limit)
        open->poll();
    portal.reset();
    bus.stop();
    EXPECT_TRUE(pollUntilAnswered(open.selector));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(open->hasFailed());
    EXPECT_FALSE(open->isUnavailable());
}

} // namespace
