// The effect: parameters, host answers, and the signal path it owns.
#pragma once

#include "CPresetSystemEffect.h"
#include "Kernels.h"
#include "MeterSource.h"
#include "ParameterModel.h"
#include "SignalPath.h"
#include "WorkingValues.h"
#include "QgVersion.h"

#include <atomic>

class Editor;

class Plugin : public CPresetSystemEffect, public MeterSource {
public:
    explicit Plugin(audioMasterCallback audioMaster);
    ~Plugin() override;

    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;

    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return qgversion::kVendorVersion; }
    VstInt32 canDo(char* text) override;
    VstPlugCategory getPlugCategory() override { return kPlugCategMastering; }

    void loadFactoryPresets() override;

    // Gives parameters 7, 8 and 9 their use as Sidechain, Key Filter and Mix. Only the CLAP, VST3 and LV2
    // builds call it, before processing starts; the VST2 build keeps them spare.
    void enableKeyControls() { keyControls.store(true, std::memory_order_relaxed); }
    bool keyControlsEnabled() const { return keyControls.load(std::memory_order_relaxed); }
    // The key input of the host block that follows, on the audio thread: one or two channels (right may be
    // the left one again) covering the whole block, which the process calls then take in turn as
    // sub-blocks. Null, or a sample type other than the process call's, leaves the detector on the main input.
    void setKeyInput(const float* left, const float* right);
    void setKeyInput(const double* left, const double* right);
    void clearKeyInput() { setKeyInput(static_cast<const float*>(nullptr), nullptr); }

    // Working values read by the signal path; written by setParameter on any thread.
    int processMode() const { return working.processMode.load(std::memory_order_relaxed); }
    int ratioIndex() const { return working.ratioIndex.load(std::memory_order_relaxed); }
    double timeConstant() const { return working.timeConstant.load(std::memory_order_relaxed); }
    double driveTarget() const { return working.driveTarget.load(std::memory_order_relaxed); }
    double outputGainTarget() const { return working.outputGainTarget.load(std::memory_order_relaxed); }
    bool stereoInput() const { return stereoInputFlag.load(std::memory_order_relaxed); }
    bool stereoOutput() const { return stereoOutputFlag.load(std::memory_order_relaxed); }
    // Smoothed applied gain for the meter (1.0 = no reduction); written by the audio thread.
    double meterGain() const override { return signalPath.meter(); }
    const dsp::SignalPath& signalState() const { return signalPath; }
    // While suspended: the signal path as a newly made effect has it, so that the next resume gives
    // a new effect's output bit for bit (for an adapter's reset; the VST2 interface never calls it).
    void rewindSignalPath() { signalPath.rewind(); }

private:
    // Processing driver (ProcessingDriver.cpp): channel resolution with the host's pin answers.
    template <typename Sample>
    dsp::BlockChannels<Sample> resolveChannels(Sample** inputs, Sample** outputs);
    template <typename Sample>
    void processBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames);
    // The key channels for the next sampleFrames of the key input, advancing past them.
    void takeKey(const float*& left, const float*& right, VstInt32 sampleFrames);
    void takeKey(const double*& left, const double*& right, VstInt32 sampleFrames);
    template <typename Sample>
    bool usesKeyControls(const Sample* keyLeft) const;
    void clearEditorMeter();
    void refreshEditorMeter();

    Editor* windowEditor = nullptr;  // owned by the effect base, like every editor

    std::atomic<float> parameters[kNumParams];
    dsp::WorkingValues working;
    dsp::SignalPath signalPath;
    std::atomic<bool> stereoInputFlag{true};
    std::atomic<bool> stereoOutputFlag{true};
    std::atomic<bool> keyControls{false};
    // Audio thread only.
    const float* floatKey[2] = {nullptr, nullptr};
    const double* doubleKey[2] = {nullptr, nullptr};
    long long keyOffset = 0;
};
