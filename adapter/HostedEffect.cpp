#include "HostedEffect.h"

#include "Editor.h"
#include "Plugin.h"
#include "PluginEntry.h"
#include "StateImages.h"

#include "CFrame.h"

namespace adapter {

std::unique_ptr<HostedEffect> HostedEffect::create(EffectListener* listener)
{
    std::unique_ptr<HostedEffect> hosted;
    try {
        hosted.reset(new HostedEffect());
    } catch (...) {
        return nullptr;
    }
    // Calls made while the effect is being built find no instance behind the record yet and get
    // the answers of a host that has nothing to say.
    hosted->plugin = static_cast<Plugin*>(createEffectInstance(hostCallback));
    if (!hosted->plugin)
        return nullptr;
    // The formats that have a key input give the spare slots 7..9 their use; VST2 never does.
    hosted->plugin->enableKeyControls();
    hosted->effectRecord = hosted->plugin->getAeffect();
    hosted->effectRecord->user = hosted.get();
    hosted->listener.store(listener);
    hosted->dispatch(effOpen);
    return hosted;
}

HostedEffect::~HostedEffect()
{
    if (!effectRecord)
        return;
    try {
        closeEditor();
        suspend();
        dispatch(effClose);
    } catch (...) {
        // Nothing travels into the host; the effect is gone either way.
    }
}

VstIntPtr HostedEffect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effectRecord->dispatcher(effectRecord, opcode, index, value, ptr, opt);
}

VstIntPtr VSTCALLBACK HostedEffect::hostCallback(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                 void* ptr, float opt)
{
    auto* hosted = record ? static_cast<HostedEffect*>(record->user) : nullptr;
    if (hosted)
        return hosted->answer(opcode, index, value, ptr, opt);
    if (opcode == audioMasterVersion)
        return 2400;
    // Before the record is ours: the default stereo layout has every pin connected (0).
    return 0;
}

VstIntPtr HostedEffect::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt)
{
    const bool fromEditor = opcode == audioMasterAutomate || opcode == audioMasterBeginEdit
                            || opcode == audioMasterEndEdit || opcode == audioMasterUpdateDisplay
                            || opcode == audioMasterSizeWindow;
    if (fromEditor && qgui::AEffGUIEditor::onSelfDriveThread()) {
        try {
            const std::lock_guard<std::mutex> hold(heldMutex);
            heldCalls.push_back({opcode, index, value, opt});
        } catch (...) {
            // Out of memory: the gesture is lost, the parameter keeps its value.
        }
        if (EffectListener* waiting = listener.load())
            waiting->callsWaiting();
        // A resize is not granted now; the editor works at its new size anyway.
        return opcode == audioMasterAutomate || opcode == audioMasterSizeWindow ? 0 : 1;
    }
    EffectListener* target = listener.load();
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterPinConnected: {
        // value: 0 for an input pin, otherwise an output pin; the answer 0 means connected.
        const ChannelLayout chosen = layout();
        const int pins = value == 0 ? inputChannels(chosen) : outputChannels(chosen);
        return index >= 0 && index < pins ? 0 : 1;
    }
    case audioMasterAutomate:
        if (target)
            target->parameterEdited(index, opt);
        return 0;
    case audioMasterBeginEdit:
        if (target)
            target->editBegan(index);
        return 1;
    case audioMasterEndEdit:
        if (target)
            target->editEnded(index);
        return 1;
    case audioMasterUpdateDisplay:
        if (target)
            target->displayChanged();
        return 1;
    case audioMasterSizeWindow:
        return target && target->resizeRequested(index, static_cast<int>(value)) ? 1 : 0;
    default: return 0;
    }
}

