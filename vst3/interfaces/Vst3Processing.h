// Our declarations of the VST3 processing side: the component, the audio processor, buses and
// the parameter changes that travel with each block.
#pragma once

#include "Vst3Base.h"

#ifdef _WIN32
#pragma pack(push, 8)
#endif

namespace vst3 {

using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;
using IoMode = int32;
using UnitID = int32;

// These numeric values are part of the interface and pass to and from the host as plain integers.
enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

// An arrangement is a bit mask with one bit per speaker, so the channel count is the number of set
// bits: stereo is 1 | 2 = 3 with two channels, and mono is the single bit 1 << 19 = 524288.
constexpr SpeakerArrangement kSpeakerL = 1u << 0;
constexpr SpeakerArrangement kSpeakerR = 1u << 1;
constexpr SpeakerArrangement kSpeakerM = 1u << 19;
constexpr SpeakerArrangement kArrMono = kSpeakerM;
constexpr SpeakerArrangement kArrStereo = kSpeakerL | kSpeakerR;

struct BusInfo {
    // kDefaultActive in flags tells the host that the bus starts out active.
    enum : uint32 { kDefaultActive = 1u << 0 };
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    int32 busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

class IComponent : public IPluginBase {
public:
    virtual tresult QG_VST3_API getControllerClassId(TUID classId) = 0;
    virtual tresult QG_VST3_API setIoMode(IoMode mode) = 0;
    virtual int32 QG_VST3_API getBusCount(MediaType type, BusDirection direction) = 0;
    // index runs from 0 to one below getBusCount for the same media type and direction.
    virtual tresult QG_VST3_API getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) = 0;
    virtual tresult QG_VST3_API getRoutingInfo(RoutingInfo& in, RoutingInfo& out) = 0;
    virtual tresult QG_VST3_API activateBus(MediaType type, BusDirection direction, int32 index, TBool state) = 0;
    virtual tresult QG_VST3_API setActive(TBool state) = 0;
    virtual tresult QG_VST3_API setState(IBStream* state) = 0;
    virtual tresult QG_VST3_API getState(IBStream* state) = 0;
};
constexpr Uid kIComponentIid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

// One queue holds the changes to a single parameter within one block; each point pairs a sample
// offset in that block with a normalized value.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID QG_VST3_API getParameterId() = 0;
    virtual int32 QG_VST3_API getPointCount() = 0;
    virtual tresult QG_VST3_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    // The position of the new point comes back through index.
    virtual tresult QG_VST3_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};
constexpr Uid kIParamValueQueueIid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

class IParameterChanges : public FUnknown {
public:
    virtual int32 QG_VST3_API getParameterCount() = 0;
    // Takes an index below getParameterCount, not a ParamID; a queue's parameter comes from its
    // getParameterId.
    virtual IParamValueQueue* QG_VST3_API getParameterData(int32 index) = 0;
    virtual IParamValueQueue* QG_VST3_API addParameterData(const ParamID& id, int32& index) = 0;
};
constexpr Uid kIParameterChangesIid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

class IEventList;   // note events: this effect takes none
struct ProcessContext;  // transport: this effect reads none

// Passed in through setupProcessing, and numSamples in later process calls stays at or below
// maxSamplesPerBlock.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};

// symbolicSampleSize decides which union member holds the channel pointers: kSample32 selects
// channelBuffers32 and kSample64 selects channelBuffers64.
struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, bit n for channel n; a set bit marks that channel's block as silent, so
    // a fully silent stereo bus has 3.
    uint64 silenceFlags;
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

// inputs and outputs point to arrays of numInputs and numOutputs bus buffers.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
    virtual tresult QG_VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult QG_VST3_API getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement& arrangement) = 0;
    // The argument is kSample32 or kSample64.
    virtual tresult QG_VST3_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    // When this value changes, the controller reports it to the host by passing kLatencyChanged to
    // restartComponent.
    virtual uint32 QG_VST3_API getLatencySamples() = 0;
    virtual tresult QG_VST3_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult QG_VST3_API setProcessing(TBool state) = 0;
    virtual tresult QG_VST3_API process(ProcessData& data) = 0;
    virtual uint32 QG_VST3_API getTailSamples() = 0;
};
constexpr Uid kIAudioProcessorIid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

class IProcessContextRequirements : public FUnknown {
public:
    // Returns a bit mask of the transport fields the plug-in wants filled in; a mask with no bits
    // set asks for none.
    virtual uint32 QG_VST3_API getProcessContextRequirements() = 0;
};
constexpr Uid kIProcessContextRequirementsIid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

} // namespace vst3

#ifdef _WIN32
#pragma pack(pop)
#endif
