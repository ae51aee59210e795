/*
 * Provides the LV2 host used by the tests. Lv2World loads the bundle and offers URID map and
 * unmap; Lv2Instance instantiates a plug-in, sorts its ports into audio inputs and outputs,
 * side-chain keys, one bank atom input and output, and controls, and connects every control to a
 * float it owns. Each run reconnects the audio buffers and, while bank ports are connected, writes
 * the queued bank messages as one atom sequence; replies are collected afterwards through
 * takeBankMessages. savedBank and restoreBank drive the state interface with a single bank
 * property. Further helpers build test signals, compare bits, forge bank messages, place bytes
 * against an inaccessible page, and model a host queue between UI and effect.
 */
#include "Lv2TestHost.h"

#include "Lv2BankMessages.h"
#include "StateImages.h"

#include "lv2/atom/util.h"
#include "lv2/resize-port/resize-port.h"
#include "lv2/state/state.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace lv2test {

Lv2World::Lv2World()
{
    lilvWorld = lilv_world_new();
    // The bundle URI ends in a slash, because LV2 bundle URIs name directories.
    LilvNode* bundle = lilv_new_file_uri(lilvWorld, nullptr, QG_LV2_BUNDLE "/");
    lilv_world_load_bundle(lilvWorld, bundle);
    lilv_node_free(bundle);
    // The handles point at this world, so it must stay at this address for as long as any instance
    // uses its features.
    mapFeatureData = {this, &Lv2World::mapUri};
    unmapFeatureData = {this, &Lv2World::unmapUrid};
    mapFeature = {LV2_URID__map, &mapFeatureData};
    unmapFeature = {LV2_URID__unmap, &unmapFeatureData};
    featureList[0] = &mapFeature;
    featureList[1] = &unmapFeature;
}

Lv2World::~Lv2World()
{
    lilv_world_free(lilvWorld);
}

const LilvPlugin* Lv2World::plugin(const char* uri) const
{
    LilvNode* node = lilv_new_uri(lilvWorld, uri);
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), node);
    lilv_node_free(node);
    return found;
}

// URIDs are index + 1, so the first URI mapped gets 1 and 0 is never handed out. The strings are
// held by unique_ptr, so pointers returned by unmap stay valid as the vector grows.
LV2_URID Lv2World::mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    auto* self = static_cast<Lv2World*>(handle);
    std::lock_guard<std::mutex> lock(self->uridsMutex);
    for (std::size_t i = 0; i < self->uris.size(); ++i)
        if (*self->uris[i] == uri)
            return static_cast<LV2_URID>(i + 1);
    self->uris.push_back(std::make_unique<std::string>(uri));
    return static_cast<LV2_URID>(self->uris.size());
}

const char* Lv2World::unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    auto* self = static_cast<Lv2World*>(handle);
    std::lock_guard<std::mutex> lock(self->uridsMutex);
    // 0 and any URID not yet handed out give nullptr.
    return urid >= 1 && urid <= self->uris.size() ? self->uris[urid - 1]->c_str() : nullptr;
}

