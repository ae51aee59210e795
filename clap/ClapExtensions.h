// Our declarations of the CLAP extensions this plug-in offers or asks its host for.
#pragma once

#include "ClapAbi.h"

extern "C" {

namespace clapabi {

// ---- audio ports ----
constexpr const char* kExtAudioPorts = "clap.audio-ports";
// Values for clap_audio_port_info.port_type; the descriptor's features list both mono and stereo.
constexpr const char* kPortMono = "mono";
constexpr const char* kPortStereo = "stereo";
// Bits of clap_audio_port_info.flags, combined with bitwise or.
enum : uint32_t {
    kAudioPortIsMain = 1u << 0,
    kAudioPortSupports64Bits = 1u << 1,
    kAudioPortPrefers64Bits = 1u << 2,
    kAudioPortRequiresCommonSampleSize = 1u << 3,
};
struct clap_audio_port_info {
    clap_id id;
    char name[kNameSize];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    // Id of the port in the other direction that may share this port's buffer, or kInvalidId when
    // there is none.
    clap_id in_place_pair;
};
struct clap_plugin_audio_ports {
    uint32_t(QG_CLAP_ABI* count)(const clap_plugin* plugin, bool is_input);
    bool(QG_CLAP_ABI* get)(const clap_plugin* plugin, uint32_t index, bool is_input, clap_audio_port_info* info);
};
// Flags for clap_host_audio_ports.rescan; only these two are named here, and the bits between them
// stay undeclared.
enum : uint32_t { kAudioPortsRescanNames = 1u << 0, kAudioPortsRescanList = 1u << 5 };
struct clap_host_audio_ports {
    bool(QG_CLAP_ABI* is_rescan_flag_supported)(const clap_host* host, uint32_t flag);
    void(QG_CLAP_ABI* rescan)(const clap_host* host, uint32_t flags);
};

// ---- audio ports config, and its info extension (a separate struct under its own id) ----
constexpr const char* kExtAudioPortsConfig = "clap.audio-ports-config";
// Two ids name one struct, the released one and the draft one, so a plug-in can answer both with
// the same table.
constexpr const char* kExtAudioPortsConfigInfo = "clap.audio-ports-config-info/1";
constexpr const char* kExtAudioPortsConfigInfoCompat = "clap.audio-ports-config-info/draft-0";
// One selectable layout; each main_* field counts only when the matching has_main_* flag is true.
struct clap_audio_ports_config {
    clap_id id;
    char name[kNameSize];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
};
struct clap_plugin_audio_ports_config {
    uint32_t(QG_CLAP_ABI* count)(const clap_plugin* plugin);
    bool(QG_CLAP_ABI* get)(const clap_plugin* plugin, uint32_t index, clap_audio_ports_config* config);
    bool(QG_CLAP_ABI* select)(const clap_plugin* plugin, clap_id config_id);  // only while deactivated
};
// Lets a host inspect the ports of any configuration without selecting it first.
struct clap_plugin_audio_ports_config_info {
    clap_id(QG_CLAP_ABI* current_config)(const clap_plugin* plugin);
    // A port of the given configuration, as clap_plugin_audio_ports.get describes the current one.
    bool(QG_CLAP_ABI* get)(const clap_plugin* plugin, clap_id config_id, uint32_t port_index, bool is_input,
                           clap_audio_port_info* info);
};

// ---- parameters ----
constexpr const char* kExtParams = "clap.params";
// Bits of clap_param_info.flags; after bit 5 the next named bit is 15, and the bits between are
// not declared here.
enum : uint32_t {
    kParamIsStepped = 1u << 0,
    kParamIsPeriodic = 1u << 1,
    kParamIsHidden = 1u << 2,
    kParamIsReadonly = 1u << 3,
    kParamIsBypass = 1u << 4,
    kParamIsAutomatable = 1u << 5,
    kParamRequiresProcess = 1u << 15,
    kParamIsEnum = 1u << 16,
};
// The plug-in fills name and module in place, at most kNameSize and kPathSize bytes with the
// terminator; min, max and default are plain values, not normalised ones.
struct clap_param_info {
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];
    double min_value;
    double max_value;
    double default_value;
};
struct clap_plugin_params {
    uint32_t(QG_CLAP_ABI* count)(const clap_plugin* plugin);
    // get_info takes an index from 0 to count minus 1; every other member takes a parameter id.
    bool(QG_CLAP_ABI* get_info)(const clap_plugin* plugin, uint32_t param_index, clap_param_info* info);
    bool(QG_CLAP_ABI* get_value)(const clap_plugin* plugin, clap_id param_id, double* value);
    // Writes at most size bytes, terminator included, into display.
    bool(QG_CLAP_ABI* value_to_text)(const clap_plugin* plugin, clap_id param_id, double value, char* display,
                                     uint32_t size);
    bool(QG_CLAP_ABI* text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* display,
                                     double* value);
    // Exchanges parameter events while process is not being called; in and out play the roles of
    // process's in_events and out_events.
    void(QG_CLAP_ABI* flush)(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};
// Flags for clap_host_params.rescan, combined with bitwise or.
enum : uint32_t { kParamRescanValues = 1u << 0, kParamRescanText = 1u << 1, kParamRescanInfo = 1u << 2, kParamRescanAll = 1u << 3 };
struct clap_host_params {
    void(QG_CLAP_ABI* rescan)(const clap_host* host, uint32_t flags);
    void(QG_CLAP_ABI* clear)(const clap_host* host, clap_id param_id, uint32_t flags);
    void(QG_CLAP_ABI* request_flush)(const clap_host* host);
};

// ---- state ----
constexpr const char* kExtState = "clap.state";
// save writes the whole state to the stream and load reads it back, both through the stream's read
// or write loop.
struct clap_plugin_state {
    bool(QG_CLAP_ABI* save)(const clap_plugin* plugin, const clap_ostream* stream);
    bool(QG_CLAP_ABI* load)(const clap_plugin* plugin, const clap_istream* stream);
};
struct clap_host_state {
    void(QG_CLAP_ABI* mark_dirty)(const clap_host* host);
};
// The /2 suffix is part of the id, so a host asking for another revision gets no match.
constexpr const char* kExtStateContext = "clap.state-context/2";
// Values of context_type, telling save and load whether the state serves a preset, a duplicated
// instance or a project.
enum : uint32_t { kStateForPreset = 1, kStateForDuplicate = 2, kStateForProject = 3 };
struct clap_plugin_state_context {
    bool(QG_CLAP_ABI* save)(const clap_plugin* plugin, const clap_ostream* stream, uint32_t context_type);
    bool(QG_CLAP_ABI* load)(const clap_plugin* plugin, const clap_istream* stream, uint32_t context_type);
};

// ---- latency ----
constexpr const char* kExtLatency = "clap.latency";
struct clap_plugin_latency {
    uint32_t(QG_CLAP_ABI* get)(const clap_plugin* plugin);
};

// ---- threads ----
constexpr const char* kExtThreadCheck = "clap.thread-check";
// Both members report whether the calling thread is the host's main or audio thread.
struct clap_host_thread_check {
    bool(QG_CLAP_ABI* is_main_thread)(const clap_host* host);
    bool(QG_CLAP_ABI* is_audio_thread)(const clap_host* host);
};

// ---- gui ----
constexpr const char* kExtGui = "clap.gui";
constexpr const char* kWindowApiWin32 = "win32";
constexpr const char* kWindowApiX11 = "x11";
struct clap_window {
    const char* api;
    // The api string says which member is set: ClapGui reads win32 for "win32", and for "x11"
    // widens the window id, a number rather than a pointer, through uintptr_t into a void*.
    union {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};
// ClapGui answers with every field false or zero, since its editor has one size.
struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};
// ClapGui needs create before set_scale and set_parent, refuses set_scale once set_parent has
// opened the editor, and answers show and hide with true only after set_parent; destroy undoes
// both.
struct clap_plugin_gui {
    bool(QG_CLAP_ABI* is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
    bool(QG_CLAP_ABI* get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
    bool(QG_CLAP_ABI* create)(const clap_plugin* plugin, const char* api, bool is_floating);
    void(QG_CLAP_ABI* destroy)(const clap_plugin* plugin);
    bool(QG_CLAP_ABI* set_scale)(const clap_plugin* plugin, double scale);
    bool(QG_CLAP_ABI* get_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool(QG_CLAP_ABI* can_resize)(const clap_plugin* plugin);
    bool(QG_CLAP_ABI* get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
    bool(QG_CLAP_ABI* adjust_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool(QG_CLAP_ABI* set_size)(const clap_plugin* plugin, uint32_t width, uint32_t height);
    bool(QG_CLAP_ABI* set_parent)(const clap_plugin* plugin, const clap_window* window);
    bool(QG_CLAP_ABI* set_transient)(const clap_plugin* plugin, const clap_window* window);
    void(QG_CLAP_ABI* suggest_title)(const clap_plugin* plugin, const char* title);
    bool(QG_CLAP_ABI* show)(const clap_plugin* plugin);
    bool(QG_CLAP_ABI* hide)(const clap_plugin* plugin);
};
struct clap_host_gui {
    void(QG_CLAP_ABI* resize_hints_changed)(const clap_host* host);
    bool(QG_CLAP_ABI* request_resize)(const clap_host* host, uint32_t width, uint32_t height);
    bool(QG_CLAP_ABI* request_show)(const clap_host* host);
    bool(QG_CLAP_ABI* request_hide)(const clap_host* host);
    void(QG_CLAP_ABI* closed)(const clap_host* host, bool was_destroyed);
};

constexpr const char* kExtTimerSupport = "clap.timer-support";
// on_timer gets the id register_timer handed out; ClapGui pumps its editor only for the id of its
// own 15 ms timer.
struct clap_plugin_timer_support {
    void(QG_CLAP_ABI* on_timer)(const clap_plugin* plugin, clap_id timer_id);
};
struct clap_host_timer_support {
    bool(QG_CLAP_ABI* register_timer)(const clap_host* host, uint32_t period_ms, clap_id* timer_id);
    bool(QG_CLAP_ABI* unregister_timer)(const clap_host* host, clap_id timer_id);
};

constexpr const char* kExtPosixFdSupport = "clap.posix-fd-support";
// Event bits for register_fd, modify_fd and on_fd; ClapGui registers its editor's descriptor for
// read and error.
enum : uint32_t { kFdRead = 1u << 0, kFdWrite = 1u << 1, kFdError = 1u << 2 };
struct clap_plugin_posix_fd_support {
    void(QG_CLAP_ABI* on_fd)(const clap_plugin* plugin, int fd, uint32_t flags);
};
struct clap_host_posix_fd_support {
    bool(QG_CLAP_ABI* register_fd)(const clap_host* host, int fd, uint32_t flags);
    bool(QG_CLAP_ABI* modify_fd)(const clap_host* host, int fd, uint32_t flags);
    bool(QG_CLAP_ABI* unregister_fd)(const clap_host* host, int fd);
};

// ---- presets ----
constexpr const char* kExtPresetLoad = "clap.preset-load/2";
constexpr const char* kExtPresetLoadCompat = "clap.preset-load.draft/2";
// Values of location_kind: a file path, or a preset held inside the plug-in.
enum : uint32_t { kPresetLocationFile = 0, kPresetLocationPlugin = 1 };
struct clap_plugin_preset_load {
    bool(QG_CLAP_ABI* from_location)(const clap_plugin* plugin, uint32_t location_kind, const char* location,
                                     const char* load_key);
};
// on_error reports a failed from_location with the same location, kind and load_key plus an OS
// error code and message; loaded confirms a success.
struct clap_host_preset_load {
    void(QG_CLAP_ABI* on_error)(const clap_host* host, uint32_t location_kind, const char* location,
                                const char* load_key, int32_t os_error, const char* message);
    void(QG_CLAP_ABI* loaded)(const clap_host* host, uint32_t location_kind, const char* location,
                              const char* load_key);
};

// ---- gain adjustment metering (draft) ----
constexpr const char* kExtGainAdjustmentMetering = "clap.gain-adjustment-metering/0";
struct clap_plugin_gain_adjustment_metering {
    double(QG_CLAP_ABI* get)(const clap_plugin* plugin);
};

} // namespace clapabi
} // extern "C"
