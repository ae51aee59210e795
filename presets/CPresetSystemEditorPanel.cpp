// The panel half of the preset editor: its thirteen controls, their actions, and the name
// display that follows the current program.
#include "CPresetSystemEditor.h"

#include "CBitmap.h"
#include "CFrame.h"
#include "COptionMenu.h"
#include "CPSKickButton.h"
#include "CPSNameField.h"
#include "CPSRockerSwitch.h"
#include "CPresetSystemEffect.h"
#include "CSaveLoadButton.h"
#include "CNewFileSelector.h"
#include "CTextEdit.h"
#include "TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace qgui;

namespace {

constexpr int kNoBitmapId = 19128;  // asked for, never among the resources: draws nothing
// The period passed to startIdleTimer in open.
constexpr uint32_t kIdleMilliseconds = 30;
// How long a message shows in the name field.
constexpr std::chrono::seconds kMessageTime{4};
// The program menu starts a new column after every 16 entries.
constexpr int kEntriesPerColumn = 16;
constexpr int32_t kInvisibleMenuStyle = 0x1e00;
// The text colour is also used for the name field's frame.
constexpr CColor kNameBackColor{189, 207, 218, 255};
constexpr CColor kNameTextColor{36, 36, 32, 255};

// The name field's rectangle before it is centred on its font.
constexpr double kNameLeft = 138.0, kNameTop = 287.0, kNameRight = 252.0, kNameBottom = 297.0;

// Where each panel control sits, with its tag and bitmap resource.
struct ButtonPlace {
    int32_t tag;
    int bitmapId;
    CRect rect;
};
const ButtonPlace kLoadBank{kTagLoadBank, 19993, CRect(119, 293, 131, 307)};
const ButtonPlace kSaveBank{kTagSaveBank, 19994, CRect(55, 293, 67, 307)};
const ButtonPlace kDefaultBank{kTagDefaultBank, 19990, CRect(74, 295, 114, 305)};
const ButtonPlace kLoadPreset{kTagLoadPreset, 19998, CRect(119, 278, 131, 292)};
const ButtonPlace kSavePreset{kTagSavePreset, 19999, CRect(55, 278, 67, 292)};
const ButtonPlace kDefaultPreset{kTagDefaultPreset, 19899, CRect(70, 280, 118, 290)};
const ButtonPlace kRecallMemoA{kTagRecallMemoA, 19991, CRect(327, 278, 339, 292)};
const ButtonPlace kStoreMemoA{kTagStoreMemoA, 19995, CRect(302, 278, 314, 292)};
const ButtonPlace kRecallMemoB{kTagRecallMemoB, 19992, CRect(327, 293, 339, 307)};
const ButtonPlace kStoreMemoB{kTagStoreMemoB, 19996, CRect(302, 293, 314, 307)};
// The stepper takes its place from here but is built on its own, with five image states instead of
// three.
const ButtonPlace kStepper{kTagProgramStep, 19997, CRect(270, 285, 300, 298)};
const CRect kMenuRect(256, 286, 268, 298);

// A program name as the panel shows it: at most 24 bytes, never ending inside a UTF-8 character.
std::string panelName(const std::string& text)
{
    // characterCutLength gives the byte count to keep, so a 30-byte ASCII name keeps its first
    // kProgramNameLength bytes, and a multibyte character that would straddle the limit is dropped
    // whole.
    return text.substr(0, qgui::characterCutLength(text, kProgramNameLength));
}

std::string recordName(const ProgramRecord& record)
{
    // Room for the longest name and a terminator.
    char name[kProgramNameLength + 1];
    readProgramName(record, name);
    return name;
}

template <typename Button>
Button* addButton(CFrame& frame, CControlListener* listener, const ButtonPlace& place, bool needsDoubleClick)
{
    // Each button bitmap stacks three states, so one state is a third of the bitmap's height.
    CBitmap* bitmap = new CBitmap(place.bitmapId);
    Button* button;
    // Only kick buttons take needsDoubleClick; save/load buttons ignore it.
    if constexpr (std::is_same_v<Button, CPSKickButton>)
        button = new CPSKickButton(place.rect, listener, place.tag, bitmap->getHeight() / 3.0, bitmap, CPoint(),
                                   needsDoubleClick);
    else
        button = new CSaveLoadButton(place.rect, listener, place.tag, bitmap->getHeight() / 3.0, bitmap, CPoint());
    frame.addView(button);
    // The button keeps its own reference.
    bitmap->forget();
    return button;
}

} // namespace

