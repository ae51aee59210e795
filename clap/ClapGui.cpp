// clap.gui: the VST2 editor embedded in the host's window. On Linux it runs on the host's main
// thread from the host's timer and a watch on the X connection; on Windows its window receives
// its own messages.
#include "ClapPlugin.h"

#include "Editor.h"
#include "NearestZoom.h"

#include <cmath>
#include <cstring>

namespace clapplugin {

using namespace clapabi;

namespace {

#ifdef _WIN32
constexpr const char* kOurApi = kWindowApiWin32;
#else
constexpr const char* kOurApi = kWindowApiX11;
#endif
constexpr uint32_t kPumpMilliseconds = 15;
// Host scales beyond these are not a screen's (NaN and infinities fail the test too).
constexpr double kSmallestScale = 0.25;
constexpr double kLargestScale = 16.0;

bool isOurApi(const char* api, bool floating)
{
    return !floating && api && std::strcmp(api, kOurApi) == 0;
}

// Whether an editor can run in this host. On Linux nothing would ever service the editor's X
// connection without the host's timer. is_api_supported does not ask this: some hosts (Qtractor)
// decide whether a plug-in has an editor at all from an instance of a host that offers no
// extensions, so only create refuses.
bool canRun(ClapPlugin& self)
{
#ifdef _WIN32
    (void)self;
    return true;
#else
    const clap_host_timer_support* timers = self.timerSupport();
    return timers && timers->register_timer && timers->unregister_timer;
#endif
}

} // namespace

const clap_host_timer_support* ClapPlugin::timerSupport()
{
    if (!hostTimers && initialised)
        hostTimers = static_cast<const clap_host_timer_support*>(host->get_extension(host, kExtTimerSupport));
    return hostTimers;
}

const clap_host_posix_fd_support* ClapPlugin::fdSupport()
{
    if (!hostFds && initialised)
        hostFds = static_cast<const clap_host_posix_fd_support*>(host->get_extension(host, kExtPosixFdSupport));
    return hostFds;
}

void ClapPlugin::destroyEditor()
{
    if (!guiCreated)
        return;
    if (guiTimer != kInvalidId && hostTimers && hostTimers->unregister_timer)
        hostTimers->unregister_timer(host, guiTimer);
    if (guiFd >= 0 && hostFds && hostFds->unregister_fd)
        hostFds->unregister_fd(host, guiFd);
    guiTimer = kInvalidId;
    guiFd = -1;
    effect->closeEditor();
    guiParented = false;
    guiCreated = false;
}

const clap_plugin_gui ClapPlugin::kGui = {
    // is_api_supported
    [](const clap_plugin* plugin, const char* api, bool floating) { return from(plugin) && isOurApi(api, floating); },
    // get_preferred_api
    [](const clap_plugin* plugin, const char** api, bool* floating) {
        ClapPlugin* self = from(plugin);
        if (!self || !api || !floating)
            return false;
        *api = kOurApi;
        *floating = false;
        return true;
    },
    // create
    [](const clap_plugin* plugin, const char* api, bool floating) {
        ClapPlugin* self = from(plugin);
        if (!self || !self->hosted() || self->guiCreated || !isOurApi(api, floating) || !canRun(*self))
            return false;
        self->checkMainThread("gui create");
        self->guiCreated = true;
        return true;
    },
    // destroy
    [](const clap_plugin* plugin) {
        if (ClapPlugin* self = from(plugin))
            self->destroyEditor();
    },
    // set_scale: the host's scale replaces the desktop's, as LV2's scale factor does. Only a scale
    // a screen can have, and only before the editor opens: its size is fixed once it is open.
    [](const clap_plugin* plugin, double scale) {
        ClapPlugin* self = from(plugin);
        if (!self || !self->guiCreated || self->guiParented || !(scale >= kSmallestScale && scale <= kLargestScale))
            return false;
        self->guiZoom = adapter::nearestZoom(scale);
        self->hosted()->editor().setScreenScale(self->guiZoom);
        return true;
    },
    // get_size
    [](const clap_plugin* plugin, uint32_t* width, uint32_t* height) {
        ClapPlugin* self = from(plugin);
        int w = 0, h = 0;
        if (!self || !self->guiCreated || !width || !height || !self->hosted()->editorSize(w, h))
            return false;
        *width = static_cast<uint32_t>(w);
        *height = static_cast<uint32_t>(h);
        return true;
    },
    // can_resize
    [](const clap_plugin*) { return false; },
    // get_resize_hints: none; the zoom menu asks for each new size.
    [](const clap_plugin* plugin, clap_gui_resize_hints* hints) {
        if (!from(plugin) || !hints)
            return false;
        *hints = clap_gui_resize_hints{false, false, false, 0, 0};
        return true;
    },
    // adjust_size: the one size there is.
    [](const clap_plugin* plugin, uint32_t* width, uint32_t* height) {
        ClapPlugin* self = from(plugin);
        int w = 0, h = 0;
        if (!self || !self->guiCreated || !width || !height || !self->hosted()->editorSize(w, h))
            return false;
        *width = static_cast<uint32_t>(w);
        *height = static_cast<uint32_t>(h);
        return true;
    },
    // set_size: only the size it has.
    [](const clap_plugin* plugin, uint32_t width, uint32_t height) {
        ClapPlugin* self = from(plugin);
        int w = 0, h = 0;
        return self && self->guiCreated && self->hosted()->editorSize(w, h) && width == static_cast<uint32_t>(w) &&
               height == static_cast<uint32_t>(h);
    },
    // set_parent
    [](const clap_plugin* plugin, const clap_window* window) {
        ClapPlugin* self = from(plugin);
        if (!self || !self->guiCreated || self->guiParented || !window || !window->api ||
            std::strcmp(window->api, kOurApi) != 0)
            return false;
#ifdef _WIN32
        void* parent = window->win32;
#else
        void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11));
#endif
        if (!self->hosted()->openEditor(parent))
            return false;
        self->guiParented = true;
#ifndef _WIN32
        clap_id timer = kInvalidId;
        if (self->hostTimers->register_timer(self->clapHost(), kPumpMilliseconds, &timer))
            self->guiTimer = timer;
        const int fd = self->hosted()->editorEventDescriptor();
        if (fd >= 0 && self->fdSupport() && self->hostFds->register_fd &&
            self->hostFds->register_fd(self->clapHost(), fd, kFdRead | kFdError))
            self->guiFd = fd;
#endif
        return true;
    },
    // set_transient: embedded only.
    [](const clap_plugin*, const clap_window*) { return false; },
    // suggest_title
    [](const clap_plugin*, const char*) {},
    // show
    [](const clap_plugin* plugin) {
        ClapPlugin* self = from(plugin);
        return self && self->guiParented;
    },
    // hide
    [](const clap_plugin* plugin) {
        ClapPlugin* self = from(plugin);
        return self && self->guiParented;
    },
};

const clap_plugin_timer_support ClapPlugin::kTimerSupport = {
    [](const clap_plugin* plugin, clap_id timer) {
        ClapPlugin* self = from(plugin);
        if (self && self->guiParented && timer == self->guiTimer)
            self->hosted()->serviceEditor();
    },
};

const clap_plugin_posix_fd_support ClapPlugin::kPosixFdSupport = {
    [](const clap_plugin* plugin, int fd, uint32_t) {
        ClapPlugin* self = from(plugin);
        if (self && self->guiParented && fd == self->guiFd)
            self->hosted()->serviceEditor();
    },
};

} // namespace clapplugin
