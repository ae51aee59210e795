/*
 * Adds the VST 2.x opcodes to the base effect's dispatcher. Each case converts the host's integer
 * and pointer arguments to the virtual call's types. It answers 0 for a missing pointer before
 * calling anything, and turns bool results into 1 or 0. Opcodes not matched here fall through to
 * AudioEffect::dispatcher. A few host queries are wrapped here too, built on callHost.
 */
#include "AudioEffectX.h"

#include "AEffEditor.h"

bool AudioEffectX::isInputConnected(VstInt32 input)
{
    // The host answers 0 for a connected pin, hence the comparison with 0. The value argument
    // picks inputs (0) or outputs (1).
    return callHost(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffectX::isOutputConnected(VstInt32 output)
{
    return callHost(audioMasterPinConnected, output, 1) == 0;
}

bool AudioEffectX::updateDisplay()
{
    return callHost(audioMasterUpdateDisplay) != 0;
}

namespace {
// Hosts pass the modifier bits as a float: anything but a whole number 0..255 means none.
unsigned char modifierKeys(float opt)
{
    // The negated range test also rejects NaN, since every comparison with NaN is false. For
    // example, 255.0 gives 255, -1.0 and NaN give 0, and 3.7 is truncated to 3.
    if (!(opt >= 0.0f && opt <= 255.0f))
        return 0;
    return static_cast<unsigned char>(opt);
}
} // namespace

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effProcessEvents:
        return processEvents(ptr);
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        // The pointer test comes first, so the virtual call never receives null and a missing
        // buffer answers 0.
        return ptr && string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The value argument goes in as the first parameter of getProgramNameIndexed and the index
        // as the second.
        return ptr && getProgramNameIndexed(static_cast<VstInt32>(value), index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetSpeakerArrangement: {
        // The host carries the input arrangement as an integer in value and the output arrangement
        // in ptr. Both must be present.
        auto* input = reinterpret_cast<VstSpeakerArrangement*>(value);
        auto* output = static_cast<VstSpeakerArrangement*>(ptr);
        return input && output && setSpeakerArrangement(input, output) ? 1 : 0;
    }
    case effGetSpeakerArrangement: {
        // Here both arguments are addresses of pointers that the effect fills in, so neither may
        // be null.
        auto** input = reinterpret_cast<VstSpeakerArrangement**>(value);
        auto** output = static_cast<VstSpeakerArrangement**>(ptr);
        if (!input || !output)
            return 0;
        return getSpeakerArrangement(input, output) ? 1 : 0;
    }
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString:
        return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString:
        return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getTailSize();
    case effGetParameterProperties:
        return ptr && getParameterProperties(index, ptr) ? 1 : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor)
            return 0;
        // The key code is built from index as the character, value as the virtual key and opt as
        // the modifier bits.
        VstKeyCode key{index, static_cast<unsigned char>(value), modifierKeys(opt)};
        // The answer is 1 only when the editor used the key. Bracketing for the editor's own
        // thread already happens in dispatchEntry.
        bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return used ? 1 : 0;
    }
    case effSetEditKnobMode:
        // With no editor, or one that refuses the mode, the answer is 0.
        return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    case effGetCurrentMidiProgram:
        return getCurrentMidiProgram();
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetTotalSampleToProcess:
        return setTotalSampleToProcess(static_cast<VstInt32>(value));
    case effSetPanLaw:
        return setPanLaw(static_cast<VstInt32>(value), opt) ? 1 : 0;
    case effBeginLoadBank:
        return ptr ? beginLoadBank(ptr) : 0;
    case effBeginLoadProgram:
        return ptr ? beginLoadProgram(ptr) : 0;
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    default:
        // Everything else, including program, parameter and basic editor opcodes, goes to the base
        // dispatcher.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
