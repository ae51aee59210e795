/*
 * Wraps a shared hosted effect as a VST3 component and audio processor. The host calls them in
 * this order: initialize creates the effect, setupProcessing stores the sample rate and block
 * limit, and setBusArrangements picks the channel layout. setActive then allocates the dry buffer
 * and resumes the effect. process checks state and hands each block to render for 32- or 64-bit
 * samples. render does the block's work in this order: it applies bypass and program points,
 * passes the other queued parameter values to the effect, and runs the effect with an optional key
 * input. It then crossfades around bypass changes, reports values back to the host and sets
 * silence flags. The bypassed, keyBusActive and keyChannels atomics may be written from other
 * threads; wet, dry and fadeStep belong to the audio thread.
 */
#include "Vst3Processor.h"

#include "BlockSplitter.h"
#include "NormalisedValue.h"
#include "ComponentState.h"
#include "ExposedParameters.h"
#include "FormatIds.h"
#include "Plugin.h"
#include "QueuePoints.h"
#include "StateImages.h"
#include "StreamIo.h"
#include "Vst3ParameterIds.h"
#include "Vst3Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using namespace vst3;

namespace {

// Built through makeUid from the four words, so the byte order follows the platform's id layout.
constexpr Uid kControllerClass = makeUid(formatids::kVst3ControllerClass.w0, formatids::kVst3ControllerClass.w1,
                                         formatids::kVst3ControllerClass.w2, formatids::kVst3ControllerClass.w3);

// Only mono and stereo count. Any other arrangement gives 0, which setBusArrangements takes as a
// refusal.
int channelCountOf(SpeakerArrangement arrangement)
{
    if (arrangement == kArrMono)
        return 1;
    if (arrangement == kArrStereo)
        return 2;
    return 0;
}

// Every count but 1 is reported as stereo, so 2 and 0 alike give kArrStereo.
SpeakerArrangement arrangementOf(int channels)
{
    return channels == 1 ? kArrMono : kArrStereo;
}

// The layout that bus queries report before initialize has created the effect.
constexpr adapter::ChannelLayout kDefaultLayout = adapter::ChannelLayout::kStereoToStereo;

// The second input bus: the key the detector may listen to.
constexpr int32 kKeyBus = 1;

// The longest block a host may announce: 2^20 frames, 22 s at 48 kHz and longer than any host
// buffer; the bypass fade's copy of it takes 16 MB. Anything longer is a mistake, not a setting.
constexpr int32 kLargestBlock = 1 << 20;

} // namespace

Vst3Processor::Vst3Processor() = default;

Vst3Processor::~Vst3Processor() = default;

// A single IComponent pointer answers the FUnknown, IPluginBase and IComponent ids. The out
// pointer is nulled first, so an unknown id leaves it null.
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
    // Each successful query hands out a reference that the caller must release.
    addRef();
    return kResultOk;
}