bool CPresetSystemEditor::open(void* ptr)
{
    CPresetSystemEffect* fx = presetEffect();
    if (!frame || !fx)
        return false;
    (void)ptr;
    // One empty bitmap serves both the name field and the menu; the reference made here is dropped
    // after every control is built.
    CBitmap* none = new CBitmap(kNoBitmapId);

    // The field is centred vertically on the rectangle's middle, with the font size plus 2 on each
    // side. For example, the middle is 292, so a font size of 10 would span 285 to 299.
    const double middle = (kNameTop + kNameBottom) / 2.0;
    const double halfFont = kNormalFontSmall.size / 2.0;
    const CRect nameRect(kNameLeft, middle - halfFont - 2.0, kNameRight, middle + halfFont + 2.0);
    nameField = new CPSNameField(nameRect, this, kTagProgramName, recordName(fx->currentProgramRecord()), none, 0);
    nameField->setBackOffset(CPoint(nameRect.left, nameRect.top));
    nameField->setBackColor(kNameBackColor);
    nameField->setFont(kNormalFontSmall);
    nameField->setFontColor(kNameTextColor);
    nameField->setFrameColor(kNameTextColor);
    nameField->setHoriAlign(kCenterText);
    frame->addView(nameField);

    // Entries are added in program order, so entry k is program k; valueChanged relies on the menu
    // index being the program index.
    programMenu = new COptionMenu(kMenuRect, this, kTagProgramMenu, none, nullptr, 0);
    programMenu->setBackOffset(CPoint(kMenuRect.left, kMenuRect.top));
    programMenu->setNbItemsPerColumn(kEntriesPerColumn);
    programMenu->setStyle(kInvisibleMenuStyle);
    for (int k = 0; k < kNumPresetPrograms; ++k)
        programMenu->addEntry(recordName(fx->programRecord(k)));
    programMenu->setCurrent(fx->currentProgramIndex());
    frame->addView(programMenu);

    CBitmap* stepperBitmap = new CBitmap(kStepper.bitmapId);
    // Five stacked states make one state a fifth of the height; the switch splits itself into left
    // and right halves.
    programStepper = new CPSRockerSwitch(kStepper.rect, this, kStepper.tag, stepperBitmap->getHeight() / 5.0,
                                         stepperBitmap, CPoint(), kHorizontal);
    frame->addView(programStepper);
    stepperBitmap->forget();

    loadBankButton = addButton<CSaveLoadButton>(*frame, this, kLoadBank, false);
    saveBankButton = addButton<CSaveLoadButton>(*frame, this, kSaveBank, false);
    // The default buttons need a double click; their value then decides in valueChanged whether to
    // store or to clear.
    defaultBankButton = addButton<CPSKickButton>(*frame, this, kDefaultBank, true);
    loadPresetButton = addButton<CSaveLoadButton>(*frame, this, kLoadPreset, false);
    savePresetButton = addButton<CSaveLoadButton>(*frame, this, kSavePreset, false);
    defaultPresetButton = addButton<CPSKickButton>(*frame, this, kDefaultPreset, true);
    recallMemoAButton = addButton<CPSKickButton>(*frame, this, kRecallMemoA, false);
    storeMemoAButton = addButton<CPSKickButton>(*frame, this, kStoreMemoA, false);
    recallMemoBButton = addButton<CPSKickButton>(*frame, this, kRecallMemoB, false);
    storeMemoBButton = addButton<CPSKickButton>(*frame, this, kStoreMemoB, false);
    // Released only after the last control that uses it is built.
    none->forget();

    // Drives the editor's idle (and so the meter) whether or not the host sends idle calls.
    startIdleTimer(kIdleMilliseconds);
    return true;
}

