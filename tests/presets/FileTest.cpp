// Preset and bank files through the file selector, answered by the test instead of a person.
#include "CNewFileSelector.h"
#include "LocalFiles.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

using namespace presettest;
using qgui::CNewFileSelector;

namespace {

// Snapshot of how one file selector was set up; the default extension is copied into an optional
// because the selector gives it as a pointer that may be null.
struct SelectorRequest {
    CNewFileSelector::Style style;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    std::vector<qgui::CFileExtension> extensions;
    std::optional<qgui::CFileExtension> defaultExtension;
};

class Files : public ::testing::Test {
protected:
    // The working directory is read before anything else runs, so tests can check that file
    // actions leave the host's directory unchanged.
    void SetUp() override
    {
        readWorkingDirectory(workingDirectory, sizeof workingDirectory);
        plugin = makePlugin();
        editor = &editorOf(*plugin);
    }

    void TearDown() override
    {
        // Clears the canned answer, whose lambda captures this fixture and so must not outlive it.
        CNewFileSelector::setTestAnswer(nullptr);
    }

    // The next selectors answer with path (or cancel with nothing) and record what they showed.
    void answer(std::optional<std::string> path)
    {
        // Each selector shown appends its settings to requests and then returns path; nullopt acts
        // as a cancel.
        CNewFileSelector::setTestAnswer([this, path](const CNewFileSelector& selector) {
            const qgui::CFileExtension* defaultExtension = selector.getDefaultExtension();
            requests.push_back({selector.getStyle(), selector.getTitle(), selector.getInitialDirectory(),
                                selector.getDefaultSaveName(), selector.getFileExtensions(),
                                defaultExtension ? std::optional<qgui::CFileExtension>(*defaultExtension)
                                                 : std::nullopt});
            return path;
        });
    }

    std::string inFolder(const std::string& name) const { return folder.withSeparator() + name; }

    static std::string currentWorkingDirectory()
    {
        char text[1024];
        readWorkingDirectory(text, sizeof text);
        return text;
    }

    static std::string withoutSeparator(std::string path)
    {
        while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
            path.pop_back();
        return path;
    }

    char workingDirectory[1024] = {};
    IsolatedUserStore store;
    TemporaryFolder folder;
    std::unique_ptr<Plugin> plugin;
    CPresetSystemEditor* editor = nullptr;
    // One entry per selector shown, in the order they appeared.
    std::vector<SelectorRequest> requests;
};

} // namespace

// Saves program 14 under its new name, then loads the file into program 30 and checks name and
// values. The first save proposes no file name; a later save proposes the last file used.
TEST_F(Files, SaveAndLoadPresetThroughTheSelector)
{
    plugin->selectProgram(14);
    plugin->renameCurrentProgram("Exactly24CharactersLong!");
    answer(inFolder("pump.qxp"));
    editor->savePresetFile();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].style, CNewFileSelector::kSelectSaveFile);
    EXPECT_EQ(requests[0].title, "Save preset");
    EXPECT_EQ(requests[0].defaultSaveName, "");
    ASSERT_TRUE(requests[0].defaultExtension);
    EXPECT_EQ(*requests[0].defaultExtension, qgui::CFileExtension("Quorvel Preset", "qxp"));
    std::vector<unsigned char> saved = fileBytes(inFolder("pump.qxp"));
    EXPECT_EQ(saved, presetImage(*editor));
    // After a save the editor remembers the folder, with a trailing separator, and the preset file
    // name; the bank file name stays empty.
    EXPECT_EQ(std::string(editor->getCurrentDirectory()), folder.withSeparator());
    EXPECT_EQ(std::string(editor->getCurrentPresetFile()), "pump.qxp");
    EXPECT_EQ(std::string(editor->getCurrentBankFile()), "");
    EXPECT_EQ(currentWorkingDirectory(), workingDirectory) << "the host's working directory stays";
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    plugin->selectProgram(30);
    editor->loadPresetFile(false);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].style, CNewFileSelector::kSelectFile);
    EXPECT_EQ(requests[1].title, "Load preset");
    EXPECT_EQ(requests[1].initialDirectory, folder.withSeparator());
    ASSERT_EQ(requests[1].extensions.size(), 1u);
    EXPECT_EQ(requests[1].extensions[0], qgui::CFileExtension("Quorvel Preset", "qxp"));
    EXPECT_EQ(programName(*plugin, 30), "Exactly24CharactersLong!");
    // 48 bytes is the 12 parameter values of 4 bytes each.
    EXPECT_EQ(std::memcmp(plugin->programRecord(30).values, plugin->programRecord(14).values, 48), 0);

    editor->savePresetFile();
    EXPECT_EQ(requests[2].defaultSaveName, "pump.qxp");
}

