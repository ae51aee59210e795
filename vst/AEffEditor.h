// The editor side of an effect as the host reaches it through the dispatcher.
#pragma once

#include "aeffect.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() = default;

    virtual AudioEffect* getEffect() { return effect; }
    // Stores a pointer to the editor's own rectangle; false without a window size.
    virtual bool getRect(ERect** rect)
    {
        if (rect)
            *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr)
    {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }

    // The dispatcher brackets every editor opcode with these, for an editor whose window is also
    // served from a thread of its own. False from hostCallBegins skips the call (and its end).
    virtual bool hostCallBegins(VstInt32 /*opcode*/) { return true; }
    virtual void hostCallEnds(VstInt32 /*opcode*/) {}

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