void HostedEffect::setSampleRate(double rate)
{
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

void HostedEffect::setMaxBlockSize(int frames)
{
    dispatch(effSetBlockSize, 0, frames);
}

bool HostedEffect::setLayout(ChannelLayout newLayout)
{
    VstSpeakerArrangement in{}, out{};
    in.numChannels = inputChannels(newLayout);
    out.numChannels = outputChannels(newLayout);
    // VST2's arrangement types: 0 mono, 1 stereo.
    in.type = in.numChannels == 1 ? 0 : 1;
    out.type = out.numChannels == 1 ? 0 : 1;
    if (dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out) == 0)
        return false;
    channelLayout.store(newLayout, std::memory_order_relaxed);
    return true;
}

void HostedEffect::resume()
{
    if (resumed)
        return;
    dispatch(effMainsChanged, 0, 1);
    resumed = true;
}

void HostedEffect::suspend()
{
    if (!resumed)
        return;
    dispatch(effMainsChanged, 0, 0);
    resumed = false;
}

void HostedEffect::setParameter(int index, float value)
{
    effectRecord->setParameter(effectRecord, index, value);
}

float HostedEffect::parameter(int index)
{
    return effectRecord->getParameter(effectRecord, index);
}

std::size_t HostedEffect::saveChunk(const unsigned char** data)
{
    void* chunk = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &chunk);
    if (size <= 0 || !chunk) {
        *data = nullptr;
        return 0;
    }
    *data = static_cast<const unsigned char*>(chunk);
    return static_cast<std::size_t>(size);
}

bool HostedEffect::loadChunk(const void* data, std::size_t size)
{
    if (!data || size != static_cast<std::size_t>(kStateChunkSize))
        return false;
    // The effect loads nothing for a chunk of another tag yet accepts it: refuse it here, in
    // either byte order, so that a refusal always leaves the bank as it was.
    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto ours = static_cast<std::uint32_t>(plugin->fileIdentifier());
    const std::uint32_t identifier = readWord(bytes, kChunkIdentifierOffset);
    const bool swapped = identifier != ours && identifier == swapBytes32(ours);
    if (identifier != ours && !swapped)
        return false;
    const std::uint32_t tag = readWord(bytes, kChunkTagOffset);
    const std::uint32_t count = readWord(bytes, kChunkCountOffset);
    if ((swapped ? swapBytes32(tag) : tag) != kChunkTag ||
        (swapped ? swapBytes32(count) : count) != static_cast<std::uint32_t>(kNumPresetPrograms))
        return false;
    return dispatch(effSetChunk, 0, static_cast<VstIntPtr>(size), const_cast<void*>(data)) == 0;
}

double HostedEffect::meterGain() const
{
    return plugin->meterGain();
}

Editor& HostedEffect::editor()
{
    // The effect makes its editor in its constructor and keeps it for its whole life.
    return *static_cast<Editor*>(plugin->getEditor());
}

bool HostedEffect::editorSize(int& width, int& height)
{
    ERect* rect = nullptr;
    if (dispatch(effEditGetRect, 0, 0, &rect) == 0 || !rect)
        return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}

bool HostedEffect::openEditor(void* parent)
{
    if (editorOpen || !parent)
        return false;
    editorOpen = dispatch(effEditOpen, 0, 0, parent) != 0;
    return editorOpen;
}

void HostedEffect::closeEditor()
{
    if (!editorOpen)
        return;
    dispatch(effEditClose);
    editorOpen = false;
    passHeldCalls();
}

void HostedEffect::serviceEditor()
{
    passHeldCalls();
    if (editorOpen)
        dispatch(effEditIdle);
}

void HostedEffect::passHeldCalls()
{
    std::vector<HeldCall> calls;
    {
        const std::lock_guard<std::mutex> hold(heldMutex);
        calls.swap(heldCalls);
    }
    for (const HeldCall& call : calls)
        answer(call.opcode, call.index, call.value, nullptr, call.opt);
}

int HostedEffect::editorEventDescriptor()
{
    if (!editorOpen)
        return -1;
    const qgui::CFrame* frame = editor().getFrame();
    const qgui::IPlatformFrame* window = frame ? frame->getPlatformFrame() : nullptr;
    return window ? window->eventDescriptor() : -1;
}

} // namespace adapter
