// The LV2 X11 UI: the plug-in's own editor inside the host's window. The UI keeps an effect
// object of its own that processes no audio; the editor drives it exactly as in a VST2 host, and
// this layer turns its parameter changes into port writes and the host's port events into
// parameter changes. The needle reads the gain-reduction port. The bank (program names, the
// program chosen, the other programs' values) travels as a whole over the two atom ports: the
// UI asks for the effect's bank when it opens and sends its own when the panel changed it.
// Hosts may hold the UI's messages until the effect next runs (Qtractor runs it only while
// playing) or lose them, and then relay banks the effect sent before it had the UI's. So each
// bank the UI sends is numbered, the effect's banks carry the number of the last one it took,
// and until the UI's own number comes back, no bank from the effect replaces the panel's. Where
// the host offers instance access, the UI also reads the effect's bank directly, at once when it
// opens and whenever a whole bank replaced the effect's, so no message need wait for a run.
#include "Lv2BankAccess.h"
#include "Lv2BankMessages.h"
#include "Lv2Ports.h"
#include "Plugin.h"
#include "StateImages.h"

#include "CFrame.h"
#include "CPresetSystemEditor.h"
#include "Editor.h"

#include "lv2/atom/forge.h"
#include "lv2/atom/atom.h"
#include "lv2/core/lv2.h"
#include "lv2/instance-access/instance-access.h"
#include "lv2/options/options.h"
#include "lv2/ui/ui.h"
#include "lv2/urid/urid.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using namespace lv2ports;

// The effect behind the editor: its needle shows what the host last reported on the
// gain-reduction port instead of a signal path of its own.
class UiEffect final : public Plugin {
public:
    using Plugin::Plugin;
    double meterGain() const override { return 1.0 - static_cast<double>(reduction.load(std::memory_order_relaxed)); }
    void showGainReduction(float value)
    {
        // The port is 0..1; anything else (NaN included) puts the needle at a bound.
        reduction.store(value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f, std::memory_order_relaxed);
    }

    // While the effect's first bank is awaited, the programs here are the factory's, not the
    // effect's: one chosen would put a factory program's values on the ports, over the effect's
    // program. So no other program is chosen until then, and the panel's rename with the chosen
    // program's title, which follows at once, is dropped too.
    void selectProgram(int index) override
    {
        if (holdingPrograms && index != currentProgramIndex()) {
            dropRename = true;
            programRefused = true;
            return;
        }
        Plugin::selectProgram(index);
    }
    void renameCurrentProgram(const char* name) override
    {
        if (dropRename) {
            dropRename = false;
            return;
        }
        Plugin::renameCurrentProgram(name);
    }

    bool holdingPrograms = false;
    bool dropRename = false;
    // A choice refused since the last idle: the panel shows the current program again.
    bool programRefused = false;

private:
    std::atomic<float> reduction{0.0f};
};

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using Clock = std::chrono::steady_clock;
// How long the effect may take to answer a bank before the panel says it is not saved and the
// bank goes again.
constexpr auto kAnswerTime = std::chrono::seconds(2);
constexpr const char* kNotCarriedText = "Names not saved";
constexpr const char* kWaitingText = "Waiting for the bank";

// Blanks the values of the current program that the ports carry; false for a bank whose current
// program is out of range.
bool blankPortValues(unsigned char* image)
{
    const std::uint32_t current = readWord(image, kChunkIndexOffset);
    if (current >= static_cast<std::uint32_t>(kNumPresetPrograms))
        return false;
    const std::size_t record = kChunkRecordsOffset + current * sizeof(ProgramRecord);
    for (const ControlInput& input : kControlInputs)
        std::memset(image + record + kProgramNameLength + 4 * static_cast<std::size_t>(input.parameter), 0, 4);
    return true;
}

struct Ui {
    UiEffect* effect = nullptr;  // deleted by effClose
    AEffect* record = nullptr;
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2UI_Resize* resize = nullptr;
    // Per control input: the port value the host and this UI last agreed on, and the effect's
    // normalised value that goes with it.
    float portValue[kNumControlInputs] = {};
    float normalised[kNumControlInputs] = {};
    // True between a port event's setParameter and its return: no echo back to the host.
    bool applyingPortEvent = false;
    // True while the effect's bank is loaded here: its program's selection is no gesture of the
    // user's, and a touch would mark the host's session modified.
    bool takingEffectBank = false;
    // What the editor told its host while serving itself on its own thread (SelfDrive.h).
    struct HeldCall {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
    };
    std::mutex heldMutex;
    std::vector<HeldCall> heldCalls;