Lv2Instance::Lv2Instance(Lv2World& world, const char* uri, double rate) : lv2World(world)
{
    lilvPlugin = world.plugin(uri);
    if (!lilvPlugin)
        return;
    const uint32_t ports = lilv_plugin_get_num_ports(lilvPlugin);
    // Ports without a default keep NaN here and fall back to 0 below.
    std::vector<float> defaults(ports, std::numeric_limits<float>::quiet_NaN());
    lilv_plugin_get_port_ranges_float(lilvPlugin, nullptr, nullptr, defaults.data());
    controlValues.assign(ports, 0.0f);
    LilvNode* audioClass = world.uri(LILV_URI_AUDIO_PORT);
    LilvNode* atomClass = world.uri(LV2_ATOM__AtomPort);
    LilvNode* inputClass = world.uri(LILV_URI_INPUT_PORT);
    LilvNode* sideChain = world.uri("http://lv2plug.in/ns/lv2core#isSideChain");
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(lilvPlugin, i);
        symbols.push_back(lilv_node_as_string(lilv_port_get_symbol(lilvPlugin, port)));
        const bool input = lilv_port_is_a(lilvPlugin, port, inputClass);
        // Audio outputs go to audioOutputs, side-chain audio inputs to keyInputs, and other audio
        // inputs to audioInputs; for atom ports the last input and the last output seen become the
        // bank ports.
        if (lilv_port_is_a(lilvPlugin, port, audioClass))
            (!input ? audioOutputs : lilv_port_has_property(lilvPlugin, port, sideChain) ? keyInputs : audioInputs)
                .push_back(i);
        else if (lilv_port_is_a(lilvPlugin, port, atomClass))
            (input ? bankInput : bankOutput) = i;
        else
            controlValues[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
    }
    lilv_node_free(audioClass);
    lilv_node_free(atomClass);
    lilv_node_free(inputClass);
    lilv_node_free(sideChain);
    // run() uses this count for both inputs and outputs.
    audioChannels = static_cast<int>(audioInputs.size());
    instance = lilv_plugin_instantiate(lilvPlugin, rate, world.features());
    if (!instance)
        return;
    // Every port starts on its own controlValues slot, audio and atom ports included; those are
    // reconnected below or in run(). controlValues must not be resized afterwards, because the
    // plug-in holds these addresses.
    for (uint32_t i = 0; i < ports; ++i)
        lilv_instance_connect_port(instance, i, &controlValues[i]);
    // Optional connections, and no place for a block of audio.
    for (uint32_t port : keyInputs)
        lilv_instance_connect_port(instance, port, nullptr);
    sequenceType = world.map()->map(world.map()->handle, LV2_ATOM__Sequence);
    chunkType = world.map()->map(world.map()->handle, LV2_ATOM__Chunk);
    // Sizes are in 8-byte words, as prepareBankPorts counts them: 16384 bytes in, 8192 out.
    bankInputBuffer.assign(2048, 0);
    bankOutputBuffer.assign(1024, 0);
    // UINT32_MAX marks a plug-in without that port.
    if (bankInput != UINT32_MAX)
        lilv_instance_connect_port(instance, bankInput, bankInputBuffer.data());
    if (bankOutput != UINT32_MAX)
        lilv_instance_connect_port(instance, bankOutput, bankOutputBuffer.data());
    prepareBankPorts();
}

// The flag is left unchanged, so run() still fills bankInputBuffer, which the plug-in then no
// longer reads.
void Lv2Instance::connectBankInput(void* sequence)
{
    if (bankInput != UINT32_MAX)
        lilv_instance_connect_port(instance, bankInput, sequence);
}

void Lv2Instance::disconnectBankPorts()
{
    if (bankInput != UINT32_MAX)
        lilv_instance_connect_port(instance, bankInput, nullptr);
    if (bankOutput != UINT32_MAX)
        lilv_instance_connect_port(instance, bankOutput, nullptr);
    // From now on run() leaves the bank buffers as they are.
    bankPortsConnected = false;
}

// Before a run: the queued messages as one sequence at frame 0, and the output's capacity.
void Lv2Instance::prepareBankPorts()
{
    auto* in = reinterpret_cast<LV2_Atom_Sequence*>(bankInputBuffer.data());
    in->atom.type = sequenceType;
    in->atom.size = sizeof(LV2_Atom_Sequence_Body);
    in->body.unit = 0;
    in->body.pad = 0;
    const std::size_t capacity = bankInputBuffer.size() * sizeof(uint64_t);
    for (const std::vector<unsigned char>& message : bankMessagesIn) {
        // An empty sequence already uses 16 bytes (atom header plus sequence body). Each event
        // takes 8 bytes of time plus the whole message, padded to 8; the first message that does
        // not fit is dropped together with all later ones.
        const std::size_t used = sizeof(LV2_Atom) + in->atom.size;
        const std::size_t eventSize = sizeof(int64_t) + message.size();
        if (used + lv2_atom_pad_size(static_cast<uint32_t>(eventSize)) > capacity)
            break;
        auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<unsigned char*>(in) + used);
        event->time.frames = 0;
        // The message carries its own atom header, which becomes the event's body header.
        std::memcpy(&event->body, message.data(), message.size());
        in->atom.size += lv2_atom_pad_size(static_cast<uint32_t>(eventSize));
    }
    bankMessagesIn.clear();
    auto* out = reinterpret_cast<LV2_Atom*>(bankOutputBuffer.data());
    out->type = chunkType;
    // A Chunk whose size is the free space is how the host tells the plug-in the output capacity:
    // 8192 - 8 = 8184 bytes.
    out->size = static_cast<uint32_t>(bankOutputBuffer.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
}

