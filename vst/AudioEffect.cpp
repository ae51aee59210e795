/*
 * Turns the base effect into the C record a host calls. The constructor fills the AEffect record
 * with C entry points and stores `this` in its object field. Each entry then gets the object back
 * through fromAEffect, which checks the magic number first. The dispatcher entry passes opcodes to
 * the virtual dispatcher, wraps editor opcodes in the editor's hostCallBegins and hostCallEnds,
 * and deletes the object on effClose. The dispatcher turns each opcode into a virtual call and
 * guards writes through ptr. Calls toward the host go through callHost, which answers 0 when there
 * is no host callback.
 */
#include "AudioEffect.h"

#include "AEffEditor.h"

namespace {

// These are the opcodes that dispatchEntry brackets for the editor. Key and knob-mode opcodes are
// listed here even though AudioEffectX's dispatcher serves them, so they are bracketed as well.
bool isEditorOpcode(VstInt32 opcode)
{
    switch (opcode) {
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle:
    case effEditKeyDown:
    case effEditKeyUp:
    case effSetEditKnobMode:
        return true;
    default:
        return false;
    }
}

// The C entries of the record: recover the object, refuse a record that is not ours.
VstIntPtr VSTCALLBACK dispatchEntry(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                    float opt)
{
    // A null record, or one whose magic number differs, answers 0 and is never dereferenced.
    AudioEffect* effect = AudioEffect::fromAEffect(e);
    if (!effect)
        return 0;
    // effClose lets the effect run close() through the dispatcher and then deletes it, answering 1
    // either way. The record lives inside the deleted object, so neither e nor effect may be
    // touched afterwards.
    if (opcode == effClose) {
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 1;
    }
    // The editor is only looked up for editor opcodes. With no editor set, even an editor opcode
    // goes straight to the dispatcher without bracketing.
    AEffEditor* editor = isEditorOpcode(opcode) ? effect->getEditor() : nullptr;
    if (!editor)
        return effect->dispatcher(opcode, index, value, ptr, opt);
    // A refusal answers 0 and skips both the dispatch and hostCallEnds.
    if (!editor->hostCallBegins(opcode))
        return 0;
    // The destructor calls hostCallEnds when the dispatcher returns and also when it throws, so
    // every accepted hostCallBegins gets its matching end.
    struct Ends {
        AEffEditor* editor;
        VstInt32 opcode;
        ~Ends() { editor->hostCallEnds(opcode); }
    } ends{editor, opcode};
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

// Hosts still call the old accumulating entry now and then; nothing uses it.
void VSTCALLBACK processEntry(AEffect*, float**, float**, VstInt32) {}

// The process and parameter entries do nothing for a record that is not ours, and
// getParameterEntry answers 0.0 for one.
void VSTCALLBACK processReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    if (AudioEffect* effect = AudioEffect::fromAEffect(e))
        effect->processReplacing(inputs, outputs, frames);
}

void VSTCALLBACK processDoubleReplacingEntry(AEffect* e, double** inputs, double** outputs, VstInt32 frames)
{
    if (AudioEffect* effect = AudioEffect::fromAEffect(e))
        effect->processDoubleReplacing(inputs, outputs, frames);
}

void VSTCALLBACK setParameterEntry(AEffect* e, VstInt32 index, float value)
{
    if (AudioEffect* effect = AudioEffect::fromAEffect(e))
        effect->setParameter(index, value);
}

float VSTCALLBACK getParameterEntry(AEffect* e, VstInt32 index)
{
    AudioEffect* effect = AudioEffect::fromAEffect(e);
    return effect ? effect->getParameter(index) : 0.0f;
}

} // namespace

// The defaults are 1 input, 2 outputs, only the replacing flag and version 1. Subclasses change
// them through the setters. cEffect is a member of the object, so the record's address stays valid
// exactly as long as the effect exists.
AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

AudioEffect::~AudioEffect()
{
    delete editor;
}

AudioEffect* AudioEffect::fromAEffect(AEffect* effect)
{
    if (!effect || effect->magic != kEffectMagic)
        return nullptr;
    return static_cast<AudioEffect*>(effect->object);
}

// Sets or clears only the given bits and leaves all other flags as they are.
void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    editor = newEditor;
    // The editor flag follows whether an editor is set, so passing null clears it for the host.
    setFlag(effFlagsHasEditor, editor != nullptr);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Without a host callback, every host query answers 0.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    // The value is applied locally first, then reported to the host with the value carried in opt.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion()
{
    VstIntPtr version = callHost(audioMasterVersion);
    // An answer of 0, which also comes back when there is no host, is read as version 1.
    return version ? static_cast<VstInt32>(version) : 1;
}

void AudioEffect::masterIdle()
{
    callHost(audioMasterIdle);
}

bool AudioEffect::beginEdit(VstInt32 index)
{
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffect::endEdit(VstInt32 index)
{
    return callHost(audioMasterEndEdit, index) != 0;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Every opcode that writes through ptr refuses a null ptr instead of crashing.
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 1;
    case effSetProgram:
        // Only values below numPrograms reach setProgram. The answer is 0 either way.
        if (value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr)
            setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr)
            getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        if (ptr)
            getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr)
            getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr)
            getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        // A nonzero value resumes the effect and zero suspends it.
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // ptr is the address of the caller's ERect pointer, which getRect fills in, as the x11
        // editor tool passes it.
        return editor && ptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
        return editor ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor)
            editor->idle();
        return 0;
    case effIdentify:
        return kEffectIdentifyCode;
    case effGetChunk:
        // A nonzero index asks for one preset. Zero asks for the whole bank.
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // The effect refuses a null chunk itself, with its documented answer.
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}
