// The LV2 plug-in binary: a thin format layer that hosts the same effect object the VST2 entry
// point makes, through its AEffect record. Two plug-ins share it: stereo and mono.
#include "Lv2BankAccess.h"
#include "Lv2BankMessages.h"
#include "Lv2KeyPorts.h"
#include "Lv2Ports.h"
#include "Plugin.h"
#include "PluginEntry.h"
#include "StateImages.h"

#include "lv2/atom/atom.h"
#include "lv2/atom/forge.h"
#include "lv2/atom/util.h"
#include "lv2/core/lv2.h"
#include "lv2/state/state.h"
#include "lv2/urid/urid.h"

#include <atomic>
#include <cstring>
#include <type_traits>

namespace {

using namespace lv2ports;

// How many answers to banks from UIs may wait for room on bankOut.
constexpr int kMaxPendingAnswers = 8;

std::uint32_t bankVersion(const BankAccess* access);
bool readBank(const BankAccess* access, unsigned char* image, std::int32_t* sequence, std::uint32_t* version);

struct Instance {
    // First: a UI given this instance by the host finds the bank's reader here.
    BankAccess access{kBankAccessMagic, sizeof(BankAccess), bankVersion, readBank};
    Plugin* effect = nullptr;  // deleted by effClose
    AEffect* record = nullptr;
    int channels = 2;
    const float* controls[kNumControlInputs] = {};
    // The port values last given to the effect, where known.
    float applied[kNumControlInputs] = {};
    bool appliedKnown[kNumControlInputs] = {};
    float* gainReduction = nullptr;
    float* latency = nullptr;
    float* inputs[2] = {};
    float* outputs[2] = {};
    // The key controls and key inputs (optional connections: null leaves the detector on the main input).
    const float* keyControls[kNumKeyControls] = {};
    float keyApplied[kNumKeyControls] = {};
    bool keyAppliedKnown[kNumKeyControls] = {};
    const float* keyInputs[2] = {};
    bool resumePending = false;
    LV2_URID bankKey = 0;
    LV2_URID chunkType = 0;
    // The bank to and from the UI: requests and banks arrive on bankIn; the bank goes out on
    // bankOut when the UI asks, after each bank it sent and after a state restore.
    const LV2_Atom_Sequence* bankIn = nullptr;
    LV2_Atom_Sequence* bankOut = nullptr;
    BankUrids urids;
    LV2_Atom_Forge forge{};
    bool sendBank = false;
    // A UI has spoken on bankIn. Until then a restore sends nothing: hosts read every patch:Set on
    // an output, and a headless run (an export, a server) has no one to tell.
    bool uiSeen = false;
    // A bank from the UI changed the state: hosts that save only a modified session are told.
    bool stateChanged = false;
    LV2_URID stateChangedType = 0;
    // The sequence number of the last bank from a UI: the banks sent back carry it, so a UI
    // tells its answer from banks sent before its own arrived. Read by UIs with instance access.
    std::atomic<int32_t> lastUiSequence{0};
    // The numbers of the UI banks taken and not yet answered. Several UIs may send in one run, and
    // each must hear its own number, or it sends its older bank again.
    int32_t pendingAnswers[kMaxPendingAnswers] = {};
    int pendingAnswerCount = 0;
    // Even while the bank stands, odd while a whole bank replaces it: a UI reading it directly
    // on its own thread tells a mixed copy by the version changing under it. Written by the
    // audio thread, or by a state restore, which hosts never run beside it.
    std::atomic<std::uint32_t> version{0};
    // Audio-thread copies of a bank: the effect's own chunk buffer belongs to state saves.
    unsigned char bankImage[kStateChunkSize] = {};
    unsigned char previousBank[kStateChunkSize] = {};

    VstIntPtr dispatch(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return record->dispatcher(record, opcode, 0, value, ptr, opt);
    }

    void forgetAppliedPorts()
    {
        for (bool& known : appliedKnown)
            known = false;
        for (bool& known : keyAppliedKnown)
            known = false;
    }

