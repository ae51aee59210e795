/*
 * Gives the host's CLAP preset indexer one provider, covering the plug-in's built-in programs and
 * the user's preset files. The host gets the factory from presetDiscoveryFactory, calls create for
 * a Provider, then init, which declares the file type and the locations. After that, get_metadata
 * for each location either lists every built-in program, keyed by its index, or describes one
 * file. The Provider owns the ABI struct it hands out, and provider_data points back to it. Each
 * callback recovers it through providerOf, and destroy frees it.
 */
#include "ClapPresetDiscovery.h"

#include "ClapExtensions.h"
#include "ClapPresetDiscoveryAbi.h"
#include "FormatIds.h"
#include "PresetCatalog.h"
#include "TextEncoding.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace clapplugin {

using namespace clapabi;

namespace {

// providerOf compares provider descriptors by address, so every provider this file creates must
// point at this one object.
const clap_preset_discovery_provider_descriptor kProviderDescriptor = {
    kVersion, "eu.quorvel-audio.graywick.presets", "Quorvel Graywick presets", "quorvel-audio.eu"};

const clap_universal_plugin_id kPluginId = {"clap", formatids::kClapPluginId};

// Lives on the heap from create until destroy; the indexer pointer is set once in create and used
// by init.
struct Provider {
    clap_preset_discovery_provider provider{};
    const clap_preset_discovery_indexer* indexer = nullptr;
    std::string userFolder;  // kept for the indexer, which holds on to the location text
};

// Returns null for a null provider or one whose desc is not ours, so a struct from elsewhere is
// never cast to Provider.
Provider* providerOf(const clap_preset_discovery_provider* provider)
{
    return provider && provider->desc == &kProviderDescriptor ? static_cast<Provider*>(provider->provider_data)
                                                              : nullptr;
}

// Each load key is the index in decimal, for example program 7 gets "7"; key holds up to three
// digits and the terminator. If begin_preset returns false the listing stops early, but the result
// is still true. The optional receiver callbacks are called only when set.
bool listFactoryPrograms(const clap_preset_discovery_metadata_receiver& receiver)
{
    for (int k = 0; k < adapter::kFactoryProgramCount; ++k) {
        char key[4];
        std::snprintf(key, sizeof key, "%d", k);
        if (!receiver.begin_preset(&receiver, adapter::factoryProgramName(k), key))
            break;
        if (receiver.add_plugin_id)
            receiver.add_plugin_id(&receiver, &kPluginId);
        if (receiver.set_flags)
            receiver.set_flags(&receiver, kPresetIsFactoryContent);
    }
    return true;
}

// A single file is a single preset, so its load key is null. A file whose name cannot be read is
// reported through on_error with OS error 0, and the function returns false.
bool describeFile(const char* path, const clap_preset_discovery_metadata_receiver& receiver)
{
    std::string name;
    if (!adapter::presetFileName(path, name)) {
        if (receiver.on_error)
            receiver.on_error(&receiver, 0, "Not a Quorvel Graywick preset");
        return false;
    }
    // Names are stored bytes, from any system: the host gets them as the editor shows them.
    name = qgui::drawableUtf8(name);
    // If the receiver declines the preset, the file still counts as handled and true is returned.
    if (receiver.begin_preset(&receiver, name.c_str(), nullptr)) {
        if (receiver.add_plugin_id)
            receiver.add_plugin_id(&receiver, &kPluginId);
        if (receiver.set_flags)
            receiver.set_flags(&receiver, kPresetIsUserContent);
    }
    return true;
}

// The extension is given without the dot.
const clap_preset_discovery_filetype kFileType = {"Quorvel Preset", "A Quorvel Graywick program", "qxp"};

// The members are, in order, count (always 1), the descriptor by index, and create.
const clap_preset_discovery_factory kDiscoveryFactory = {
    [](const clap_preset_discovery_factory*) -> uint32_t { return 1; },
    [](const clap_preset_discovery_factory*, uint32_t index) -> const clap_preset_discovery_provider_descriptor* {
        return index == 0 ? &kProviderDescriptor : nullptr;
    },
    [](const clap_preset_discovery_factory*, const clap_preset_discovery_indexer* indexer,
       const char* id) -> const clap_preset_discovery_provider* {
        // Refuses a null indexer, a null id or any id other than ours.
        if (!indexer || !id || std::strcmp(id, kProviderDescriptor.id) != 0)
            return nullptr;
        Provider* made = nullptr;
        // An allocation failure becomes a null result, so no exception leaves the C callback.
        try {
            made = new Provider();
        } catch (...) {
            return nullptr;
        }
        made->indexer = indexer;
        clap_preset_discovery_provider& p = made->provider;
        p.desc = &kProviderDescriptor;
        p.provider_data = made;
        p.init = [](const clap_preset_discovery_provider* provider) {
            Provider* self = providerOf(provider);
            // init fails unless the indexer supplies both declare callbacks. The results of those
            // calls are not checked.
            if (!self || !self->indexer->declare_filetype || !self->indexer->declare_location)
                return false;
            try {
                // If finding the folder throws, the user location is left out and only the
                // built-in programs are declared.
                self->userFolder = adapter::userPresetFolder();
            } catch (...) {
                self->userFolder.clear();
            }
            self->indexer->declare_filetype(self->indexer, &kFileType);
            const clap_preset_discovery_location factory = {kPresetIsFactoryContent, "Factory programs",
                                                            kPresetLocationPlugin, nullptr};
            self->indexer->declare_location(self->indexer, &factory);
            if (!self->userFolder.empty()) {
                const clap_preset_discovery_location user = {kPresetIsUserContent, "User presets",
                                                             kPresetLocationFile, self->userFolder.c_str()};
                self->indexer->declare_location(self->indexer, &user);
            }
            return true;
        };
        // For a foreign provider, providerOf yields null and the delete does nothing.
        p.destroy = [](const clap_preset_discovery_provider* provider) { delete providerOf(provider); };
        p.get_metadata = [](const clap_preset_discovery_provider* provider, uint32_t kind, const char* location,
                            const clap_preset_discovery_metadata_receiver* receiver) {
            // begin_preset is the only receiver callback that must be set; the others are checked
            // before each call.
            if (!providerOf(provider) || !receiver || !receiver->begin_preset)
                return false;
            try {
                if (kind == kPresetLocationPlugin)
                    return listFactoryPrograms(*receiver);
                // File locations need a non-null path; any other kind returns false.
                return kind == kPresetLocationFile && location && describeFile(location, *receiver);
            } catch (...) {
                return false;
            }
        };
        // The provider offers no extensions.
        p.get_extension = [](const clap_preset_discovery_provider*, const char*) -> const void* { return nullptr; };
        return &made->provider;
    },
};

} // namespace

// Accepts the final id and the draft id alike. The id must not be null, because strcmp reads it.
const void* presetDiscoveryFactory(const char* id)
{
    if (std::strcmp(id, kPresetDiscoveryFactoryId) == 0 || std::strcmp(id, kPresetDiscoveryFactoryIdCompat) == 0)
        return &kDiscoveryFactory;
    return nullptr;
}

} // namespace clapplugin
