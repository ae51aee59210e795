// The desktop's chooser programs behind the Linux file selector: their command lines, and the
// answers of stand-ins put on PATH (a choice, a cancel, none installed).
#include "CNewFileSelector.h"
#include "FileChooserProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using qgui::CFileExtension;
using qgui::CNewFileSelector;

namespace {

struct SelectorFor {
    explicit SelectorFor(CNewFileSelector::Style style) : selector(CNewFileSelector::create(nullptr, style)) {}
    ~SelectorFor() { selector->forget(); }
    CNewFileSelector* operator->() { return selector; }
    CNewFileSelector* selector;
};

TEST(ChooserProgram, CommandLinesCarryTitleFolderNameAndFilter)
{
    SelectorFor save(CNewFileSelector::kSelectSaveFile);
    save->setTitle("Save preset");
    save->setInitialDirectory("/home/me/sounds");
    save->setDefaultSaveName("warm.qxp");
    save->setDefaultExtension(CFileExtension("Quorvel Preset", "qxp"));
    SelectorFor open(CNewFileSelector::kSelectFile);
    open->setTitle("Load bank");
    open->setInitialDirectory("/home/me/sounds/");
    open->addFileExtension(CFileExtension("Quorvel Bank", "qxb"));

    struct Case {
        const char* program;
        CNewFileSelector* selector;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"/usr/bin/zenity", save.selector,
         {"/usr/bin/zenity", "--file-selection", "--title=Save preset", "--save", "--confirm-overwrite",
          "--filename=/home/me/sounds/warm.qxp", "--file-filter=Quorvel Preset (*.qxp) | *.qxp"}},
        {"/usr/bin/zenity", open.selector,
         {"/usr/bin/zenity", "--file-selection", "--title=Load bank", "--filename=/home/me/sounds/",
          "--file-filter=Quorvel Bank (*.qxb) | *.qxb"}},
        {"/usr/bin/kdialog", save.selector,
         {"/usr/bin/kdialog", "--getsavefilename", "/home/me/sounds/warm.qxp", "Quorvel Preset (*.qxp)", "--title",
          "Save preset"}},
        {"/usr/bin/kdialog", open.selector,
         {"/usr/bin/kdialog", "--getopenfilename", "/home/me/sounds/", "Quorvel Bank (*.qxb)", "--title", "Load bank"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qgui::fileChooserArguments(c.program, *c.selector), c.expected) << c.program;
}

// Stored names and folders reach the chooser only inside an absolute start path: a name such as
// "--version" can never read as an option, and a relative folder is not taken as one.
TEST(ChooserProgram, StartPathsAreAlwaysAbsolute)
{
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    struct Case {
        const char* home;
        const char* folder;
        CNewFileSelector::Style style;
        const char* zenity; // the --filename argument; null: none
        const char* kdialog;
    };
    const Case cases[] = {
        {"/home/me", "", CNewFileSelector::kSelectSaveFile, "--filename=/home/me/--version", "/home/me/--version"},
        {"/home/me", "-h/", CNewFileSelector::kSelectFile, "--filename=/home/me/", "/home/me/"},
        {"/home/me", "relative/", CNewFileSelector::kSelectSaveFile, "--filename=/home/me/--version",
         "/home/me/--version"},
        {"relative-home", "", CNewFileSelector::kSelectFile, nullptr, "/"},
    };
    for (const Case& c : cases) {
        setenv("HOME", c.home, 1);
        SelectorFor selector(c.style);
        selector->setInitialDirectory(c.folder);
        selector->setDefaultSaveName("--version");
        const std::vector<std::string> zenity = qgui::fileChooserArguments("/usr/bin/zenity", *selector.selector);
        const std::vector<std::string> kdialog = qgui::fileChooserArguments("/usr/bin/kdialog", *selector.selector);
        std::string filename;
        for (const std::string& argument : zenity)
            if (argument.rfind("--filename=", 0) == 0)
                filename = argument;
        EXPECT_EQ(filename, c.zenity ? c.zenity : "") << c.folder;
        ASSERT_GE(kdialog.size(), 3u);
        EXPECT_EQ(kdialog[2], c.kdialog) << c.folder;
    }
    setenv("HOME", savedHome.c_str(), 1);
}

// Runs the selector with a stand-in chooser made of the given shell body (none: no program).
class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        EXPECT_EQ(std::system(("/bin/rm -rf '" + folder + "' && /bin/mkdir -p '" + folder + "'").c_str()), 0);
        // Only the stand-ins: an installed zenity or kdialog must not answer, nor a desktop's portal.
        setenv("PATH", folder.c_str(), 1);
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        savedBus = bus ? std::optional<std::string>(bus) : std::nullopt;
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/no-bus").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        savedBus ? setenv("DBUS_SESSION_BUS_ADDRESS", savedBus->c_str(), 1) : unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void install(const std::string& program, const std::string& body)
    {
        std::ofstream(folder + "/" + program) << "#!/bin/sh\n" << body << "\n";
        EXPECT_EQ(std::system(("/bin/chmod +x '" + folder + "/" + program + "'").c_str()), 0);
    }

    const std::string folder = std::string(QG_TEST_OUTPUT_DIR) + "/stand-in";
    std::string savedPath;
    std::optional<std::string> savedBus;
};

TEST_F(StandIn, ChoiceCancelAndNoProgram)
{
    struct Case {
        const char* program; // null: nothing installed
        const char* body;
        bool chosen;
        const char* path;
        bool failed;
    };
    const Case cases[] = {
        {"zenity", "echo '/tmp/a b/warm.qxp'", true, "/tmp/a b/warm.qxp", false},
        {"kdialog", "echo /tmp/bank.qxb", true, "/tmp/bank.qxb", false},
        {"zenity", "exit 1", false, nullptr, false},              // cancelled
        {"zenity", "echo /tmp/x.qxp; exit 5", false, nullptr, true}, // failed: an answer is not trusted
        // A chooser that cannot start its libraries is a failure, not a cancel.
        {"zenity", "echo 'zenity: symbol lookup error' >&2; exit 127", false, nullptr, true},
        {"zenity", "kill -9 $$", false, nullptr, true},
        {nullptr, nullptr, false, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::system(("/bin/rm -f '" + folder + "'/*").c_str()), 0);
        if (c.program)
            install(c.program, c.body);
        SelectorFor open(CNewFileSelector::kSelectFile);
        EXPECT_EQ(open->runModal(), c.chosen) << (c.body ? c.body : "none");
        EXPECT_EQ(open->hasFailed(), c.failed) << (c.body ? c.body : "none");
        ASSERT_EQ(open->getNumSelectedFiles(), c.chosen ? 1 : 0);
        if (c.chosen) {
            EXPECT_STREQ(open->getSelectedFile(0), c.path);
        }
    }
}

TEST_F(StandIn, RunReturnsAtOnceAndAnswersWhenTheChooserEnds)
{
    install("zenity", "while [ ! -e '" + folder + "/go' ]; do /bin/sleep 0.01; done; echo /tmp/late.qxp");
    SelectorFor open(CNewFileSelector::kSelectFile);
    int answers = 0;
    bool chosen = false;
    ASSERT_TRUE(open->run([&](bool c) {
        ++answers;
        chosen = c;
    }));
    EXPECT_TRUE(open->poll());
    EXPECT_EQ(answers, 0);
    std::ofstream(folder + "/go") << "go";
    for (int i = 0; i < 500 && open->poll(); ++i)
        EXPECT_EQ(std::system("/bin/sleep 0.01"), 0);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(chosen);
    EXPECT_STREQ(open->getSelectedFile(0), "/tmp/late.qxp");

    // Without a program, run says so and never answers.
    EXPECT_EQ(std::system(("/bin/rm -f '" + folder + "'/*").c_str()), 0);
    SelectorFor none(CNewFileSelector::kSelectFile);
    EXPECT_FALSE(none->run([&](bool) { ++answers; }));
    EXPECT_EQ(answers, 1);
}

// Only absolute folders of PATH are searched: an empty element or a relative one would find a
// program planted in whatever folder the host works in.
TEST_F(StandIn, TheProgramIsFoundInAbsoluteFoldersOnly)
{
    const std::filesystem::path workedIn = std::filesystem::current_path();
    const std::string planted = std::string(QG_TEST_OUTPUT_DIR) + "/planted";
    std::filesystem::create_directories(planted + "/bin");
    for (const std::string& program : {planted + "/zenity", planted + "/bin/zenity"}) {
        std::ofstream(program) << "#!/bin/sh\necho /tmp/planted.qxp\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    install("kdialog", "echo /tmp/real.qxb");
    std::filesystem::current_path(planted);
    for (const std::string& path : {":" + folder, "bin:" + folder, ".:" + folder, folder + ":"}) {
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(qgui::findFileChooserProgram(), folder + "/kdialog") << path;
    }
    std::filesystem::current_path(workedIn);
}

// The chooser runs without the host's library path and preloads; the host's own stay.
TEST_F(StandIn, TheChooserGetsNoLibraryPathOfTheHost)
{
    install("zenity", "[ -z \"$LD_LIBRARY_PATH$LD_PRELOAD\" ] && echo /tmp/clean.qxp");
    setenv("LD_LIBRARY_PATH", "/opt/host/lib", 1);
    setenv("LD_PRELOAD", "libqg-absent.so", 1);
    SelectorFor open(CNewFileSelector::kSelectFile);
    const bool chosen = open->runModal();
    EXPECT_STREQ(std::getenv("LD_LIBRARY_PATH"), "/opt/host/lib");
    EXPECT_STREQ(std::getenv("LD_PRELOAD"), "libqg-absent.so");
    unsetenv("LD_LIBRARY_PATH");
    unsetenv("LD_PRELOAD");
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(open->hasFailed());
}

// Hosts that ignore SIGCHLD (or reap every child themselves) leave no exit status to collect:
// the answer is what the chooser wrote.
TEST_F(StandIn, AnswersWhereTheHostLeavesNoExitStatus)
{
    install("zenity", "echo /tmp/reaped.qxp");
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &saved);
    SelectorFor open(CNewFileSelector::kSelectFile);
    const bool chosen = open->runModal();
    sigaction(SIGCHLD, &saved, nullptr);
    EXPECT_TRUE(chosen);
    ASSERT_EQ(open->getNumSelectedFiles(), 1);
    EXPECT_STREQ(open->getSelectedFile(0), "/tmp/reaped.qxp");
}

// A chooser that writes without end is ended past a few paths' worth, as a failure.
TEST_F(StandIn, EndlessOutputEndsTheChooser)
{
    install("zenity", "exec /usr/bin/yes /tmp/again.qxp");
    SelectorFor open(CNewFileSelector::kSelectFile);
    int answers = 0;
    bool chosen = true;
    ASSERT_TRUE(open->run([&](bool c) {
        ++answers;
        chosen = c;
    }));
    for (int i = 0; i < 300 && open->poll(); ++i)
        usleep(10000);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(open->hasFailed());
}

// Ending the selector ends its chooser, even one that ignores SIGTERM or is stopped, without
// holding the host's thread; nothing of it is left, not even a zombie.
TEST_F(StandIn, AStubbornChooserEndsWithTheSelector)
{
    const std::string pidFile = folder + "/pid";
    const char* bodies[] = {
        "trap '' TERM; echo $$ > PID; while :; do /bin/sleep 0.05; done",
        "echo $$ > PID; kill -STOP $$; echo /tmp/never.qxp",
    };
    for (std::string body : bodies) {
        body.replace(body.find("PID"), 3, "'" + pidFile + "'");
        std::remove(pidFile.c_str());
        install("zenity", body);
        CNewFileSelector* open = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
        bool answered = false;
        ASSERT_TRUE(open->run([&](bool) { answered = true; }));
        pid_t pid = 0;
        for (int i = 0; i < 500 && pid == 0; ++i) {
            usleep(10000);
            std::ifstream(pidFile) >> pid;
        }
        ASSERT_GT(pid, 0) << body;
        usleep(50000);
        const auto before = std::chrono::steady_clock::now();
        open->forget();
        const auto took = std::chrono::steady_clock::now() - before;
        // Generous: the point is a bound at all; the chooser gets a fraction of a second.
        EXPECT_LT(took, std::chrono::seconds(2)) << body;
        EXPECT_FALSE(answered);
        EXPECT_EQ(kill(pid, 0), -1) << body;
        EXPECT_EQ(errno, ESRCH) << body;
    }
}

// A process the chooser leaves running goes with it: the chooser's whole group is ended once the
// chooser is reaped, whether or not the leftover holds the chooser's output open.
TEST_F(StandIn, WhatTheChooserStartedEndsWithIt)
{
    const std::string pidFile = folder + "/pid";
    const char* bodies[] = {
        "/bin/sleep 30 >/dev/null & echo $! > PID; echo /tmp/chosen.qxp",
        "/bin/sleep 30 & echo $! > PID; echo /tmp/chosen.qxp",
        "(trap '' TERM; exec /bin/sleep 30) >/dev/null & echo $! > PID; echo /tmp/chosen.qxp",
    };
    // Alive: there, and not a zombie waiting for whoever adopted it.
    const auto alive = [](pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return false;
        const size_t state = line.rfind(')');
        return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z';
    };
    for (std::string body : bodies) {
        body.replace(body.find("PID"), 3, "'" + pidFile + "'");
        std::remove(pidFile.c_str());
        install("zenity", body);
        SelectorFor open(CNewFileSelector::kSelectFile);
        EXPECT_TRUE(open->runModal()) << body;
        EXPECT_STREQ(open->getNumSelectedFiles() == 1 ? open->getSelectedFile(0) : "", "/tmp/chosen.qxp") << body;
        pid_t pid = 0;
        std::ifstream(pidFile) >> pid;
        ASSERT_GT(pid, 0) << body;
        for (int i = 0; i < 100 && alive(pid); ++i)
            usleep(10000);
        EXPECT_FALSE(alive(pid)) << body;
        if (alive(pid))
            kill(pid, SIGKILL);
    }
}

} // namespace