// Each load or save action shows a selector with its own title and a single extension; the
// endian-reversed loads keep the same extension as the plain ones.
TEST_F(Files, SelectorTitlesAndExtensions)
{
    struct Case {
        void (*run)(CPresetSystemEditor&);
        const char* title;
        const char* description;
        const char* extension;
    };
    const Case cases[] = {
        {[](CPresetSystemEditor& e) { e.loadPresetFile(true); }, "Load preset (endian-reversed)", "Quorvel Preset", "qxp"},
        {[](CPresetSystemEditor& e) { e.loadBankFile(false); }, "Load bank", "Quorvel Bank", "qxb"},
        {[](CPresetSystemEditor& e) { e.loadBankFile(true); }, "Load bank (endian-reversed)", "Quorvel Bank", "qxb"},
        {[](CPresetSystemEditor& e) { e.saveBankFile(); }, "Save bank", "Quorvel Bank", "qxb"},
    };
    // A single cancelling answer serves every case, and requests is emptied before each case so
    // every case checks just its own selector.
    answer(std::nullopt);
    for (const Case& c : cases) {
        requests.clear();
        c.run(*editor);
        ASSERT_EQ(requests.size(), 1u) << c.title;
        EXPECT_EQ(requests[0].title, c.title);
        ASSERT_EQ(requests[0].extensions.size(), 1u) << c.title;
        EXPECT_EQ(requests[0].extensions[0], qgui::CFileExtension(c.description, c.extension)) << c.title;
    }
}

