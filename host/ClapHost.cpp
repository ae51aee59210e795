/*
 * Loads a CLAP binary, creates its first plug-in and acts as its host for testing. ClapLibrary
 * holds the loaded file and its initialised entry; ClapInstance is made from that entry's factory
 * with a ClapHost, whose static extension tables find their owner through host_data and record
 * each request under one mutex. pump plays a host's main loop: the pending callback, then timers,
 * then readable descriptors. InputEvents, OutputEvents, ByteStream and AudioBlock wrap the C
 * structures that process and state calls take, and processBlock joins a block and its event lists
 * into one process call.
 */
#include "ClapHost.h"

#include "PluginLibrary.h"

#include <cstring>

#ifndef _WIN32
#include <poll.h>
#endif

namespace claphost {

using namespace clapabi;

// ---- library ----

std::unique_ptr<ClapLibrary> ClapLibrary::open(const std::string& path, std::string& error)
{
    // Owned from the start, so every early return unloads the handle through the destructor.
    std::unique_ptr<ClapLibrary> library(new ClapLibrary());
    library->handle = vsthost::loadDynamicLibrary(path, error);
    if (!library->handle)
        return nullptr;
    library->pluginEntry = static_cast<const clap_plugin_entry*>(vsthost::findSymbol(library->handle, "clap_entry"));
    if (!library->pluginEntry) {
        error = path + " exports no clap_entry";
        return nullptr;
    }
    // An incompatible version stops before init, so init is never called for it.
    if (!isCompatible(library->pluginEntry->clap_version) || !library->pluginEntry->init(path.c_str())) {
        error = path + ": the entry refused to start";
        // With pluginEntry null the destructor skips deinit, so deinit only follows an init that
        // succeeded.
        library->pluginEntry = nullptr;
        return nullptr;
    }
    return library;
}

ClapLibrary::~ClapLibrary()
{
    if (pluginEntry)
        pluginEntry->deinit();
    // deinit must come before the unload, since the entry's code lives in the library.
    vsthost::unloadDynamicLibrary(handle);
}

const clap_plugin_factory* ClapLibrary::pluginFactory() const
{
    // get_factory may give null; create checks for it.
    return static_cast<const clap_plugin_factory*>(pluginEntry->get_factory(kPluginFactoryId));
}

const clap_preset_discovery_factory* ClapLibrary::presetDiscoveryFactory() const
{
    return static_cast<const clap_preset_discovery_factory*>(pluginEntry->get_factory(kPresetDiscoveryFactoryId));
}

// ---- host ----

ClapHost::ClapHost() : mainThread(std::this_thread::get_id())
{
    // Every callback reaches this object through host_data, so the host must outlive the plug-ins
    // made with it.
    clapHost.clap_version = kVersion;
    clapHost.host_data = this;
    clapHost.name = "Quorvel test host";
    clapHost.vendor = "quorvel-audio.eu";
    clapHost.url = "";
    clapHost.version = "1";
    clapHost.get_extension = [](const clap_host* host, const char* id) { return of(host).extension(id); };
    // Restart and process requests are accepted and ignored.
    clapHost.request_restart = [](const clap_host*) {};
    clapHost.request_process = [](const clap_host*) {};
    // May come from any thread: the count is kept under the mutex and the atomic flag waits for
    // pump.
    clapHost.request_callback = [](const clap_host* host) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        ++of(host).recorded.callbackRequests;
        of(host).callbackPending = true;
    };
}

