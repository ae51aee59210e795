// Our declarations of the CLAP binary interface: the struct layouts, ids, constants and calling
// rules of the public CLAP 1.2 headers, restated for the parts this plug-in and its test host use.
// Every function pointer uses the C calling convention (cdecl on 32-bit Windows); structs have
// the platform's natural C layout.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// Only 32-bit Windows offers several calling conventions to pick from, so only there is cdecl
// spelled out; elsewhere the macro is empty and the platform's single C convention applies.
#define QG_CLAP_ABI __cdecl
#else
#define QG_CLAP_ABI
#endif

extern "C" {

namespace clapabi {

using clap_id = uint32_t;
// The "no id" value: ClapGui keeps guiTimer at this until the host hands out a real timer id, and
// destroyEditor puts it back here.
constexpr clap_id kInvalidId = UINT32_MAX;
// Capacity of the fixed char arrays for port, configuration and parameter names, terminator
// included.
constexpr std::size_t kNameSize = 256;
constexpr std::size_t kPathSize = 1024;

struct clap_version {
    uint32_t major, minor, revision;
};
// The version this code announces in clap_entry and in the descriptor.
constexpr clap_version kVersion{1, 2, 2};
// Hosts and plug-ins of one major version from 1 on understand each other.
inline bool isCompatible(const clap_version& v)
{
    // Only the major number is compared, so 1.0.0 and 1.9.0 both pass while any 0.x is refused;
    // minor and revision never matter.
    return v.major >= 1;
}

// ---- host ----
struct clap_host {
    clap_version clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Returns the host's table for the given extension id, or null; callers cast it to the struct
    // that id names, so the id alone decides the type, and ClapGui checks both the pointer and the
    // members it calls.
    const void*(QG_CLAP_ABI* get_extension)(const clap_host* host, const char* extension_id);
    void(QG_CLAP_ABI* request_restart)(const clap_host* host);
    void(QG_CLAP_ABI* request_process)(const clap_host* host);
    void(QG_CLAP_ABI* request_callback)(const clap_host* host);
};

// ---- events ----
constexpr uint16_t kCoreEventSpace = 0;
// Values of header.type, meaningful only when space_id is kCoreEventSpace.
enum : uint16_t {
    kEventParamValue = 5,
    kEventParamMod = 6,
    kEventParamGestureBegin = 7,
    kEventParamGestureEnd = 8,
};
enum : uint32_t { kEventIsLive = 1u << 0, kEventDontRecord = 1u << 1 };

// Every event struct begins with this header, so any event can be read as a header first and cast
// by its type.
struct clap_event_header {
    uint32_t size;  // of the whole event, header included
    uint32_t time;  // frame offset in the block
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

struct clap_event_param_value {
    clap_event_header header;
    clap_id param_id;
    // The cookie the plug-in put in clap_param_info, handed back so the parameter need not be
    // looked up by id.
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

struct clap_event_param_gesture {
    clap_event_header header;
    clap_id param_id;
};

// Read by index: size gives the count and get(i) the event for 0 <= i < size; ctx belongs to
// whoever built the list.
struct clap_input_events {
    void* ctx;
    uint32_t(QG_CLAP_ABI* size)(const clap_input_events* list);
    const clap_event_header*(QG_CLAP_ABI* get)(const clap_input_events* list, uint32_t index);
};

struct clap_output_events {
    void* ctx;
    // Returns false when the event was not taken.
    bool(QG_CLAP_ABI* try_push)(const clap_output_events* list, const clap_event_header* event);
};

// ---- audio and process ----
struct clap_audio_buffer {
    // A buffer fills data32 or data64 depending on the sample size in use; channel_count says how
    // many channel pointers it holds.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // Bit n set means channel n holds a single value for the whole block.
    uint64_t constant_mask;
};

// Only pointed to, never read here, so its layout need not be declared.
struct clap_event_transport;

struct clap_process {
    int64_t steady_time;
    uint32_t frames_count;
    const clap_event_transport* transport;
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

using clap_process_status = int32_t;
// What process returns; kProcessError is zero, so a zeroed status reads as an error.
enum : clap_process_status {
    kProcessError = 0,
    kProcessContinue = 1,
    kProcessContinueIfNotQuiet = 2,
    kProcessTail = 3,
    kProcessSleep = 4,
};

// ---- plug-in ----
struct clap_plugin_descriptor {
    clap_version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;  // null-terminated
};

struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool(QG_CLAP_ABI* init)(const clap_plugin* plugin);
    void(QG_CLAP_ABI* destroy)(const clap_plugin* plugin);
    bool(QG_CLAP_ABI* activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                                uint32_t max_frames_count);
    void(QG_CLAP_ABI* deactivate)(const clap_plugin* plugin);
    bool(QG_CLAP_ABI* start_processing)(const clap_plugin* plugin);
    void(QG_CLAP_ABI* stop_processing)(const clap_plugin* plugin);
    void(QG_CLAP_ABI* reset)(const clap_plugin* plugin);
    clap_process_status(QG_CLAP_ABI* process)(const clap_plugin* plugin, const clap_process* process);
    const void*(QG_CLAP_ABI* get_extension)(const clap_plugin* plugin, const char* id);
    void(QG_CLAP_ABI* on_main_thread)(const clap_plugin* plugin);
};

// ---- entry and factory ----
struct clap_plugin_entry {
    clap_version clap_version;
    // Receives the module's path; ClapEntry's version only counts the call and always succeeds.
    bool(QG_CLAP_ABI* init)(const char* plugin_path);
    void(QG_CLAP_ABI* deinit)();
    const void*(QG_CLAP_ABI* get_factory)(const char* factory_id);
};

constexpr const char* kPluginFactoryId = "clap.plugin-factory";
struct clap_plugin_factory {
    uint32_t(QG_CLAP_ABI* get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor*(QG_CLAP_ABI* get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                                      uint32_t index);
    const clap_plugin*(QG_CLAP_ABI* create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                                   const char* plugin_id);
};

// ---- streams ----
struct clap_istream {
    void* ctx;
    // Returns the number of bytes moved, 0 at the end and a negative number on error; a call may
    // move fewer than size bytes, so callers loop.
    int64_t(QG_CLAP_ABI* read)(const clap_istream* stream, void* buffer, uint64_t size);
};
struct clap_ostream {
    void* ctx;
    int64_t(QG_CLAP_ABI* write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};

} // namespace clapabi
} // extern "C"
