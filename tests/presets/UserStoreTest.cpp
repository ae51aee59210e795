// Stored defaults, memories and recent paths, shared by instances through the per-user store.
#include "PresetTestSupport.h"
#include "CNewFileSelector.h"
#include "PluginUnderTest.h"
#include "UserStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace presettest;

namespace {

// Each test gets its own user store, set up before the test body runs and removed after it.
// TearDown clears the file selector's test answer so that a lambda capturing a test's locals is
// never called after that test ends.
class StoredDefaults : public ::testing::Test {
protected:
    void TearDown() override { qgui::CNewFileSelector::setTestAnswer(nullptr); }

    IsolatedUserStore store;
};

// Compares the two records byte for byte over the whole struct, so every field (and any padding)
// must match.
bool sameRecord(const ProgramRecord& a, const ProgramRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Writes bytes under a value name exactly as given, without the plug-in's own checks, so tests can
// store values the plug-in would never write. If the key cannot be opened, ASSERT_TRUE returns
// from this helper and nothing is written.
void writeRawValue(const char* name, const std::vector<unsigned char>& bytes)
{
    UserStoreKey key(UserStoreKey::Access::write);
    ASSERT_TRUE(key.isOpen());
    key.setBinary(name, bytes.data(), bytes.size());
}

// Changes with every write to the store: the key's last write time, the folder's modification time.
long long storeWriteStamp()
{
#ifdef _WIN32
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Quorvel-audio\\QGWK01", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    FILETIME written{};
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &written);
    RegCloseKey(key);
    // FILETIME holds a 64-bit count split into two 32-bit halves; the high half is shifted up and
    // joined with the low half to make one comparable number.
    return (static_cast<long long>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
#else
    struct stat info;
    std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quorvel-audio/QGWK01";
    if (stat(folder.c_str(), &info) != 0)
        return -1;
    // Seconds and nanoseconds are folded into one nanosecond count, so a change of under a second
    // still shows.
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
}

} // namespace

TEST_F(StoredDefaults, NothingStoredGivesTheFactoryBank)
{
    auto plugin = makePlugin();
    // With an empty store, a new instance starts on program 0 with the factory names and values.
    EXPECT_EQ(plugin->currentProgramIndex(), 0);
    EXPECT_EQ(programName(*plugin, 0), "Current");
    EXPECT_EQ(programName(*plugin, 12), "Hats Smasher");
    EXPECT_EQ(plugin->getParameter(kProcess), 1.0f);
    EXPECT_EQ(plugin->getParameter(kOutput), 0.0f);
    CPresetSystemEditor& editor = editorOf(*plugin);
    EXPECT_STREQ(editor.getCurrentDirectory(), "") << "no stored directory empties the start directory";
    EXPECT_STREQ(editor.getCurrentBankFile(), "");
    EXPECT_STREQ(editor.getCurrentPresetFile(), "");
}

TEST_F(StoredDefaults, MemoryAcrossTwoInstances)
{
    auto first = makePlugin();
    auto second = makePlugin();
    first->selectProgram(13);
    first->setParameter(kTime, 0.9f);
    editorOf(*first).storeMemoA();
    first->selectProgram(26);
    editorOf(*first).storeMemoB();

    second->selectProgram(4);
    editorOf(*second).recallMemoA();
    // Memory A went through the shared store, so the second instance receives program 13's record,
    // including the changed Time, into its own program 4.
    EXPECT_TRUE(sameRecord(second->programRecord(4), first->programRecord(13)));
    // The name travels with the record, replacing program 4's own name.
    EXPECT_EQ(programName(*second, 4), "Kick Fattener");
    EXPECT_EQ(second->getParameter(kTime), 0.9f);

    second->selectProgram(5);
    editorOf(*second).recallMemoB();
    EXPECT_EQ(programName(*second, 5), "Punchy Kick");
    // Recalling leaves the memory as it was.
    second->selectProgram(6);
    editorOf(*second).recallMemoA();
    EXPECT_EQ(programName(*second, 6), "Kick Fattener");
}

TEST_F(StoredDefaults, UnstoredOrDamagedMemoryChangesNothing)
{
    auto plugin = makePlugin();
    plugin->selectProgram(18);
    // Taken as a copy so that any change a recall makes to program 18 shows.
    const ProgramRecord before = plugin->programRecord(18);
    editorOf(*plugin).recallMemoA();
    editorOf(*plugin).recallMemoB();
    EXPECT_TRUE(sameRecord(plugin->programRecord(18), before));

    plugin->selectProgram(3);
    // The image comes from program 3 and program 18 is then selected again, so a recall that
    // wrongly accepted this image would visibly change program 18.
    std::vector<unsigned char> image = presetImage(editorOf(*plugin));
    plugin->selectProgram(18);
    std::vector<unsigned char> longer = image;
    // One byte past a whole image.
    longer.push_back(0);
    writeRawValue("MemoA", longer);
    editorOf(*plugin).recallMemoA();
    EXPECT_TRUE(sameRecord(plugin->programRecord(18), before)) << "a value larger than an image";

    std::vector<unsigned char> nan = image;
    // Only word 29 is changed to a NaN; the rest stays a valid image.
    writeWord(nan.data(), 29, 0x7fc00000);
    writeRawValue("MemoA", nan);
    editorOf(*plugin).recallMemoA();
    EXPECT_TRUE(sameRecord(plugin->programRecord(18), before)) << "NaN";

    // Only the first 12 bytes of the image.
    writeRawValue("MemoA", std::vector<unsigned char>(image.begin(), image.begin() + 12));
    editorOf(*plugin).recallMemoA();
    EXPECT_TRUE(sameRecord(plugin->programRecord(18), before)) << "a value cut short";
}

// The plug-in writes its stored images whole: one cut short is refused, and a new instance keeps
// the factory bank and program.
TEST_F(StoredDefaults, AStoredDefaultCutShortIsRefused)
{
    // The factory bank is captured before any change, as what a refused default must leave.
    std::vector<unsigned char> factory, bank, preset;
    {
        auto plugin = makePlugin();
        factory = bankImage(editorOf(*plugin));
        plugin->selectProgram(7);
        plugin->renameCurrentProgram("Stored seven");
        bank = bankImage(editorOf(*plugin));
        preset = presetImage(editorOf(*plugin));
    }
    const struct {
        const char* value;
        const std::vector<unsigned char>& image;
        std::size_t size;
    } cases[] = {{"DefaultBank", bank, 1000}, {"DefaultBank", bank, 6}, {"DefaultPreset", preset, 20}};
    for (const auto& cut : cases) {
        writeRawValue(cut.value, std::vector<unsigned char>(cut.image.begin(), cut.image.begin() + cut.size));
        auto plugin = makePlugin();
        EXPECT_EQ(bankImage(editorOf(*plugin)), factory) << cut.value << " cut to " << cut.size;
        // Clearing both defaults leaves no value behind for the next case.
        editorOf(*plugin).clearDefaultBank();
        editorOf(*plugin).clearDefaultPreset();
    }
}

TEST_F(StoredDefaults, DefaultPresetAndBankAtTheNextConstruction)
{
    {
        auto plugin = makePlugin();
        plugin->selectProgram(12);
        // Program 12 becomes the default preset; the bank, with program 7 renamed, becomes the
        // default bank.
        editorOf(*plugin).storeDefaultPreset();
        plugin->selectProgram(7);
        plugin->renameCurrentProgram("Bank default seven");
        editorOf(*plugin).storeDefaultBank();
    }
    {
        auto plugin = makePlugin();
        // At construction the default bank fills the programs, and the default preset lands in
        // program 0, so program 0 takes program 12's name and Output.
        EXPECT_EQ(programName(*plugin, 0), "Hats Smasher");
        EXPECT_EQ(plugin->getParameter(kOutput), 0.425f);
        EXPECT_EQ(programName(*plugin, 12), "Hats Smasher");
        EXPECT_EQ(programName(*plugin, 7), "Bank default seven");
        // Loading the defaults leaves the current program at 0.
        EXPECT_EQ(plugin->currentProgramIndex(), 0);
    }
    // The built binary reads the same store.
    {
        auto hosted = testsupport::loadPlugin();
        ASSERT_TRUE(hosted);
        EXPECT_EQ(hosted->programName(), "Hats Smasher");
        EXPECT_EQ(hosted->programNameIndexed(7), "Bank default seven");
        EXPECT_EQ(hosted->getParameter(kOutput), 0.425f);
    }
    {
        auto plugin = makePlugin();
        editorOf(*plugin).clearDefaultPreset();
        editorOf(*plugin).clearDefaultBank();
    }
    auto plugin = makePlugin();
    // With both defaults cleared, the factory names come back.
    EXPECT_EQ(programName(*plugin, 0), "Current");
    EXPECT_EQ(programName(*plugin, 7), "CompressHeavy2");
    auto hosted = testsupport::loadPlugin();
    ASSERT_TRUE(hosted);
    EXPECT_EQ(hosted->programName(), "Current");
}

TEST_F(StoredDefaults, RecentPathsSurviveAndAreCut)
{
    TemporaryFolder folder;
    // The separator is taken from withSeparator() instead of being written per platform.
    std::string separator(1, folder.withSeparator().back());
    // Sized to exactly 256 characters. For a 20-character folder path: 20 + 1 + 234 'd's + 1 =
    // 256.
    std::string directory = folder.withSeparator() + std::string(254 - folder.path().size(), 'd') + separator;
    ASSERT_EQ(directory.size(), 256u);
    {
        auto plugin = makePlugin();
        // The file selector returns this path instead of opening a dialog.
        qgui::CNewFileSelector::setTestAnswer([&](const qgui::CNewFileSelector&) { return directory + "b.qxb"; });
        editorOf(*plugin).loadBankFile(false);
        qgui::CNewFileSelector::setTestAnswer([&](const qgui::CNewFileSelector&) { return directory + "p.qxp"; });
        editorOf(*plugin).loadPresetFile(false);
    }
    {
        auto plugin = makePlugin();
        CPresetSystemEditor& editor = editorOf(*plugin);
        // A later instance gets back the directory and the file names that the earlier one stored
        // when it loaded them.
        EXPECT_EQ(std::string(editor.getCurrentDirectory()), directory);
        EXPECT_STREQ(editor.getCurrentBankFile(), "b.qxb");
        EXPECT_STREQ(editor.getCurrentPresetFile(), "p.qxp");
    }

    // A stored text longer than the field and without terminator is cut at 256 characters.
#ifdef _WIN32
    std::vector<unsigned char> raw(300 * sizeof(wchar_t), 0);
    // On Windows, wchar_t is two bytes, little-endian, so each character is 'z' in the low byte
    // and zero in the high byte, with no terminator.
    for (std::size_t i = 0; i < 300; ++i)
        raw[i * 2] = 'z';
#else
    std::vector<unsigned char> raw(300, 'z');
#endif
    writeRawValue("CurrDir", raw);
    auto plugin = makePlugin();
    EXPECT_EQ(std::string(editorOf(*plugin).getCurrentDirectory()), std::string(256, 'z'));
}

// Closing a project of many instances must not rewrite (and sync) unchanged values every time.
TEST_F(StoredDefaults, ClosingWritesOnlyChangedValues)
{
    // An instance is created and destroyed at once, so whatever it stores on closing is written.
    makePlugin().reset();
    // The stamp is read after the first instance's writes.
    const long long stored = storeWriteStamp();
    ASSERT_NE(stored, -1) << "the first instance stores its recent paths";
    // Longer than any file system's or the registry's time step.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    makePlugin().reset();
    EXPECT_EQ(storeWriteStamp(), stored) << "an instance that changed nothing wrote to the store";

    // The stamp does see a change.
    auto plugin = makePlugin();
    plugin->selectProgram(5);
    editorOf(*plugin).storeMemoA();
    EXPECT_NE(storeWriteStamp(), stored);
}

// A test's own store is separate from the store around it, which stays as it was.
TEST(UserStoreIsolation, TheStoreAroundATestIsLeftAlone)
{
    // A recognisable value is put in the surrounding store before isolation begins.
    const std::vector<unsigned char> outside(kPresetImageSize, 0x5a);
    writeRawValue("MemoB", outside);
    {
        IsolatedUserStore isolated;
        auto plugin = makePlugin();
        editorOf(*plugin).storeMemoB();
        std::vector<unsigned char> inside(kPresetImageSize, 0);
        // Query access is enough for reading the isolated store's copy of memory B.
        UserStoreKey key(UserStoreKey::Access::query);
        key.queryBinary("MemoB", inside.data(), inside.size());
        EXPECT_EQ(inside, presetImage(editorOf(*plugin)));
    }
    std::vector<unsigned char> after(kPresetImageSize, 0);
    {
        // Once the isolated store is gone, this reads the surrounding store again.
        UserStoreKey key(UserStoreKey::Access::query);
        key.queryBinary("MemoB", after.data(), after.size());
    }
    EXPECT_EQ(after, outside);
    // Removes the value this test wrote at its start.
    clearUserStore();
}
