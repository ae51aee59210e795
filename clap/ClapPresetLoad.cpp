// clap.preset-load: a factory program by its index (the load key), or a preset file by its path.
#include "ClapPlugin.h"

#include "Plugin.h"
#include "PresetCatalog.h"

#include <cstdlib>
#include <cstring>

namespace clapplugin {

using namespace clapabi;

namespace {

// Load keys are the program's index in decimal, "0" to "32".
int programIndex(const char* key)
{
    // Refuses null, empty and keys of more than two characters, so the index stays below 100 and
    // cannot overflow.
    if (!key || !*key || std::strlen(key) > 2)
        return -1;
    int index = 0;
    for (const char* c = key; *c; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        index = index * 10 + (*c - '0');
    }
    // For example "07" parses to 7. An index at or past the program count gives -1, which is
    // handed to loadProgram.
    return index < adapter::kFactoryProgramCount ? index : -1;
}

} // namespace

// Runs on the main thread. The load goes through applyHostChange, then the result is reported to
// the host's preset-load callbacks when they are present.
bool ClapPlugin::loadPreset(uint32_t kind, const char* location, const char* key)
{
    checkMainThread("preset load");
    if (!effect)
        return false;
    const bool loaded = applyHostChange([&] {
        if (kind == kPresetLocationPlugin)
            return adapter::loadProgram(effect->effect(), programIndex(key));
        return kind == kPresetLocationFile && location && adapter::loadPresetFile(effect->effect(), location);
    });
    // Success calls loaded and failure calls on_error, each only if the host set it.
    if (hostPresetLoad) {
        if (loaded && hostPresetLoad->loaded)
            hostPresetLoad->loaded(host, kind, location, key);
        else if (!loaded && hostPresetLoad->on_error)
            hostPresetLoad->on_error(host, kind, location, key, 0, "Not a Quorvel Graywick preset");
    }
    return loaded;
}

// Forwards to loadPreset; a plugin that from cannot resolve gets false.
const clap_plugin_preset_load ClapPlugin::kPresetLoad = {
    [](const clap_plugin* plugin, uint32_t kind, const char* location, const char* key) {
        ClapPlugin* self = from(plugin);
        return self && self->loadPreset(kind, location, key);
    },
};

} // namespace clapplugin
