/*
 * Moves presets and banks between the effect's program records and flat byte images, and moves
 * those images to and from files and a per-user store. Loading reads the identifier word to learn
 * the byte order and checks the type marker. It then copies records in while holding a copy of the
 * old ones, and restores that copy at the first out-of-range value, so a refused image changes
 * nothing. File actions go through chooseFile, whose selector may answer at once or at a later
 * idle; acceptChosenPath sets the directory and file-name fields before the read or write callback
 * runs. The recent directory and file names are read from the store by loadRecentPaths and written
 * back when the editor is destroyed.
 */
#include "CPresetSystemEditor.h"

#include "CFrame.h"
#include "CNewFileSelector.h"
#include "CPresetSystemEffect.h"
#include "LocalFiles.h"
#include "StateImages.h"
#include "UserStore.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Value names in the user store: the two defaults and the two memories hold binary images, and the
// last three hold the recent directory and file names as text.
const char* const kDefaultBankValue = "DefaultBank";
const char* const kDefaultPresetValue = "DefaultPreset";
const char* const kMemoAValue = "MemoA";
const char* const kMemoBValue = "MemoB";
const char* const kCurrentDirectoryValue = "CurrDir";
const char* const kCurrentBankValue = "CurrBank";
const char* const kCurrentPresetValue = "CurrPreset";

// Short enough for the name field, where they show for a few seconds.
constexpr const char* kNoFileDialogText = "Install zenity";
// Shown when the started selector reports a failure; the text above is shown when no dialog could
// be started or the selector is unavailable.
constexpr const char* kChooserFailedText = "Chooser failed";
// Shown when writeChosenFile returns false: the image was not written whole, or it could not
// replace the target.
constexpr const char* kNotSavedText = "Not saved";

#ifdef _WIN32
// Either separator may appear in a path here; acceptChosenPath splits at the last of them.
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif

// Whether the identifier word matched as stored, matched byte-reversed, or matched neither way.
enum class ByteOrder { native, swapped, unknown };

// Compares the stored identifier with the effect's, both as-is and byte-swapped. An image written
// with the other byte order matches only the swapped form and gives swapped. Unknown makes both
// loaders refuse the image.
ByteOrder imageByteOrder(const unsigned char* image, VstInt32 identifier)
{
    std::uint32_t stored = readWord(image, kImageIdentifierOffset);
    if (stored == static_cast<std::uint32_t>(identifier))
        return ByteOrder::native;
    if (stored == swapBytes32(static_cast<std::uint32_t>(identifier)))
        return ByteOrder::swapped;
    return ByteOrder::unknown;
}

// Copies one record out of an image; false at the first value outside 0..1.
bool readRecord(const unsigned char* source, ProgramRecord& record, bool swap)
{
    // The name bytes are copied first; on a later failure the caller restores the whole record,
    // name included.
    storeNameBytes(record, source);
    for (int i = 0; i < kNumParams; ++i) {
        // Values follow the name, four bytes each, so value i starts at kProgramNameLength + 4 * i
        // from the record's start.
        std::uint32_t word = readWord(source, kProgramNameLength + 4 * i);
        float value = wordToFloat(swap ? swapBytes32(word) : word);
        // Returning here leaves earlier values already written into record; both callers keep a
        // saved copy for this case.
        if (!isStoredValueInRange(value))
            return false;
        record.values[i] = value;
    }
    return true;
}

// The buffer size for one image of the chosen kind, and so also the most readChosenFile reads and
// the exact amount writeChosenFile writes.
int imageSize(bool preset)
{
    return preset ? kPresetImageSize : kBankImageSize;
}

} // namespace

CPresetSystemEditor::CPresetSystemEditor(AudioEffect* effect) : AEffGUIEditor(effect)
{
    // Starts from the process working directory; loadRecentPaths later overwrites it with the
    // stored directory, or with an empty string when none is stored.
    readWorkingDirectory(currentDirectory, sizeof currentDirectory);
}

