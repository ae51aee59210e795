// The plug-in's only exported entry points.
#include "PluginEntry.h"

#include "ModuleHandle.h"

#include <new>

#ifdef _WIN32
#include <windows.h>
#endif

extern "C" {

#ifdef _WIN32
#define QG_EXPORT
#else
#define QG_EXPORT __attribute__((visibility("default")))
#endif

QG_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster)
{
    return pluginMainEntry(audioMaster);
}

#ifndef _WIN32
// Older Linux hosts look the entry point up under this name.
QG_EXPORT AEffect* legacyMainEntry(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif

#ifdef _WIN32
BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/)
{
    moduleHandle = instance;
    return TRUE;
}
#endif

} // extern "C"
