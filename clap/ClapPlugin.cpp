/*
 * Adapts a CLAP plug-in instance onto a hosted effect. The constructor fills the embedded
 * clap_plugin table with lambdas that recover the instance through from and forward to member
 * functions. The lifecycle runs init, activate, start_processing, process, stop, deactivate and
 * destroy, and the flags initialised, active and processing gate each step. process reads the
 * host's parameter events in place as ParameterChange records and hands them, with float or double
 * buffers, to processWithChanges. Editor gestures and values travel through the editorEvents queue
 * to the host's output list, while rescan, dirty and held-call requests are set as atomic flags
 * and acted on in onMainThread.
 */
#include "ClapPlugin.h"

#include "BlockSplitter.h"
#include "ExposedParameters.h"
#include "Plugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace clapplugin {

using namespace clapabi;

namespace {

// The host's parameter events, read where they lie: nothing is copied or allocated.
struct InputChanges {
    // Null when the host's list lacks size or get; count is then 0, so get is never called on it.
    const clap_input_events* events;
    uint32_t count;

    uint32_t size() const { return count; }
    // Returns false for anything other than a core param-value event of sufficient size, or for an
    // id that is not exposed; change is then left as it was.
    bool get(uint32_t i, adapter::ParameterChange& change) const
    {
        const clap_event_header* header = events->get(events, i);
        if (!header || header->space_id != kCoreEventSpace || header->type != kEventParamValue ||
            header->size < sizeof(clap_event_param_value))
            return false;
        const auto& event = *reinterpret_cast<const clap_event_param_value*>(header);
        const adapter::ExposedParameter* parameter = adapter::findExposedParameter(event.param_id);
        if (!parameter)
            return false;
        // The change holds the effect index, the normalised value and the event's sample offset
        // within the block (header time).
        change = {parameter->index, static_cast<float>(adapter::normalisedValue(*parameter, event.value)), header->time};
        return true;
    }
};

InputChanges changesOf(const clap_input_events* events)
{
    // A list without size or get counts as empty rather than as an error.
    const bool usable = events && events->size && events->get;
    return {usable ? events : nullptr, usable ? events->size(events) : 0};
}

// Picks data32 or data64 by the sample type, so the same template code serves both widths.
template <typename Sample>
Sample** channelsOf(const clap_audio_buffer& buffer);
template <>
float** channelsOf<float>(const clap_audio_buffer& buffer)
{
    return buffer.data32;
}
template <>
double** channelsOf<double>(const clap_audio_buffer& buffer)
{
    return buffer.data64;
}

// The first one or two channels of a buffer, all present; false when the buffer lacks them.
template <typename Sample>
bool usableChannels(const clap_audio_buffer& buffer, int& count)
{
    Sample** data = channelsOf<Sample>(buffer);
    // Channels past the second are ignored. A 6-channel buffer gives count 2; a 0-channel buffer
    // fails.
    count = buffer.channel_count > 2 ? 2 : static_cast<int>(buffer.channel_count);
    if (!data || count < 1)
        return false;
    for (int c = 0; c < count; ++c)
        if (!data[c])
            return false;
    return true;
}

// The key port's channels when it has as many as the main input (the port declares that many) or one (a
// mono key feeds both sides); anything else leaves the detector on the main input.
template <typename Sample>
void offerKey(Plugin& effect, const clap_process& process, int inputs)
{
    int keys = 0;
    // The key is used only when the port exists, its first one or two channel pointers are set,
    // and its channel count equals the main input's or is 1. With a stereo main input and a mono
    // key, keys is 1, so key[0] and key[keys - 1] both feed the same channel to both sides.
    const bool usable = process.audio_inputs_count > kKeyPort &&
                        usableChannels<Sample>(process.audio_inputs[kKeyPort], keys) &&
                        (process.audio_inputs[kKeyPort].channel_count == static_cast<uint32_t>(inputs) ||
                         process.audio_inputs[kKeyPort].channel_count == 1);
    Sample** key = usable ? channelsOf<Sample>(process.audio_inputs[kKeyPort]) : nullptr;
    // With no usable key both pointers are null.
    effect.setKeyInput(static_cast<const Sample*>(key ? key[0] : nullptr), key ? key[keys - 1] : nullptr);
}

template <typename Sample>
bool processAudio(adapter::HostedEffect& hosted, const clap_process& process, const InputChanges& changes)
{
    const clap_audio_buffer& in = process.audio_inputs[0];
    clap_audio_buffer& out = process.audio_outputs[0];
    int inputs = 0, outputs = 0;
    if (!usableChannels<Sample>(in, inputs) || !usableChannels<Sample>(out, outputs))
        return false;
    // The key pointers are set for this block only and cleared right after processing, so pointers
    // into host buffers never outlive the call.
    offerKey<Sample>(hosted.effect(), process, inputs);
    // The changes travel with the audio, so each one can take effect at its sample offset.
    adapter::processWithChanges(hosted.record(), channelsOf<Sample>(in), inputs, channelsOf<Sample>(out), outputs,
                                process.frames_count, changes);
    hosted.effect().clearKeyInput();
    // Nothing is claimed constant: a compressor's output is only silent by chance.
    out.constant_mask = 0;
    return true;
}

} // namespace