CPresetSystemEditor::~CPresetSystemEditor()
{
    // A chooser program still open ends with the editor; its answer would have no one to go to.
    cancelChooser();
    // Also runs while a failed construction unwinds, before the stored paths were read: saving
    // then would replace them with the working directory. Nothing may escape a destructor.
    if (!recentPathsLoaded)
        return;
    // Inside a destructor, a virtual call resolves to this class's version, so a derived override
    // of saveRecentPaths does not run here.
    try {
        saveRecentPaths();
    } catch (...) {
    }
}

// The base editor holds the effect pointer; dynamic_cast gives null when it is not a
// CPresetSystemEffect, and the callers here check for that.
CPresetSystemEffect* CPresetSystemEditor::presetEffect() const
{
    // Null once the effect is being destroyed, since it deletes its editor last.
    return dynamic_cast<CPresetSystemEffect*>(effect);
}

// The display changes first, then the effect's record; without an effect only the panel changes.
void CPresetSystemEditor::applyProgramName(const char* name)
{
    setProgramNameDisplay(name);
    if (CPresetSystemEffect* fx = presetEffect())
        fx->renameCurrentProgram(name);
}

// The bank loads first and calls selectProgram(0) even when no default bank is stored; the default
// preset then overwrites whichever program is current. Recent paths come last and set
// recentPathsLoaded.
void CPresetSystemEditor::loadStoredDefaults()
{
    loadDefaultBank();
    loadDefaultPreset();
    loadRecentPaths();
}

void CPresetSystemEditor::presetFromData(const unsigned char* image, bool reversed)
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx || !image)
        return;
    ByteOrder order = imageByteOrder(image, fx->fileIdentifier());
    if (order == ByteOrder::unknown || image[kImageTypeOffset] != kPresetMarker)
        return;
    // A requested reversal and the automatic one cancel each other.
    bool swap = (order == ByteOrder::swapped) != reversed;
    ProgramRecord& record = fx->currentProgramRecord();
    // A copy to restore if any value is out of range, so a refused image leaves the current
    // program as it was.
    const ProgramRecord saved = record;
    if (!readRecord(image + kImageRecordsOffset, record, swap)) {
        record = saved;
        return;
    }
    char name[kProgramNameLength + 1];
    // The name is taken from the record just read; applying it shows it and renames the current
    // program through the effect.
    readProgramName(record, name);
    applyProgramName(name);
    fx->selectProgram(fx->currentProgramIndex());
}

void CPresetSystemEditor::bankFromData(const unsigned char* image, bool reversed)
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx)
        return;
    // Program 0 is selected before any check, so even a missing or refused image leaves program 0
    // selected.
    fx->selectProgram(0);
    if (!image)
        return;
    ByteOrder order = imageByteOrder(image, fx->fileIdentifier());
    if (order == ByteOrder::unknown || image[kImageTypeOffset] != kBankMarker)
        return;
    bool swap = (order == ByteOrder::swapped) != reversed;
    // Every record is saved first; a refused record partway through would otherwise leave the bank
    // half replaced.
    std::vector<ProgramRecord> saved(kNumPresetPrograms);
    for (int k = 0; k < kNumPresetPrograms; ++k)
        saved[k] = fx->programRecord(k);
    for (int k = 0; k < kNumPresetPrograms; ++k) {
        // Records lie back to back after the header, so record k starts at kImageRecordsOffset + k
        // * sizeof(ProgramRecord).
        const unsigned char* source = image + kImageRecordsOffset + k * static_cast<int>(sizeof(ProgramRecord));
        if (!readRecord(source, fx->programRecord(k), swap)) {
            for (int j = 0; j < kNumPresetPrograms; ++j)
                fx->programRecord(j) = saved[j];
            return;
        }
    }
    // Retitles the menu and the name field; off the window's thread it only flags the bank for the
    // next idle.
    showBankInPanel();
    fx->selectProgram(0);
}

void CPresetSystemEditor::presetToData(unsigned char* image)
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx || !image)
        return;
    // The identifier is written in native order, so a reader with the other byte order sees the
    // swapped form and swaps the values back.
    writeWord(image, kImageIdentifierOffset, static_cast<std::uint32_t>(fx->fileIdentifier()));
    // Bytes not written here keep what the caller's buffer held; the callers here pass a
    // zero-filled one.
    image[kImageTypeOffset] = kPresetMarker;
    recordToBytes(fx->currentProgramRecord(), image + kImageRecordsOffset);
}