void Lv2Instance::collectBankMessages()
{
    if (bankOutput == UINT32_MAX)
        return;
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(bankOutputBuffer.data());
    // If the plug-in wrote no sequence, the type is still Chunk and nothing is collected.
    if (out->atom.type != sequenceType)
        return;
    LV2_ATOM_SEQUENCE_FOREACH (out, event) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&event->body);
        // Each copy holds the event's atom header and body, without the event's time.
        bankMessagesOut.emplace_back(bytes, bytes + sizeof(LV2_Atom) + event->body.size);
    }
}

std::vector<std::vector<unsigned char>> Lv2Instance::takeBankMessages()
{
    collectBankMessages();
    // Read once: the next call sees only what a later run writes.
    reinterpret_cast<LV2_Atom*>(bankOutputBuffer.data())->size = 0;
    std::vector<std::vector<unsigned char>> taken;
    taken.swap(bankMessagesOut);
    return taken;
}

Lv2Instance::~Lv2Instance()
{
    if (instance)
        lilv_instance_free(instance);
}

float& Lv2Instance::control(const std::string& symbol)
{
    // Searches every port's symbol, not only controls; the first match wins.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i] == symbol)
            return controlValues[i];
    throw std::invalid_argument("no port " + symbol);
}

std::vector<std::string> Lv2Instance::controlSymbols() const
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (std::find(audioInputs.begin(), audioInputs.end(), i) == audioInputs.end() &&
            std::find(audioOutputs.begin(), audioOutputs.end(), i) == audioOutputs.end() && i != bankInput &&
            i != bankOutput)
            result.push_back(symbols[i]);
    return result;
}

void Lv2Instance::run(float* const* inputs, float* const* outputs, unsigned frames)
{
    // inputs and outputs need audioChannels entries each; reconnecting on every run allows new
    // buffers, in place ones included, for each block.
    for (int c = 0; c < audioChannels; ++c) {
        lilv_instance_connect_port(instance, audioInputs[c], inputs[c]);
        lilv_instance_connect_port(instance, audioOutputs[c], outputs[c]);
    }
    if (bankPortsConnected)
        prepareBankPorts();
    lilv_instance_run(instance, frames);
}

std::vector<std::vector<float>> Lv2Instance::process(const std::vector<std::vector<float>>& input, unsigned block,
                                                    const std::vector<std::vector<float>>* key)
{
    // A copy, so the key pointers handed to the plug-in stay valid for every run.
    std::vector<std::vector<float>> keyCopy = key ? *key : std::vector<std::vector<float>>();
    // Outputs start as NaN: a sample the plug-in leaves unwritten shows.
    std::vector<std::vector<float>> output(input.size(),
                                           std::vector<float>(input[0].size(), std::numeric_limits<float>::quiet_NaN()));
    // The plug-in reads from a copy; comparing it with input afterwards shows whether it wrote
    // into its inputs.
    std::vector<std::vector<float>> in = input;
    const unsigned frames = static_cast<unsigned>(input[0].size());
    for (unsigned done = 0; done < frames; done += block) {
        const unsigned n = std::min(block, frames - done);
        // For one channel, in.size() - 1 is 0, so both entries point at the single channel and
        // run() uses only the first.
        float* inputs[2] = {in[0].data() + done, in[in.size() - 1].data() + done};
        float* outputs[2] = {output[0].data() + done, output[output.size() - 1].data() + done};
        for (std::size_t c = 0; c < keyInputs.size(); ++c)
            lilv_instance_connect_port(instance, keyInputs[c], c < keyCopy.size() ? keyCopy[c].data() + done : nullptr);
        run(inputs, outputs, n);
    }
    // Disconnected afterwards so the plug-in keeps no pointers into keyCopy.
    for (uint32_t port : keyInputs)
        lilv_instance_connect_port(instance, port, nullptr);
    inputsUntouched = sameBits(in, input);
    return output;
}

namespace {

// Stands in for a state store that holds exactly one key, with its bytes and its type.
struct Property {
    LV2_URID key;
    std::vector<unsigned char> value;
    LV2_URID type;
};

// Any key other than the bank key is refused with an error.
LV2_State_Status storeProperty(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                               uint32_t)
{
    auto* property = static_cast<Property*>(handle);
    if (key != property->key)
        return LV2_STATE_ERR_UNKNOWN;
    const auto* bytes = static_cast<const unsigned char*>(value);
    property->value.assign(bytes, bytes + size);
    property->type = type;
    return LV2_STATE_SUCCESS;
}

// The pointer refers to the property's vector and is valid only while the property lives.
const void* retrieveProperty(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    auto* property = static_cast<Property*>(handle);
    if (key != property->key)
        return nullptr;
    *size = property->value.size();
    *type = property->type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return property->value.data();
}

const char* const kBankKey = "http://quorvel-audio.eu/lv2/graywick#bank";

} // namespace