const void* ClapHost::extension(const char* id)
{
    // Params, GUI, state and preset load are always offered; timers, descriptors and thread check
    // follow the offer flags as they are when the plug-in asks; an unknown id gives null.
    if (std::strcmp(id, kExtParams) == 0)
        return &kParams;
    if (std::strcmp(id, kExtGui) == 0)
        return &kGui;
    if (std::strcmp(id, kExtTimerSupport) == 0)
        return offerTimers ? &kTimers : nullptr;
    if (std::strcmp(id, kExtPosixFdSupport) == 0)
        return offerFds ? &kFds : nullptr;
    if (std::strcmp(id, kExtThreadCheck) == 0)
        return offerThreadCheck ? &kThreadCheck : nullptr;
    if (std::strcmp(id, kExtState) == 0)
        return &kState;
    if (std::strcmp(id, kExtPresetLoad) == 0)
        return &kPresetLoad;
    return nullptr;
}

HostRecord ClapHost::record() const
{
    // A copy, so the caller reads a snapshot while the plug-in goes on recording.
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

void ClapHost::clearRecord()
{
    std::lock_guard<std::mutex> lock(mutex);
    recorded = HostRecord();
}

std::vector<ClapHost::Timer> ClapHost::timers() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return registeredTimers;
}

std::map<int, uint32_t> ClapHost::fds() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return registeredFds;
}

void ClapHost::pump(const clap_plugin* plugin, bool withTimers, bool withDescriptors)
{
    // Looked up on each pump; a plug-in without an extension skips that part.
    const auto* timerSupport = static_cast<const clap_plugin_timer_support*>(plugin->get_extension(plugin, kExtTimerSupport));
    const auto* fdSupport = static_cast<const clap_plugin_posix_fd_support*>(plugin->get_extension(plugin, kExtPosixFdSupport));
    // As a host's main loop does: the callback a plug-in asked for, from any thread, comes first.
    if (callbackPending.exchange(false))
        plugin->on_main_thread(plugin);
    // Loops over a copy taken under the mutex, so on_timer may register or unregister timers
    // without deadlock; changes show at the next pump.
    if (withTimers && timerSupport)
        for (const Timer& timer : timers())
            timerSupport->on_timer(plugin, timer.id);
#ifndef _WIN32
    if (withDescriptors && fdSupport)
        for (const auto& fd : fds()) {
            // Timeout 0, so poll never waits; an error or hang-up is reported as readable too.
            pollfd watch{fd.first, POLLIN, 0};
            if (poll(&watch, 1, 0) > 0 && (watch.revents & (POLLIN | POLLERR | POLLHUP)))
                fdSupport->on_fd(plugin, fd.first, kFdRead);
        }
#else
    (void)withDescriptors;
    (void)fdSupport;
#endif
}

const clap_host_params ClapHost::kParams = {
    [](const clap_host* host, uint32_t flags) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        // Counts rescans but keeps only the last flags; clear is ignored and flush requests are
        // counted.
        ++of(host).recorded.rescans;
        of(host).recorded.lastRescanFlags = flags;
    },
    [](const clap_host*, clap_id, uint32_t) {},
    [](const clap_host* host) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        ++of(host).recorded.flushRequests;
    },
};

const clap_host_gui ClapHost::kGui = {
    [](const clap_host*) {},
    [](const clap_host* host, uint32_t width, uint32_t height) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        of(host).recorded.resizeRequests.emplace_back(width, height);
        // The request is recorded either way; the answer is grantResize.
        return of(host).grantResize;
    },
    [](const clap_host*) { return false; },
    [](const clap_host*) { return false; },
    [](const clap_host*, bool) {},
};

const clap_host_timer_support ClapHost::kTimers = {
    [](const clap_host* host, uint32_t period, clap_id* id) {
        // A null id pointer is refused.
        if (!id)
            return false;
        std::lock_guard<std::mutex> lock(of(host).mutex);
        *id = of(host).nextTimer++;
        of(host).registeredTimers.push_back({*id, period});
        return true;
    },
    [](const clap_host* host, clap_id id) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        auto& timers = of(host).registeredTimers;
        // Removes the first entry with that id; false when there is none.
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->id == id) {
                timers.erase(it);
                return true;
            }
        return false;
    },
};

