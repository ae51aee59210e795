// One instance of the effect, hosted through its AEffect record as the VST2 entry point makes it.
#pragma once

#include "Plugin.h"

#include <atomic>

class EffectInstance {
public:
    // Null when the effect cannot be made (out of memory).
    static EffectInstance* create(float sampleRate);
    ~EffectInstance();
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    Plugin& effect() { return *plugin; }
    AEffect* record() { return aeffect; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    // 1 or 2 channels in and out; the effect refuses other layouts.
    bool setLayout(int inputs, int outputs);
    int inputChannels() const { return ins.load(std::memory_order_relaxed); }
    int outputChannels() const { return outs.load(std::memory_order_relaxed); }

    void setParameter(int index, float value) { aeffect->setParameter(aeffect, index, value); }
    float getParameter(int index) { return aeffect->getParameter(aeffect, index); }

    // The whole bank as the VST2 state chunk; true when the effect took it. A chunk of another
    // plug-in or format version is refused before the effect sees it.
    bool loadChunk(const unsigned char* chunk, int size);

    // Called by the effect for automation and display updates: the controller listens here.
    struct Listener {
        virtual void effectAutomated(int index, float value) = 0;
        virtual void effectBeginEdit(int index) = 0;
        virtual void effectEndEdit(int index) = 0;
        virtual void effectDisplayChanged() = 0;
    };
    void setListener(Listener* listener) { this->listener.store(listener, std::memory_order_release); }

private:
    EffectInstance() = default;
    static VstIntPtr VSTCALLBACK hostCallback(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt);

    Plugin* plugin = nullptr;  // deleted by effClose
    AEffect* aeffect = nullptr;
    std::atomic<int> ins{2};
    std::atomic<int> outs{2};
    std::atomic<Listener*> listener{nullptr};
};
