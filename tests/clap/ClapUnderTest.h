// The .clap binary of this build, loaded through its entry by our CLAP host.
#pragma once

#include "ClapHost.h"

#include <memory>
#include <string>

namespace claptest {

std::string clapPath();

struct LoadedClap {
    std::unique_ptr<claphost::ClapLibrary> library;
    std::unique_ptr<claphost::ClapHost> host;
    std::unique_ptr<claphost::ClapInstance> instance;
    const clapabi::clap_plugin* plugin() const { return instance->plugin(); }
};

// Loads the binary and makes one plug-in (initialised unless asked not to); fails the current
// test and returns null when it cannot. configure runs on the host before the plug-in is made.
std::unique_ptr<LoadedClap> loadClap(bool initialise = true,
                                     const std::function<void(claphost::ClapHost&)>& configure = {});

// A fresh plug-in of an already loaded binary, on the same host.
std::unique_ptr<claphost::ClapInstance> another(LoadedClap& loaded);

} // namespace claptest
