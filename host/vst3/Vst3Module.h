// A VST3 module loaded as hosts load it, and one plug-in made from it: processor and controller,
// connected, with the host's handler set.
#pragma once

#include "Vst3HostObjects.h"

#include <memory>
#include <string>

namespace vst3host {

class Vst3Module {
public:
    // Null with a one-line reason when the binary cannot be loaded or has no factory.
    static std::unique_ptr<Vst3Module> open(const std::string& binaryPath, std::string& error);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    vst3::IPluginFactory* factory() const { return pluginFactory; }
    // The class of the given category ("Audio Module Class", "Component Controller Class").
    bool classId(const char* category, vst3::TUID id) const;

private:
    Vst3Module() = default;
    void* handle = nullptr;
    vst3::IPluginFactory* pluginFactory = nullptr;
};

class Vst3Plugin {
public:
    // Made, initialised and connected; null with a reason otherwise.
    static std::unique_ptr<Vst3Plugin> create(Vst3Module& module, std::string& error);
    ~Vst3Plugin();

    vst3::IComponent* component() { return componentPart; }
    vst3::IAudioProcessor* processor() { return processorPart; }
    vst3::IEditController* controller() { return controllerPart; }
    ComponentHandler& handler() { return editHandler; }

    // setupProcessing, setActive(true), setProcessing(true).
    bool start(double sampleRate, vst3::int32 maxBlock, vst3::int32 sampleSize);
    void stop();
    // One stereo block through process(); changes may be null.
    vst3::tresult process(float** inputs, float** outputs, vst3::int32 frames, vst3::IParameterChanges* changes = nullptr,
                          int inChannels = 2, int outChannels = 2);
    vst3::tresult process(double** inputs, double** outputs, vst3::int32 frames,
                          vst3::IParameterChanges* changes = nullptr, int inChannels = 2, int outChannels = 2);
    // Blocks from now on carry a second input bus (the key) with these channels (float** or double** as the
    // block's samples; null for a bus without buffers); offerKeyBus(nullptr, -1) takes it away again.
    void offerKeyBus(void** channels, int count)
    {
        keyChannels = channels;
        keyCount = count;
    }
    // What the last block reported through its output parameter changes.
    ParameterChanges& outputParameters() { return outputChanges; }
    // Silence flags of the last block's output.
    vst3::uint64 outputSilence() const { return lastSilence; }

    std::vector<unsigned char> state();
    vst3::tresult setState(const std::vector<unsigned char>& bytes, vst3::int32 chunkLimit = 0);

private:
    Vst3Plugin() = default;
    vst3::tresult processData(vst3::int32 sampleSize, void** inputs, void** outputs, vst3::int32 frames,
                              vst3::IParameterChanges* changes, int inChannels, int outChannels);

    vst3::IComponent* componentPart = nullptr;
    vst3::IAudioProcessor* processorPart = nullptr;
    vst3::IEditController* controllerPart = nullptr;
    vst3::IConnectionPoint* componentPoint = nullptr;
    vst3::IConnectionPoint* controllerPoint = nullptr;
    ComponentHandler editHandler;
    ParameterChanges outputChanges;
    vst3::uint64 lastSilence = 0;
    void** keyChannels = nullptr;
    int keyCount = -1;  // no key bus
};

} // namespace vst3host