    void beginBankChange()
    {
        version.store(version.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
    }
    void endBankChange() { version.store(version.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    void answerUi(int32_t sequence)
    {
        if (pendingAnswerCount == kMaxPendingAnswers) {
            // The oldest gives way: its UI sends again, as when a host loses a message.
            std::memmove(pendingAnswers, pendingAnswers + 1, sizeof pendingAnswers - sizeof pendingAnswers[0]);
            --pendingAnswerCount;
        }
        pendingAnswers[pendingAnswerCount++] = sequence;
    }
};
static_assert(std::is_standard_layout<Instance>::value, "the handle and its first member share an address");

const Instance& instanceOf(const BankAccess* access)
{
    return *reinterpret_cast<const Instance*>(access);
}

std::uint32_t bankVersion(const BankAccess* access)
{
    return instanceOf(access).version.load(std::memory_order_acquire);
}

// The bank's records and the current program are atomics, so a copy made during a change is
// mixed, never undefined; the version says which copies are whole.
bool readBank(const BankAccess* access, unsigned char* image, std::int32_t* sequence, std::uint32_t* version)
{
    const Instance& instance = instanceOf(access);
    const std::uint32_t before = instance.version.load(std::memory_order_acquire);
    if (before & 1u)
        return false;
    instance.effect->writeChunkImage(image);
    *sequence = instance.lastUiSequence.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    *version = before;
    return instance.version.load(std::memory_order_relaxed) == before;
}

// The effect's host: LV2 hosts read the ports themselves, so automation, display updates and
// edit gestures need no answer.
VstIntPtr VSTCALLBACK effectHost(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterPinConnected) {
        // 0 means connected: every pin of the plug-in's own layout.
        const auto* instance = record ? static_cast<const Instance*>(record->user) : nullptr;
        const int pins = instance ? instance->channels : 2;
        return index >= 0 && index < pins ? 0 : 1;
    }
    return 0;
}

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*, const LV2_Feature* const* features)
{
    Instance* instance = nullptr;
    try {
        instance = new Instance();
    } catch (...) {
        return nullptr;  // nothing travels into the host
    }
    // The effect the VST2 entry point makes; null when memory runs out.
    instance->effect = static_cast<Plugin*>(createEffectInstance(effectHost));
    if (!instance->effect) {
        delete instance;
        return nullptr;
    }
    instance->channels = std::strcmp(descriptor->URI, kMonoUri) == 0 ? 1 : 2;
    instance->effect->enableKeyControls();
    instance->record = instance->effect->getAeffect();
    instance->record->user = instance;
    instance->dispatch(effOpen);
    instance->dispatch(effSetSampleRate, 0, nullptr, static_cast<float>(rate));
    if (instance->channels == 1) {
        VstSpeakerArrangement in{}, out{};
        in.numChannels = out.numChannels = 1;  // type 0: mono
        instance->record->dispatcher(instance->record, effSetSpeakerArrangement, 0,
                                     reinterpret_cast<VstIntPtr>(&in), &out, 0.0f);
    }
    for (const LV2_Feature* const* feature = features; feature && *feature; ++feature) {
        if (std::strcmp((*feature)->URI, LV2_URID__map) == 0 && (*feature)->data) {
            auto* map = static_cast<LV2_URID_Map*>((*feature)->data);
            instance->bankKey = map->map(map->handle, kBankStateUri);
            instance->chunkType = map->map(map->handle, LV2_ATOM__Chunk);
            instance->urids = mapBankUrids(map);
            instance->stateChangedType = map->map(map->handle, LV2_STATE__StateChanged);
            lv2_atom_forge_init(&instance->forge, map);
        }
    }
    instance->forgetAppliedPorts();
    return instance;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    auto* instance = static_cast<Instance*>(handle);
    auto* buffer = static_cast<float*>(data);
    if (port < kNumControlInputs) {
        instance->controls[port] = buffer;
    } else if (port == kPortGainReduction) {
        instance->gainReduction = buffer;
    } else if (port == kPortLatency) {
        instance->latency = buffer;
    } else if (port < portCount(instance->channels)) {
        const int channel = static_cast<int>(port - kPortFirstAudio) % instance->channels;
        (port < audioOutputPort(instance->channels, 0) ? instance->inputs : instance->outputs)[channel] = buffer;
    } else if (port == bankInputPort(instance->channels)) {
        instance->bankIn = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == bankOutputPort(instance->channels)) {
        instance->bankOut = static_cast<LV2_Atom_Sequence*>(data);
    } else if (port < keyInputPort(instance->channels, 0)) {
        instance->keyControls[port - keyControlPort(instance->channels, 0)] = buffer;
    } else if (port < keyedPortCount(instance->channels)) {
        instance->keyInputs[port - keyInputPort(instance->channels, 0)] = buffer;
    }
}

void activate(LV2_Handle handle)
{
    // Resumed at the first run, after the ports are applied: the effect's resume starts the
    // drive and output gain on their targets, as in a VST2 host that sets parameters first.
    static_cast<Instance*>(handle)->resumePending = true;
}

void applyPorts(Instance& instance)
{
    for (int i = 0; i < kNumControlInputs; ++i) {
        if (!instance.controls[i])
            continue;
        const float value = *instance.controls[i];
        // Bit patterns: a NaN port is applied once, not on every run.
        if (instance.appliedKnown[i] && std::memcmp(&value, &instance.applied[i], sizeof value) == 0)
            continue;
        instance.applied[i] = value;
        instance.appliedKnown[i] = true;
        instance.record->setParameter(instance.record, kControlInputs[i].parameter, normalisedFromPort(i, value));
    }
    for (int i = 0; i < kNumKeyControls; ++i) {
        if (!instance.keyControls[i])
            continue;
        const float value = *instance.keyControls[i];
        if (instance.keyAppliedKnown[i] && std::memcmp(&value, &instance.keyApplied[i], sizeof value) == 0)
            continue;
        instance.keyApplied[i] = value;
        instance.keyAppliedKnown[i] = true;
        instance.record->setParameter(instance.record, kKeyControls[i].parameter, normalisedFromKeyPort(i, value));
    }
}

// A bank of another format version is ignored by the effect, which then keeps its own: for a
// state restore that is a failure, to be reported as one, and from a UI no change of state.
bool isThisBankFormat(const unsigned char* chunk, uint32_t ours)
{
    const uint32_t tag = readWord(chunk, kChunkTagOffset);
    const uint32_t identifier = readWord(chunk, kChunkIdentifierOffset);
    const bool swapped = identifier != ours && identifier == swapBytes32(ours);
    return (swapped ? swapBytes32(tag) : tag) == kChunkTag;
}

// A bank from a UI replaces the effect's; the control ports then apply over its program, as
// after a state restore, so that ports and effect agree. The host hears of a change of state
// only when the bank differs from the one before.
void takeUiBank(Instance& instance, const unsigned char* chunk, int32_t sequence)
{
    // Answered with the bank the effect then holds, refused or not.
    instance.answerUi(sequence);
    instance.sendBank = true;
    const bool ours = isThisBankFormat(chunk, static_cast<uint32_t>(instance.effect->fileIdentifier()));
    instance.effect->writeChunkImage(instance.previousBank);
    instance.beginBankChange();
    instance.lastUiSequence.store(sequence, std::memory_order_relaxed);
    std::memcpy(instance.bankImage, chunk, kStateChunkSize);
    if (ours && instance.effect->loadChunkImage(instance.bankImage) == 0) {
        instance.forgetAppliedPorts();
        applyPorts(instance);
    }
    instance.endBankChange();
    instance.effect->writeChunkImage(instance.bankImage);
    if (std::memcmp(instance.bankImage, instance.previousBank, kStateChunkSize) != 0)
        instance.stateChanged = true;
}

void receiveBankMessages(Instance& instance)
{
    if (!instance.bankIn || !instance.urids.bank)
        return;
    // Each event must lie inside the sequence: an event's own size is not to be trusted.
    const auto* next = reinterpret_cast<const unsigned char*>(&instance.bankIn->body + 1);
    uint32_t left = instance.bankIn->atom.size >= sizeof(LV2_Atom_Sequence_Body)
                        ? instance.bankIn->atom.size - static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body))
                        : 0;
    while (left >= sizeof(LV2_Atom_Event)) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(next);
        const uint32_t room = left - static_cast<uint32_t>(sizeof(event->time));
        if (event->body.size > room - sizeof(LV2_Atom))
            break;
        const uint32_t padded = lv2_atom_pad_size(static_cast<uint32_t>(sizeof(LV2_Atom_Event)) + event->body.size);
        left = padded >= left ? 0 : left - padded;
        next += padded;
        const unsigned char* chunk = nullptr;
        int32_t sequence = 0;
        switch (readBankMessage(&event->body, static_cast<uint32_t>(sizeof(LV2_Atom)) + event->body.size,
                                instance.urids, &chunk, &sequence)) {
        case BankMessage::kGet:
            instance.uiSeen = true;
            instance.sendBank = true;
            break;
        case BankMessage::kSet:
            instance.uiSeen = true;
            takeUiBank(instance, chunk, sequence);
            break;
        case BankMessage::kNone: break;
        }
    }
}

