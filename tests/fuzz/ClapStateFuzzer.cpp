// clap.state load with any bytes, through a stream whose reads move as few bytes as the input's
// first byte says: a refused state changes nothing, an accepted one saves back byte for byte.
#include "ClapPlugin.h"
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

namespace {

struct Trickle {
    // Reads draw on the input bytes after the first: position is how far reads have gone in data,
    // and most caps every read, so the plug-in's loader has to cope with short reads.
    const std::uint8_t* data;
    std::size_t size, position, most;
};

// The host and plug-in are made once per fuzzing process, in a temporary user store, with init
// required to succeed; every input then runs on that same instance, so each one is judged against
// its own save taken just before the load.
const clapabi::clap_plugin* fuzzedPlugin()
{
    // The host offers no extensions (its query answers null), and its three request callbacks do
    // nothing.
    static const clapabi::clap_host host = {
        clapabi::kVersion, nullptr, "fuzz", "", "", "1",
        [](const clapabi::clap_host*, const char*) -> const void* { return nullptr; },
        [](const clapabi::clap_host*) {}, [](const clapabi::clap_host*) {}, [](const clapabi::clap_host*) {}};
    static const clapabi::clap_plugin* plugin = [] {
        fuzzing::useTemporaryUserStore();
        const clapabi::clap_plugin* made = clapplugin::ClapPlugin::create(&host);
        fuzzing::require(made && made->init(made), "the plug-in starts");
        return made;
    }();
    return plugin;
}

std::vector<unsigned char> saved(const clapabi::clap_plugin* plugin, const clapabi::clap_plugin_state& state)
{
    std::vector<unsigned char> bytes;
    // The write callback always takes all the bytes it is given and appends them, so a save is
    // never cut short by the stream.
    clapabi::clap_ostream out{&bytes, [](const clapabi::clap_ostream* stream, const void* data, uint64_t size) -> int64_t {
                                  auto& target = *static_cast<std::vector<unsigned char>*>(stream->ctx);
                                  const auto* from = static_cast<const unsigned char*>(data);
                                  target.insert(target.end(), from, from + size);
                                  return static_cast<int64_t>(size);
                              }};
    fuzzing::require(state.save(plugin, &out), "a state saves");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const clapabi::clap_plugin* plugin = fuzzedPlugin();
    const auto& state = *static_cast<const clapabi::clap_plugin_state*>(plugin->get_extension(plugin, "clap.state"));
    // An empty input has no first byte to set the read size from.
    if (size == 0)
        return 0;
    // The first byte sets the bytes per read from 1 to 64: 0 gives 1, 63 gives 64, 130 gives 130 %
    // 64 + 1 = 3.
    Trickle trickle{data + 1, size - 1, 0, static_cast<std::size_t>(data[0] % 64) + 1};
    clapabi::clap_istream in{&trickle, [](const clapabi::clap_istream* stream, void* buffer, uint64_t count) -> int64_t {
                                 auto& source = *static_cast<Trickle*>(stream->ctx);
                                 // Each read moves the least of what is left, what was asked and
                                 // most; once position reaches size it returns 0.
                                 std::size_t n = source.size - source.position;
                                 if (n > count)
                                     n = static_cast<std::size_t>(count);
                                 if (n > source.most)
                                     n = source.most;
                                 std::memcpy(buffer, source.data + source.position, n);
                                 source.position += n;
                                 return static_cast<int64_t>(n);
                             }};
    // The save is taken before the load, so a refused load can be checked against the state the
    // plug-in had.
    const std::vector<unsigned char> before = saved(plugin, state);
    const bool accepted = state.load(plugin, &in);
    const std::vector<unsigned char> after = saved(plugin, state);
    fuzzing::require(accepted || after == before, "a refused state changes nothing");
    if (accepted) {
        // What was accepted loads again and saves the same bytes.
        Trickle again{after.data(), after.size(), 0, trickle.most};
        in.ctx = &again;
        fuzzing::require(state.load(plugin, &in), "a saved state loads");
        fuzzing::require(saved(plugin, state) == after, "a saved state round-trips");
    }
    return 0;
}
