// The one plug-in's descriptor.
#include "ClapPlugin.h"

#include "FormatIds.h"
#include "QgVersion.h"

namespace clapplugin {

using namespace clapabi;

namespace {

const char* const kFeatures[] = {"audio-effect", "compressor", "stereo", "mono", nullptr};

} // namespace

// The names of the VST2 build (its effect name, vendor string and product string).
const clap_plugin_descriptor kDescriptor = {
    kVersion,
    formatids::kClapPluginId,
    "Quorvel Graywick",
    "quorvel-audio.eu",
    formatids::kVendorUrl,
    "",
    "",
    qgversion::kVersionString,
    "Quorvel Graywick - opto compressor",
    kFeatures,
};

} // namespace clapplugin