// Four cancelled selectors: no program is selected, the bank bytes and remembered folder stay the
// same, and no file is created.
TEST_F(Files, CancelChangesNothing)
{
    plugin->selectProgram(11);
    std::vector<unsigned char> bankBefore = bankImage(*editor);
    std::string directory = editor->getCurrentDirectory();
    answer(std::nullopt);
    editor->loadBankFile(false);
    editor->loadPresetFile(false);
    editor->saveBankFile();
    editor->savePresetFile();
    EXPECT_EQ(requests.size(), 4u);
    EXPECT_EQ(plugin->currentProgramIndex(), 11) << "a cancelled bank load selects nothing";
    EXPECT_EQ(bankImage(*editor), bankBefore);
    EXPECT_EQ(editor->getCurrentDirectory(), directory);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A saved bank file equals the bank image byte for byte; loading it back undoes the later rename
// and selects program 0.
TEST_F(Files, BankFileRoundTripAndWorkingDirectory)
{
    plugin->selectProgram(5);
    plugin->renameCurrentProgram("Saved in the bank");
    answer(inFolder("mine.qxb"));
    editor->saveBankFile();
    std::vector<unsigned char> saved = bankImage(*editor);
    EXPECT_EQ(fileBytes(inFolder("mine.qxb")), saved);
    EXPECT_EQ(std::string(editor->getCurrentBankFile()), "mine.qxb");

    plugin->renameCurrentProgram("Changed afterwards");
    editor->loadBankFile(false);
    EXPECT_EQ(bankImage(*editor), saved);
    EXPECT_EQ(plugin->currentProgramIndex(), 0);
    EXPECT_EQ(currentWorkingDirectory(), workingDirectory) << "the host's working directory stays";
}

TEST_F(Files, ShortLongMissingAndReadOnlyFiles)
{
    // Program 3's image is captured, then program 9 becomes the target, so whatever a load applies
    // shows up in program 9.
    plugin->selectProgram(3);
    std::vector<unsigned char> image = presetImage(*editor);
    plugin->selectProgram(9);

    std::vector<unsigned char> shortFile(image.begin(), image.begin() + 12);  // ends inside the name
    writeFileBytes(inFolder("short.qxp"), shortFile);
    answer(inFolder("short.qxp"));
    editor->loadPresetFile(false);
    // Only the first 7 name characters come from the 12 bytes, and the ratio, lying past the end
    // of the file, reads 0.
    EXPECT_EQ(programName(*plugin, 9), std::string("CompressLite2").substr(0, 7));
    EXPECT_EQ(plugin->getParameter(kRatio), 0.0f);

    std::vector<unsigned char> longFile = image;
    // Padding with 0xff past the image shows that only the image's size is read, and the trailing
    // bytes are ignored.
    longFile.resize(500, 0xff);
    writeFileBytes(inFolder("long.qxp"), longFile);
    answer(inFolder("long.qxp"));
    editor->loadPresetFile(false);
    EXPECT_EQ(programName(*plugin, 9), "CompressLite2") << "read up to the image size";

    plugin->selectProgram(10);
    answer(inFolder("missing.qxp"));
    editor->loadPresetFile(false);
    // A file that does not exist leaves program 10 with its own name.
    EXPECT_EQ(programName(*plugin, 10), "Leveller");

    writeFileBytes(inFolder("protected.qxp"), image);
    // Owner and group read with no write bit: a load must not need write access.
    std::filesystem::permissions(inFolder("protected.qxp"), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read);
    answer(inFolder("protected.qxp"));
    editor->loadPresetFile(false);
    EXPECT_EQ(programName(*plugin, 10), "CompressLite2") << "a read-only file loads";
}

#ifndef _WIN32
// Only a regular file is read: a FIFO the chooser answers with is refused at once, and what a
// writer then sends through it is never loaded.
TEST_F(Files, AFifoIsRefusedWithoutWaiting)
{
    // Preset and bank images of program 3 are captured, then program 9 is selected, so a load from
    // the FIFO would change the bank image.
    plugin->selectProgram(3);
    const std::vector<unsigned char> preset = presetImage(*editor);
    const std::vector<unsigned char> bank = bankImage(*editor);
    plugin->selectProgram(9);
    const std::vector<unsigned char> before = bankImage(*editor);
    // Mode 0600: a named pipe that only this user may open.
    ASSERT_EQ(mkfifo(inFolder("pipe").c_str(), 0600), 0);
    for (bool loadPreset : {true, false}) {
        // Should the load wait on the FIFO, this writer releases it with a valid image.
        std::thread writer([&] {
            // The writer waits 500 ms and then opens with O_NONBLOCK, which fails when no reader
            // holds the FIFO open. So if the loader refused at once, nothing is written, and if it
            // was blocked waiting, the write releases it with a valid image.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const int fd = open(inFolder("pipe").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                const std::vector<unsigned char>& image = loadPreset ? preset : bank;
                (void)!write(fd, image.data(), image.size());
                close(fd);
            }
        });
        answer(inFolder("pipe"));
        if (loadPreset)
            editor->loadPresetFile(false);
        else
            editor->loadBankFile(false);
        // The writer is joined before the check, so its write, if any, has already happened.
        writer.join();
        EXPECT_EQ(bankImage(*editor), before) << (loadPreset ? "preset" : "bank");
    }
}
#endif