// mainThread is recorded here and again in init; isMainThread falls back to it when the host has
// no thread check.
ClapPlugin::ClapPlugin(const clap_host* clapHost) : host(clapHost), mainThread(std::this_thread::get_id())
{
    // from accepts a pointer only if desc is this descriptor; plugin_data carries the instance
    // back.
    plugin.desc = &kDescriptor;
    plugin.plugin_data = this;
    plugin.init = [](const clap_plugin* p) {
        ClapPlugin* self = from(p);
        return self && self->init();
    };
    plugin.destroy = [](const clap_plugin* p) {
        if (ClapPlugin* self = from(p))
            self->destroy();
    };
    plugin.activate = [](const clap_plugin* p, double rate, uint32_t minFrames, uint32_t maxFrames) {
        ClapPlugin* self = from(p);
        return self && self->activate(rate, minFrames, maxFrames);
    };
    plugin.deactivate = [](const clap_plugin* p) {
        if (ClapPlugin* self = from(p))
            self->deactivate();
    };
    plugin.start_processing = [](const clap_plugin* p) {
        ClapPlugin* self = from(p);
        return self && self->startProcessing();
    };
    plugin.stop_processing = [](const clap_plugin* p) {
        if (ClapPlugin* self = from(p))
            self->stopProcessing();
    };
    plugin.reset = [](const clap_plugin* p) {
        if (ClapPlugin* self = from(p))
            self->reset();
    };
    plugin.process = [](const clap_plugin* p, const clap_process* process) -> clap_process_status {
        ClapPlugin* self = from(p);
        return self && process ? self->process(*process) : kProcessError;
    };
    plugin.get_extension = [](const clap_plugin* p, const char* id) -> const void* {
        ClapPlugin* self = from(p);
        return self && id ? self->extension(id) : nullptr;
    };
    plugin.on_main_thread = [](const clap_plugin* p) {
        if (ClapPlugin* self = from(p))
            self->onMainThread();
    };
}

ClapPlugin* ClapPlugin::from(const clap_plugin* p)
{
    // Checking desc rejects pointers that belong to other plug-ins; a null plugin_data also yields
    // null.
    return p && p->desc == &kDescriptor ? static_cast<ClapPlugin*>(p->plugin_data) : nullptr;
}

const clap_plugin* ClapPlugin::create(const clap_host* host)
{
    // init depends on get_extension, so a host without it is refused here rather than failing
    // later.
    if (!host || !isCompatible(host->clap_version) || !host->get_extension)
        return nullptr;
    try {
        // The host holds a pointer to the embedded clap_plugin; the instance lives until destroy
        // deletes it.
        return &(new ClapPlugin(host))->plugin;
    } catch (...) {
        return nullptr;  // out of memory: nothing travels into the host
    }
}