    // The bank exchange, where the host maps URIs.
    BankUrids urids;
    uint32_t bankInput = 0, bankOutput = 0;
    LV2_Atom_Forge forge{};
    unsigned char bankImage[kStateChunkSize] = {};
    // The bank as last agreed with the effect, and the last one sent, both without the current
    // program's port-carried values: those travel on the control ports.
    unsigned char agreedBank[kStateChunkSize] = {};
    unsigned char sentBank[kStateChunkSize] = {};
    // The number of the last bank sent; awaited while the effect's answer has not come back.
    std::int32_t sequence = 0;
    bool awaiting = false;
    // Until the effect's first bank arrives, the panel holds the UI's own factory bank: nothing
    // built on it may reach the effect, or it would replace the names the effect restored.
    bool haveEffectBank = false;
    bool toldNotCarried = false;
    Clock::time_point sentAt{};
    uint64_t message[(kBankMessageSpace + 64) / sizeof(uint64_t)] = {};
    // The effect itself, where the host offers instance access, and the version of its bank last read.
    const BankAccess* effectAccess = nullptr;
    bool readEffectBank = false;
    std::uint32_t effectBankVersion = 0;

    bool exchangesBanks() const { return urids.bank != 0; }

    // The effect's bank with the values of the current program that the ports carry blanked.
    void bankWithoutPortValues(unsigned char* image)
    {
        effect->writeChunkImage(image);
        blankPortValues(image);
    }

