// clap.state and clap.state-context: the VST2 chunk (all 33 programs and their names), through
// streams that may move fewer bytes than asked.
#include "ClapPlugin.h"

#include "StateImages.h"
#include "WholeStream.h"

#include <cstring>

namespace clapplugin {

using namespace clapabi;

bool ClapPlugin::saveState(const clap_ostream* stream)
{
    checkMainThread("state save");
    if (!effect || !stream || !stream->write)
        return false;
    const unsigned char* chunk = nullptr;
    const std::size_t size = effect->saveChunk(&chunk);
    if (size != static_cast<std::size_t>(kStateChunkSize) || !chunk)
        return false;
    // A copy of our own: the effect's buffer changes with its next save.
    unsigned char image[kStateChunkSize];
    std::memcpy(image, chunk, sizeof image);
    return adapter::moveWhole(image, sizeof image, [stream](unsigned char* bytes, uint64_t count) {
        return stream->write(stream, bytes, count);
    });
}

bool ClapPlugin::loadState(const clap_istream* stream)
{
    checkMainThread("state load");
    if (!effect || !stream || !stream->read)
        return false;
    unsigned char image[kStateChunkSize];
    const bool whole = adapter::moveWhole(image, sizeof image, [stream](unsigned char* bytes, uint64_t count) {
        return stream->read(stream, bytes, count);
    });
    // A short stream, or one that is not our chunk, changes nothing.
    return whole && applyHostChange([this, &image] { return effect->loadChunk(image, sizeof image); }, false);
}

const clap_plugin_state ClapPlugin::kState = {
    [](const clap_plugin* plugin, const clap_ostream* stream) {
        ClapPlugin* self = from(plugin);
        return self && self->saveState(stream);
    },
    [](const clap_plugin* plugin, const clap_istream* stream) {
        ClapPlugin* self = from(plugin);
        return self && self->loadState(stream);
    },
};

namespace {
bool isContext(uint32_t type)
{
    return type == kStateForPreset || type == kStateForDuplicate || type == kStateForProject;
}
} // namespace

// VST2 hands the whole bank for a program chunk as for a bank chunk: every context is the same.
const clap_plugin_state_context ClapPlugin::kStateContext = {
    [](const clap_plugin* plugin, const clap_ostream* stream, uint32_t type) {
        ClapPlugin* self = from(plugin);
        return self && isContext(type) && self->saveState(stream);
    },
    [](const clap_plugin* plugin, const clap_istream* stream, uint32_t type) {
        ClapPlugin* self = from(plugin);
        return self && isContext(type) && self->loadState(stream);
    },
};

} // namespace clapplugin