void CPresetSystemEditor::close()
{
    const auto hold = holdForClose();
    // A name being typed is kept, as a click elsewhere keeps it; not once the host destroyed
    // the window, whose native field may be gone with its text.
    if (frame && frame->getSystemWindow() && nameField && nameField->isEditing()
        && frame->getFocusView() == nameField)
        frame->setFocusView(nullptr);
    // A flagged bank is dropped, since the next open builds the menu from the effect's records
    // anyway.
    bankPending.store(false);
    // A chooser still open is ended, so its answer cannot reach a closed panel.
    cancelChooser();
    showingMessage = false;
    if (frame)
        frame->stopTimer();
    // The frame owns the controls; the panel methods check these pointers for null, so clearing
    // them makes later calls skip the panel.
    nameField = nullptr;
    programStepper = nullptr;
    loadBankButton = nullptr;
    saveBankButton = nullptr;
    loadPresetButton = nullptr;
    savePresetButton = nullptr;
    programMenu = nullptr;
    defaultBankButton = nullptr;
    defaultPresetButton = nullptr;
    storeMemoAButton = nullptr;
    storeMemoBButton = nullptr;
    recallMemoAButton = nullptr;
    recallMemoBButton = nullptr;
}

void CPresetSystemEditor::idle()
{
    if (!frame)
        return;
    // poll false means the chooser has ended, so the selector is released.
    if (runningChooser && !runningChooser->poll()) {
        qgui::CNewFileSelector* ended = runningChooser;
        runningChooser = nullptr;
        ended->forget();
    }
    // Once the message time has passed, the message goes and the program name shows again.
    if (showingMessage && std::chrono::steady_clock::now() >= messageUntil) {
        showingMessage = false;
        if (nameField)
            nameField->clearMessage();
    }
    // Program changes come first, then a flagged bank, then a pending name, so a name given after
    // a bank load is not overwritten by the bank's titles.
    followCurrentProgram();
    applyPendingBank();
    applyPendingName();
    AEffGUIEditor::idle();
}

void CPresetSystemEditor::followCurrentProgram()
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx)
        return;
    const int index = fx->currentProgramIndex();
    // Not under the user's typing, which names the current program: a later idle catches up.
    if (index == panelProgram || (nameField && nameField->isEditing()))
        return;
    // Marked only past the editing check, so an idle skipped while the user types tries again
    // later.
    panelProgram = index;
    if (programMenu)
        programMenu->setCurrent(index);
    if (nameField)
        nameField->setText(recordName(fx->currentProgramRecord()));
}

// Parameter changes leave the panel alone; followCurrentProgram picks up program changes at idle.
void CPresetSystemEditor::setParameter(VstInt32, float) {}

void CPresetSystemEditor::showMessage(const char* text)
{
    if (!nameField)
        return;
    // The field shows the text over the program name until clearMessage.
    nameField->showMessage(text);
    // A second message restarts the full message time.
    messageUntil = std::chrono::steady_clock::now() + kMessageTime;
    showingMessage = true;
}

void CPresetSystemEditor::setProgramNameDisplay(const char* name)
{
    // With no window, nothing is shown or queued; open reads the name from the record instead.
    if (!isWindowOpen())
        return;
    if (const auto hold = holdWindow()) {
        showProgramName(name);
        return;
    }
    // Off the window's thread, the name is cut to panel length and copied character by character
    // into atomics for the next idle.
    const std::string text = panelName(name ? name : "");
    // All kProgramNameLength + 1 slots are written, with zeros past the text, so nothing from an
    // earlier, longer name remains.
    for (size_t i = 0; i <= static_cast<size_t>(kProgramNameLength); ++i)
        pendingName[i].store(i < text.size() ? text[i] : '\0', std::memory_order_relaxed);
    // The release store after the characters pairs with the acquire in applyPendingName, so the
    // idle sees the whole name.
    namePending.store(true, std::memory_order_release);
}

void CPresetSystemEditor::applyPendingName()
{
    // exchange clears the flag, so only the last name given before the idle shows.
    if (!namePending.exchange(false, std::memory_order_acquire))
        return;
    char name[kProgramNameLength + 1];
    for (size_t i = 0; i <= static_cast<size_t>(kProgramNameLength); ++i)
        name[i] = pendingName[i].load(std::memory_order_relaxed);
    // Ensures the copy is terminated whatever the last slot held.
    name[kProgramNameLength] = 0;
    showProgramName(name);
}

void CPresetSystemEditor::showProgramName(const char* name)
{
    const std::string text = name ? name : "";
    // Only the current menu entry is retitled, matching the program being renamed.
    if (nameField)
        nameField->setText(text);
    if (programMenu)
        if (CMenuItem* entry = programMenu->getCurrent())
            entry->setTitle(text);
}

