/*
 * Owns either a dynamically loaded plug-in binary or an entry function linked into the program.
 * Only the loaded kind has a handle, so the destructor unloads only that kind.
 */
#include "PluginLibrary.h"

namespace vsthost {

PluginLibrary::PluginLibrary(void* handle, VstPluginMainProc entry, std::string path)
    : handle(handle), entryPoint(entry), filePath(std::move(path))
{
}

PluginLibrary::~PluginLibrary()
{
    if (handle)
        unloadDynamicLibrary(handle);
}

std::unique_ptr<PluginLibrary> PluginLibrary::linkedIn(VstPluginMainProc entry, std::string name)
{
    // A null entry gives no library.
    if (!entry)
        return nullptr;
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(nullptr, entry, std::move(name)));
}

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error)
{
    void* handle = loadDynamicLibrary(path, error);
    if (!handle)
        return nullptr;
    void* symbol = findSymbol(handle, "VSTPluginMain");
    if (!symbol)
        symbol = findSymbol(handle, "main");  // older Linux plug-ins export only this name
    if (!symbol) {
        error = "no VST2 entry point (VSTPluginMain or main) in " + path;
        // Unloaded here because no PluginLibrary owns the handle yet.
        unloadDynamicLibrary(handle);
        return nullptr;
    }
    return std::unique_ptr<PluginLibrary>(
        new PluginLibrary(handle, reinterpret_cast<VstPluginMainProc>(symbol), path));
}

} // namespace vsthost