// A save that fails must leave the old file as it was; a later save to the same name replaces the
// file whole.
TEST_F(Files, FailedSavesKeepTheOldFile)
{
    plugin->selectProgram(1);
    answer(inFolder("keep.qxp"));
    editor->savePresetFile();
    std::vector<unsigned char> good = fileBytes(inFolder("keep.qxp"));
    // The first save produces exactly kPresetImageSize bytes.
    ASSERT_EQ(good.size(), static_cast<std::size_t>(kPresetImageSize));

    // A folder that is not there: nothing may be written into the previous working directory.
    plugin->selectProgram(2);
    // The path into the missing "gone" folder is built with the same separator the folder uses.
    answer(folder.withSeparator() + "gone" + folder.withSeparator().back() + "keep.qxp");
    editor->savePresetFile();
    EXPECT_EQ(fileBytes(inFolder("keep.qxp")), good);
    EXPECT_FALSE(std::filesystem::exists(inFolder("gone")));

    // Saving over the file again replaces it whole.
    answer(inFolder("keep.qxp"));
    editor->savePresetFile();
    EXPECT_EQ(fileBytes(inFolder("keep.qxp")), presetImage(*editor));
}

// A 257-character file name is refused for both save and bank load: the folder, file name and
// program stay the same, and nothing is written.
TEST_F(Files, OverlongPathsAreRefused)
{
    plugin->selectProgram(2);
    std::string directory = editor->getCurrentDirectory();
    std::string longName(257, 'n');
    answer(inFolder(longName));
    editor->savePresetFile();
    editor->loadBankFile(false);
    EXPECT_EQ(editor->getCurrentDirectory(), directory);
    EXPECT_EQ(std::string(editor->getCurrentPresetFile()), "");
    EXPECT_EQ(plugin->currentProgramIndex(), 2) << "a refused bank path selects nothing";
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    std::string separator(1, folder.withSeparator().back());
    // The directory part is path length + 1 + (300 − path length) + 1 = 302 characters, which is
    // refused.
    std::string longDirectory = folder.withSeparator() + std::string(300 - folder.path().size(), 'd') + separator;
    answer(longDirectory + "x.qxp");
    editor->savePresetFile();
    EXPECT_EQ(editor->getCurrentDirectory(), directory);

    // 256 characters of directory and of name still fit.
    std::string fitting = folder.withSeparator() + std::string(254 - folder.path().size(), 'e');
    // Folder plus separator plus 254 − path length letters gives 255 characters; the trailing
    // separator makes the directory 256.
    ASSERT_EQ(fitting.size() + 1, 256u);
    answer(fitting + separator + std::string(256, 'f'));
    editor->loadPresetFile(false);
    // A 256-character directory and a 256-character name are both accepted and remembered.
    EXPECT_EQ(std::string(editor->getCurrentDirectory()), fitting + separator);
    EXPECT_EQ(std::string(editor->getCurrentPresetFile()), std::string(256, 'f'));
}

