/*
 * Wraps one VST2 effect for the VST3 side. create builds the effect through createEffectInstance
 * with hostCallback as its host, stores the instance in the record's user field so the callback
 * can find it, then sends effOpen and the sample rate. Every call goes through the record's own
 * dispatcher, as a host would make it. hostCallback answers version and pin queries itself and
 * passes automation, edit bracketing and display changes to the listener that is set at the time.
 * The destructor sends effClose, which deletes the effect.
 */
#include "EffectInstance.h"

#include "PluginEntry.h"
#include "StateImages.h"

#include <new>

EffectInstance* EffectInstance::create(float sampleRate)
{
    auto* instance = new (std::nothrow) EffectInstance();
    if (!instance)
        return nullptr;
    // A null effect frees the instance before returning, so create either returns a fully opened
    // instance or null.
    instance->plugin = static_cast<Plugin*>(createEffectInstance(hostCallback));
    if (!instance->plugin) {
        delete instance;
        return nullptr;
    }
    instance->aeffect = instance->plugin->getAeffect();
    instance->aeffect->user = instance;
    // effOpen is sent before the sample rate, so the effect is open before it is configured.
    instance->dispatch(effOpen);
    instance->dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    return instance;
}

EffectInstance::~EffectInstance()
{
    if (aeffect) {
        try {
            // effClose through the dispatcher entry deletes the effect object. The catch keeps any
            // exception from leaving the destructor.
            dispatch(effClose);
        } catch (...) {
            // Nothing may travel into the host; the effect is gone either way.
        }
    }
}

VstIntPtr EffectInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
}

bool EffectInstance::setLayout(int inputs, int outputs)
{
    VstSpeakerArrangement in{}, out{};
    in.numChannels = inputs;
    out.numChannels = outputs;
    in.type = inputs == 1 ? 0 : 1;  // the format's mono and stereo arrangement types
    out.type = outputs == 1 ? 0 : 1;
    // The channel counts are stored only after the effect accepts the arrangement, so a refused
    // layout leaves the previous counts in place.
    if (!dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out))
        return false;
    ins.store(inputs, std::memory_order_relaxed);
    outs.store(outputs, std::memory_order_relaxed);
    return true;
}

bool EffectInstance::loadChunk(const unsigned char* chunk, int size)
{
    // Only a chunk of exactly the state size is passed on.
    if (!chunk || size != kStateChunkSize)
        return false;
    // The effect ignores a bank with another format tag and keeps its own: refuse it here.
    const auto ours = static_cast<std::uint32_t>(plugin->fileIdentifier());
    const std::uint32_t identifier = readWord(chunk, kChunkIdentifierOffset);
    // An identifier equal to ours with its bytes reversed marks a chunk written in the other byte
    // order, and the tag is then swapped before it is compared. For example, ours 0x11223344
    // against a stored 0x44332211 counts as swapped.
    const bool swapped = identifier != ours && identifier == swapBytes32(ours);
    if (identifier != ours && !swapped)
        return false;
    const std::uint32_t tag = readWord(chunk, kChunkTagOffset);
    if ((swapped ? swapBytes32(tag) : tag) != kChunkTag)
        return false;
    // The effect copies the chunk before reading it.
    return dispatch(effSetChunk, 0, size, const_cast<unsigned char*>(chunk)) == 0;
}

VstIntPtr VSTCALLBACK EffectInstance::hostCallback(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr,
                                                   void*, float opt)
{
    // A null record leaves the instance null. The version and pin answers below do not need an
    // instance.
    auto* instance = record ? static_cast<EffectInstance*>(record->user) : nullptr;
    switch (opcode) {
    case audioMasterVersion: return 2400;
    // 0 means connected: both pins; the layout set by setLayout tells the effect which it uses.
    case audioMasterPinConnected: return index >= 0 && index < 2 ? 0 : 1;
    default: break;
    }
    if (!instance)
        return 0;
    // The listener is read anew on each call. While none is set, automation and display events are
    // answered with 0 and dropped.
    Listener* listening = instance->listener.load(std::memory_order_acquire);
    if (!listening)
        return 0;
    switch (opcode) {
    // Each forwarded event answers 1 to the effect.
    case audioMasterAutomate: listening->effectAutomated(index, opt); return 1;
    case audioMasterBeginEdit: listening->effectBeginEdit(index); return 1;
    case audioMasterEndEdit: listening->effectEndEdit(index); return 1;
    case audioMasterUpdateDisplay: listening->effectDisplayChanged(); return 1;
    default: return 0;
    }
}