void CPresetSystemEditor::bankToData(unsigned char* image)
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx || !image)
        return;
    writeWord(image, kImageIdentifierOffset, static_cast<std::uint32_t>(fx->fileIdentifier()));
    image[kImageTypeOffset] = kBankMarker;
    for (int k = 0; k < kNumPresetPrograms; ++k)
        recordToBytes(fx->programRecord(k), image + kImageRecordsOffset + k * static_cast<int>(sizeof(ProgramRecord)));
}

// --- files ---

void CPresetSystemEditor::chooseFile(bool preset, bool save, bool reversed,
                                     std::function<void(const std::string&)> then)
{
    using qgui::CNewFileSelector;
    if (runningChooser)
        return; // one chooser at a time
    // Open or save mode follows save; a null selector ends the action with no message.
    CNewFileSelector* selector =
        CNewFileSelector::create(frame, save ? CNewFileSelector::kSelectSaveFile : CNewFileSelector::kSelectFile);
    if (!selector)
        return;
    // The dialog belongs to the editor window, when there is one.
    if (frame)
        selector->setOwnerWindow(frame->getSystemWindow());
    const char* noun = preset ? "preset" : "bank";
    std::string title = std::string(save ? "Save " : "Load ") + noun;
    if (reversed)
        title += " (endian-reversed)";
    // The default extension when saving, or the file type offered when loading.
    qgui::CFileExtension extension(preset ? "Quorvel Preset" : "Quorvel Bank", preset ? "qxp" : "qxb");
    selector->setTitle(title);
    // The dialog opens in the remembered directory, and when saving it proposes the last file name
    // of the same kind.
    selector->setInitialDirectory(currentDirectory);
    if (save) {
        selector->setDefaultExtension(extension);
        selector->setDefaultSaveName(preset ? currentPresetFile : currentBankFile);
    } else {
        selector->addFileExtension(extension);
    }
    // The callback may run inside run or later from an idle's poll. It reports a failure only when
    // nothing was chosen. Anything other than exactly one selected file gives an empty path, and
    // nothing follows.
    const bool started = selector->run([this, selector, preset, then](bool chosen) {
        if (!chosen && (selector->hasFailed() || selector->isUnavailable())) {
            showMessage(selector->hasFailed() ? kChooserFailedText : kNoFileDialogText);
            return;
        }
        std::string path = chosen && selector->getNumSelectedFiles() == 1 ? selector->getSelectedFile(0) : "";
        std::string fileName;
        if (!path.empty() && acceptChosenPath(preset, path, fileName))
            then(fileName);
    });
    // poll true means the chooser is still running: the selector is kept as runningChooser and
    // released by idle once it ends, or by cancelChooser.
    if (started && selector->poll()) {
        runningChooser = selector; // answered at a later idle
        return;
    }
    // Otherwise the run is over, answered already or never started, and the selector is released
    // here.
    selector->forget();
    if (!started) {
        showMessage(kNoFileDialogText);
    } else if (frame) {
        // A modal dialog has closed over the window, and what it covered may still show its pixels.
        frame->invalid();
    }
}

bool CPresetSystemEditor::acceptChosenPath(bool preset, const std::string& path, std::string& fileName)
{
    // Which file field a choice updates depends on preset: the preset name or the bank name.
    char* fileField = preset ? currentPresetFile : currentBankFile;
    std::size_t separator = path.find_last_of(kPathSeparators);
    if (separator == std::string::npos) {
        // A bare name is opened in the current directory; the fields stay as they were.
        fileName = path;
        // The name must fit a field with its terminator: at most 256 characters.
        return fileName.size() < kPathTextSize;
    }
    // The directory keeps its trailing separator. For "/tmp/x/a.qxp" the last separator is at 6,
    // so the directory is the 7 bytes "/tmp/x/" and the name is "a.qxp".
    std::size_t directoryLength = separator + 1;
    fileName = path.substr(directoryLength);
    // Paths the 257-byte fields cannot hold are refused whole.
    if (directoryLength >= kPathTextSize || fileName.size() >= kPathTextSize)
        return false;
    // Because the separator is kept, chosenFilePath can append the name directly.
    std::memcpy(currentDirectory, path.data(), directoryLength);
    currentDirectory[directoryLength] = 0;
    // Copies the terminator as well, hence the size plus one.
    std::memcpy(fileField, fileName.c_str(), fileName.size() + 1);
    return true;
}

