// A small CLAP host: loads a .clap binary through clap_entry, makes plug-ins with a host that
// answers and records what they ask, and offers the event lists and streams process and state
// calls need.
#pragma once

#include "ClapExtensions.h"
#include "ClapPresetDiscoveryAbi.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace claphost {

// A loaded .clap binary, its entry initialised; deinitialised and unloaded on destruction.
class ClapLibrary {
public:
    // Null with a one-line reason when the file cannot be loaded or its entry refuses.
    static std::unique_ptr<ClapLibrary> open(const std::string& path, std::string& error);
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const clapabi::clap_plugin_entry& entry() const { return *pluginEntry; }
    const clapabi::clap_plugin_factory* pluginFactory() const;
    const clapabi::clap_preset_discovery_factory* presetDiscoveryFactory() const;

private:
    ClapLibrary() = default;
    void* handle = nullptr;
    const clapabi::clap_plugin_entry* pluginEntry = nullptr;
};

// What the plug-in asked of its host, in order.
struct HostRecord {
    int rescans = 0;
    uint32_t lastRescanFlags = 0;
    int flushRequests = 0;
    int callbackRequests = 0;
    int dirtyMarks = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::vector<std::string> presetsLoaded;  // "kind location key"
    std::vector<std::string> presetErrors;
};

class ClapHost {
public:
    ClapHost();
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clapabi::clap_host* host() const { return &clapHost; }

    // Extensions offered (all by default); change before the plug-in's init.
    bool offerTimers = true;
    bool offerFds = true;
    bool offerThreadCheck = true;
    bool grantResize = true;

    HostRecord record() const;
    void clearRecord();

    // Timers and descriptors the plug-in registered (main thread).
    struct Timer {
        clapabi::clap_id id;
        uint32_t period;
    };
    std::vector<Timer> timers() const;
    std::map<int, uint32_t> fds() const;
    // Calls on_timer for every registered timer, and on_fd for every descriptor that is
    // readable now (POSIX), once each; either kind may be left out.
    void pump(const clapabi::clap_plugin* plugin, bool timers = true, bool descriptors = true);

private:
    clapabi::clap_host clapHost{};
    std::thread::id mainThread;
    mutable std::mutex mutex;
    HostRecord recorded;
    std::atomic<bool> callbackPending{false};
    std::vector<Timer> registeredTimers;
    std::map<int, uint32_t> registeredFds;
    clapabi::clap_id nextTimer = 1;

    const void* extension(const char* id);
    static ClapHost& of(const clapabi::clap_host* host) { return *static_cast<ClapHost*>(host->host_data); }
    static const clapabi::clap_host_params kParams;
    static const clapabi::clap_host_gui kGui;
    static const clapabi::clap_host_timer_support kTimers;
    static const clapabi::clap_host_posix_fd_support kFds;
    static const clapabi::clap_host_thread_check kThreadCheck;
    static const clapabi::clap_host_state kState;
    static const clapabi::clap_host_preset_load kPresetLoad;
};

// One plug-in made, and initialised, by the library's factory; destroyed with this object.
class ClapInstance {
public:
    static std::unique_ptr<ClapInstance> create(const ClapLibrary& library, ClapHost& host, std::string& error,
                                                bool initialise = true);
    ~ClapInstance();

    const clapabi::clap_plugin* plugin() const { return clapPlugin; }
    template <typename Extension>
    const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(clapPlugin->get_extension(clapPlugin, id));
    }
    const clapabi::clap_plugin_params& params() const { return *extension<clapabi::clap_plugin_params>(clapabi::kExtParams); }
    const clapabi::clap_plugin_state& state() const { return *extension<clapabi::clap_plugin_state>(clapabi::kExtState); }
    const clapabi::clap_plugin_gui& gui() const { return *extension<clapabi::clap_plugin_gui>(clapabi::kExtGui); }

    bool activate(double rate, uint32_t maxFrames)
    {
        return clapPlugin->activate(clapPlugin, rate, 1, maxFrames);
    }
    bool startProcessing() { return clapPlugin->start_processing(clapPlugin); }
    // Saves the state through a stream that takes at most chunk bytes a call.
    bool saveState(std::vector<unsigned char>& bytes, std::size_t chunk = 1u << 20) const;
    bool loadState(const std::vector<unsigned char>& bytes, std::size_t chunk = 1u << 20) const;
    double value(clapabi::clap_id id) const;

private:
    ClapInstance() = default;
    const clapabi::clap_plugin* clapPlugin = nullptr;
};

// Input events for one block, in the order added.
class InputEvents {
public:
    InputEvents();
    void paramValue(clapabi::clap_id id, double value, uint32_t time);
    // Any other event: a header of this space and type, with size bytes in all.
    void other(uint16_t space, uint16_t type, uint32_t time, uint32_t size);
    void clear() { events.clear(); }
    const clapabi::clap_input_events* list() const { return &clapList; }

private:
    std::vector<std::vector<unsigned char>> events;
    clapabi::clap_input_events clapList{};
};

// What the plug-in pushed; refuses pushes past capacity.
class OutputEvents {
public:
    explicit OutputEvents(std::size_t capacity = 4096);
    struct Event {
        uint16_t type;
        clapabi::clap_id id;
        double value;
    };
    std::vector<Event> events;
    std::size_t capacity;
    const clapabi::clap_output_events* list() const { return &clapList; }

private:
    clapabi::clap_output_events clapList{};
};

// A stream over bytes, moving at most chunk bytes a call.
class ByteStream {
public:
    explicit ByteStream(std::size_t chunk);
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
    std::size_t chunk;
    const clapabi::clap_istream* input() const { return &inStream; }
    const clapabi::clap_ostream* output() const { return &outStream; }

private:
    clapabi::clap_istream inStream{};
    clapabi::clap_ostream outStream{};
};

// One block of audio through process(): channel buffers of the sample type, in place or not.
template <typename Sample>
struct AudioBlock {
    std::vector<std::vector<Sample>> inputs, outputs;
    std::vector<Sample*> inPointers, outPointers;
    clapabi::clap_audio_buffer in{}, out{};
    AudioBlock(uint32_t inChannels, uint32_t outChannels, uint32_t frames);
    // Outputs become the inputs' own buffers (the first outChannels of them).
    void makeInPlace();
    // A second input port (a key) of this many channels and the block's frames; process then offers two inputs.
    std::vector<std::vector<Sample>> keys;
    std::vector<Sample*> keyPointers;
    clapabi::clap_audio_buffer key{};
    bool withKey = false;
    void addKey(uint32_t channels);
};

// Runs process on one block; the process status.
template <typename Sample>
clapabi::clap_process_status processBlock(const clapabi::clap_plugin* plugin, AudioBlock<Sample>& block,
                                          uint32_t frames, const InputEvents* in = nullptr,
                                          OutputEvents* out = nullptr);

} // namespace claphost