const clap_host_posix_fd_support ClapHost::kFds = {
    [](const clap_host* host, int fd, uint32_t flags) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        // emplace leaves an existing entry alone, so registering an fd twice fails and keeps the
        // first flags.
        return of(host).registeredFds.emplace(fd, flags).second;
    },
    [](const clap_host* host, int fd, uint32_t flags) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        auto it = of(host).registeredFds.find(fd);
        // Modifying an fd that was never registered fails rather than adding it.
        if (it == of(host).registeredFds.end())
            return false;
        it->second = flags;
        return true;
    },
    [](const clap_host* host, int fd) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        // True only when the fd was registered.
        return of(host).registeredFds.erase(fd) == 1;
    },
};

// The main thread is the one that constructed the host; the audio-thread check is true on every
// other thread.
const clap_host_thread_check ClapHost::kThreadCheck = {
    [](const clap_host* host) { return std::this_thread::get_id() == of(host).mainThread; },
    [](const clap_host* host) { return std::this_thread::get_id() != of(host).mainThread; },
};

const clap_host_state ClapHost::kState = {
    [](const clap_host* host) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        // One count for each mark_dirty call.
        ++of(host).recorded.dirtyMarks;
    },
};

namespace {
std::string presetText(uint32_t kind, const char* location, const char* key)
{
    // Null strings become "-": kind 2, no location and key "k" give "2 - k".
    return std::to_string(kind) + " " + (location ? location : "-") + " " + (key ? key : "-");
}
} // namespace

const clap_host_preset_load ClapHost::kPresetLoad = {
    [](const clap_host* host, uint32_t kind, const char* location, const char* key, int32_t, const char*) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        // The error code and message are dropped; only kind, location and key are kept.
        of(host).recorded.presetErrors.push_back(presetText(kind, location, key));
    },
    [](const clap_host* host, uint32_t kind, const char* location, const char* key) {
        std::lock_guard<std::mutex> lock(of(host).mutex);
        of(host).recorded.presetsLoaded.push_back(presetText(kind, location, key));
    },
};

// ---- instance ----

std::unique_ptr<ClapInstance> ClapInstance::create(const ClapLibrary& library, ClapHost& host, std::string& error,
                                                   bool initialise)
{
    const clap_plugin_factory* factory = library.pluginFactory();
    if (!factory || factory->get_plugin_count(factory) < 1) {
        error = "no plug-in factory";
        return nullptr;
    }
    // Only the factory's first descriptor is used.
    const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
    std::unique_ptr<ClapInstance> instance(new ClapInstance());
    // A null descriptor ends like a failed create.
    instance->clapPlugin = descriptor ? factory->create_plugin(factory, host.host(), descriptor->id) : nullptr;
    if (!instance->clapPlugin) {
        error = "the factory made no plug-in";
        return nullptr;
    }
    // Returning null destroys the made plug-in through the instance's destructor, also when init
    // failed.
    if (initialise && !instance->clapPlugin->init(instance->clapPlugin)) {
        error = "the plug-in's init failed";
        return nullptr;
    }
    return instance;
}

ClapInstance::~ClapInstance()
{
    // Null only when create failed before the factory made a plug-in.
    if (clapPlugin)
        clapPlugin->destroy(clapPlugin);
}

bool ClapInstance::saveState(std::vector<unsigned char>& bytes, std::size_t chunk) const
{
    ByteStream stream(chunk);
    // bytes gets whatever was written, even when save fails.
    const bool saved = state().save(clapPlugin, stream.output());
    bytes = stream.bytes;
    return saved;
}

bool ClapInstance::loadState(const std::vector<unsigned char>& bytes, std::size_t chunk) const
{
    ByteStream stream(chunk);
    // position starts at 0, so load reads from the first byte.
    stream.bytes = bytes;
    return state().load(clapPlugin, stream.input());
}

double ClapInstance::value(clap_id id) const
{
    // Stays -1.0 if get_value leaves it unwritten; its result is not checked.
    double value = -1.0;
    params().get_value(clapPlugin, id, &value);
    return value;
}

