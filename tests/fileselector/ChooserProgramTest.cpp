// The desktop's chooser programs behind the Linux file selector: their command lines, and the
// answers of stand-ins put on PATH (a choice, a cancel, none installed).
#include "CNewFileSelector.h"
#include "FileChooserProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

// Runs the selector with a stand-in chooser made of the given shell body (none: no program).
class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        std::system(("/bin/rm -rf '" + folder + "' && /bin/mkdir -p '" + folder + "'").c_str());
        // Only the stand-ins: an installed zenity or kdialog must not answer.
        setenv("PATH", folder.c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    void install(const std::string& program, const std::string& body)
    {
        std::ofstream(folder + "/" + program) << "#!/bin/sh\n" << body << "\n";
        std::system(("/bin/chmod +x '" + folder + "/" + program + "'").c_str());
    }

    const std::string folder = std::string(QG_TEST_OUTPUT_DIR) + "/stand-in";
    std::string savedPath;
};

TEST_F(StandIn, ChoiceCancelAndNoProgram)
{
    struct Case {
        const char* program; // null: nothing installed
        const char* body;
        bool chosen;
        const char* path;
    };
    const Case cases[] = {
        {"zenity", "echo '/tmp/a b/warm.qxp'", true, "/tmp/a b/warm.qxp"},
        {"kdialog", "echo /tmp/bank.qxb", true, "/tmp/bank.qxb"},
        {"zenity", "exit 1", false, nullptr},              // cancelled
        {"zenity", "echo /tmp/x.qxp; exit 5", false, nullptr}, // failed: an answer is not trusted
        {nullptr, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        std::system(("/bin/rm -f '" + folder + "'/*").c_str());
        if (c.program)
            install(c.program, c.body);
        SelectorFor open(CNewFileSelector::kSelectFile);
        EXPECT_EQ(open->runModal(), c.chosen) << (c.body ? c.body : "none");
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
        std::system("/bin/sleep 0.01");
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(chosen);
    EXPECT_STREQ(open->getSelectedFile(0), "/tmp/late.qxp");

    // Without a program, run says so and never answers.
    std::system(("/bin/rm -f '" + folder + "'/*").c_str());
    SelectorFor none(CNewFileSelector::kSelectFile);
    EXPECT_FALSE(none->run([&](bool) { ++answers; }));
    EXPECT_EQ(answers, 1);
}

} // namespace
