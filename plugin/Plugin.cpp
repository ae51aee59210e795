/*
 * Implements the effect's host-facing side: construction, parameter get and set, pin and speaker
 * answers, names and capabilities, and the filling of factory programs. A parameter value is
 * clamped and kept as the raw 0..1 value for later reads and display texts. It is then converted
 * once into the working value the signal path reads, and finally passed on to the preset base and
 * the editor. Texts come from the ParameterModel functions, so host display and working values
 * share one step mapping. The constructor fills the factory program records before it selects the
 * first program.
 */
#include "Plugin.h"

#include "Editor.h"
#include "FactoryPrograms.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr VstInt32 kUniqueId = vstFourCharCode('Q', 'G', 'W', 'K');
constexpr const char* kEffectName = "Quorvel Graywick";
constexpr const char* kVendorName = "quorvel-audio.eu";
constexpr const char* kProductName = "Quorvel Graywick - opto compressor";
// getInputProperties answers for pin indices 0..3, getOutputProperties for 0..1.
constexpr int kNumInputPins = 4;
constexpr int kNumOutputPins = 2;
} // namespace

Plugin::Plugin(audioMasterCallback audioMaster)
    : CPresetSystemEffect(audioMaster, 1, kNumParams)
{
    // Every slot starts at 0, which for the key slots is the behaviour without key controls.
    for (auto& parameter : parameters)
        parameter.store(0.0f, std::memory_order_relaxed);
    stereoInputFlag = true;
    stereoOutputFlag = true;
    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing();
    canDoubleReplacing();
    setUniqueID(kUniqueId);
    // 1.0 means no gain reduction, so the meter starts at rest.
    signalPath.meterGain = 1.0;
    signalPath.warmUpMeter();
    // The records are filled before the first program is selected at the end of the constructor.
    loadFactoryPresets();
    // Lives as long as the effect; the effect base deletes it.
    windowEditor = new Editor(this);
    setEditor(windowEditor);
    // The cycle runs one signal-path resume at the current sample rate and ends suspended, with
    // the editor meter cleared by the last suspend.
    suspend();
    resume();
    suspend();
    requestStoredDefaults();
    selectProgram(0);
}

Plugin::~Plugin() = default;

void Plugin::setParameter(VstInt32 index, float value)
{
    // Out-of-range indices are ignored: nothing is stored or forwarded.
    if (index < 0 || index >= kNumParams)
        return;
    // Clamped once here, NaN to 0, so every store and forward below sees the same 0..1 value.
    float v = clampParameter(value);
    parameters[index].store(v, std::memory_order_relaxed);
    // Only the slot that changed is converted; the spare slots just keep their raw value.
    switch (index) {
    case kProcess: working.processMode.store(processModeFor(v), std::memory_order_relaxed); break;
    case kRatio: working.ratioIndex.store(ratioIndexFor(v), std::memory_order_relaxed); break;
    case kTime: working.timeConstant.store(timeConstantFor(v), std::memory_order_relaxed); break;
    case kCompression: working.driveTarget.store(driveTargetFor(v), std::memory_order_relaxed); break;
    case kOutput: working.outputGainTarget.store(outputGainTargetFor(v), std::memory_order_relaxed); break;
    // Only acted on once enableKeyControls was called.
    case kSidechain: working.externalKey.store(externalKeyFor(v), std::memory_order_relaxed); break;
    case kKeyFilter:
        working.keyFilterFrequency.store(keyFilterFrequency(keyFilterFor(v)), std::memory_order_relaxed);
        break;
    case kMix: working.mix.store(mixFor(v), std::memory_order_relaxed); break;
    default: break;
    }
    // The preset base and the editor get the clamped value, not the host's.
    CPresetSystemEffect::setParameter(index, v);
    if (windowEditor)
        windowEditor->setParameter(index, v);
}

float Plugin::getParameter(VstInt32 index)
{
    if (index < 0 || index >= kNumParams)
        return 0.0f;
    return clampParameter(parameters[index].load(std::memory_order_relaxed));
}

void Plugin::getParameterName(VstInt32 index, char* text)
{
    parameterName(index, text);
}

void Plugin::getParameterDisplay(VstInt32 index, char* text)
{
    // An out-of-range index takes parameterDisplay's default branch and writes a single space.
    if (index < 0 || index >= kNumParams) {
        parameterDisplay(-1, 0.0f, text);
        return;
    }
    parameterDisplay(index, parameters[index].load(std::memory_order_relaxed), text);
}

void Plugin::getParameterLabel(VstInt32 index, char* text)
{
    parameterLabel(index, text);
}

namespace {
bool fillPin(VstInt32 index, int numPins, const char* format, VstPinProperties* properties)
{
    if (index < 0 || index >= numPins)
        return false;
    // The label number is one-based and truncated to the label's size, so pin 0 is labelled with
    // 1.
    std::snprintf(properties->label, sizeof properties->label, format, static_cast<int>(index + 1));
    // Every valid pin reports active and stereo.
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}
} // namespace

bool Plugin::getInputProperties(VstInt32 index, VstPinProperties* properties)
{
    return fillPin(index, kNumInputPins, "Quorvel Graywick %1d In", properties);
}

bool Plugin::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    return fillPin(index, kNumOutputPins, "Quorvel Graywick %1d Out", properties);
}

bool Plugin::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
    const int ins = input->numChannels;
    const int outs = output->numChannels;
    // Mono to mono, mono to stereo and stereo to stereo are accepted; for example, 2 in and 1 out
    // is refused.
    bool supported = (ins == 1 && (outs == 1 || outs == 2)) || (ins == 2 && outs == 2);
    // A refused arrangement sets both flags back to stereo, so resolveChannels then uses both pins
    // where they are connected.
    stereoInputFlag = supported ? ins == 2 : true;
    stereoOutputFlag = supported ? outs == 2 : true;
    return supported;
}

bool Plugin::getEffectName(char* name)
{
    std::strcpy(name, kEffectName);
    return true;
}

bool Plugin::getVendorString(char* text)
{
    std::strcpy(text, kVendorName);
    return true;
}

bool Plugin::getProductString(char* text)
{
    std::strcpy(text, kProductName);
    return true;
}

VstInt32 Plugin::canDo(char* text)
{
    static const char* const kCapabilities[] = {"offline", "plugAsChannelInsert", "mixDryWet",
                                                "1in1out", "1in2out",             "2in2out"};
    // Exact matches only; anything else answers 0, never -1.
    for (const char* capability : kCapabilities)
        if (std::strcmp(text, capability) == 0)
            return 1;
    return 0;
}

void Plugin::loadFactoryPresets()
{
    // Only the name and the Process, Ratio, Time, Compression and Output values are written; the
    // record's other slots are left as they were.
    for (int i = 0; i < kNumPresetPrograms; ++i) {
        const FactoryProgram& factory = kFactoryPrograms[i];
        ProgramRecord& record = programRecord(i);
        storeProgramName(record, factory.name);
        record.values[kProcess] = factory.process;
        record.values[kRatio] = factory.ratio;
        record.values[kTime] = factory.time;
        record.values[kCompression] = factory.compression;
        record.values[kOutput] = factory.output;
    }
}