// ---- events and streams ----

InputEvents::InputEvents()
{
    // The list finds this object through ctx, so it must stay at its address while a plug-in holds
    // the list.
    clapList.ctx = this;
    clapList.size = [](const clap_input_events* list) {
        return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->events.size());
    };
    clapList.get = [](const clap_input_events* list, uint32_t index) -> const clap_event_header* {
        const auto& events = static_cast<const InputEvents*>(list->ctx)->events;
        // An index past the end gives null instead of reading out of range.
        return index < events.size() ? reinterpret_cast<const clap_event_header*>(events[index].data()) : nullptr;
    };
}

void InputEvents::paramValue(clap_id id, double value, uint32_t time)
{
    clap_event_param_value event{};
    event.header = {sizeof event, time, kCoreEventSpace, kEventParamValue, 0};
    event.param_id = id;
    // The -1 fields match every note, port, channel and key.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&event);
    // Each event is copied into its own byte vector, whose storage stays put as the outer vector
    // grows.
    events.emplace_back(bytes, bytes + sizeof event);
}

void InputEvents::other(uint16_t space, uint16_t type, uint32_t time, uint32_t size)
{
    // Zero-filled and at least header-sized, while the header keeps the size given: size 40 gives
    // 40 bytes, the header and then zeros.
    std::vector<unsigned char> bytes(size < sizeof(clap_event_header) ? sizeof(clap_event_header) : size, 0);
    const clap_event_header header = {size, time, space, type, 0};
    std::memcpy(bytes.data(), &header, sizeof header);
    events.push_back(std::move(bytes));
}

OutputEvents::OutputEvents(std::size_t limit) : capacity(limit)
{
    events.reserve(limit);
    clapList.ctx = this;
    clapList.try_push = [](const clap_output_events* list, const clap_event_header* header) {
        auto& self = *static_cast<OutputEvents*>(list->ctx);
        // A null header or a full list refuses the push, and the plug-in sees false.
        if (!header || self.events.size() >= self.capacity)
            return false;
        Event event{header->type, kInvalidId, 0.0};
        // Value events give id and value; other events at least gesture-sized give an id; the rest
        // keep kInvalidId and 0.0.
        if (header->type == kEventParamValue && header->size >= sizeof(clap_event_param_value)) {
            const auto& value = reinterpret_cast<const clap_event_param_value&>(*header);
            event.id = value.param_id;
            event.value = value.value;
        } else if (header->size >= sizeof(clap_event_param_gesture)) {
            event.id = reinterpret_cast<const clap_event_param_gesture&>(*header).param_id;
        }
        self.events.push_back(event);
        return true;
    };
}

ByteStream::ByteStream(std::size_t most) : chunk(most)
{
    inStream.ctx = this;
    inStream.read = [](const clap_istream* stream, void* buffer, uint64_t size) -> int64_t {
        auto& self = *static_cast<ByteStream*>(stream->ctx);
        // Limited by what is left, what was asked and chunk: 10 bytes with chunk 4 read as 4, 4,
        // 2, then 0 at the end.
        std::size_t n = self.bytes.size() - self.position;
        if (n > size)
            n = static_cast<std::size_t>(size);
        if (n > self.chunk)
            n = self.chunk;
        if (n > 0)
            std::memcpy(buffer, self.bytes.data() + self.position, n);
        self.position += n;
        return static_cast<int64_t>(n);
    };
    outStream.ctx = this;
    outStream.write = [](const clap_ostream* stream, const void* buffer, uint64_t size) -> int64_t {
        auto& self = *static_cast<ByteStream*>(stream->ctx);
        // Takes at most chunk bytes and returns the count, so the plug-in must write the rest in
        // more calls: 3 MiB under the default chunk take three writes.
        std::size_t n = size < self.chunk ? static_cast<std::size_t>(size) : self.chunk;
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        self.bytes.insert(self.bytes.end(), bytes, bytes + n);
        return static_cast<int64_t>(n);
    };
}