uint32 QG_VST3_API Vst3Processor::addRef()
{
    // The count starts at 1 from the field initializer, so the creator owns the first reference.
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 QG_VST3_API Vst3Processor::release()
{
    // Acquire-release ordering makes every other holder's writes visible before the delete. Once
    // the count reaches zero, no member may be touched.
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

// A second initialize is refused, and the host context is not used.
tresult QG_VST3_API Vst3Processor::initialize(FUnknown*)
{
    if (instance)
        return kResultFalse;
    instance = adapter::HostedEffect::create();  // shared: a linked controller's editor shows it
    if (!instance)
        return kOutOfMemory;
    // Uses either the default 44100 Hz or the rate from an earlier setupProcessing.
    instance->setSampleRate(setup.sampleRate);
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::terminate()
{
    if (!instance)
        return kResultFalse;
    // Deactivates first so that the effect is suspended before it is released.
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
    if (type != kAudio)
        return 0;
    // Two audio inputs (main and key) and one output; any other media type has no buses.
    return direction == vst3::kInput ? 2 : direction == vst3::kOutput ? 1 : 0;
}

tresult QG_VST3_API Vst3Processor::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus)
{
    const bool key = direction == vst3::kInput && index == kKeyBus;
    // Index 1 is valid only on the input side; every other index apart from 0 is rejected.
    if (type != kAudio || (direction != vst3::kInput && direction != vst3::kOutput) || (index != 0 && !key))
        return kInvalidArgument;
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = kAudio;
    bus.direction = direction;
    if (key) {
        // The key bus takes its channel count from keyChannels, which is 2 until
        // setBusArrangements changes it.
        bus.channelCount = keyChannels.load(std::memory_order_relaxed);
        vst3text::toUtf16(bus.name, 128, "Sidechain");
        bus.busType = kAux;
        bus.flags = 0;  // inactive until the host routes something to it
        return kResultOk;
    }
    const adapter::ChannelLayout layout = instance ? instance->layout() : kDefaultLayout;
    const int input = adapter::inputChannels(layout);
    const int output = adapter::outputChannels(layout);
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

tresult QG_VST3_API Vst3Processor::activateBus(MediaType type, BusDirection direction, int32 index, TBool state)
{
    if (type == kAudio && direction == vst3::kInput && index == kKeyBus) {
        // Stored atomically because offerKey reads it on the audio thread.
        keyBusActive.store(state != 0, std::memory_order_relaxed);
        return kResultOk;
    }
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
        try {
            // Holds two channels of maxSamplesPerBlock doubles each: 2048 values at the default
            // 1024. If allocation fails, the processor stays inactive.
            dry.assign(2 * static_cast<std::size_t>(setup.maxSamplesPerBlock), 0.0);
        } catch (const std::bad_alloc&) {
            return kOutOfMemory;
        }
        dryFrames = setup.maxSamplesPerBlock;
        // wet moves by fadeStep each frame, so a full fade lasts kBypassFadeSeconds times
        // sampleRate frames. For example, 0.01 s at 48000 Hz gives a step of 1/480.
        fadeStep = 1.0 / (vst3ids::kBypassFadeSeconds * setup.sampleRate);
        // Starts settled at the current bypass state, so activation never begins with a fade.
        wet = bypassed.load(std::memory_order_relaxed) ? 0.0 : 1.0;
        instance->setSampleRate(setup.sampleRate);
        instance->setMaxBlockSize(setup.maxSamplesPerBlock);
        instance->resume();
    } else {
        processing = false;
        instance->suspend();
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
    vst3state::ComponentState loaded;
    const effectlink::ProcessorCallScope processorCall;
    // If either the stream read or the chunk load fails, the bypass is left as it was.
    if (!vst3state::read(state, loaded) || !instance->loadChunk(loaded.chunk, kStateChunkSize))
        return kResultFalse;
    // Bypass is stored only after the effect has accepted the chunk.
    bypassed.store(loaded.bypass, std::memory_order_relaxed);
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::getState(IBStream* state)
{
    if (!instance)
        return kNotInitialized;
    if (!state)
        return kInvalidArgument;
    vst3state::ComponentState saved;
    // Saves the effect's chunk together with the bypass flag, mirroring what setState reads back.
    instance->effect().writeChunkImage(saved.chunk);
    saved.bypass = bypassed.load(std::memory_order_relaxed);
    return vst3state::write(state, saved) ? kResultOk : kResultFalse;
}

tresult QG_VST3_API Vst3Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                      SpeakerArrangement* outputs, int32 numOuts)
{
    if (!instance)
        return kNotInitialized;
    // The layout may change only while the processor is inactive.
    if (active)
        return kResultFalse;
    // The key bus may be left out (hosts that know only the main buses); it is mono or stereo.
    if ((numIns != 1 && numIns != 2) || numOuts != 1 || !inputs || !outputs)
        return kResultFalse;
    const int in = channelCountOf(inputs[0]);
    const int out = channelCountOf(outputs[0]);
    // When the host sends only the main buses, the key keeps its previous channel count.
    const int key = numIns == 2 ? channelCountOf(inputs[kKeyBus]) : keyChannels.load(std::memory_order_relaxed);
    // mono to mono, mono to stereo and stereo to stereo.
    if (in == 0 || out == 0 || in > out || key == 0)
        return kResultFalse;
    // Example: a mono input with a stereo output gives kMonoToStereo, and a stereo input gives
    // kStereoToStereo.
    const adapter::ChannelLayout layout = in == 2 ? adapter::ChannelLayout::kStereoToStereo
                                          : out == 2 ? adapter::ChannelLayout::kMonoToStereo
                                                     : adapter::ChannelLayout::kMonoToMono;
    // If the effect refuses the layout, keyChannels is not updated either.
    if (!instance->setLayout(layout))
        return kResultFalse;
    keyChannels.store(key, std::memory_order_relaxed);
    return kResultTrue;
}

tresult QG_VST3_API Vst3Processor::getBusArrangement(BusDirection direction, int32 index,
                                                     SpeakerArrangement& arrangement)
{
    if (direction == vst3::kInput && index == kKeyBus) {
        // Answers for the key bus even before initialize, from keyChannels alone.
        arrangement = arrangementOf(keyChannels.load(std::memory_order_relaxed));
        return kResultOk;
    }
    if (index != 0 || (direction != vst3::kInput && direction != vst3::kOutput))
        return kInvalidArgument;
    const adapter::ChannelLayout layout = instance ? instance->layout() : kDefaultLayout;
    const int input = adapter::inputChannels(layout);
    const int output = adapter::outputChannels(layout);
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
    // Writing the rate checks as negations also rejects a NaN sample rate. Nothing is stored on
    // failure.
    if (canProcessSampleSize(newSetup.symbolicSampleSize) != kResultTrue || !(newSetup.sampleRate > 0.0) ||
        !(newSetup.sampleRate < 1.0e7) || newSetup.maxSamplesPerBlock <= 0)
        return kInvalidArgument;
    // An oversized block is refused with kResultFalse rather than kInvalidArgument.
    if (newSetup.maxSamplesPerBlock > kLargestBlock)
        return kResultFalse;
    setup = newSetup;
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::setProcessing(TBool state)
{
    // processing becomes true only while active; asking for it before activation returns
    // kNotInitialized.
    processing = state != 0 && active;
    if (state && !active)
        return kNotInitialized;
    return kResultOk;
}

template <typename Sample>
bool Vst3Processor::channelsOf(const AudioBusBuffers& bus, Sample** channels, int count)
{
    Sample** buffers = nullptr;
    // The sample size picks the 32- or 64-bit pointer array.
    if constexpr (sizeof(Sample) == sizeof(float))
        buffers = reinterpret_cast<Sample**>(bus.channelBuffers32);
    else
        buffers = reinterpret_cast<Sample**>(bus.channelBuffers64);
    // Fails if the bus has fewer channels than count, or if any needed pointer is null. On
    // failure, channels may be partly filled.
    if (!buffers || bus.numChannels < count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!(channels[i] = buffers[i]))
            return false;
    return true;
}

template <typename Sample>
void Vst3Processor::offerKey(const ProcessData& data, int32 frames)
{
    // An inactive bus, a bus short of its channels or without buffers: the main input drives the detector.
    Sample* key[2] = {};
    const int channels = keyChannels.load(std::memory_order_relaxed);
    const bool usable = frames > 0 && keyBusActive.load(std::memory_order_relaxed) && data.numInputs > kKeyBus &&
                        data.inputs && channelsOf(data.inputs[kKeyBus], key, channels);
    // key[channels - 1] is key[0] for a mono key, so one channel feeds both sides.
    instance->effect().setKeyInput(static_cast<const Sample*>(usable ? key[0] : nullptr),
                                   usable ? key[channels - 1] : nullptr);
}

namespace {

template <typename Sample>
bool allZero(const Sample* samples, int32 frames)
{
    for (int32 i = 0; i < frames; ++i)
        if (samples[i] != 0)
            return false;
    return true;
}

} // namespace

namespace {

// The last point a queue can give, for a block of the given frames; false when it gives none.
bool lastPoint(IParamValueQueue* queue, int32 frames, ParamValue& last)
{
    // The count comes from queuelimits::pointsRead, given what the queue claims and the block's
    // frames.
    const int32 points = queuelimits::pointsRead(queue->getPointCount(), frames);
    int32 offset = 0;
    if (points <= 0)
        return false;
    // The usual case: the final point reads at once.
    if (queue->getPoint(points - 1, offset, last) == kResultOk)
        return true;
    // It claimed more than it has: the points up to the first it cannot give.
    bool found = false;
    // Fallback: keeps the last point that reads and stops at the first one that fails.
    for (int32 p = 0; p < points - 1; ++p) {
        ParamValue value = 0;
        if (queue->getPoint(p, offset, value) != kResultOk)
            break;
        last = value;
        found = true;
    }
    return found;
}

} // namespace

void Vst3Processor::applyOwnParameters(IParameterChanges* changes, int32 frames)
{
    const int32 count = changes ? changes->getParameterCount() : 0;
    // At most kQueuesRead queues are inspected. Queues with other ids are left to QueuePoints.
    for (int32 i = 0; i < count && i < queuelimits::kQueuesRead; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue)
            continue;
        const ParamID id = queue->getParameterId();
        ParamValue value = 0;
        if ((id != vst3ids::kBypass && id != vst3ids::kProgram) || !lastPoint(queue, frames, value))
            continue;
        if (id == vst3ids::kBypass) {
            const bool was = bypassed.load(std::memory_order_relaxed);
            // The value passes through vst3values::usable with the current state as fallback, then
            // a 0.5 threshold: 0.7 bypasses, 0.3 does not.
            bypassed.store(vst3values::usable(value, was ? 1.0 : 0.0) >= 0.5, std::memory_order_relaxed);
        } else {
            // What the editor's program menu does.
            const double current = instance->effect().currentProgramIndex() / double(vst3ids::kProgramCount - 1);
            instance->effect().selectProgram(vst3ids::programOf(vst3values::usable(value, current)));
            // Makes reportProgramValues send the new program's values after this block.
            programChosen = true;
        }
    }
}

template <typename Sample>
void Vst3Processor::silence(AudioBusBuffers& bus, int most, int32 frames)
{
    Sample** buffers = nullptr;
    if constexpr (sizeof(Sample) == sizeof(float))
        buffers = reinterpret_cast<Sample**>(bus.channelBuffers32);
    else
        buffers = reinterpret_cast<Sample**>(bus.channelBuffers64);
    // Clears at most `most` channels and sets one bit for each channel it cleared. The bus's
    // previous flags are replaced.
    const int channels = bus.numChannels < most ? bus.numChannels : most;
    uint64 flags = 0;
    for (int c = 0; buffers && c < channels; ++c)
        if (buffers[c]) {
            std::memset(buffers[c], 0, static_cast<std::size_t>(frames) * sizeof(Sample));
            flags |= uint64{1} << c;
        }
    bus.silenceFlags = flags;
}

template <typename Sample>
void Vst3Processor::passThrough(Sample** in, Sample** out, int outs, int32 frames)
{
    for (int c = 0; c < outs; ++c) {
        // Output channels 0 and 1 read the input channel with the same index; any further channel
        // reads input 0.
        const Sample* from = in[c < 2 ? c : 0];
        // Skipped for in-place buffers. memmove is used because the buffers may overlap.
        if (from != out[c])
            std::memmove(out[c], from, static_cast<std::size_t>(frames) * sizeof(Sample));
    }
}

template <typename Sample>
void Vst3Processor::crossfade(Sample** out, int outs, int32 frames, bool bypass)
{
    const double target = bypass ? 0.0 : 1.0;
    for (int32 i = 0; i < frames; ++i) {
        // Steps wet before mixing and clamps it at the target, so it lands on 0 or 1 exactly. With
        // a step of 0.25 from 1 towards 0, the frames get 0.75, 0.5, 0.25, 0, 0.
        wet = wet < target ? std::min(target, wet + fadeStep) : std::max(target, wet - fadeStep);
        for (int c = 0; c < outs; ++c) {
            // Dry channel c begins at c * dryFrames, matching the layout written in render.
            const double dryValue = dry[static_cast<std::size_t>(c) * static_cast<std::size_t>(dryFrames) + static_cast<std::size_t>(i)];
            out[c][i] = static_cast<Sample>(wet * static_cast<double>(out[c][i]) + (1.0 - wet) * dryValue);
        }
    }
}

void Vst3Processor::reportProgramValues(IParameterChanges* changes)
{
    if (!programChosen || !changes)
        return;
    // Cleared first, so each program change is reported once.
    programChosen = false;
    // The values the program brought, so that host and controller show them.
    for (int i = 0; i < adapter::kExposedParameterCount; ++i) {
        const int parameter = adapter::exposedParameter(i).index;
        int32 index = 0;
        // Sends one point at offset 0 per exposed parameter, with the effect's current value.
        if (IParamValueQueue* queue = changes->addParameterData(static_cast<ParamID>(parameter), index))
            queue->addPoint(0, instance->parameter(parameter), index);
    }
}

void Vst3Processor::reportGainReduction(IParameterChanges* changes)
{
    if (!changes)
        return;
    int32 index = 0;
    IParamValueQueue* queue = changes->addParameterData(vst3ids::kGainReduction, index);
    if (!queue)
        return;
    // A fully bypassed output reports no reduction. For example, a meter gain of 0.8 gives 0.2,
    // clamped to the range 0 to 1.
    const double gain = wet > 0.0 ? instance->meterGain() : 1.0;
    const double reduction = 1.0 - gain;
    queue->addPoint(0, reduction < 0.0 ? 0.0 : reduction > 1.0 ? 1.0 : reduction, index);
}

template <typename Sample>
void Vst3Processor::render(ProcessData& data)
{
    const int32 frames = data.numSamples;
    // Points beyond the block the host promised are not read.
    const int32 promised = std::min(frames, setup.maxSamplesPerBlock);
    applyOwnParameters(data.inputParameterChanges, promised);
    // Built after applyOwnParameters, so a newly selected program is already in place when these
    // points are read.
    const QueuePoints points(data.inputParameterChanges, promised, instance->record());
    Sample* in[2] = {};
    Sample* out[2] = {};
    const int ins = adapter::inputChannels(instance->layout());
    const int outs = adapter::outputChannels(instance->layout());
    const bool haveAudio = frames > 0 && data.numInputs > 0 && data.numOutputs > 0 && data.inputs && data.outputs &&
                           channelsOf(data.inputs[0], in, ins) && channelsOf(data.outputs[0], out, outs);
    // A mono input is duplicated so that passThrough and the dry copy can read channel 1.
    if (ins == 1)
        in[1] = in[0];
    // One reading for the whole block: a state load on another thread may switch it.
    const bool bypass = bypassed.load(std::memory_order_relaxed);
    // Exact comparison works because crossfade and the jump below set wet to exactly 0 or 1.
    const bool settled = wet == (bypass ? 0.0 : 1.0);
    if (!haveAudio || (bypass && settled)) {
        // No audio for the effect: the values still move, and a settled bypass passes the input
        // through bit for bit.
        adapter::ParameterChange change{};
        // Without processing, queued values still reach the effect, so that later blocks start
        // from them.
        for (uint32_t i = 0; i < points.size(); ++i)
            if (points.get(i, change))
                instance->setParameter(change.index, change.value);
        if (haveAudio)
            passThrough(in, out, outs, frames);
    } else {
        // A fade needs the dry input, which in-place buffers lose once the effect has run. A
        // block longer than the host promised skips the fade rather than allocate.
        const bool fading = !settled && frames <= dryFrames;
        // If a fade cannot run, wet jumps straight to its target.
        if (!settled && !fading)
            wet = bypass ? 0.0 : 1.0;
        if (fading)
            for (int c = 0; c < outs; ++c)
                for (int32 i = 0; i < frames; ++i)
                    dry[static_cast<std::size_t>(c) * static_cast<std::size_t>(dryFrames) + static_cast<std::size_t>(i)] =
                        static_cast<double>(in[c][i]);
        // A bypass that starts on an oversized block skips both the effect and the fade.
        if (bypass && !fading) {
            passThrough(in, out, outs, frames);
        } else {
            // The key is offered only for this call and is cleared right after it.
            offerKey<Sample>(data, frames);
            adapter::processWithChanges(instance->record(), in, ins, out, outs, static_cast<uint32_t>(frames), points);
            instance->effect().clearKeyInput();
            if (fading)
                crossfade(out, outs, frames, bypass);
        }
    }
    reportProgramValues(data.outputParameterChanges);
    reportGainReduction(data.outputParameterChanges);
    // Leaves early, so the silence flags below are computed only from buffers that were actually
    // obtained.
    if (!haveAudio) {
        // Outputs without inputs, or buses short of channels: silence in every output channel
        // there is, and said so.
        if (frames > 0 && data.numOutputs > 0 && data.outputs)
            silence<Sample>(data.outputs[0], outs, frames);
        return;
    }
    // Sets one bit for each output channel that is entirely zero.
    uint64 silence = 0;
    for (int c = 0; c < outs; ++c)
        if (allZero(out[c], frames))
            silence |= uint64{1} << c;
    data.outputs[0].silenceFlags = silence;
}

tresult QG_VST3_API Vst3Processor::process(ProcessData& data)
{
    if (!instance || !active)
        return kNotInitialized;
    // A zero-frame block is allowed: parameters are still applied and reported.
    if (data.numSamples < 0)
        return kInvalidArgument;
    const effectlink::ProcessorCallScope processorCall;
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
    // Only one peer is kept; a second connect is refused.
    if (peer)
        return kResultFalse;
    // Stored without addRef, as the header explains.
    peer = other;
    // The effect instance is handed to the peer once, when the link is made.
    effectlink::offer(other, instance);
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::disconnect(IConnectionPoint* other)
{
    // Only the peer that connected can disconnect.
    if (!peer || other != peer)
        return kResultFalse;
    peer = nullptr;
    return kResultOk;
}

tresult QG_VST3_API Vst3Processor::notify(IMessage* message)
{
    // Every message is refused; only a null one counts as an invalid argument.
    return message ? kResultFalse : kInvalidArgument;
}