    bool writeMessage(bool (*forgeMessage)(LV2_Atom_Forge&, const BankUrids&, const unsigned char*, std::int32_t),
                      const unsigned char* bank, std::int32_t number)
    {
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(message), sizeof message);
        if (!forgeMessage(forge, urids, bank, number))
            return false;
        const auto* atom = reinterpret_cast<const LV2_Atom*>(message);
        write(controller, bankInput, static_cast<uint32_t>(sizeof(LV2_Atom) + atom->size), urids.atomEventTransfer,
              message);
        return true;
    }

    void requestBank()
    {
        writeMessage([](LV2_Atom_Forge& f, const BankUrids& u, const unsigned char*, std::int32_t) {
            return forgeBankGet(f, u);
        }, nullptr, 0);
    }

    // Program changes, renames, loaded banks and presets: the whole bank goes to the effect, one
    // at a time. A bank not answered in time is said to be unsaved and goes again, so that a
    // host that held or lost it still gets the latest.
    void sendChangedBank()
    {
        unsigned char now[kStateChunkSize];
        bankWithoutPortValues(now);
        if (!haveEffectBank) {
            if (!toldNotCarried && Clock::now() - sentAt >= kAnswerTime &&
                std::memcmp(now, agreedBank, kStateChunkSize) != 0)
                tellNotCarried();
            return;
        }
        if (awaiting) {
            if (Clock::now() - sentAt < kAnswerTime)
                return;
            if (!toldNotCarried)
                tellNotCarried();
        } else if (std::memcmp(now, agreedBank, kStateChunkSize) == 0) {
            return;
        }
        if (!awaiting || std::memcmp(now, sentBank, kStateChunkSize) != 0) {
            sequence = sequence == INT32_MAX ? 1 : sequence + 1;
            std::memcpy(sentBank, now, kStateChunkSize);
            toldNotCarried = false;
        }
        effect->writeChunkImage(bankImage);
        // Awaited before it goes: a host may answer inside write().
        const bool wasAwaiting = awaiting;
        const Clock::time_point wasSentAt = sentAt;
        awaiting = true;
        sentAt = Clock::now();
        if (!writeMessage(forgeBankSet, bankImage, sequence)) {
            awaiting = wasAwaiting;
            sentAt = wasSentAt;
        }
    }

    void tellNotCarried()
    {
        toldNotCarried = true;
        if (auto* editor = static_cast<CPresetSystemEditor*>(effect->getEditor()))
            editor->showMessage(kNotCarriedText);
    }

    // An edit made on the factory bank before the effect's first bank: a rename of the current
    // program, and nothing else, is kept on top of the effect's bank when that has the same
    // current program; any other edit gives way to the effect's bank. True if the edit is lost.
    bool rebaseEarlyEdit(unsigned char* effectBank)
    {
        unsigned char now[kStateChunkSize];
        bankWithoutPortValues(now);
        if (std::memcmp(now, agreedBank, kStateChunkSize) == 0)
            return false;
        const std::uint32_t current = readWord(now, kChunkIndexOffset);
        if (current >= static_cast<std::uint32_t>(kNumPresetPrograms) ||
            readWord(effectBank, kChunkIndexOffset) != current)
            return true;
        const std::size_t name = kChunkRecordsOffset + current * sizeof(ProgramRecord);
        unsigned char typed[kProgramNameLength];
        std::memcpy(typed, now + name, kProgramNameLength);
        std::memcpy(now + name, agreedBank + name, kProgramNameLength);
        if (std::memcmp(now, agreedBank, kStateChunkSize) != 0)
            return true;
        std::memcpy(effectBank + name, typed, kProgramNameLength);
        return false;
    }

    void receiveBank(const LV2_Atom* atom, uint32_t size)
    {
        const unsigned char* chunk = nullptr;
        std::int32_t number = 0;
        if (readBankMessage(atom, size, urids, &chunk, &number) == BankMessage::kSet)
            takeEffectBank(chunk, number);
    }

    // The effect's bank read directly, when it changed since the last read. A read that met a
    // bank being replaced is tried again at the next idle.
    void followEffectBank()
    {
        if (!effectAccess || (readEffectBank && effectAccess->version(effectAccess) == effectBankVersion))
            return;
        unsigned char chunk[kStateChunkSize];
        std::int32_t number = 0;
        std::uint32_t version = 0;
        if (!effectAccess->read(effectAccess, chunk, &number, &version))
            return;
        readEffectBank = true;
        effectBankVersion = version;
        takeEffectBank(chunk, number);
    }

    // A bank from the effect with the number of the last UI bank it took, by message or read.
    void takeEffectBank(const unsigned char* chunk, std::int32_t number)
    {
        unsigned char blanked[kStateChunkSize];
        std::memcpy(blanked, chunk, kStateChunkSize);
        if (awaiting) {
            // Sent before the effect took the panel's last bank: older than the user's edit.
            if (number != sequence)
                return;
            awaiting = false;
            std::memcpy(agreedBank, sentBank, kStateChunkSize);
            // The effect holds what was sent; anything changed since goes at the next idle.
            if (blankPortValues(blanked) && std::memcmp(blanked, sentBank, kStateChunkSize) == 0)
                return;
        }
        const bool first = !haveEffectBank;
        if (!first) {
            // The bank the panel holds already (an answer both read and relayed): nothing to show.
            effect->writeChunkImage(bankImage);
            if (std::memcmp(bankImage, chunk, kStateChunkSize) == 0) {
                bankWithoutPortValues(agreedBank);
                return;
            }
        }
        std::memcpy(bankImage, chunk, kStateChunkSize);
        bool editLost = false;
        if (first)
            editLost = rebaseEarlyEdit(bankImage);
        effect->holdingPrograms = false;
        takingEffectBank = true;
        const VstInt32 loaded = effect->loadChunkImage(bankImage);
        takingEffectBank = false;
        if (loaded != 0) {
            effect->holdingPrograms = first;
            return;
        }
        haveEffectBank = true;
        if (auto* editor = static_cast<CPresetSystemEditor*>(effect->getEditor())) {
            editor->showBankInPanel();
            if (editLost)
                editor->showMessage(kNotCarriedText);
        }
        bankWithoutPortValues(agreedBank);
        // A rename kept on top of the effect's first bank is not the effect's yet: it goes at the
        // next idle.
        if (first) {
            const std::uint32_t current = readWord(agreedBank, kChunkIndexOffset);
            if (current < static_cast<std::uint32_t>(kNumPresetPrograms)) {
                const std::size_t name = kChunkRecordsOffset + current * sizeof(ProgramRecord);
                std::memcpy(agreedBank + name, chunk + name, kProgramNameLength);
            }
        }
    }

    VstIntPtr dispatch(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return record->dispatcher(record, opcode, 0, value, ptr, 0.0f);
    }

    float parameter(int input) const { return record->getParameter(record, kControlInputs[input].parameter); }

    // The effect's value of one input goes to the host's port when it changed a setting.
    void sendPort(int input)
    {
        const float value = parameter(input);
        if (applyingPortEvent || sameBits(value, normalised[input]))
            return;
        normalised[input] = value;
        const float port = portFromNormalised(input, value);
        if (sameBits(port, portValue[input]))
            return;  // a change within one step of a stepped port
        portValue[input] = port;
        write(controller, kControlInputs[input].port, sizeof port, 0, &port);
    }

    // Program changes, loaded presets and memories change several values at once.
    void sendChangedPorts()
    {
        for (int input = 0; input < kNumControlInputs; ++input)
            sendPort(input);
    }

    void receivePort(int input, float value)
    {
        // The host's echo of our own write changes nothing (and keeps the exact value).
        if (sameBits(value, portValue[input]))
            return;
        portValue[input] = value;
        applyingPortEvent = true;
        record->setParameter(record, kControlInputs[input].parameter, normalisedFromPort(input, value));
        applyingPortEvent = false;
        normalised[input] = parameter(input);
    }

    void touchPort(VstInt32 parameterIndex, bool grabbed)
    {
        const int input = controlInputFor(parameterIndex);
        if (touch && input >= 0 && !takingEffectBank)
            touch->touch(touch->handle, kControlInputs[input].port, grabbed);
    }

    VstIntPtr answerEditor(VstInt32 opcode, VstInt32 index, VstIntPtr value)
    {
        switch (opcode) {
        case audioMasterAutomate: {
            const int input = controlInputFor(index);
            if (input >= 0)
                sendPort(input);
            return 0;
        }
        case audioMasterBeginEdit: touchPort(index, true); return 0;
        case audioMasterEndEdit: touchPort(index, false); return 0;
        case audioMasterSizeWindow:
            // A new zoom: the host resizes its window around ours, through ui:resize (0 is success).
            return resize && resize->ui_resize(resize->handle, index, static_cast<int>(value)) == 0 ? 1 : 0;
        default: return 0;
        }
    }

    void holdCall(VstInt32 opcode, VstInt32 index, VstIntPtr value)
    {
        try {
            const std::lock_guard<std::mutex> hold(heldMutex);
            heldCalls.push_back({opcode, index, value});
        } catch (...) {
            // Out of memory: the next idle still sends the changed values.
        }
    }

    // On the host's UI thread, in the order the editor made them.
    void passHeldCalls()
    {
        std::vector<HeldCall> calls;
        {
            const std::lock_guard<std::mutex> hold(heldMutex);
            calls.swap(heldCalls);
        }
        for (const HeldCall& call : calls)
            answerEditor(call.opcode, call.index, call.value);
    }

    static int controlInputFor(VstInt32 parameterIndex)
    {
        for (int input = 0; input < kNumControlInputs; ++input)
            if (kControlInputs[input].parameter == parameterIndex)
                return input;
        return -1;
    }
};

