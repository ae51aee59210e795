// The module's exported entry points.
#include "Vst3Factory.h"

#include "ModuleHandle.h"

#ifdef _WIN32
#include <windows.h>
#define QG_VST3_EXPORT
#else
// Default visibility keeps the entry points findable by name even when the build hides symbols by
// default.
#define QG_VST3_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

QG_VST3_EXPORT vst3::IPluginFactory* QG_VST3_API GetPluginFactory()
{
    // Each call adds one reference for the caller.
    return vst3factory::get();
}

#ifdef _WIN32
QG_VST3_EXPORT bool InitDll()
{
    return true;
}

QG_VST3_EXPORT bool ExitDll()
{
    return true;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/)
{
    // Stored for every notification, whatever the reason: the instance stays the same for the
    // module's life.
    moduleHandle = instance;
    return TRUE;
}
#else
QG_VST3_EXPORT bool ModuleEntry(void*)
{
    return true;
}

QG_VST3_EXPORT bool ModuleExit()
{
    return true;
}
#endif

} // extern "C"
