// The exported clap_entry and the plug-in factory.
#include "ClapPlugin.h"
#include "ClapPresetDiscovery.h"

#include <atomic>
#include <cstring>

#ifdef _WIN32
#include "ModuleHandle.h"

#include <windows.h>
#endif

namespace clapplugin {

using namespace clapabi;

namespace {

const clap_plugin_factory kFactory = {
    [](const clap_plugin_factory*) -> uint32_t { return 1; },
    [](const clap_plugin_factory*, uint32_t index) -> const clap_plugin_descriptor* {
        // Only index 0 exists, matching the count of one; any other index gives null.
        return index == 0 ? &kDescriptor : nullptr;
    },
    [](const clap_plugin_factory*, const clap_host* host, const char* id) -> const clap_plugin* {
        // A missing id or any id but the descriptor's is refused before anything is built.
        if (!id || std::strcmp(id, kDescriptor.id) != 0)
            return nullptr;
        try {
            return ClapPlugin::create(host);
        } catch (...) {
            return nullptr;  // nothing travels into the host
        }
    },
};

// Counts init calls not yet matched by a deinit.
std::atomic<int> initCount{0};

} // namespace

} // namespace clapplugin

extern "C" {

#ifdef _WIN32
#define QG_CLAP_EXPORT __declspec(dllexport)
#else
#define QG_CLAP_EXPORT __attribute__((visibility("default")))
#endif

// Declared extern with the export attribute before the definition, because a const object at
// namespace scope would otherwise have internal linkage; extern "C" keeps the plain name
// clap_entry.
QG_CLAP_EXPORT extern const clapabi::clap_plugin_entry clap_entry;

const clapabi::clap_plugin_entry clap_entry = {
    clapabi::kVersion,
    [](const char*) {
        ++clapplugin::initCount;
        return true;
    },
    []() {
        // Never drops below zero, so a surplus deinit is ignored.
        if (clapplugin::initCount > 0)
            --clapplugin::initCount;
    },
    [](const char* id) -> const void* {
        if (!id)
            return nullptr;
        if (std::strcmp(id, clapabi::kPluginFactoryId) == 0)
            return &clapplugin::kFactory;
        // Every other id is passed to the preset discovery code, and its answer is returned as it
        // stands.
        return clapplugin::presetDiscoveryFactory(id);
    },
};

#ifdef _WIN32
// The editor finds its pictures among this module's resources.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID)
{
    // Stored on every call whatever the reason, since the reason argument is ignored.
    moduleHandle = instance;
    return TRUE;
}
#endif

} // extern "C"