const void* findFeature(const LV2_Feature* const* features, const char* uri);

// The editor's host: automation and edit gestures become port writes and touches.
VstIntPtr VSTCALLBACK editorHost(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    auto* ui = record ? static_cast<Ui*>(record->user) : nullptr;
    if (!ui)
        return 0;
    const bool fromEditor = opcode == audioMasterAutomate || opcode == audioMasterBeginEdit
                            || opcode == audioMasterEndEdit || opcode == audioMasterSizeWindow;
    if (fromEditor && qgui::AEffGUIEditor::onSelfDriveThread()) {
        // The editor serves itself while the host does not idle it: the host's functions are
        // for its UI thread, so they are called at its next call.
        ui->holdCall(opcode, index, value);
        return 0;
    }
    return ui->answerEditor(opcode, index, value);
}

// The host's ui:scaleFactor option in percent; 0 without it.
int hostScalePercent(const LV2_Feature* const* features)
{
    const auto* options = static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
    auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(findFeature(features, LV2_URID__map)));
    if (!options || !map)
        return 0;
    const LV2_URID scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* option = options; option->key != 0; ++option)
        if (option->key == scaleFactor && option->type == floatType && option->size == sizeof(float) && option->value) {
            float factor;
            std::memcpy(&factor, option->value, sizeof factor);
            return factor > 0.0f && factor < 100.0f ? static_cast<int>(factor * 100.0f + 0.5f) : 0;
        }
    return 0;
}

