// Our declarations of CLAP's preset-discovery factory.
#pragma once

#include "ClapAbi.h"

extern "C" {

namespace clapabi {

// The stable factory id the host asks for.
constexpr const char* kPresetDiscoveryFactoryId = "clap.preset-discovery-factory/2";
// The draft id some hosts still ask for; it returns the same factory.
constexpr const char* kPresetDiscoveryFactoryIdCompat = "clap.preset-discovery-factory/draft-2";

// Single bits that combine with |. They are used in location flags and in a preset's set_flags.
enum : uint32_t {
    kPresetIsFactoryContent = 1u << 0,
    kPresetIsUserContent = 1u << 1,
    kPresetIsDemoContent = 1u << 2,
    kPresetIsFavorite = 1u << 3,
};

using clap_timestamp = uint64_t;
// Zero stands for a timestamp that is not known.
constexpr clap_timestamp kTimestampUnknown = 0;

// Pairs a plug-in format name with the plug-in's id within that format.
struct clap_universal_plugin_id {
    const char* abi;  // "clap", "vst2", ...
    const char* id;
};

// Built by the host for one get_metadata call. The provider calls begin_preset for each preset,
// then the add_ and set_ callbacks, which apply to the preset just begun. Any callback may be
// null, so check it before calling.
struct clap_preset_discovery_metadata_receiver {
    void* receiver_data;
    void(QG_CLAP_ABI* on_error)(const clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                                const char* error_message);
    bool(QG_CLAP_ABI* begin_preset)(const clap_preset_discovery_metadata_receiver* receiver, const char* name,
                                    const char* load_key);
    void(QG_CLAP_ABI* add_plugin_id)(const clap_preset_discovery_metadata_receiver* receiver,
                                     const clap_universal_plugin_id* plugin_id);
    void(QG_CLAP_ABI* set_soundpack_id)(const clap_preset_discovery_metadata_receiver* receiver,
                                        const char* soundpack_id);
    void(QG_CLAP_ABI* set_flags)(const clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
    void(QG_CLAP_ABI* add_creator)(const clap_preset_discovery_metadata_receiver* receiver, const char* creator);
    void(QG_CLAP_ABI* set_description)(const clap_preset_discovery_metadata_receiver* receiver,
                                       const char* description);
    void(QG_CLAP_ABI* set_timestamps)(const clap_preset_discovery_metadata_receiver* receiver,
                                      clap_timestamp creation_time, clap_timestamp modification_time);
    void(QG_CLAP_ABI* add_feature)(const clap_preset_discovery_metadata_receiver* receiver, const char* feature);
    void(QG_CLAP_ABI* add_extra_info)(const clap_preset_discovery_metadata_receiver* receiver, const char* key,
                                      const char* value);
};

// Declared to the indexer during init. Files found in file locations are matched by this
// extension.
struct clap_preset_discovery_filetype {
    const char* name;
    const char* description;
    const char* file_extension;  // without the dot
};

// Declared during init. kind decides whether get_metadata later receives a path or null.
struct clap_preset_discovery_location {
    uint32_t flags;
    const char* name;
    uint32_t kind;         // kPresetLocationFile or kPresetLocationPlugin
    const char* location;  // a folder or file; null for kPresetLocationPlugin
};

// Only ever used through a pointer, so no definition is needed.
struct clap_preset_discovery_soundpack;

// Identifies a provider. The host picks one by index from the factory and passes its id back to
// create.
struct clap_preset_discovery_provider_descriptor {
    clap_version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

// Returned by the factory's create. The host calls init before any get_metadata and destroy last.
// provider_data belongs to the provider.
struct clap_preset_discovery_provider {
    const clap_preset_discovery_provider_descriptor* desc;
    void* provider_data;
    bool(QG_CLAP_ABI* init)(const clap_preset_discovery_provider* provider);
    void(QG_CLAP_ABI* destroy)(const clap_preset_discovery_provider* provider);
    bool(QG_CLAP_ABI* get_metadata)(const clap_preset_discovery_provider* provider, uint32_t location_kind,
                                    const char* location,
                                    const clap_preset_discovery_metadata_receiver* metadata_receiver);
    const void*(QG_CLAP_ABI* get_extension)(const clap_preset_discovery_provider* provider, const char* extension_id);
};

// Supplied by the host. declare_filetype and declare_location are called from the provider's init,
// and the indexer_data is for the host.
struct clap_preset_discovery_indexer {
    clap_version clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool(QG_CLAP_ABI* declare_filetype)(const clap_preset_discovery_indexer* indexer,
                                        const clap_preset_discovery_filetype* filetype);
    bool(QG_CLAP_ABI* declare_location)(const clap_preset_discovery_indexer* indexer,
                                        const clap_preset_discovery_location* location);
    bool(QG_CLAP_ABI* declare_soundpack)(const clap_preset_discovery_indexer* indexer,
                                         const clap_preset_discovery_soundpack* soundpack);
    const void*(QG_CLAP_ABI* get_extension)(const clap_preset_discovery_indexer* indexer, const char* extension_id);
};

// The host's entry point: count and get_descriptor enumerate providers, and create builds one for
// a given indexer.
struct clap_preset_discovery_factory {
    uint32_t(QG_CLAP_ABI* count)(const clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor*(QG_CLAP_ABI* get_descriptor)(
        const clap_preset_discovery_factory* factory, uint32_t index);
    const clap_preset_discovery_provider*(QG_CLAP_ABI* create)(const clap_preset_discovery_factory* factory,
                                                                const clap_preset_discovery_indexer* indexer,
                                                                const char* provider_id);
};

} // namespace clapabi
} // extern "C"