std::vector<unsigned char> Lv2Instance::savedBank()
{
    const auto* state =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    Property property{lv2World.map()->map(lv2World.map()->handle, kBankKey), {}, 0};
    // A missing state interface or a failing save gives an empty bank.
    if (!state || state->save(lilv_instance_get_handle(instance), storeProperty, &property, 0, nullptr) != 0)
        return {};
    return property.value;
}

int Lv2Instance::restoreBank(const std::vector<unsigned char>& bank, const char* typeUri)
{
    const auto* state =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    // The type is mapped from typeUri, so a test can offer the bank under any type.
    Property property{lv2World.map()->map(lv2World.map()->handle, kBankKey), bank,
                      lv2World.map()->map(lv2World.map()->handle, typeUri)};
    // -1 when the plug-in has no state interface; otherwise the plug-in's own status.
    return state ? state->restore(lilv_instance_get_handle(instance), retrieveProperty, &property, 0, nullptr) : -1;
}

std::vector<std::vector<float>> testSignal(int channels, int frames, double rate)
{
    std::vector<std::vector<float>> signal(channels, std::vector<float>(frames));
    // A fixed seed with a linear congruential step makes every call return the same signal.
    std::uint32_t noise = 12345;
    const double pi = 3.141592653589793;
    for (int i = 0; i < frames; ++i) {
        // 0.1 s loud, 0.1 s quiet: the compressor attacks and releases in every cycle.
        const double level = (static_cast<int>(i / (0.1 * rate)) % 2 == 0) ? 0.9 : 0.05;
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits give a value in [0, 1), centred and scaled to within plus or minus
            // 0.05.
            const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.1;
            // Channel 0 is a 110 Hz tone and channel 1 a 150 Hz tone.
            signal[c][i] = static_cast<float>(level * std::sin(2.0 * pi * (110.0 + 40.0 * c) * i / rate) + hiss);
        }
    }
    return signal;
}

// Compares raw bits: equal NaNs match, while 0.0 and -0.0 do not.
bool sameBits(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
            return false;
    return true;
}

namespace {

// Returns an empty vector if forging fails; the forge writes into 4096 bytes of 8-byte-aligned
// space.
std::vector<unsigned char> forgedMessage(Lv2World& world, const unsigned char* bank, int32_t sequence = 0)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, world.map());
    std::vector<uint64_t> buffer(512, 0);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size() * sizeof(uint64_t));
    const lv2ports::BankUrids urids = lv2ports::mapBankUrids(world.map());
    if (!(bank ? lv2ports::forgeBankSet(forge, urids, bank, sequence) : lv2ports::forgeBankGet(forge, urids)))
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    // The atom's header plus its body, as its size field gives them.
    return {bytes, bytes + sizeof(LV2_Atom) + reinterpret_cast<const LV2_Atom*>(bytes)->size};
}

} // namespace

std::vector<unsigned char> bankGetMessage(Lv2World& world)
{
    return forgedMessage(world, nullptr);
}

std::vector<unsigned char> bankSetMessage(Lv2World& world, const std::vector<unsigned char>& bank, int32_t sequence)
{
    return forgedMessage(world, bank.data(), sequence);
}

std::vector<unsigned char> bankValueOutsideMessage(Lv2World& world)
{
    // id and type (8), the property (24), the value's key and context (8), its atom header (8).
    constexpr uint32_t kObjectSize = 48;
    // A full set message with a zeroed bank is cut after 48 bytes of object, so the value's header
    // claims a body that lies past the object's end.
    std::vector<unsigned char> message = forgedMessage(world, std::vector<unsigned char>(kStateChunkSize, 0).data());
    message.resize(sizeof(LV2_Atom) + kObjectSize);
    reinterpret_cast<LV2_Atom*>(message.data())->size = kObjectSize;
    return message;
}

// Two pages, the second made inaccessible, so any access past the first page faults.
GuardedBuffer::GuardedBuffer() : pageSize(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))
{
    void* mapped = mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    pages = static_cast<unsigned char*>(mapped);
    mprotect(pages + pageSize, pageSize, PROT_NONE);
}

GuardedBuffer::~GuardedBuffer()
{
    munmap(pages, 2 * pageSize);
}