#ifndef _WIN32
// Saving over a link writes the file it points at, by the same complete-file-then-rename rule.
TEST_F(Files, SavingOverALinkKeepsTheLink)
{
    namespace fs = std::filesystem;
    // The target folder with a 3-byte file, so the saved bank can be told apart from the old
    // bytes.
    fs::create_directory(inFolder("real"));
    writeFileBytes(inFolder("real/old.qxb"), {1, 2, 3});
    const struct {
        const char* link;
        const char* pointsTo;
        // A relative link, a link to that link, and a link to a file not yet there, which the save
        // creates.
        const char* target;
    } cases[] = {
        {"relative.qxb", "real/old.qxb", "real/old.qxb"},
        {"chained.qxb", "relative.qxb", "real/old.qxb"},
        {"dangling.qxb", "real/new.qxb", "real/new.qxb"},
    };
    for (const auto& c : cases) {
        // Programs 3, 4 and 5 in turn, so each case saves a different bank.
        plugin->selectProgram(static_cast<int>(&c - cases) + 3);
        fs::create_symlink(c.pointsTo, inFolder(c.link));
        answer(inFolder(c.link));
        editor->saveBankFile();
        EXPECT_TRUE(fs::is_symlink(inFolder(c.link))) << c.link;
        // The link survives and still holds the same target text.
        EXPECT_EQ(fs::read_symlink(inFolder(c.link)), c.pointsTo) << c.link;
        EXPECT_EQ(fileBytes(inFolder(c.target)), bankImage(*editor)) << c.link;
        // The file written through the link keeps owner write permission.
        EXPECT_EQ(fs::status(inFolder(c.target)).permissions() & fs::perms::owner_write, fs::perms::owner_write);
    }
    // Only the links and their targets remain: no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(inFolder("real")), {}), 2);
    // Four entries: the real folder and the three links.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 4);
}
#else
// A symbolic link as this system allows one: Windows' own (developer mode or the privilege), or
// under Wine, whose Windows links are stubs, a link of the host system, which Wine follows.
bool makeLink(const std::string& pointsTo, const std::string& link)
{
    constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    std::string windowsTarget = pointsTo;
    // Windows link targets use backslashes.
    std::replace(windowsTarget.begin(), windowsTarget.end(), '/', '\\');
    // Counts as made only if creation succeeds and the link resolves; otherwise the host system's
    // link is tried.
    if (CreateSymbolicLinkA(link.c_str(), windowsTarget.c_str(), kUnprivileged) &&
        GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    // This export exists only under Wine; when the lookup fails the function returns false and the
    // test is skipped.
    auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName)
        return false;
    const std::wstring wideLink(link.begin(), link.end());  // the test's folder is ASCII
    // Gives the host path for the link in memory from the process heap, freed once the command is
    // built.
    char* unixLink = unixFileName(wideLink.c_str());
    if (!unixLink)
        return false;
    std::string command = "/bin/ln -s \"" + pointsTo + "\" \"" + unixLink + "\"";
    HeapFree(GetProcessHeap(), 0, unixLink);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Runs the host's ln through the Z: drive path.
    if (!CreateProcessA("Z:\\bin\\ln", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Waits up to 10 seconds for the process.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine does not wait for a host program: wait for the link itself.
    for (int wait = 0; wait < 100 && GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait)
        Sleep(50);
    // Success means the link now resolves; the loop above gives up after 100 × 50 ms = 5 seconds.
    return GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Saving over a link writes the file it points at, by the same complete-file-then-rename rule.
TEST_F(Files, SavingOverALinkKeepsTheLink)
{
    namespace fs = std::filesystem;
    fs::create_directory(inFolder("real"));
    // The single real target file, which both links lead to.
    const std::string target = inFolder("real\\old.qxb");
    writeFileBytes(target, {1, 2, 3});
    const struct {
        const char* link;
        const char* pointsTo;
    } cases[] = {
        {"relative.qxb", "real/old.qxb"},
        {"chained.qxb", "relative.qxb"},
    };
    for (const auto& c : cases) {
        // The whole test is skipped when this user cannot make a link.
        if (!makeLink(c.pointsTo, inFolder(c.link)))
            GTEST_SKIP() << "this system makes no symbolic links for this user";
        // Programs 3 and 4, so the two saves differ.
        plugin->selectProgram(static_cast<int>(&c - cases) + 3);
        answer(inFolder(c.link));
        editor->saveBankFile();
        // A link replaced by the saved file would leave the old bytes in the file it pointed at.
        EXPECT_EQ(fileBytes(target), bankImage(*editor)) << c.link;
        // Reading through the link gives the same bytes, so it still leads to the target.
        EXPECT_EQ(fileBytes(inFolder(c.link)), bankImage(*editor)) << c.link;
    }
    // Only the links and their target remain: no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(inFolder("real")), {}), 1);
    // Three entries: the real folder and the two links.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 3);
    // Links first: Wine cannot remove a link whose target has gone.
    for (const auto& c : cases)
        DeleteFileA(inFolder(c.link).c_str());
}
#endif