bool ClapPlugin::init()
{
    // A second init fails, and the extensions are not looked up again.
    if (initialised)
        return false;
    auto find = [this](const char* id) { return host->get_extension(host, id); };
    hostParams = static_cast<const clap_host_params*>(find(kExtParams));
    hostGui = static_cast<const clap_host_gui*>(find(kExtGui));
    hostTimers = static_cast<const clap_host_timer_support*>(find(kExtTimerSupport));
    hostFds = static_cast<const clap_host_posix_fd_support*>(find(kExtPosixFdSupport));
    hostThreadCheck = static_cast<const clap_host_thread_check*>(find(kExtThreadCheck));
    hostState = static_cast<const clap_host_state*>(find(kExtState));
    hostPresetLoad = static_cast<const clap_host_preset_load*>(find(kExtPresetLoad));
    // Falls back to the compatibility id when the host offers only that one.
    if (!hostPresetLoad)
        hostPresetLoad = static_cast<const clap_host_preset_load*>(find(kExtPresetLoadCompat));
    mainThread = std::this_thread::get_id();
    // If the effect cannot be created, init fails and initialised stays false, so activate refuses
    // as well.
    effect = adapter::HostedEffect::create(this);
    if (!effect)
        return false;
    initialised = true;
    return true;
}

void ClapPlugin::destroy()
{
    // The editor is torn down first, then deactivate (a no-op when inactive), then the effect is
    // freed. Without an effect there is nothing to tear down.
    if (effect) {
        destroyEditor();
        deactivate();
        effect.reset();
    }
    // plugin_data is cleared before the delete.
    plugin.plugin_data = nullptr;
    delete this;
}

bool ClapPlugin::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    checkMainThread("activate");
    // VST2 carries the rate as a float: any rate a float holds as a positive finite number.
    if (!initialised || active || !(sampleRate >= 1.0 && sampleRate <= 3.0e38) || maxFrames == 0 ||
        minFrames > maxFrames)
        return false;
    effect->setSampleRate(sampleRate);
    // Clamped to the int range: 0x80000000 becomes 2147483647.
    effect->setMaxBlockSize(maxFrames > 0x7fffffffu ? 0x7fffffff : static_cast<int>(maxFrames));
    // resume comes after the rate and block size are set, so it starts from them.
    effect->resume();
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    checkMainThread("deactivate");
    if (!active)
        return;
    // Clearing processing means a new start_processing is needed after the next activate.
    processing = false;
    effect->suspend();
    active = false;
}

bool ClapPlugin::startProcessing()
{
    // Refuses when inactive or already processing.
    if (!active || processing)
        return false;
    processing = true;
    return true;
}

void ClapPlugin::stopProcessing()
{
    processing = false;
}

void ClapPlugin::reset()
{
    // reset does nothing while inactive, since there is nothing to suspend.
    if (!active)
        return;
    // What a VST2 host does to clear the tails, suspend and resume, with the noise and meter
    // rewound too: the output is then a newly activated instance's, bit for bit.
    effect->suspend();
    // The rewind happens between suspend and resume, while the effect is stopped.
    effect->effect().rewindSignalPath();
    effect->resume();
}

clap_process_status ClapPlugin::process(const clap_process& p)
{
    // A relaxed load is enough because only the flag's value is read, not data it guards.
    if (!active || !processing.load(std::memory_order_relaxed))
        return kProcessError;
    // Queued editor events go out at the start of every block, including event-only calls.
    sendEditorEvents(p.out_events);
    const InputChanges changes = changesOf(p.in_events);
    AEffect& record = effect->record();
    // A zero-length call still carries events; null channel pointers with a count of 1 and 0
    // frames let processWithChanges apply the changes without audio.
    if (p.frames_count == 0) {
        // Events alone: applied at once.
        float* none[2] = {nullptr, nullptr};
        adapter::processWithChanges(record, none, 1, none, 1, 0, changes);
        return kProcessContinue;
    }
    if (p.audio_inputs_count < 1 || p.audio_outputs_count < 1 || !p.audio_inputs || !p.audio_outputs)
        return kProcessError;
    // The double path needs data64 on both main ports; otherwise float is used, even if one side
    // offers 64 bits.
    const bool wide = p.audio_outputs[0].data64 && p.audio_inputs[0].data64;
    const bool done = wide ? processAudio<double>(*effect, p, changes) : processAudio<float>(*effect, p, changes);
    return done ? kProcessContinue : kProcessError;
}

