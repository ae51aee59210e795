// Our CLAP declarations against the layouts of the public headers: the size of every struct and
// the offset of every member, as a host compiled from those headers lays them out. The figures
// are worked out from the headers' member types for 64-bit targets (Linux and Windows alike) and
// for 32-bit Windows (pointers of 4 bytes, doubles and 64-bit integers aligned to 8). A wrong
// layout fails the build.
#include "ClapExtensions.h"
#include "ClapPresetDiscoveryAbi.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using namespace clapabi;

namespace {

// kWide chooses which of the two figures each assertion checks; any pointer width other than 4 or
// 8 stops the build.
constexpr bool kWide = sizeof(void*) == 8;
static_assert(kWide || sizeof(void*) == 4, "a 32-bit or 64-bit target");

// constexpr, so the chosen figure can be used inside static_assert.
constexpr std::size_t pick(std::size_t wide, std::size_t narrow)
{
    return kWide ? wide : narrow;
}

} // namespace

// The stringised type name goes into the message, so a failing build names the struct whose size
// differs.
#define QG_SIZE(type, wide, narrow) static_assert(sizeof(type) == pick(wide, narrow), "size of " #type)
// offsetof is used on plain C structs, where it is well defined; the message names both the struct
// and the member.
#define QG_AT(type, member, wide, narrow) \
    static_assert(offsetof(type, member) == pick(wide, narrow), "offset of " #type "::" #member)

// ---- core ----
QG_SIZE(clap_version, 12, 12);
// Three 4-byte fields back to back, so 12 bytes on both targets with no padding.
QG_AT(clap_version, major, 0, 0);
QG_AT(clap_version, minor, 4, 4);
QG_AT(clap_version, revision, 8, 8);

// The 12-byte clap_version is followed by pointers. On 64-bit the first pointer aligns to 16; on
// 32-bit it follows at 12. Nine pointer-sized members then give 16 + 72 = 88 and 12 + 36 = 48.
QG_SIZE(clap_host, 88, 48);
QG_AT(clap_host, clap_version, 0, 0);
QG_AT(clap_host, host_data, 16, 12);
QG_AT(clap_host, name, 24, 16);
QG_AT(clap_host, vendor, 32, 20);
QG_AT(clap_host, url, 40, 24);
QG_AT(clap_host, version, 48, 28);
QG_AT(clap_host, get_extension, 56, 32);
QG_AT(clap_host, request_restart, 64, 36);
QG_AT(clap_host, request_process, 72, 40);
QG_AT(clap_host, request_callback, 80, 44);

QG_SIZE(clap_event_header, 16, 16);
// Two 4-byte fields, two 2-byte fields and a 4-byte field pack into 16 bytes on both targets.
QG_AT(clap_event_header, size, 0, 0);
QG_AT(clap_event_header, time, 4, 4);
QG_AT(clap_event_header, space_id, 8, 8);
QG_AT(clap_event_header, type, 10, 10);
QG_AT(clap_event_header, flags, 12, 12);

QG_SIZE(clap_event_param_value, 56, 48);
// Worked layout: the cookie pointer lands at 24 on 64-bit (after padding) and at 20 on 32-bit. key
// ends at 42 or 34, and the double value aligns to 8, giving 48 and 40. Sizes are 56 and 48.
QG_AT(clap_event_param_value, header, 0, 0);
QG_AT(clap_event_param_value, param_id, 16, 16);
QG_AT(clap_event_param_value, cookie, 24, 20);
QG_AT(clap_event_param_value, note_id, 32, 24);
QG_AT(clap_event_param_value, port_index, 36, 28);
QG_AT(clap_event_param_value, channel, 38, 30);
QG_AT(clap_event_param_value, key, 40, 32);
QG_AT(clap_event_param_value, value, 48, 40);

QG_SIZE(clap_event_param_gesture, 20, 20);
// The header holds nothing wider than 4 bytes, so 16 + 4 = 20 with no tail padding on either
// target.
QG_AT(clap_event_param_gesture, header, 0, 0);
QG_AT(clap_event_param_gesture, param_id, 16, 16);

QG_SIZE(clap_input_events, 24, 12);
// Three pointer-sized members: 24 bytes or 12.
QG_AT(clap_input_events, ctx, 0, 0);
QG_AT(clap_input_events, size, 8, 4);
QG_AT(clap_input_events, get, 16, 8);

QG_SIZE(clap_output_events, 16, 8);
// Two pointer-sized members: 16 bytes or 8.
QG_AT(clap_output_events, ctx, 0, 0);
QG_AT(clap_output_events, try_push, 8, 4);

QG_SIZE(clap_audio_buffer, 32, 24);
// Two data pointers, two 4-byte counts, then the 64-bit mask. The mask lands at 24 or 16; both are
// already 8-aligned, so no padding is needed.
QG_AT(clap_audio_buffer, data32, 0, 0);
QG_AT(clap_audio_buffer, data64, 8, 4);
QG_AT(clap_audio_buffer, channel_count, 16, 8);
QG_AT(clap_audio_buffer, latency, 20, 12);
QG_AT(clap_audio_buffer, constant_mask, 24, 16);

QG_SIZE(clap_process, 64, 40);
// The 64-bit steady_time at 0 makes the struct 8-aligned on both targets. transport follows
// frames_count at 16 on 64-bit (4 bytes of padding) and at 12 on 32-bit. The 32-bit total of 40 is
// already a multiple of 8.
QG_AT(clap_process, steady_time, 0, 0);
QG_AT(clap_process, frames_count, 8, 8);
QG_AT(clap_process, transport, 16, 12);
QG_AT(clap_process, audio_inputs, 24, 16);
QG_AT(clap_process, audio_outputs, 32, 20);
QG_AT(clap_process, audio_inputs_count, 40, 24);
QG_AT(clap_process, audio_outputs_count, 44, 28);
QG_AT(clap_process, in_events, 48, 32);
QG_AT(clap_process, out_events, 56, 36);

QG_SIZE(clap_plugin_descriptor, 88, 48);
// Same shape as clap_host: version, then nine pointers, so 88 and 48.
QG_AT(clap_plugin_descriptor, clap_version, 0, 0);
QG_AT(clap_plugin_descriptor, id, 16, 12);
QG_AT(clap_plugin_descriptor, name, 24, 16);
QG_AT(clap_plugin_descriptor, vendor, 32, 20);
QG_AT(clap_plugin_descriptor, url, 40, 24);
QG_AT(clap_plugin_descriptor, manual_url, 48, 28);
QG_AT(clap_plugin_descriptor, support_url, 56, 32);
QG_AT(clap_plugin_descriptor, version, 64, 36);
QG_AT(clap_plugin_descriptor, description, 72, 40);
QG_AT(clap_plugin_descriptor, features, 80, 44);

QG_SIZE(clap_plugin, 96, 48);
// Twelve pointer-sized members and nothing else: 96 bytes or 48.
QG_AT(clap_plugin, desc, 0, 0);
QG_AT(clap_plugin, plugin_data, 8, 4);
QG_AT(clap_plugin, init, 16, 8);
QG_AT(clap_plugin, destroy, 24, 12);
QG_AT(clap_plugin, activate, 32, 16);
QG_AT(clap_plugin, deactivate, 40, 20);
QG_AT(clap_plugin, start_processing, 48, 24);
QG_AT(clap_plugin, stop_processing, 56, 28);
QG_AT(clap_plugin, reset, 64, 32);
QG_AT(clap_plugin, process, 72, 36);
QG_AT(clap_plugin, get_extension, 80, 40);
QG_AT(clap_plugin, on_main_thread, 88, 44);

QG_SIZE(clap_plugin_entry, 40, 24);
// Version, then three pointers: 16 + 24 = 40 and 12 + 12 = 24.
QG_AT(clap_plugin_entry, clap_version, 0, 0);
QG_AT(clap_plugin_entry, init, 16, 12);
QG_AT(clap_plugin_entry, deinit, 24, 16);
QG_AT(clap_plugin_entry, get_factory, 32, 20);

QG_SIZE(clap_plugin_factory, 24, 12);
// Three function pointers: 24 bytes or 12.
QG_AT(clap_plugin_factory, get_plugin_count, 0, 0);
QG_AT(clap_plugin_factory, get_plugin_descriptor, 8, 4);
QG_AT(clap_plugin_factory, create_plugin, 16, 8);

QG_SIZE(clap_istream, 16, 8);
// Each stream is a context pointer and one function pointer.
QG_AT(clap_istream, ctx, 0, 0);
QG_AT(clap_istream, read, 8, 4);
QG_SIZE(clap_ostream, 16, 8);
QG_AT(clap_ostream, ctx, 0, 0);
QG_AT(clap_ostream, write, 8, 4);

// ---- audio ports and their configurations ----
QG_SIZE(clap_audio_port_info, 288, 276);
// The 256-byte name runs from 4 to 260, then two 4-byte fields follow. port_type needs 8-alignment
// on 64-bit, so it moves from 268 to 272. The trailing 4-byte in_place_pair then pads the 64-bit
// size from 284 to 288.
QG_AT(clap_audio_port_info, id, 0, 0);
QG_AT(clap_audio_port_info, name, 4, 4);
QG_AT(clap_audio_port_info, flags, 260, 260);
QG_AT(clap_audio_port_info, channel_count, 264, 264);
QG_AT(clap_audio_port_info, port_type, 272, 268);
QG_AT(clap_audio_port_info, in_place_pair, 280, 272);

QG_SIZE(clap_plugin_audio_ports, 16, 8);
// A count function and a get function: 16 bytes or 8.
QG_AT(clap_plugin_audio_ports, count, 0, 0);
QG_AT(clap_plugin_audio_ports, get, 8, 4);
QG_SIZE(clap_host_audio_ports, 16, 8);
// Two function pointers: 16 bytes or 8.
QG_AT(clap_host_audio_ports, is_rescan_flag_supported, 0, 0);
QG_AT(clap_host_audio_ports, rescan, 8, 4);

QG_SIZE(clap_audio_ports_config, 304, 292);
// has_main_input is a bool at 268; the following 4-byte count aligns it to 272. Pointers then
// split the targets: the port type sits at 280 or 276, and the second bool at 288 or 280. The
// sizes are 304 (300 rounded up to 8) and 292.
QG_AT(clap_audio_ports_config, id, 0, 0);
QG_AT(clap_audio_ports_config, name, 4, 4);
QG_AT(clap_audio_ports_config, input_port_count, 260, 260);
QG_AT(clap_audio_ports_config, output_port_count, 264, 264);
QG_AT(clap_audio_ports_config, has_main_input, 268, 268);
QG_AT(clap_audio_ports_config, main_input_channel_count, 272, 272);
QG_AT(clap_audio_ports_config, main_input_port_type, 280, 276);
QG_AT(clap_audio_ports_config, has_main_output, 288, 280);
QG_AT(clap_audio_ports_config, main_output_channel_count, 292, 284);
QG_AT(clap_audio_ports_config, main_output_port_type, 296, 288);

QG_SIZE(clap_plugin_audio_ports_config, 24, 12);
// Three function pointers: 24 bytes or 12.
QG_AT(clap_plugin_audio_ports_config, count, 0, 0);
QG_AT(clap_plugin_audio_ports_config, get, 8, 4);
QG_AT(clap_plugin_audio_ports_config, select, 16, 8);

QG_SIZE(clap_plugin_audio_ports_config_info, 16, 8);
// Two function pointers: 16 bytes or 8.
QG_AT(clap_plugin_audio_ports_config_info, current_config, 0, 0);
QG_AT(clap_plugin_audio_ports_config_info, get, 8, 4);

// ---- parameters ----
QG_SIZE(clap_param_info, 1320, 1320);
// The layouts differ only from name onward, which follows the cookie pointer at 16 or 12. module
// follows 256 bytes later, and its 1024 bytes end at 1296 or 1292. The doubles align to 8, so both
// targets meet again at 1296 and share the size 1320.
QG_AT(clap_param_info, id, 0, 0);
QG_AT(clap_param_info, flags, 4, 4);
QG_AT(clap_param_info, cookie, 8, 8);
QG_AT(clap_param_info, name, 16, 12);
QG_AT(clap_param_info, module, 272, 268);
QG_AT(clap_param_info, min_value, 1296, 1296);
QG_AT(clap_param_info, max_value, 1304, 1304);
QG_AT(clap_param_info, default_value, 1312, 1312);

QG_SIZE(clap_plugin_params, 48, 24);
// Six function pointers: 48 bytes or 24.
QG_AT(clap_plugin_params, count, 0, 0);
QG_AT(clap_plugin_params, get_info, 8, 4);
QG_AT(clap_plugin_params, get_value, 16, 8);
QG_AT(clap_plugin_params, value_to_text, 24, 12);
QG_AT(clap_plugin_params, text_to_value, 32, 16);
QG_AT(clap_plugin_params, flush, 40, 20);

QG_SIZE(clap_host_params, 24, 12);
// Three function pointers: 24 bytes or 12.
QG_AT(clap_host_params, rescan, 0, 0);
QG_AT(clap_host_params, clear, 8, 4);
QG_AT(clap_host_params, request_flush, 16, 8);

// ---- state, latency, threads ----
QG_SIZE(clap_plugin_state, 16, 8);
// Each table below is only function pointers, so its size is the pointer count times 8 or times 4.
QG_AT(clap_plugin_state, save, 0, 0);
QG_AT(clap_plugin_state, load, 8, 4);
QG_SIZE(clap_host_state, 8, 4);
QG_AT(clap_host_state, mark_dirty, 0, 0);
QG_SIZE(clap_plugin_state_context, 16, 8);
QG_AT(clap_plugin_state_context, save, 0, 0);
QG_AT(clap_plugin_state_context, load, 8, 4);
QG_SIZE(clap_plugin_latency, 8, 4);
QG_AT(clap_plugin_latency, get, 0, 0);
QG_SIZE(clap_host_thread_check, 16, 8);
QG_AT(clap_host_thread_check, is_main_thread, 0, 0);
QG_AT(clap_host_thread_check, is_audio_thread, 8, 4);

// ---- gui ----
QG_SIZE(clap_window, 16, 8);
// x11, win32 and ptr share one offset because they are members of a union; the pointer in it makes
// the union 8 or 4 bytes wide.
QG_AT(clap_window, api, 0, 0);
QG_AT(clap_window, x11, 8, 4);
QG_AT(clap_window, win32, 8, 4);
QG_AT(clap_window, ptr, 8, 4);

QG_SIZE(clap_gui_resize_hints, 12, 12);
// Three bools at 0, 1 and 2, then one padding byte before the 4-byte aspect fields at 4 and 8, for
// 12 bytes on both targets.
QG_AT(clap_gui_resize_hints, can_resize_horizontally, 0, 0);
QG_AT(clap_gui_resize_hints, can_resize_vertically, 1, 1);
QG_AT(clap_gui_resize_hints, preserve_aspect_ratio, 2, 2);
QG_AT(clap_gui_resize_hints, aspect_ratio_width, 4, 4);
QG_AT(clap_gui_resize_hints, aspect_ratio_height, 8, 8);

QG_SIZE(clap_plugin_gui, 120, 60);
// Fifteen function pointers: 120 bytes or 60.
QG_AT(clap_plugin_gui, is_api_supported, 0, 0);
QG_AT(clap_plugin_gui, get_preferred_api, 8, 4);
QG_AT(clap_plugin_gui, create, 16, 8);
QG_AT(clap_plugin_gui, destroy, 24, 12);
QG_AT(clap_plugin_gui, set_scale, 32, 16);
QG_AT(clap_plugin_gui, get_size, 40, 20);
QG_AT(clap_plugin_gui, can_resize, 48, 24);
QG_AT(clap_plugin_gui, get_resize_hints, 56, 28);
QG_AT(clap_plugin_gui, adjust_size, 64, 32);
QG_AT(clap_plugin_gui, set_size, 72, 36);
QG_AT(clap_plugin_gui, set_parent, 80, 40);
QG_AT(clap_plugin_gui, set_transient, 88, 44);
QG_AT(clap_plugin_gui, suggest_title, 96, 48);
QG_AT(clap_plugin_gui, show, 104, 52);
QG_AT(clap_plugin_gui, hide, 112, 56);

QG_SIZE(clap_host_gui, 40, 20);
// Five function pointers: 40 bytes or 20.
QG_AT(clap_host_gui, resize_hints_changed, 0, 0);
QG_AT(clap_host_gui, request_resize, 8, 4);
QG_AT(clap_host_gui, request_show, 16, 8);
QG_AT(clap_host_gui, request_hide, 24, 12);
QG_AT(clap_host_gui, closed, 32, 16);

QG_SIZE(clap_plugin_timer_support, 8, 4);
// One function pointer: 8 bytes or 4.
QG_AT(clap_plugin_timer_support, on_timer, 0, 0);
QG_SIZE(clap_host_timer_support, 16, 8);
// Two function pointers: 16 bytes or 8.
QG_AT(clap_host_timer_support, register_timer, 0, 0);
QG_AT(clap_host_timer_support, unregister_timer, 8, 4);

QG_SIZE(clap_plugin_posix_fd_support, 8, 4);
// One function pointer: 8 bytes or 4.
QG_AT(clap_plugin_posix_fd_support, on_fd, 0, 0);
QG_SIZE(clap_host_posix_fd_support, 24, 12);
// Three function pointers: 24 bytes or 12.
QG_AT(clap_host_posix_fd_support, register_fd, 0, 0);
QG_AT(clap_host_posix_fd_support, modify_fd, 8, 4);
QG_AT(clap_host_posix_fd_support, unregister_fd, 16, 8);

// ---- presets and metering ----
QG_SIZE(clap_plugin_preset_load, 8, 4);
// One function pointer: 8 bytes or 4.
QG_AT(clap_plugin_preset_load, from_location, 0, 0);
QG_SIZE(clap_host_preset_load, 16, 8);
// Two function pointers: 16 bytes or 8.
QG_AT(clap_host_preset_load, on_error, 0, 0);
QG_AT(clap_host_preset_load, loaded, 8, 4);
QG_SIZE(clap_plugin_gain_adjustment_metering, 8, 4);
// One function pointer: 8 bytes or 4.
QG_AT(clap_plugin_gain_adjustment_metering, get, 0, 0);

// ---- preset discovery ----
QG_SIZE(clap_universal_plugin_id, 16, 8);
// Two pointers, so 16 bytes or 8.
QG_AT(clap_universal_plugin_id, abi, 0, 0);
QG_AT(clap_universal_plugin_id, id, 8, 4);

QG_SIZE(clap_preset_discovery_metadata_receiver, 88, 44);
// A data pointer followed by ten function pointers: 88 bytes or 44.
QG_AT(clap_preset_discovery_metadata_receiver, receiver_data, 0, 0);
QG_AT(clap_preset_discovery_metadata_receiver, on_error, 8, 4);
QG_AT(clap_preset_discovery_metadata_receiver, begin_preset, 16, 8);
QG_AT(clap_preset_discovery_metadata_receiver, add_plugin_id, 24, 12);
QG_AT(clap_preset_discovery_metadata_receiver, set_soundpack_id, 32, 16);
QG_AT(clap_preset_discovery_metadata_receiver, set_flags, 40, 20);
QG_AT(clap_preset_discovery_metadata_receiver, add_creator, 48, 24);
QG_AT(clap_preset_discovery_metadata_receiver, set_description, 56, 28);
QG_AT(clap_preset_discovery_metadata_receiver, set_timestamps, 64, 32);
QG_AT(clap_preset_discovery_metadata_receiver, add_feature, 72, 36);
QG_AT(clap_preset_discovery_metadata_receiver, add_extra_info, 80, 40);

QG_SIZE(clap_preset_discovery_filetype, 24, 12);
// Three string pointers: 24 bytes or 12.
QG_AT(clap_preset_discovery_filetype, name, 0, 0);
QG_AT(clap_preset_discovery_filetype, description, 8, 4);
QG_AT(clap_preset_discovery_filetype, file_extension, 16, 8);

QG_SIZE(clap_preset_discovery_location, 32, 16);
// On 64-bit the 4-byte flags are followed by 4 bytes of padding before name. The 4-byte kind then
// needs the same padding before location, giving 32, against a packed 16 on 32-bit.
QG_AT(clap_preset_discovery_location, flags, 0, 0);
QG_AT(clap_preset_discovery_location, name, 8, 4);
QG_AT(clap_preset_discovery_location, kind, 16, 8);
QG_AT(clap_preset_discovery_location, location, 24, 12);

QG_SIZE(clap_preset_discovery_provider_descriptor, 40, 24);
// Version, then three string pointers: 16 + 24 = 40 and 12 + 12 = 24.
QG_AT(clap_preset_discovery_provider_descriptor, clap_version, 0, 0);
QG_AT(clap_preset_discovery_provider_descriptor, id, 16, 12);
QG_AT(clap_preset_discovery_provider_descriptor, name, 24, 16);
QG_AT(clap_preset_discovery_provider_descriptor, vendor, 32, 20);

QG_SIZE(clap_preset_discovery_provider, 48, 24);
// Six pointer-sized members: 48 bytes or 24.
QG_AT(clap_preset_discovery_provider, desc, 0, 0);
QG_AT(clap_preset_discovery_provider, provider_data, 8, 4);
QG_AT(clap_preset_discovery_provider, init, 16, 8);
QG_AT(clap_preset_discovery_provider, destroy, 24, 12);
QG_AT(clap_preset_discovery_provider, get_metadata, 32, 16);
QG_AT(clap_preset_discovery_provider, get_extension, 40, 20);

QG_SIZE(clap_preset_discovery_indexer, 88, 48);
// Version, then nine pointers (four strings, a data pointer and four functions): 16 + 72 = 88 and
// 12 + 36 = 48.
QG_AT(clap_preset_discovery_indexer, clap_version, 0, 0);
QG_AT(clap_preset_discovery_indexer, name, 16, 12);
QG_AT(clap_preset_discovery_indexer, vendor, 24, 16);
QG_AT(clap_preset_discovery_indexer, url, 32, 20);
QG_AT(clap_preset_discovery_indexer, version, 40, 24);
QG_AT(clap_preset_discovery_indexer, indexer_data, 48, 28);
QG_AT(clap_preset_discovery_indexer, declare_filetype, 56, 32);
QG_AT(clap_preset_discovery_indexer, declare_location, 64, 36);
QG_AT(clap_preset_discovery_indexer, declare_soundpack, 72, 40);
QG_AT(clap_preset_discovery_indexer, get_extension, 80, 44);

QG_SIZE(clap_preset_discovery_factory, 24, 12);
// Three function pointers: 24 bytes or 12.
QG_AT(clap_preset_discovery_factory, count, 0, 0);
QG_AT(clap_preset_discovery_factory, get_descriptor, 8, 4);
QG_AT(clap_preset_discovery_factory, create, 16, 8);

#undef QG_SIZE
#undef QG_AT

// The ids and numbers a host matches against the headers' own.
TEST(ClapAbi, IdsAndConstantsAreThoseOfThePublicHeaders)
{
    // Pairs each of our constants with the text it must equal.
    struct Id {
        const char* ours;
        const char* published;
    };
    const Id ids[] = {
        {kPluginFactoryId, "clap.plugin-factory"},
        {kPresetDiscoveryFactoryId, "clap.preset-discovery-factory/2"},
        {kPresetDiscoveryFactoryIdCompat, "clap.preset-discovery-factory/draft-2"},
        {kExtAudioPorts, "clap.audio-ports"},
        {kExtAudioPortsConfig, "clap.audio-ports-config"},
        {kExtAudioPortsConfigInfo, "clap.audio-ports-config-info/1"},
        {kExtAudioPortsConfigInfoCompat, "clap.audio-ports-config-info/draft-0"},
        {kExtParams, "clap.params"},
        {kExtState, "clap.state"},
        {kExtStateContext, "clap.state-context/2"},
        {kExtLatency, "clap.latency"},
        {kExtThreadCheck, "clap.thread-check"},
        {kExtGui, "clap.gui"},
        {kExtTimerSupport, "clap.timer-support"},
        {kExtPosixFdSupport, "clap.posix-fd-support"},
        {kExtPresetLoad, "clap.preset-load/2"},
        {kExtPresetLoadCompat, "clap.preset-load.draft/2"},
        {kExtGainAdjustmentMetering, "clap.gain-adjustment-metering/0"},
        {kPortMono, "mono"},
        {kPortStereo, "stereo"},
        {kWindowApiX11, "x11"},
        {kWindowApiWin32, "win32"},
    };
    // EXPECT_STREQ compares the characters, not the pointers, so our strings may live anywhere.
    for (const Id& id : ids)
        EXPECT_STREQ(id.ours, id.published);

    // These two sizes are the arrays whose lengths the offsets above rely on: name ends 256 bytes
    // after it starts, and module spans 1024.
    EXPECT_EQ(kNameSize, 256u);
    EXPECT_EQ(kPathSize, 1024u);
    EXPECT_EQ(kInvalidId, 0xffffffffu);
    // Event type numbers as they appear in a clap_event_header's type field.
    EXPECT_EQ(kEventParamValue, 5);
    EXPECT_EQ(kEventParamMod, 6);
    EXPECT_EQ(kEventParamGestureBegin, 7);
    EXPECT_EQ(kEventParamGestureEnd, 8);
    EXPECT_EQ(kProcessSleep, 4);
    // Single-bit flags, given as shifts so a wrong bit position shows in the failure message.
    EXPECT_EQ(kParamIsAutomatable, 1u << 5);
    EXPECT_EQ(kParamRequiresProcess, 1u << 15);
    EXPECT_EQ(kParamIsEnum, 1u << 16);
    EXPECT_EQ(kParamRescanAll, 1u << 3);
    EXPECT_EQ(kAudioPortsRescanList, 1u << 5);
    EXPECT_EQ(kAudioPortRequiresCommonSampleSize, 1u << 3);
    EXPECT_EQ(kStateForProject, 3u);
    EXPECT_EQ(kPresetLocationPlugin, 1u);
    EXPECT_EQ(kPresetIsFavorite, 1u << 3);
    EXPECT_EQ(kFdError, 1u << 2);
}