void CPresetSystemEditor::showBankInPanel()
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx)
        return;
    const auto hold = holdWindow();
    if (!hold) {
        // Off the window's thread with a window open, the bank is flagged for the next idle; with
        // no window nothing is kept, because open rebuilds every title.
        if (isWindowOpen())
            bankPending.store(true, std::memory_order_release);
        return;
    }
    // The current entry follows too: a later rename retitles it, and choosing it renames its program.
    if (programMenu) {
        // Every entry takes its program's name, because a loaded bank replaces all of them.
        for (int k = 0; k < kNumPresetPrograms; ++k)
            if (CMenuItem* entry = programMenu->getEntry(k))
                entry->setTitle(recordName(fx->programRecord(k)));
        programMenu->setCurrent(fx->currentProgramIndex());
    }
    if (nameField)
        nameField->setText(recordName(fx->currentProgramRecord()));
}

void CPresetSystemEditor::bankLoadedByHost()
{
    // With no window, nothing is queued; open reads every name from the records.
    if (isWindowOpen())
        showBankInPanel();
}

void CPresetSystemEditor::applyPendingBank()
{
    // exchange clears the flag, so each flagged bank is shown once.
    if (bankPending.exchange(false, std::memory_order_acquire))
        showBankInPanel();
}

void CPresetSystemEditor::valueChanged(CControl* control)
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx || !control)
        return;
    // The stepper gives −1, 0 or +1, a load button gives 0.5 for an endian-reversed load, and a
    // default button gives 0.75 or more to store and less to clear.
    const float value = control->getValue();
    switch (control->getTag()) {
    case kTagProgramName:
        if (nameField)
            applyProgramName(panelName(nameField->getText()).c_str());
        break;
    case kTagProgramStep: {
        int index = fx->currentProgramIndex();
        // The step is clamped, not wrapped: +1 on the last program stays there, −1 on program 0
        // stays at 0, and 0, the release, does nothing.
        if (value > 0.0f)
            index = std::min(index + 1, kNumPresetPrograms - 1);
        else if (value < 0.0f)
            index = std::max(index - 1, 0);
        else
            return;
        if (programMenu)
            programMenu->setCurrent(index);
        // The name comes from the target program's record, read before that program is selected.
        const std::string name = recordName(fx->programRecord(index));
        if (nameField)
            nameField->setText(name);
        fx->selectProgram(index);
        fx->renameCurrentProgram(name.c_str());
        break;
    }
    case kTagLoadBank: loadBankFile(value == 0.5f); break;
    case kTagSaveBank: saveBankFile(); break;
    case kTagLoadPreset: loadPresetFile(value == 0.5f); break;
    case kTagSavePreset: savePresetFile(); break;
    case kTagProgramMenu: {
        // A bank the host loaded since the last idle: the titles are its names, not stale ones.
        applyPendingBank();
        // Rounds the menu value to the nearest entry index: 2.6 gives 3.
        const int index = static_cast<int>(value + 0.5f);
        if (!programMenu || index < 0 || index >= kNumPresetPrograms)
            return;
        programMenu->setCurrent(index);
        const CMenuItem* entry = programMenu->getEntry(index);
        // The entry's title names the program, so the menu and the program agree after the choice.
        const std::string title = entry ? entry->getTitle() : std::string();
        fx->selectProgram(index);
        fx->renameCurrentProgram(title.c_str());
        if (nameField)
            nameField->setText(title);
        break;
    }
    case kTagDefaultBank:
        // Below 0.75 the stored default bank is deleted; 0.75 or above stores the current bank in
        // its place.
        if (value < 0.75f)
            clearDefaultBank();
        else
            storeDefaultBank();
        break;
    case kTagDefaultPreset:
        // The same threshold for the preset: below 0.75 deletes the stored default, above stores
        // the current program.
        if (value < 0.75f)
            clearDefaultPreset();
        else
            storeDefaultPreset();
        break;
    case kTagStoreMemoA: storeMemoA(); break;
    case kTagStoreMemoB: storeMemoB(); break;
    case kTagRecallMemoA: recallMemoA(); break;
    case kTagRecallMemoB: recallMemoB(); break;
    default: break;
    }
}