void sendBankMessages(Instance& instance)
{
    LV2_Atom_Sequence* out = instance.bankOut;
    if (!out)
        return;
    // The host gives the capacity in the atom's size; the answer is a sequence, empty or not.
    const uint32_t capacity = out->atom.size + static_cast<uint32_t>(sizeof(LV2_Atom));
    if (capacity < sizeof(LV2_Atom_Sequence) || !instance.urids.bank) {
        out->atom.size = 0;  // no room even for an empty sequence: an empty atom
        return;
    }
    lv2_atom_forge_set_buffer(&instance.forge, reinterpret_cast<uint8_t*>(out), capacity);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&instance.forge, &sequence, 0);
    // One bank per UI bank taken, each with its number; what does not fit goes at the next run.
    if (instance.sendBank)
        instance.effect->writeChunkImage(instance.bankImage);
    while (instance.sendBank && instance.forge.size - instance.forge.offset >= kBankMessageSpace) {
        const int32_t number = instance.pendingAnswerCount > 0 ? instance.pendingAnswers[0]
                                                               : instance.lastUiSequence.load(std::memory_order_relaxed);
        if (!lv2_atom_forge_frame_time(&instance.forge, 0) ||
            !forgeBankSet(instance.forge, instance.urids, instance.bankImage, number))
            break;
        if (instance.pendingAnswerCount > 0) {
            --instance.pendingAnswerCount;
            std::memmove(instance.pendingAnswers, instance.pendingAnswers + 1,
                         sizeof instance.pendingAnswers[0] * static_cast<size_t>(instance.pendingAnswerCount));
        }
        instance.sendBank = instance.pendingAnswerCount > 0;
    }
    if (instance.stateChanged && instance.forge.size - instance.forge.offset >= 32) {
        LV2_Atom_Forge_Frame object;
        if (lv2_atom_forge_frame_time(&instance.forge, 0) &&
            lv2_atom_forge_object(&instance.forge, &object, 0, instance.stateChangedType)) {
            lv2_atom_forge_pop(&instance.forge, &object);
            instance.stateChanged = false;
        }
    }
    lv2_atom_forge_pop(&instance.forge, &sequence);
}