// The compatibility ids map to the same tables as the current ids; any other id yields null.
const void* ClapPlugin::extension(const char* id)
{
    if (std::strcmp(id, kExtParams) == 0)
        return &kParams;
    if (std::strcmp(id, kExtAudioPorts) == 0)
        return &kAudioPorts;
    if (std::strcmp(id, kExtAudioPortsConfig) == 0)
        return &kAudioPortsConfig;
    if (std::strcmp(id, kExtAudioPortsConfigInfo) == 0 || std::strcmp(id, kExtAudioPortsConfigInfoCompat) == 0)
        return &kAudioPortsConfigInfo;
    if (std::strcmp(id, kExtState) == 0)
        return &kState;
    if (std::strcmp(id, kExtStateContext) == 0)
        return &kStateContext;
    if (std::strcmp(id, kExtLatency) == 0)
        return &kLatency;
    if (std::strcmp(id, kExtGainAdjustmentMetering) == 0)
        return &kGainMetering;
    if (std::strcmp(id, kExtPresetLoad) == 0 || std::strcmp(id, kExtPresetLoadCompat) == 0)
        return &kPresetLoad;
    if (std::strcmp(id, kExtGui) == 0)
        return &kGui;
    if (std::strcmp(id, kExtTimerSupport) == 0)
        return &kTimerSupport;
    if (std::strcmp(id, kExtPosixFdSupport) == 0)
        return &kPosixFdSupport;
    return nullptr;
}

void ClapPlugin::onMainThread()
{
    // exchange(false) reads and clears each flag in one step, so each request runs once, and a
    // request set again during this call waits for the next callback.
    if (editorCallsPending.exchange(false) && effect)
        effect->passHeldCalls();
    // Asks the host to rescan values only; the parameter list itself stays the same.
    if (rescanPending.exchange(false) && hostParams && hostParams->rescan)
        hostParams->rescan(host, kParamRescanValues);
    if (dirtyPending.exchange(false) && hostState && hostState->mark_dirty)
        hostState->mark_dirty(host);
}

bool ClapPlugin::isMainThread() const
{
    // The host's own check takes priority over the thread recorded at init.
    if (hostThreadCheck && hostThreadCheck->is_main_thread)
        return hostThreadCheck->is_main_thread(host);
    return std::this_thread::get_id() == mainThread;
}

void ClapPlugin::checkMainThread(const char* call) const
{
#ifndef NDEBUG
    // The report exists only when NDEBUG is undefined; release builds discard the check entirely.
    if (!isMainThread())
        std::fprintf(stderr, "Quorvel Graywick (CLAP): %s called off the main thread\n", call);
#else
    (void)call;
#endif
}

// ---- what the effect tells the host ----

void ClapPlugin::queueEditorEvent(const EditorEvent& event)
{
    // The host is asked to flush only when the push succeeds.
    if (editorEvents.push(event))
        askForFlush();
}

void ClapPlugin::askForFlush()
{
    // Even while processing: a host may keep the plug-in processing yet run no blocks (a stopped
    // transport), and the events would wait until it plays. It runs process or flush, whichever
    // comes first.
    if (hostParams && hostParams->request_flush)
        hostParams->request_flush(host);
}

void ClapPlugin::exposedValues(float* values)
{
    // values must hold kExposedParameterCount floats, in exposed order, each read at the
    // parameter's effect index.
    for (int i = 0; i < adapter::kExposedParameterCount; ++i)
        values[i] = effect->parameter(adapter::exposedParameter(i).index);
}

bool ClapPlugin::valuesDiffer(const float* before)
{
    // The comparison is exact, so any change in a value counts.
    float after[adapter::kExposedParameterCount];
    exposedValues(after);
    for (int i = 0; i < adapter::kExposedParameterCount; ++i)
        if (after[i] != before[i])
            return true;
    return false;
}

