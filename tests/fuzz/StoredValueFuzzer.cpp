// Reading a stored value the user store holds: the first byte picks the value, the rest is its
// content as found on disk, of any length and without any terminator.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Pairs a file name in the user store with the editor member that reads it.
struct StoreEntry {
    const char* name;
    void (CPresetSystemEditor::*read)();
};

// The three recent-path names share one reader, so each of those files is fed to loadRecentPaths.
const StoreEntry kValues[] = {
    {"MemoA", &CPresetSystemEditor::recallMemoA},
    {"MemoB", &CPresetSystemEditor::recallMemoB},
    {"DefaultPreset", &CPresetSystemEditor::loadDefaultPreset},
    {"DefaultBank", &CPresetSystemEditor::loadDefaultBank},
    {"CurrDir", &CPresetSystemEditor::loadRecentPaths},
    {"CurrBank", &CPresetSystemEditor::loadRecentPaths},
    {"CurrPreset", &CPresetSystemEditor::loadRecentPaths},
};
// The first input byte is reduced modulo this count: 9 gives 9 % 7 = 2, DefaultPreset.
constexpr std::size_t kNumValues = sizeof kValues / sizeof kValues[0];

// memchr looks at no more than size bytes, so this finds a terminator without reading past the
// buffer.
bool terminatedWithin(const char* text, std::size_t size)
{
    return std::memchr(text, 0, size) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    CPresetSystemEditor& presets = fuzzing::editor();
    const StoreEntry& value = kValues[data[0] % kNumValues];
    std::string path = std::string(fuzzing::useTemporaryUserStore()) + "/" + value.name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    fuzzing::require(file != nullptr, "the fuzz store is writable");
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    (presets.*value.read)();
    // The file is removed after the read, so the next input finds no leftover file under this
    // name.
    std::remove(path.c_str());

    // Whatever the content, the bank must stay in range and each path buffer must hold a
    // terminator within kPathTextSize.
    fuzzing::requireBankInRange();
    fuzzing::require(terminatedWithin(presets.getCurrentDirectory(), kPathTextSize), "directory terminated");
    fuzzing::require(terminatedWithin(presets.getCurrentBankFile(), kPathTextSize), "bank file terminated");
    fuzzing::require(terminatedWithin(presets.getCurrentPresetFile(), kPathTextSize), "preset file terminated");
    return 0;
}