void run(LV2_Handle handle, uint32_t frames)
{
    auto& instance = *static_cast<Instance*>(handle);
    applyPorts(instance);
    receiveBankMessages(instance);
    if (instance.resumePending) {
        instance.resumePending = false;
        instance.dispatch(effMainsChanged, 1);
    }
    const int channels = instance.channels;
    // The mono plug-in hands its one buffer twice; the effect's mono layout uses the first.
    float* inputs[2] = {instance.inputs[0], instance.inputs[channels - 1]};
    float* outputs[2] = {instance.outputs[0], instance.outputs[channels - 1]};
    constexpr uint32_t kLargestBlock = 1u << 30;  // VstInt32 frame counts
    // A stereo key needs both channels connected.
    const float* keyRight = instance.keyInputs[channels - 1];
    instance.effect->setKeyInput(keyRight ? instance.keyInputs[0] : nullptr, keyRight);
    for (uint32_t done = 0; done < frames && inputs[0] && outputs[0] && inputs[1] && outputs[1];) {
        const uint32_t block = frames - done < kLargestBlock ? frames - done : kLargestBlock;
        float* in[2] = {inputs[0] + done, inputs[1] + done};
        float* out[2] = {outputs[0] + done, outputs[1] + done};
        instance.record->processReplacing(instance.record, in, out, static_cast<VstInt32>(block));
        done += block;
    }
    instance.effect->clearKeyInput();
    if (instance.gainReduction)
        *instance.gainReduction = gainReductionFromMeter(instance.effect->meterGain());
    if (instance.latency)
        *instance.latency = 0.0f;
    sendBankMessages(instance);
}

