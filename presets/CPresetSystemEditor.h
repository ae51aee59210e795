// Editor side of the preset system: the panel along the bottom of the editor window (name
// field, program menu, stepper, file, default and memory buttons), preset and bank images,
// files, the per-user stored defaults and memories, and the recent paths. Everything but the
// panel works without an open window; panel updates that need one are skipped while there is none.
#pragma once

#include "AEffGUIEditor.h"
#include "CControl.h"
#include "ProgramRecord.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

class CPresetSystemEffect;
class CPSKickButton;
class CPSNameField;
class CPSRockerSwitch;
class CSaveLoadButton;

namespace qgui {
class CNewFileSelector;
class COptionMenu;
class CTextEdit;
}

// Panel control tags (1006 to 1011 are unused).
enum PresetPanelTag : int32_t {
    kTagProgramName = 1000,
    kTagProgramStep = 1001,
    kTagLoadBank = 1002,
    kTagSaveBank = 1003,
    kTagLoadPreset = 1004,
    kTagSavePreset = 1005,
    kTagProgramMenu = 1012,
    kTagDefaultBank = 1013,
    kTagDefaultPreset = 1014,
    kTagStoreMemoA = 1015,
    kTagStoreMemoB = 1016,
    kTagRecallMemoA = 1017,
    kTagRecallMemoB = 1018,
};

constexpr int kPathTextSize = 257;  // 256 characters and a terminator

class CPresetSystemEditor : public qgui::AEffGUIEditor, public qgui::CControlListener {
public:
    explicit CPresetSystemEditor(AudioEffect* effect);
    // Writes the recent paths to the user store, once they have been read from it.
    ~CPresetSystemEditor() override;

    // Builds the panel into the frame the derived editor made, and starts the 30 ms idle timer.
    bool open(void* ptr) override;
    // Stops the timer and forgets the panel controls (the frame frees them).
    void close() override;
    void idle() override;
    void setParameter(VstInt32 index, float value) override;

    // Shows the name in the panel's name field and the menu's current entry.
    virtual void setProgramNameDisplay(const char* name);
    // Every menu title, the current entry and the name field after a whole bank arrived
    // (window thread only).
    void showBankInPanel();
    // The host loaded a chunk (any thread): the panel shows it now on the window's thread,
    // otherwise at the next idle.
    void bankLoadedByHost();
    virtual void loadStoredDefaults();

    // Images: bank 2381 bytes, preset 77 bytes. reversed asks for every value byte-reversed.
    virtual void bankFromData(const unsigned char* image, bool reversed);
    virtual void bankToData(unsigned char* image);
    virtual void presetFromData(const unsigned char* image, bool reversed);
    virtual void presetToData(unsigned char* image);

    virtual void loadBankFile(bool reversed);
    virtual void saveBankFile();
    virtual void storeDefaultBank();
    virtual void clearDefaultBank();
    virtual void loadDefaultBank();
    virtual void loadPresetFile(bool reversed);
    virtual void savePresetFile();
    virtual void storeDefaultPreset();
    virtual void clearDefaultPreset();
    virtual void loadDefaultPreset();
    virtual void storeMemoA();
    virtual void storeMemoB();
    virtual void recallMemoA();
    virtual void recallMemoB();
    virtual void saveRecentPaths();
    virtual void loadRecentPaths();

    // Renames the current program and shows the new name.
    void applyProgramName(const char* name);
    // Shows a short message in the name field for a few seconds; the name stays the name.
    void showMessage(const char* text);

    // The panel's own tags; every other tag is left to the derived editor.
    void valueChanged(qgui::CControl* control) override;

    const char* getCurrentDirectory() const { return currentDirectory; }
    const char* getCurrentBankFile() const { return currentBankFile; }
    const char* getCurrentPresetFile() const { return currentPresetFile; }

protected:
    CPresetSystemEffect* presetEffect() const;

    CPSNameField* nameField = nullptr;
    CPSRockerSwitch* programStepper = nullptr;
    CSaveLoadButton* loadBankButton = nullptr;
    CSaveLoadButton* saveBankButton = nullptr;
    CSaveLoadButton* loadPresetButton = nullptr;
    CSaveLoadButton* savePresetButton = nullptr;
    qgui::COptionMenu* programMenu = nullptr;
    CPSKickButton* defaultBankButton = nullptr;
    CPSKickButton* defaultPresetButton = nullptr;
    CPSKickButton* storeMemoAButton = nullptr;
    CPSKickButton* storeMemoBButton = nullptr;
    CPSKickButton* recallMemoAButton = nullptr;
    CPSKickButton* recallMemoBButton = nullptr;

    char currentDirectory[kPathTextSize] = {};
    char currentBankFile[kPathTextSize] = {};
    char currentPresetFile[kPathTextSize] = {};

private:
    bool recentPathsLoaded = false;
    // preset: the 77-byte preset image and its files; otherwise the 2381-byte bank image.
    void storeImageValue(const char* valueName, bool preset);
    void loadImageValue(const char* valueName, bool preset);
    void deleteStoredValue(const char* valueName);
    void loadFile(bool preset, bool reversed);
    void saveFile(bool preset);
    void readChosenFile(bool preset, bool reversed, const std::string& fileName);
    // False when the file could not be written whole; the old file, if any, then stays.
    bool writeChosenFile(bool preset, const std::string& fileName);
    // The chosen name in the current directory; empty when there is no directory to take it in.
    std::string chosenFilePath(const std::string& fileName) const;
    // Runs the selector; for a usable choice updates the directory and file name fields and
    // hands then the name to open in the current directory. A chooser program runs beside the
    // host: then follows at an idle after it ends.
    void chooseFile(bool preset, bool save, bool reversed, std::function<void(const std::string&)> then);
    // For a usable path, updates the directory and file name fields and gives the bare name.
    bool acceptChosenPath(bool preset, const std::string& path, std::string& fileName);
    // Ends a chooser still running (the window closes): nothing is loaded or saved.
    void cancelChooser();
    void showProgramName(const char* name);
    // A name given on another thread, shown at the next idle.
    void applyPendingName();
    void applyPendingBank();
    // A program chosen outside the panel (a host's program parameter, on any thread): the menu's
    // current entry and the name field follow at the next idle.
    void followCurrentProgram();

    qgui::CNewFileSelector* runningChooser = nullptr;
    std::chrono::steady_clock::time_point messageUntil{};
    bool showingMessage = false;

    std::atomic<char> pendingName[kProgramNameLength + 1] = {};
    std::atomic<bool> namePending{false};
    std::atomic<bool> bankPending{false};
    int panelProgram = -1;  // the program the panel last showed
};