void CPresetSystemEditor::cancelChooser()
{
    if (!runningChooser)
        return;
    // The member is cleared before the selector is released, so runningChooser never names a
    // released selector.
    qgui::CNewFileSelector* chooser = runningChooser;
    runningChooser = nullptr;
    chooser->forget(); // ends the chooser program unanswered
}

// Loading happens in two steps: first a choice, then reading the chosen name from the directory
// that acceptChosenPath has just set.
void CPresetSystemEditor::loadFile(bool preset, bool reversed)
{
    chooseFile(preset, false, reversed,
               [this, preset, reversed](const std::string& fileName) { readChosenFile(preset, reversed, fileName); });
}

std::string CPresetSystemEditor::chosenFilePath(const std::string& fileName) const
{
    // The directory is kept as a value: the host's working directory is never changed.
    if (currentDirectory[0] == 0 || fileName.empty())
        return {};
    // Plain concatenation relies on the directory ending in a separator, as acceptChosenPath
    // leaves it.
    return std::string(currentDirectory) + fileName;
}

void CPresetSystemEditor::readChosenFile(bool preset, bool reversed, const std::string& fileName)
{
    std::vector<unsigned char> image(static_cast<std::size_t>(imageSize(preset)), 0);
    const std::string path = chosenFilePath(fileName);
    // Only a regular file: a FIFO or a device would block the host's thread or feed it forever.
    std::FILE* file = path.empty() ? nullptr : openRegularFile(path);
    if (!file)
        return;
    // Reads at most one image; any bytes in a longer file past that size are ignored.
    std::size_t got = std::fread(image.data(), 1, image.size(), file);
    (void)got; // a short file leaves the zeroed tail for the checks to judge
    std::fclose(file);
    // The identifier, marker and range checks in the loader decide whether anything changes.
    if (preset)
        presetFromData(image.data(), reversed);
    else
        bankFromData(image.data(), reversed);
}

void CPresetSystemEditor::saveFile(bool preset)
{
    // Saving never reverses the byte order: images are written in native order only.
    chooseFile(preset, true, false, [this, preset](const std::string& fileName) {
        if (!writeChosenFile(preset, fileName))
            showMessage(kNotSavedText);
    });
}

