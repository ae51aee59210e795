/*
 * Helpers shared by the preset tests: a minimal host callback that counts display updates and
 * automation calls in one process-wide counter, a factory building plugins against it, lookup of
 * the preset editor, and buffers filled by the editor's save methods. TemporaryFolder and
 * IsolatedUserStore keep user settings away from the real store for as long as they live,
 * restoring the previous setting afterwards. The remaining functions read and write files and swap
 * image words into the other byte order.
 */
#include "PresetTestSupport.h"

#include "PrivateUserStore.h"
#include "UserStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace presettest {

// One counter set for the whole process, never reset, so tests compare a difference taken before
// and after an action.
HostCounters& hostCounters()
{
    static HostCounters counters;
    return counters;
}

// Display updates are answered with 1; every opcode not listed gets 0.
VstIntPtr VSTCALLBACK testHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode) {
    case audioMasterVersion: return kVstVersion;
    case audioMasterUpdateDisplay: ++hostCounters().updateDisplay; return 1;
    case audioMasterAutomate: ++hostCounters().automate; return 0;
    default: return 0;
    }
}

std::unique_ptr<Plugin> makePlugin()
{
    return std::make_unique<Plugin>(&testHost);
}

CPresetSystemEditor& editorOf(Plugin& plugin)
{
    // A missing editor or one of another type throws instead of yielding a null reference.
    auto* editor = dynamic_cast<CPresetSystemEditor*>(plugin.getEditor());
    if (!editor)
        throw std::runtime_error("the effect has no preset editor");
    return *editor;
}

TemporaryFolder::TemporaryFolder()
{
    std::random_device random;
    fs::path base = fs::temp_directory_path();
    for (;;) {
        fs::path candidate = base / ("qg-presets-" + std::to_string(random()));
        // create_directory returns false when the name already exists, so the loop draws new
        // numbers until it makes a folder of its own.
        if (fs::create_directory(candidate)) {
            folder = candidate.string();
            break;
        }
    }
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // Owner permissions are restored first so a folder a test made unwritable can still be
    // removed; errors are swallowed so the destructor never throws.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
}

std::string TemporaryFolder::withSeparator() const
{
#ifdef _WIN32
    return folder + "\\";
#else
    return folder + "/";
#endif
}

void clearUserStore()
{
    UserStoreKey key(UserStoreKey::Access::setValue);
    for (const char* name : {"DefaultBank", "DefaultPreset", "MemoA", "MemoB", "CurrDir", "CurrBank", "CurrPreset"})
        key.deleteValue(name);
}

IsolatedUserStore::IsolatedUserStore()
{
#ifdef _WIN32
    nestedKey = testsupport::useNestedUserStore();
#else
    // Records whether the variable was set at all, so the destructor can tell an empty value from
    // none.
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) {
        previous = value;
        hadPrevious = true;
    }
    folder = std::make_unique<TemporaryFolder>();
    setenv("XDG_CONFIG_HOME", folder->path().c_str(), 1);
#endif
}

IsolatedUserStore::~IsolatedUserStore()
{
#ifdef _WIN32
    testsupport::removeNestedUserStore(nestedKey);
#else
    // folder is destroyed after this body runs, so the variable is restored before its folder is
    // removed.
    if (hadPrevious)
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
#endif
}

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void swapWords(std::vector<unsigned char>& image, int firstOffset, int count)
{
    for (int i = 0; i < count; ++i)
        swapWordInPlace(image.data(), firstOffset + 4 * i);
}

std::vector<unsigned char> otherByteOrderImage(std::vector<unsigned char> image)
{
    // The marker byte and the names are left as they are. The record count comes from the size, so
    // a preset image gives 1 record and a bank image as many as fit.
    swapWords(image, kImageIdentifierOffset, 1);
    int records = static_cast<int>((image.size() - kImageRecordsOffset) / sizeof(ProgramRecord));
    for (int k = 0; k < records; ++k)
        swapWords(image, kImageRecordsOffset + k * static_cast<int>(sizeof(ProgramRecord)) + kProgramNameLength,
                  kNumParams);
    return image;
}

std::vector<unsigned char> presetImage(CPresetSystemEditor& editor)
{
    // Zero-filled so bytes the editor does not write read as 0.
    std::vector<unsigned char> image(kPresetImageSize, 0);
    editor.presetToData(image.data());
    return image;
}

std::vector<unsigned char> bankImage(CPresetSystemEditor& editor)
{
    std::vector<unsigned char> image(kBankImageSize, 0);
    editor.bankToData(image.data());
    return image;
}

std::string programName(Plugin& plugin, int index)
{
    // One byte more than the name field, since a full-length name has no terminator of its own.
    char name[kProgramNameLength + 1];
    readProgramName(plugin.programRecord(index), name);
    return name;
}

} // namespace presettest