void deactivate(LV2_Handle handle)
{
    auto& instance = *static_cast<Instance*>(handle);
    if (instance.resumePending)
        instance.resumePending = false;
    else
        instance.dispatch(effMainsChanged, 0);
}

void cleanup(LV2_Handle handle)
{
    auto* instance = static_cast<Instance*>(handle);
    try {
        instance->dispatch(effClose);
    } catch (...) {
        // Nothing may travel into the host; the effect is gone either way.
    }
    delete instance;
}

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                           const LV2_Feature* const*)
{
    auto& instance = *static_cast<Instance*>(handle);
    if (!instance.bankKey)
        return LV2_STATE_ERR_NO_FEATURE;
    void* chunk = nullptr;
    const VstIntPtr size = instance.dispatch(effGetChunk, 0, &chunk);
    if (size != kStateChunkSize || !chunk)
        return LV2_STATE_ERR_UNKNOWN;
    // The chunk records its byte order, and the effect reads either: portable as it stands.
    return store(state, instance.bankKey, chunk, static_cast<size_t>(size), instance.chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status restoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                              uint32_t, const LV2_Feature* const*)
{
    auto& instance = *static_cast<Instance*>(handle);
    if (!instance.bankKey)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* chunk = retrieve(state, instance.bankKey, &size, &type, &flags);
    if (!chunk)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != instance.chunkType)
        return LV2_STATE_ERR_BAD_TYPE;
    const auto ours = static_cast<uint32_t>(instance.effect->fileIdentifier());
    if (size != static_cast<size_t>(kStateChunkSize) || !isThisBankFormat(static_cast<const unsigned char*>(chunk), ours))
        return LV2_STATE_ERR_UNKNOWN;
    // The effect copies the chunk before reading it and refuses one that is not ours.
    instance.beginBankChange();
    const VstIntPtr refused = instance.dispatch(effSetChunk, static_cast<VstIntPtr>(size), const_cast<void*>(chunk));
    instance.endBankChange();
    if (refused != 0)
        return LV2_STATE_ERR_UNKNOWN;
    // The host restores the ports: the next run applies them over the restored program, and
    // tells an open UI the new bank.
    instance.forgetAppliedPorts();
    instance.sendBank = instance.uiSeen;
    return LV2_STATE_SUCCESS;
}

const LV2_State_Interface kStateInterface = {saveState, restoreState};

const void* extensionData(const char* uri)
{
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptors[2] = {
    {kStereoUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData},
    {kMonoUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData},
};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index < 2 ? &kDescriptors[index] : nullptr;
}