bool CPresetSystemEditor::writeChosenFile(bool preset, const std::string& fileName)
{
    // Built from the effect's current records before the path is checked.
    std::vector<unsigned char> image(static_cast<std::size_t>(imageSize(preset)), 0);
    if (preset)
        presetToData(image.data());
    else
        bankToData(image.data());
    const std::string path = chosenFilePath(fileName);
    if (path.empty())
        return false;
    // The old file is replaced only by a completely written new one; a link stays a link.
    const std::string target = resolveSaveTarget(path);
    std::string temporary;
    std::FILE* file = createTemporaryFileBeside(target, temporary);
    if (!file)
        return false;
    // fflush and fclose run even after a failed write, because each is evaluated before it is
    // combined with the earlier result.
    bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    // On any failure the temporary file is removed and the target keeps its old contents.
    if (!written || !replaceFile(temporary.c_str(), target.c_str())) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// These virtual entry points are the ones the panel's buttons call; the bank forms pass preset
// false and the preset forms pass true.
void CPresetSystemEditor::loadBankFile(bool reversed)
{
    loadFile(false, reversed);
}

void CPresetSystemEditor::saveBankFile()
{
    saveFile(false);
}

void CPresetSystemEditor::loadPresetFile(bool reversed)
{
    loadFile(true, reversed);
}

void CPresetSystemEditor::savePresetFile()
{
    saveFile(true);
}

// --- user store ---

void CPresetSystemEditor::storeImageValue(const char* valueName, bool preset)
{
    // The current preset or the whole bank, as a zero-filled image of that kind.
    std::vector<unsigned char> image(static_cast<std::size_t>(imageSize(preset)), 0);
    if (preset)
        presetToData(image.data());
    else
        bankToData(image.data());
    UserStoreKey key(UserStoreKey::Access::write);
    key.setBinary(valueName, image.data(), image.size());
}

void CPresetSystemEditor::loadImageValue(const char* valueName, bool preset)
{
    std::vector<unsigned char> image(static_cast<std::size_t>(imageSize(preset)), 0);
    {
        UserStoreKey key(UserStoreKey::Access::query);
        key.queryBinary(valueName, image.data(), image.size());
    }
    // A missing value leaves the image zero, which the identifier check refuses.
    if (preset)
        presetFromData(image.data(), false);
    else
        bankFromData(image.data(), false);
}

// After deletion, a later load of this value finds nothing and refuses the zeroed image.
void CPresetSystemEditor::deleteStoredValue(const char* valueName)
{
    UserStoreKey key(UserStoreKey::Access::setValue);
    key.deleteValue(valueName);
}

// The default bank and preset are stored and cleared by the double-click buttons and loaded by
// loadStoredDefaults.
void CPresetSystemEditor::storeDefaultBank()
{
    storeImageValue(kDefaultBankValue, false);
}

void CPresetSystemEditor::clearDefaultBank()
{
    deleteStoredValue(kDefaultBankValue);
}

void CPresetSystemEditor::loadDefaultBank()
{
    loadImageValue(kDefaultBankValue, false);
}

void CPresetSystemEditor::storeDefaultPreset()
{
    storeImageValue(kDefaultPresetValue, true);
}

void CPresetSystemEditor::clearDefaultPreset()
{
    deleteStoredValue(kDefaultPresetValue);
}

void CPresetSystemEditor::loadDefaultPreset()
{
    loadImageValue(kDefaultPresetValue, true);
}

// The memories hold presets only; recalling one loads into the current program.
void CPresetSystemEditor::storeMemoA()
{
    storeImageValue(kMemoAValue, true);
}

void CPresetSystemEditor::storeMemoB()
{
    storeImageValue(kMemoBValue, true);
}

void CPresetSystemEditor::recallMemoA()
{
    loadImageValue(kMemoAValue, true);
}

void CPresetSystemEditor::recallMemoB()
{
    loadImageValue(kMemoBValue, true);
}

// Skipped when the store cannot be opened, so the stored paths stay as they were.
void CPresetSystemEditor::saveRecentPaths()
{
    UserStoreKey key(UserStoreKey::Access::write);
    if (!key.isOpen())
        return;
    key.setText(kCurrentDirectoryValue, currentDirectory);
    key.setText(kCurrentBankValue, currentBankFile);
    key.setText(kCurrentPresetValue, currentPresetFile);
}

void CPresetSystemEditor::loadRecentPaths()
{
    char directory[kPathTextSize] = {};
    char bankFile[kPathTextSize] = {};
    char presetFile[kPathTextSize] = {};
    {
        UserStoreKey key(UserStoreKey::Access::query);
        key.queryText(kCurrentDirectoryValue, directory, sizeof directory);
        key.queryText(kCurrentBankValue, bankFile, sizeof bankFile);
        key.queryText(kCurrentPresetValue, presetFile, sizeof presetFile);
    }
    // Set right after the query, so the destructor writes the fields back even when all of them
    // came back empty.
    recentPathsLoaded = true;
    // Nothing stored empties the fields; so does a value that would read as a program's option.
    for (char* text : {directory, bankFile, presetFile})
        if (text[0] == '-')
            text[0] = 0;
    // All three fields are replaced, including the directory the constructor took from the working
    // directory.
    std::memcpy(currentDirectory, directory, sizeof directory);
    std::memcpy(currentBankFile, bankFile, sizeof bankFile);
    std::memcpy(currentPresetFile, presetFile, sizeof presetFile);
}
