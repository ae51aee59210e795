// One CLAP plug-in instance: the CLAP calls on one side, the hosted effect on the other.
#pragma once

#include "ClapExtensions.h"
#include "EditorEventQueue.h"
#include "ExposedParameters.h"
#include "HostedEffect.h"

#include <atomic>
#include <memory>
#include <thread>

namespace clapplugin {

extern const clapabi::clap_plugin_descriptor kDescriptor;

// The key input: the second audio input port, index and id 1.
constexpr uint32_t kKeyPort = 1;

class ClapPlugin final : public adapter::EffectListener {
public:
    // The instance behind a plug-in pointer a host hands back; null for a pointer that is not one.
    static ClapPlugin* from(const clapabi::clap_plugin* plugin);
    // Null when host is unusable or memory runs out.
    static const clapabi::clap_plugin* create(const clapabi::clap_host* host);

    // Lifecycle (ClapPlugin.cpp).
    bool init();
    void destroy();
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clapabi::clap_process_status process(const clapabi::clap_process& process);
    const void* extension(const char* id);
    void onMainThread();

    // Parameters (ClapParams.cpp).
    static const clapabi::clap_plugin_params kParams;
    void flush(const clapabi::clap_input_events* in, const clapabi::clap_output_events* out);
    // Applies a parameter value event at once; any other event is ignored.
    void applyParameterEvent(const clapabi::clap_event_header& event);
    // Sends the editor's gestures and values that wait; stops where the host's list is full.
    void sendEditorEvents(const clapabi::clap_output_events* out);

    // Ports and state (ClapPorts.cpp, ClapState.cpp).
    static const clapabi::clap_plugin_audio_ports kAudioPorts;
    static const clapabi::clap_plugin_audio_ports_config kAudioPortsConfig;
    static const clapabi::clap_plugin_audio_ports_config_info kAudioPortsConfigInfo;
    static const clapabi::clap_plugin_state kState;
    static const clapabi::clap_plugin_state_context kStateContext;
    static const clapabi::clap_plugin_latency kLatency;
    static const clapabi::clap_plugin_gain_adjustment_metering kGainMetering;
    bool saveState(const clapabi::clap_ostream* stream);
    bool loadState(const clapabi::clap_istream* stream);

    // Editor (ClapGui.cpp).
    static const clapabi::clap_plugin_gui kGui;
    static const clapabi::clap_plugin_timer_support kTimerSupport;
    static const clapabi::clap_plugin_posix_fd_support kPosixFdSupport;
    void destroyEditor();
    // The host's timer and descriptor support, asked for again when init found none: some hosts
    // answer extension queries only once the instance is fully set up on their side.
    const clapabi::clap_host_timer_support* timerSupport();
    const clapabi::clap_host_posix_fd_support* fdSupport();

    // Presets (ClapPresetLoad.cpp).
    static const clapabi::clap_plugin_preset_load kPresetLoad;
    bool loadPreset(uint32_t kind, const char* location, const char* key);

    adapter::HostedEffect* hosted() { return effect.get(); }
    const clapabi::clap_host* clapHost() const { return host; }
    bool isActive() const { return active; }
    // Whether this is the host's main thread, as its thread check says or, without one, the
    // thread that called init.
    bool isMainThread() const;
    // Debug builds report a main-thread call made on another thread (to stderr); the call goes on.
    void checkMainThread(const char* call) const;

    // EffectListener: what the effect and its editor tell the host.
    void editBegan(int index) override;
    void editEnded(int index) override;
    void parameterEdited(int index, float value) override;
    void displayChanged() override;
    bool resizeRequested(int width, int height) override;
    void callsWaiting() override;

private:
    explicit ClapPlugin(const clapabi::clap_host* host);
    // Runs a change the host asked for (a state or preset load) that may change values: nothing
    // of it is reported as the plug-in's own (no dirty mark, no gesture). A preset the host's
    // browser loads has the host rescan values that changed; a state load does not, since the host
    // reads the values of the state it loaded itself (and some hosts take a rescan for an edit:
    // Qtractor then opens every saved session as modified). load returns whether it changed the
    // plug-in.
    template <typename Load>
    bool applyHostChange(Load&& load, bool rescanChangedValues = true)
    {
        float before[adapter::kExposedParameterCount];
        exposedValues(before);
        hostChanging = true;
        const bool done = load();
        hostChanging = false;
        if (done && rescanChangedValues && valuesDiffer(before))
            requestRescan(false);
        return done;
    }
    void queueEditorEvent(const EditorEvent& event);
    void askForFlush();
    void exposedValues(float* values);
    bool valuesDiffer(const float* before);
    // Tells the host on its main thread: rescan values, and (dirty) that the state changed.
    void requestRescan(bool dirty);

    clapabi::clap_plugin plugin{};
    const clapabi::clap_host* host = nullptr;
    std::unique_ptr<adapter::HostedEffect> effect;
    std::thread::id mainThread;

public:
    // The host's extensions, found at init (each may be null).
    const clapabi::clap_host_params* hostParams = nullptr;
    const clapabi::clap_host_gui* hostGui = nullptr;
    const clapabi::clap_host_timer_support* hostTimers = nullptr;
    const clapabi::clap_host_posix_fd_support* hostFds = nullptr;
    const clapabi::clap_host_thread_check* hostThreadCheck = nullptr;
    const clapabi::clap_host_preset_load* hostPresetLoad = nullptr;
    const clapabi::clap_host_state* hostState = nullptr;

    bool initialised = false;
    bool active = false;
    std::atomic<bool> processing{false};
    adapter::ChannelLayout layout = adapter::ChannelLayout::kStereoToStereo;

    EditorEventQueue editorEvents;
    // Per VST2 parameter index (12 of them), on the editor's thread: whether the open gesture
    // has sent a value.
    bool gestureValued[12] = {};
    // Values changed in a way the host cannot see (a program, a state): rescan on the main thread;
    // dirtyPending when the change was the plug-in's own (its editor's), not the host's.
    std::atomic<bool> rescanPending{false};
    std::atomic<bool> dirtyPending{false};
    std::atomic<bool> editorCallsPending{false};
    // A host's load is running (main thread): what the effect reports meanwhile is not news.
    std::atomic<bool> hostChanging{false};
    // Gain reduction of the last block in dB (0 or less), for the metering extension.
    std::atomic<double> gainAdjustment{0.0};

    // Editor state (ClapGui.cpp).
    bool guiCreated = false;
    bool guiParented = false;
    clapabi::clap_id guiTimer = clapabi::kInvalidId;
    int guiFd = -1;
    int guiZoom = 0;
};

} // namespace clapplugin