void* GuardedBuffer::placeAtEnd(const std::vector<unsigned char>& bytes)
{
    // The bytes end exactly at the protected page; they must fit within one page.
    unsigned char* start = pages + pageSize - bytes.size();
    std::memcpy(start, bytes.data(), bytes.size());
    return start;
}

std::vector<unsigned char> bankInMessage(Lv2World& world, const std::vector<unsigned char>& message,
                                         int32_t* sequence)
{
    // An aligned copy, as atoms travel in hosts' buffers.
    std::vector<uint64_t> aligned((message.size() + 7) / 8, 0);
    std::memcpy(aligned.data(), message.data(), message.size());
    const unsigned char* chunk = nullptr;
    if (lv2ports::readBankMessage(reinterpret_cast<const LV2_Atom*>(aligned.data()),
                                  static_cast<uint32_t>(message.size()), lv2ports::mapBankUrids(world.map()),
                                  &chunk, sequence) != lv2ports::BankMessage::kSet)
        return {};
    // Only a set message yields a bank; a get, or a message that fails to read, gives an empty
    // vector.
    return {chunk, chunk + kStateChunkSize};
}

QueuedBankRelay::QueuedBankRelay(Lv2World& world, Lv2Instance& instance) : effect(instance)
{
    LilvNode* symbol = lilv_new_string(world.world(), "bank_in");
    LilvNode* minimumSize = world.uri(LV2_RESIZE_PORT__minimumSize);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(effect.plugin(), symbol);
    LilvNode* size = port ? lilv_port_get(effect.plugin(), port, minimumSize) : nullptr;
    // If bank_in declares a larger minimum size, capacity grows by that amount.
    if (size && lilv_node_is_int(size) && static_cast<std::size_t>(lilv_node_as_int(size)) > capacity)
        capacity += static_cast<std::size_t>(lilv_node_as_int(size));
    lilv_node_free(size);
    lilv_node_free(minimumSize);
    lilv_node_free(symbol);
    // The queue size doubles until it reaches capacity, so it must start above zero.
    while (queueSize < capacity)
        queueSize *= 2;
}

// Each message is queued behind a header of port index, protocol and size (three words).
constexpr std::size_t kQueueHeaderSize = 12;

void QueuedBankRelay::fromUi(const std::vector<unsigned char>& atom)
{
    // The first two words stay zero; the atom's size goes into the third.
    std::vector<unsigned char> record(kQueueHeaderSize, 0);
    const auto size = static_cast<uint32_t>(atom.size());
    std::memcpy(record.data() + 8, &size, sizeof size);
    record.insert(record.end(), atom.begin(), atom.end());
    // One byte of the ring stays free; the rest of the message is cut off.
    const std::size_t room = queueSize - 1 - queue.size();
    queue.insert(queue.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(std::min(room, record.size())));
}

void QueuedBankRelay::fromUi(const std::vector<std::vector<unsigned char>>& atoms)
{
    for (const std::vector<unsigned char>& atom : atoms)
        fromUi(atom);
}

std::vector<std::vector<unsigned char>> QueuedBankRelay::play()
{
    std::size_t used = sizeof(LV2_Atom_Sequence);
    // A record whose size exceeds the bytes left was cut off when queued; it empties the whole
    // queue.
    while (queue.size() >= kQueueHeaderSize) {
        uint32_t size = 0;
        std::copy(queue.begin() + 8, queue.begin() + kQueueHeaderSize, reinterpret_cast<unsigned char*>(&size));
        queue.erase(queue.begin(), queue.begin() + kQueueHeaderSize);
        if (queue.size() < size) {
            queue.clear();
            break;
        }
        std::vector<unsigned char> atom(queue.begin(), queue.begin() + size);
        queue.erase(queue.begin(), queue.begin() + size);
        const std::size_t event = lv2_atom_pad_size(static_cast<uint32_t>(sizeof(int64_t) + size));
        // used starts at the 16-byte sequence header; a message that does not fit is dropped, but
        // smaller ones after it can still go.
        if (used + event <= capacity) {
            used += event;
            effect.sendBankMessage(atom);
        }
    }
    std::vector<float> silence(64, 0.0f);
    float* channels[2] = {silence.data(), silence.data()};
    // One silent 64-frame run delivers the messages; the effect's replies are returned.
    effect.run(channels, channels, 64);
    return effect.takeBankMessages();
}

} // namespace lv2test