void ClapPlugin::callsWaiting()
{
    // request_callback may be called from any thread.
    editorCallsPending = true;
    // Before init the host is not called, but the flag stays set for the next onMainThread.
    if (initialised && host->request_callback)
        host->request_callback(host);
}

void ClapPlugin::requestRescan(bool dirty)
{
    rescanPending = true;
    if (dirty)
        dirtyPending = true;
    if (!initialised)
        return;  // the host learns the values when it first asks
    // On the main thread the work runs at once; otherwise the host is asked to call
    // on_main_thread.
    if (isMainThread())
        onMainThread();
    else if (host->request_callback)
        host->request_callback(host);
}

void ClapPlugin::editBegan(int index)
{
    // A program a host's load selects announces itself with a gesture: not the user's.
    if (hostChanging)
        return;
    // Only exposed indices pass, which keeps index within gestureValued's 12 entries.
    if (adapter::findExposedParameter(static_cast<uint32_t>(index))) {
        // A new gesture starts with no value sent.
        gestureValued[index] = false;
        queueEditorEvent({EditorEvent::Kind::begin, static_cast<uint32_t>(index), 0.0});
    }
}

void ClapPlugin::editEnded(int index)
{
    if (hostChanging)
        return;
    if (const adapter::ExposedParameter* parameter = adapter::findExposedParameter(static_cast<uint32_t>(index))) {
        // Every gesture carries a value: a click that moves nothing would otherwise end a gesture
        // without one, which some hosts take as 0. It gets the value the parameter has.
        if (!gestureValued[index])
            queueEditorEvent({EditorEvent::Kind::value, static_cast<uint32_t>(index),
                              adapter::plainValue(*parameter, effect->parameter(index))});
        queueEditorEvent({EditorEvent::Kind::end, static_cast<uint32_t>(index), 0.0});
    }
}

void ClapPlugin::parameterEdited(int index, float value)
{
    if (const adapter::ExposedParameter* parameter = adapter::findExposedParameter(static_cast<uint32_t>(index))) {
        // Marks the gesture as valued, so editEnded adds no value of its own.
        gestureValued[index] = true;
        queueEditorEvent({EditorEvent::Kind::value, static_cast<uint32_t>(index), adapter::plainValue(*parameter, value)});
    }
}

void ClapPlugin::displayChanged()
{
    // During a host's load, applyHostChange decides what the host hears.
    if (!hostChanging)
        requestRescan(true);
}

bool ClapPlugin::resizeRequested(int width, int height)
{
    // Non-positive sizes are refused before the cast to unsigned would make them huge.
    if (!hostGui || !hostGui->request_resize || width <= 0 || height <= 0)
        return false;
    return hostGui->request_resize(host, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

void ClapPlugin::sendEditorEvents(const clap_output_events* out)
{
    if (!out || !out->try_push)
        return;
    EditorEvent event{};
    // peek, then pop only after try_push succeeds, so a full host list leaves the event at the
    // head and the order is kept.
    while (editorEvents.peek(event)) {
        bool sent = false;
        if (event.kind == EditorEvent::Kind::value) {
            clap_event_param_value value{};
            // Header fields: size, time 0 (start of block), core space, type, no flags.
            value.header = {sizeof value, 0, kCoreEventSpace, kEventParamValue, 0};
            value.param_id = event.id;
            // The -1 wildcards apply the value to every note, port, channel and key.
            value.note_id = -1;
            value.port_index = -1;
            value.channel = -1;
            value.key = -1;
            value.value = event.value;
            sent = out->try_push(out, &value.header);
        } else {
            clap_event_param_gesture gesture{};
            const uint16_t type = event.kind == EditorEvent::Kind::begin ? kEventParamGestureBegin : kEventParamGestureEnd;
            gesture.header = {sizeof gesture, 0, kCoreEventSpace, type, 0};
            gesture.param_id = event.id;
            sent = out->try_push(out, &gesture.header);
        }
        if (!sent)
            return;  // the rest at the next call
        editorEvents.pop();
    }
}

} // namespace clapplugin