// ---- audio ----

template <typename Sample>
AudioBlock<Sample>::AudioBlock(uint32_t inChannels, uint32_t outChannels, uint32_t frames)
    : inputs(inChannels, std::vector<Sample>(frames)), outputs(outChannels, std::vector<Sample>(frames))
{
    // The pointers lead into each channel's vector and stay valid while those vectors are not
    // resized.
    for (auto& channel : inputs)
        inPointers.push_back(channel.data());
    for (auto& channel : outputs)
        outPointers.push_back(channel.data());
    in.channel_count = inChannels;
    out.channel_count = outChannels;
    // sizeof picks data64 for double and data32 otherwise; the casts change nothing for float and
    // double.
    if constexpr (sizeof(Sample) == sizeof(double)) {
        in.data64 = reinterpret_cast<double**>(inPointers.data());
        out.data64 = reinterpret_cast<double**>(outPointers.data());
    } else {
        in.data32 = reinterpret_cast<float**>(inPointers.data());
        out.data32 = reinterpret_cast<float**>(outPointers.data());
    }
}

template <typename Sample>
void AudioBlock<Sample>::makeInPlace()
{
    // Only the first min(in, out) outputs become aliases: with 1 input and 2 outputs, output 0 is
    // input 0 and output 1 keeps its buffer. out.data already points at outPointers, so no other
    // change is needed.
    for (std::size_t c = 0; c < outPointers.size() && c < inPointers.size(); ++c)
        outPointers[c] = inPointers[c];
}

template <typename Sample>
void AudioBlock<Sample>::addKey(uint32_t channels)
{
    // Key channels take the first input's frame count, or 0 with no inputs; a second call replaces
    // the earlier key.
    keys.assign(channels, std::vector<Sample>(inputs.empty() ? 0 : inputs[0].size()));
    keyPointers.clear();
    for (auto& channel : keys)
        keyPointers.push_back(channel.data());
    // Cleared first, so the other precision's pointer stays null.
    key = {};
    key.channel_count = channels;
    if constexpr (sizeof(Sample) == sizeof(double))
        key.data64 = reinterpret_cast<double**>(keyPointers.data());
    else
        key.data32 = reinterpret_cast<float**>(keyPointers.data());
    withKey = true;
}

template <typename Sample>
clap_process_status processBlock(const clap_plugin* plugin, AudioBlock<Sample>& block, uint32_t frames,
                                 const InputEvents* in, OutputEvents* out)
{
    // Copies of in and key taken at call time, living only for this call.
    clap_audio_buffer inputs[2] = {block.in, block.key};
    static const InputEvents kNoEvents;
    // Without lists the plug-in gets a shared empty input list and an output list of capacity 0,
    // which refuses every push.
    static OutputEvents ignored(0);
    clap_process process{};
    // -1 tells the plug-in that no steady time is given.
    process.steady_time = -1;
    process.frames_count = frames;
    process.audio_inputs = block.withKey ? inputs : &block.in;
    process.audio_outputs = &block.out;
    process.audio_inputs_count = block.withKey ? 2 : 1;
    process.audio_outputs_count = 1;
    process.in_events = (in ? in : &kNoEvents)->list();
    process.out_events = (out ? out : &ignored)->list();
    return plugin->process(plugin, &process);
}

// The template definitions live here, so these four instantiations are all callers can link
// against.
template struct AudioBlock<float>;
template struct AudioBlock<double>;
template clap_process_status processBlock<float>(const clap_plugin*, AudioBlock<float>&, uint32_t, const InputEvents*,
                                                 OutputEvents*);
template clap_process_status processBlock<double>(const clap_plugin*, AudioBlock<double>&, uint32_t,
                                                  const InputEvents*, OutputEvents*);

} // namespace claphost
