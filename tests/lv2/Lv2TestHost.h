// A small LV2 host on lilv: loads the bundle built in this tree, as hosts find it, and runs
// instances of its plug-ins with buffers the test owns.
#pragma once

#include "lilv/lilv.h"
#include "lv2/urid/urid.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lv2test {

// One lilv world with the bundle loaded, a URID map and the features a host passes.
class Lv2World {
public:
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world() const { return lilvWorld; }
    const LilvPlugin* plugin(const char* uri) const;
    LV2_URID_Map* map() { return &mapFeatureData; }
    LV2_URID_Unmap* unmap() { return &unmapFeatureData; }
    const LV2_Feature* const* features() const { return featureList; }
    // A URI node the caller frees.
    LilvNode* uri(const std::string& text) const { return lilv_new_uri(lilvWorld, text.c_str()); }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid);

    LilvWorld* lilvWorld = nullptr;
    std::mutex uridsMutex;
    std::vector<std::unique_ptr<std::string>> uris;
    LV2_URID_Map mapFeatureData{};
    LV2_URID_Unmap unmapFeatureData{};
    LV2_Feature mapFeature{};
    LV2_Feature unmapFeature{};
    const LV2_Feature* featureList[3] = {};
};

// One instance with its control values; audio buffers are connected for each run.
class Lv2Instance {
public:
    Lv2Instance(Lv2World& world, const char* uri, double rate);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    bool valid() const { return instance != nullptr; }
    LilvInstance* lilvInstance() const { return instance; }
    const LilvPlugin* plugin() const { return lilvPlugin; }
    int channels() const { return audioChannels; }

    // The value of a port by symbol; control inputs start at the plug-in's defaults.
    float& control(const std::string& symbol);
    std::vector<std::string> controlSymbols() const;

    void activate() { lilv_instance_activate(instance); }
    void deactivate() { lilv_instance_deactivate(instance); }
    // Processes planar channels; in place when outputs and inputs are the same buffers.
    void run(float* const* inputs, float* const* outputs, unsigned frames);
    // Processes whole signals out of place in blocks of the given size; with a key, its channels go to the
    // side-chain inputs (one per input, unconnected where key has fewer), otherwise those stay unconnected.
    std::vector<std::vector<float>> process(const std::vector<std::vector<float>>& input, unsigned block,
                                            const std::vector<std::vector<float>>* key = nullptr);
    // The side-chain inputs (lv2:isSideChain), which are not among the channels.
    std::size_t keyInputCount() const { return keyInputs.size(); }
    // Whether the last process() left its input buffers as they were.
    bool inputsUntouched = true;

    // Atom messages (whole atoms, header included) for the bank input at the next run, and
    // those the plug-in wrote to its bank output in the last run (collected without allocating
    // during the run).
    void sendBankMessage(const std::vector<unsigned char>& atom) { bankMessagesIn.push_back(atom); }
    std::vector<std::vector<unsigned char>> takeBankMessages();
    // Connects the bank input to the caller's sequence, which the next runs read as it is.
    void connectBankInput(void* sequence);
    // Leaves the bank ports unconnected, as a host without atom ports does.
    void disconnectBankPorts();

    // The bank as the plug-in saves it, through its state interface.
    std::vector<unsigned char> savedBank();
    // Hands the plug-in a bank property of the given type URI; its answer.
    int restoreBank(const std::vector<unsigned char>& bank, const char* typeUri);

private:
    Lv2World& lv2World;
    const LilvPlugin* lilvPlugin = nullptr;
    LilvInstance* instance = nullptr;
    int audioChannels = 0;
    std::vector<float> controlValues;  // one per port; audio ports keep NaN
    std::vector<std::string> symbols;
    std::vector<uint32_t> audioInputs, audioOutputs, keyInputs;
    // The two atom ports, if the plug-in has them, with 8-byte aligned buffers.
    uint32_t bankInput = UINT32_MAX, bankOutput = UINT32_MAX;
    bool bankPortsConnected = true;
    LV2_URID sequenceType = 0, chunkType = 0;  // mapped once: a run takes no lock of the test's
    std::vector<uint64_t> bankInputBuffer, bankOutputBuffer;
    std::vector<std::vector<unsigned char>> bankMessagesIn, bankMessagesOut;
    void prepareBankPorts();
    void collectBankMessages();
};

// Carries bank messages between a UI and an effect the way Qtractor 0.9.31 does. The UI's
// messages wait in a queue until the effect runs, which it does only while playing. The queue
// and the input buffer hold 1 KiB, plus the port's rsz:minimumSize when that is larger. A
// message is written to the full queue only in part, and the first cut message, with everything
// after it, is lost when the queue is read; one the input buffer cannot take is dropped.
class QueuedBankRelay {
public:
    QueuedBankRelay(Lv2World& world, Lv2Instance& effect);
    void fromUi(const std::vector<unsigned char>& atom);
    void fromUi(const std::vector<std::vector<unsigned char>>& atoms);
    // One run of the effect (playing): the queued messages go in, and what it sent comes back.
    std::vector<std::vector<unsigned char>> play();
    std::size_t inputCapacity() const { return capacity; }

private:
    Lv2Instance& effect;
    std::size_t capacity = 1024;
    std::size_t queueSize = 1024;
    std::deque<unsigned char> queue;
};

// A deterministic test programme: loud and quiet passages, two channels that differ.
std::vector<std::vector<float>> testSignal(int channels, int frames, double rate = 48000.0);

bool sameBits(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b);

// Bank messages as the editor and the effect exchange them (whole atoms, header included).
std::vector<unsigned char> bankGetMessage(Lv2World& world);
// A sequence number other than 0 goes with the bank, as the editor numbers its banks.
std::vector<unsigned char> bankSetMessage(Lv2World& world, const std::vector<unsigned char>& bank, int32_t sequence = 0);
// A patch:Set of 48 bytes whose value header lies inside the object and whose bank does not.
std::vector<unsigned char> bankValueOutsideMessage(Lv2World& world);

// Writable memory that ends at a page no one may touch: bytes placed at its end show any read
// past them as a crash.
class GuardedBuffer {
public:
    GuardedBuffer();
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    // Copies the bytes so that their last one is the last readable byte; where they start.
    void* placeAtEnd(const std::vector<unsigned char>& bytes);

private:
    unsigned char* pages = nullptr;
    std::size_t pageSize = 0;
};

// The bank a patch:Set carries, and its sequence number when asked; empty for any other message.
std::vector<unsigned char> bankInMessage(Lv2World& world, const std::vector<unsigned char>& message,
                                         int32_t* sequence = nullptr);

} // namespace lv2test
