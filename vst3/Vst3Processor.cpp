#include "Vst3Processor.h"

#include "ExposedParameters.h"
#include "FormatIds.h"
#include "StateImages.h"
#include "StreamIo.h"
#include "Vst3Text.h"

#include <cmath>
#include <cstring>

using namespace vst3;

namespace {

constexpr Uid kControllerClass = makeUid(formatids::kVst3ControllerClass.w0, formatids::kVst3ControllerClass.w1,
                                         formatids::kVst3ControllerClass.w2, formatids::kVst3ControllerClass.w3);

int channelCountOf(SpeakerArrangement arrangement)
{
    if (arrangement == kArrMono)
        return 1;
    if (arrangement == kArrStereo)
        return 2;
    return 0;
}

SpeakerArrangement arrangementOf(int channels)
{
    return channels == 1 ? kArrMono : kArrStereo;
}

} // namespace

Vst3Processor::Vst3Processor() = default;

Vst3Processor::~Vst3Processor()
{
    if (peer)
        peer->release();
}

tresult QG_VST3_API Vst3Processor::queryInterface(const TUID iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    *object = nullptr;
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginBaseIid) || sameUid(iid, kIComponentIid))
        *object = static_cast<IComponent*>(this);
    else if (sameUid(iid, kIAudioProcessorIid))
        *object = static_cast<IAudioProcessor*>(this);
    else if (sameUid(iid, kIProcessContextRequirementsIid))
        *object = static_cast<IProcessContextRequirements*>(this);
    else if (sameUid(iid, kIConnectionPointIid))
        *object = static_cast<IConnectionPoint*>(this);
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 QG_VST3_API Vst3Processor::addRef()
{
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 QG_VST3_API Vst3Processor::release()
{
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

tresult QG_VST3_API Vst3Processor::initialize(FUnknown*)
{
    if (instance)
        return kResultFalse;
    instance.reset(EffectInstance::create(static_cast<float>(setup.sampleRate)));
    return instance ? kResultOk : kOutOfMemory;
}

tresult QG_VST3_API Vst3Processor::terminate()
{
    if (!instance)
        return kResultFalse;
    if (active)
        setActive(false);
    instance.reset();
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::getControllerClassId(TUID classId)
{
    if (!classId)
        return kInvalidArgument;
    std::memcpy(classId, kControllerClass.bytes, sizeof kControllerClass.bytes);
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::setIoMode(IoMode)
{
    return kNotImplemented;
}

int32 QG_VST3_API Vst3Processor::getBusCount(MediaType type, BusDirection direction)
{
    return type == kAudio && (direction == vst3::kInput || direction == vst3::kOutput) ? 1 : 0;
}

tresult QG_VST3_API Vst3Processor::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus)
{
    if (type != kAudio || (direction != vst3::kInput && direction != vst3::kOutput) || index != 0)
        return kInvalidArgument;
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = kAudio;
    bus.direction = direction;
    const int input = instance ? instance->inputChannels() : 2;
    const int output = instance ? instance->outputChannels() : 2;
    bus.channelCount = direction == vst3::kInput ? input : output;
    vst3text::toUtf16(bus.name, 128, direction == vst3::kInput ? "Input" : "Output");
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
    return kNotImplemented;
}

tresult QG_VST3_API Vst3Processor::activateBus(MediaType type, BusDirection direction, int32 index, TBool)
{
    // The main buses are always on; hosts switch them anyway.
    return type == kAudio && (direction == vst3::kInput || direction == vst3::kOutput) && index == 0 ? kResultOk
                                                                                         : kInvalidArgument;
}

tresult QG_VST3_API Vst3Processor::setActive(TBool state)
{
    if (!instance)
        return kNotInitialized;
    const bool on = state != 0;
    // Switching off twice is harmless, and hosts tear down that way; switching on twice is a fault.
    if (on == active)
        return on ? kResultFalse : kResultOk;
    if (on) {
        instance->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(setup.sampleRate));
        instance->dispatch(effSetBlockSize, 0, setup.maxSamplesPerBlock);
        instance->dispatch(effMainsChanged, 0, 1);
    } else {
        processing = false;
        instance->dispatch(effMainsChanged, 0, 0);
    }
    active = on;
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::setState(IBStream* state)
{
    if (!instance)
        return kNotInitialized;
    if (!state)
        return kInvalidArgument;
    unsigned char chunk[kStateChunkSize];
    if (!vst3io::readAll(state, chunk, kStateChunkSize))
        return kResultFalse;
    return instance->loadChunk(chunk, kStateChunkSize) ? kResultOk : kResultFalse;
}

tresult QG_VST3_API Vst3Processor::getState(IBStream* state)
{
    if (!instance)
        return kNotInitialized;
    if (!state)
        return kInvalidArgument;
    unsigned char chunk[kStateChunkSize];
    instance->effect().writeChunkImage(chunk);
    return vst3io::writeAll(state, chunk, kStateChunkSize) ? kResultOk : kResultFalse;
}

tresult QG_VST3_API Vst3Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                      SpeakerArrangement* outputs, int32 numOuts)
{
    if (!instance)
        return kNotInitialized;
    if (active)
        return kResultFalse;
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
        return kResultFalse;
    const int in = channelCountOf(inputs[0]);
    const int out = channelCountOf(outputs[0]);
    // mono to mono, mono to stereo and stereo to stereo.
    if (in == 0 || out == 0 || in > out)
        return kResultFalse;
    return instance->setLayout(in, out) ? kResultTrue : kResultFalse;
}

tresult QG_VST3_API Vst3Processor::getBusArrangement(BusDirection direction, int32 index,
                                                     SpeakerArrangement& arrangement)
{
    if (index != 0 || (direction != vst3::kInput && direction != vst3::kOutput))
        return kInvalidArgument;
    const int input = instance ? instance->inputChannels() : 2;
    const int output = instance ? instance->outputChannels() : 2;
    arrangement = arrangementOf(direction == vst3::kInput ? input : output);
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult QG_VST3_API Vst3Processor::setupProcessing(ProcessSetup& newSetup)
{
    if (active)
        return kResultFalse;
    if (canProcessSampleSize(newSetup.symbolicSampleSize) != kResultTrue || !(newSetup.sampleRate > 0.0) ||
        !(newSetup.sampleRate < 1.0e7) || newSetup.maxSamplesPerBlock <= 0)
        return kInvalidArgument;
    setup = newSetup;
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::setProcessing(TBool state)
{
    processing = state != 0 && active;
    if (state && !active)
        return kNotInitialized;
    return kResultOk;
}

template <typename Sample>
bool Vst3Processor::channelsOf(const AudioBusBuffers& bus, Sample** channels, int count)
{
    Sample** buffers = nullptr;
    if constexpr (sizeof(Sample) == sizeof(float))
        buffers = reinterpret_cast<Sample**>(bus.channelBuffers32);
    else
        buffers = reinterpret_cast<Sample**>(bus.channelBuffers64);
    if (!buffers || bus.numChannels < count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!(channels[i] = buffers[i]))
            return false;
    return true;
}

namespace {

// One input queue being read through a block: its parameter and the next point to apply.
struct QueueCursor {
    IParamValueQueue* queue;
    int parameter;
    int32 next;
    int32 count;
};
constexpr int kMaxQueues = 32;

void applyPoint(EffectInstance& instance, int parameter, ParamValue value)
{
    if (std::isnan(value))
        return;
    const double bounded = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    instance.setParameter(parameter, static_cast<float>(bounded));
}

template <typename Sample>
bool allZero(const Sample* samples, int32 frames)
{
    for (int32 i = 0; i < frames; ++i)
        if (samples[i] != 0)
            return false;
    return true;
}

} // namespace

template <typename Sample>
void Vst3Processor::render(ProcessData& data)
{
    const int32 frames = data.numSamples;
    QueueCursor cursors[kMaxQueues];
    int queues = 0;
    IParameterChanges* changes = data.inputParameterChanges;
    const int32 changeCount = changes ? changes->getParameterCount() : 0;
    for (int32 i = 0; i < changeCount && queues < kMaxQueues; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue || !exposed::find(queue->getParameterId()))
            continue;
        const int32 count = queue->getPointCount();
        if (count > 0)
            cursors[queues++] = {queue, static_cast<int>(queue->getParameterId()), 0, count};
    }

    Sample* in[2] = {};
    Sample* out[2] = {};
    const int ins = instance->inputChannels();
    const int outs = instance->outputChannels();
    const bool haveAudio = frames > 0 && data.numInputs > 0 && data.numOutputs > 0 && data.inputs && data.outputs &&
                           channelsOf(data.inputs[0], in, ins) && channelsOf(data.outputs[0], out, outs);
    // The effect's mono layouts read the first buffer of a pair.
    if (ins == 1)
        in[1] = in[0];
    if (outs == 1)
        out[1] = out[0];

    // The block is split at every point's frame: each part runs with the values set before it,
    // as a VST2 host that calls setParameter between shorter blocks.
    int32 position = 0;
    while (true) {
        int32 nextChange = frames;
        for (int q = 0; q < queues; ++q) {
            QueueCursor& cursor = cursors[q];
            while (cursor.next < cursor.count) {
                int32 offset = 0;
                ParamValue value = 0;
                if (cursor.queue->getPoint(cursor.next, offset, value) != kResultOk) {
                    ++cursor.next;
                    continue;
                }
                if (offset > position && position < frames) {
                    if (offset < nextChange)
                        nextChange = offset;
                    break;
                }
                applyPoint(*instance, cursor.parameter, value);
                ++cursor.next;
            }
        }
        if (position >= frames)
            break;
        if (haveAudio) {
            Sample* inPart[2] = {in[0] + position, in[1] + position};
            Sample* outPart[2] = {out[0] + position, out[1] + position};
            if constexpr (sizeof(Sample) == sizeof(float))
                instance->record()->processReplacing(instance->record(), inPart, outPart, nextChange - position);
            else
                instance->record()->processDoubleReplacing(instance->record(), inPart, outPart, nextChange - position);
        }
        position = nextChange;
    }

    if (haveAudio) {
        uint64 silence = 0;
        for (int c = 0; c < outs; ++c)
            if (allZero(out[c], frames))
                silence |= uint64{1} << c;
        data.outputs[0].silenceFlags = silence;
    }
}

tresult QG_VST3_API Vst3Processor::process(ProcessData& data)
{
    if (!instance || !active)
        return kNotInitialized;
    if (data.numSamples < 0)
        return kInvalidArgument;
    if (data.symbolicSampleSize == kSample64)
        render<double>(data);
    else if (data.symbolicSampleSize == kSample32)
        render<float>(data);
    else
        return kInvalidArgument;
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::connect(IConnectionPoint* other)
{
    if (!other)
        return kInvalidArgument;
    if (peer)
        return kResultFalse;
    peer = other;
    peer->addRef();
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::disconnect(IConnectionPoint* other)
{
    if (!peer || other != peer)
        return kResultFalse;
    peer->release();
    peer = nullptr;
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::notify(IMessage* message)
{
    return message ? kResultFalse : kInvalidArgument;
}
