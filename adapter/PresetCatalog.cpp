#include "PresetCatalog.h"

#include "CPresetSystemEditor.h"
#include "CPresetSystemEffect.h"
#include "FactoryPrograms.h"
#include "LocalFiles.h"
#include "StateImages.h"
#include "UserStore.h"

#include "aeffect.h"

#include <cstdio>
#include <cstring>

namespace adapter {

namespace {

// The editor's own value name for its folder (see CPresetSystemEditor::saveRecentPaths).
constexpr const char* kCurrentDirectoryValue = "CurrDir";

// The identifier the effect writes into its files (its VST2 unique id).
constexpr std::uint32_t kFileIdentifier = static_cast<std::uint32_t>(vstFourCharCode('Q', 'G', 'W', 'K'));

// Reads a whole preset image. Unlike the editor's Load, which judges a short file on its zeroed
// tail, a host's list and load refuse a file cut short: it is damaged, and its zeros would replace
// values the user never saved as zero.
bool readPresetImage(const std::string& path, unsigned char* image)
{
    std::FILE* file = path.empty() ? nullptr : openRegularFile(path);
    if (!file)
        return false;
    const std::size_t got = std::fread(image, 1, kPresetImageSize, file);
    std::fclose(file);
    return got == static_cast<std::size_t>(kPresetImageSize);
}

// The checks presetFromData makes, so that a refusal can be told from a load.
bool isPresetImage(const unsigned char* image, std::uint32_t ours)
{
    const std::uint32_t identifier = readWord(image, kImageIdentifierOffset);
    const bool swapped = identifier != ours && identifier == swapBytes32(ours);
    if ((identifier != ours && !swapped) || image[kImageTypeOffset] != kPresetMarker)
        return false;
    for (int i = 0; i < kNumParams; ++i) {
        const std::uint32_t word = readWord(image, kImageRecordsOffset + kProgramNameLength + 4 * i);
        if (!isStoredValueInRange(wordToFloat(swapped ? swapBytes32(word) : word)))
            return false;
    }
    return true;
}

} // namespace

const char* factoryProgramName(int index)
{
    return index >= 0 && index < kFactoryProgramCount ? kFactoryPrograms[index].name : nullptr;
}

std::string userPresetFolder()
{
    char folder[kPathTextSize] = {};
    UserStoreKey key(UserStoreKey::Access::query);
    if (key.isOpen())
        key.queryText(kCurrentDirectoryValue, folder, sizeof folder);
    // The editor ignores a stored value that reads as an option; so does this.
    return folder[0] == '-' ? std::string() : std::string(folder);
}

std::vector<std::string> userPresetFiles()
{
    const std::string folder = userPresetFolder();
    return folder.empty() ? std::vector<std::string>() : presetFilesIn(folder);
}

bool loadProgram(CPresetSystemEffect& effect, int index)
{
    if (index < 0 || index >= kFactoryProgramCount)
        return false;
    // The menu's entry title is the program's name in the bank.
    char name[kProgramNameLength + 1];
    readProgramName(effect.programRecord(index), name);
    effect.selectProgram(index);
    effect.renameCurrentProgram(name);
    if (auto* editor = dynamic_cast<CPresetSystemEditor*>(effect.getEditor()))
        editor->setProgramNameDisplay(name);
    return true;
}

bool presetFileName(const std::string& path, std::string& name)
{
    unsigned char image[kPresetImageSize];
    if (!readPresetImage(path, image) || !isPresetImage(image, kFileIdentifier))
        return false;
    const char* bytes = reinterpret_cast<const char*>(image + kImageRecordsOffset);
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(kProgramNameLength) && bytes[length])
        ++length;
    name.assign(bytes, length);
    return true;
}

bool loadPresetFile(CPresetSystemEffect& effect, const std::string& path)
{
    auto* editor = dynamic_cast<CPresetSystemEditor*>(effect.getEditor());
    unsigned char image[kPresetImageSize];
    if (!editor || !readPresetImage(path, image) ||
        !isPresetImage(image, static_cast<std::uint32_t>(effect.fileIdentifier())))
        return false;
    editor->presetFromData(image, false);
    return true;
}

} // namespace adapter