const void* findFeature(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* feature = features; feature && *feature; ++feature)
        if (std::strcmp((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

void cleanup(LV2UI_Handle handle)
{
    auto* ui = static_cast<Ui*>(handle);
    try {
        ui->dispatch(effEditClose);
        ui->passHeldCalls();
        ui->dispatch(effClose);
    } catch (...) {
        // Nothing may travel into the host.
    }
    delete ui;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    if (!pluginUri || !write || !widget ||
        (std::strcmp(pluginUri, kStereoUri) != 0 && std::strcmp(pluginUri, kMonoUri) != 0))
        return nullptr;
    bool hasParent = false;
    for (const LV2_Feature* const* feature = features; feature && *feature; ++feature)
        hasParent = hasParent || std::strcmp((*feature)->URI, LV2_UI__parent) == 0;
    if (!hasParent)
        return nullptr;  // an X11 UI lives in the host's window
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));

    Ui* ui = nullptr;
    try {
        ui = new Ui();
        ui->effect = new UiEffect(editorHost);
    } catch (...) {
        delete ui;
        return nullptr;
    }
    ui->record = ui->effect->getAeffect();
    ui->record->user = ui;
    ui->write = write;
    ui->controller = controller;
    ui->touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));
    ui->resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
    if (auto* editor = dynamic_cast<Editor*>(ui->effect->getEditor()))
        editor->setScreenScale(hostScalePercent(features));
    if (auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(findFeature(features, LV2_URID__map)))) {
        ui->urids = mapBankUrids(map);
        lv2_atom_forge_init(&ui->forge, map);
        const int channels = std::strcmp(pluginUri, kMonoUri) == 0 ? 1 : 2;
        ui->bankInput = bankInputPort(channels);
        ui->bankOutput = bankOutputPort(channels);
        ui->effectAccess = bankAccessAt(findFeature(features, LV2_INSTANCE_ACCESS_URI));
    }
    ui->dispatch(effOpen);
    // Where the host gives the effect itself, the editor opens on the effect's bank.
    if (ui->exchangesBanks())
        ui->followEffectBank();
    // Until the host's first port events, the editor shows the program of the effect's bank (its
    // own first program without one).
    for (int input = 0; input < kNumControlInputs; ++input) {
        ui->normalised[input] = ui->parameter(input);
        ui->portValue[input] = portFromNormalised(input, ui->normalised[input]);
    }

    auto* editor = static_cast<qgui::AEffGUIEditor*>(ui->effect->getEditor());
    // The editor may serve itself once open: what follows here is the host's call still.
    auto hold = editor->holdForHost();
    const bool opened = ui->dispatch(effEditOpen, 0, parent) != 0;
    void* window = opened && editor->getFrame() ? editor->getFrame()->getSystemWindow() : nullptr;
    if (!window) {
        // No X display, or the parent is no window.
        hold.unlock();
        cleanup(ui);
        return nullptr;
    }
    *widget = window;
    if (ui->resize) {
        ERect* rect = nullptr;
        if (ui->dispatch(effEditGetRect, 0, &rect) && rect)
            ui->resize->ui_resize(ui->resize->handle, rect->right - rect->left, rect->bottom - rect->top);
    }
    if (ui->exchangesBanks()) {
        ui->bankWithoutPortValues(ui->agreedBank);
        // Numbers start where a UI opened earlier on the same effect is unlikely to have been.
        const auto ticks = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
        ui->sequence = static_cast<std::int32_t>((ticks ^ reinterpret_cast<std::uintptr_t>(ui)) & 0x3fffffff);
        ui->sentAt = Clock::now();
        if (!ui->haveEffectBank) {
            ui->effect->holdingPrograms = true;
            ui->requestBank();
        }
    }
    return ui;
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    auto* ui = static_cast<Ui*>(handle);
    if (!buffer)
        return;
    const auto hold = static_cast<qgui::AEffGUIEditor*>(ui->effect->getEditor())->holdForHost();
    if (ui->exchangesBanks() && port == ui->bankOutput && format == ui->urids.atomEventTransfer) {
        ui->receiveBank(static_cast<const LV2_Atom*>(buffer), size);
        return;
    }
    if (format != 0 || size != sizeof(float))
        return;  // control ports carry one float
    float value;
    std::memcpy(&value, buffer, sizeof value);
    if (port < kNumControlInputs)
        ui->receivePort(static_cast<int>(port), value);
    else if (port == kPortGainReduction)
        ui->effect->showGainReduction(value);
}

int idle(LV2UI_Handle handle)
{
    auto* ui = static_cast<Ui*>(handle);
    auto* editor = static_cast<qgui::AEffGUIEditor*>(ui->effect->getEditor());
    const auto hold = editor->holdForHost();
    ui->passHeldCalls();
    ui->dispatch(effEditIdle);
    if (ui->effect->programRefused) {
        ui->effect->programRefused = false;
        ui->effect->dropRename = false;
        if (auto* presets = static_cast<CPresetSystemEditor*>(ui->effect->getEditor())) {
            presets->showBankInPanel();
            presets->showMessage(kWaitingText);
        }
    }
    ui->sendChangedPorts();
    if (ui->exchangesBanks()) {
        ui->followEffectBank();
        ui->sendChangedBank();
    }
    // A window the host destroyed under us: the UI is closed.
    return editor->getFrame() && editor->getFrame()->getSystemWindow() ? 0 : 1;
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

const void* extensionData(const char* uri)
{
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}
