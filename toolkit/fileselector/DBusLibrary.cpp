/*
 * Opens libdbus-1 with dlopen and fills each pointer named in QG_DBUS_FUNCTIONS from it. get()
 * does this once, through static initialisation, and gives null if any symbol is missing.
 */
#include "DBusLibrary.h"

#include <dlfcn.h>

namespace qgui {
namespace {

bool load(DBusLibrary& library)
{
    void* handle = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    bool complete = true;
// A missing symbol makes complete false, but the remaining symbols are still looked up.
#define QG_DBUS_LOAD(name)                                                                              \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                     \
    complete = complete && library.name != nullptr;
    QG_DBUS_FUNCTIONS(QG_DBUS_LOAD)
#undef QG_DBUS_LOAD
    // Never closed: see get().
    return complete;
}

} // namespace

const DBusLibrary* DBusLibrary::get()
{
    static DBusLibrary library;
    static const bool loaded = load(library);
    return loaded ? &library : nullptr;
}

} // namespace qgui
