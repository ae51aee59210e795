#include "Vst3Module.h"

#include "PluginLibrary.h"

#include <cstring>

using namespace vst3;

namespace vst3host {

namespace {
#ifdef _WIN32
using InitProc = bool (*)();
using ExitProc = bool (*)();
#else
using InitProc = bool (*)(void*);
using ExitProc = bool (*)();
#endif
using FactoryProc = IPluginFactory*(QG_VST3_API*)();
} // namespace

std::unique_ptr<Vst3Module> Vst3Module::open(const std::string& binaryPath, std::string& error)
{
    std::unique_ptr<Vst3Module> module(new Vst3Module());
    module->handle = vsthost::loadDynamicLibrary(binaryPath, error);
    if (!module->handle)
        return nullptr;
#ifdef _WIN32
    auto enter = reinterpret_cast<InitProc>(vsthost::findSymbol(module->handle, "InitDll"));
    if (!enter || !enter()) {
#else
    auto enter = reinterpret_cast<InitProc>(vsthost::findSymbol(module->handle, "ModuleEntry"));
    if (!enter || !enter(module->handle)) {
#endif
        error = "the module's entry call failed: " + binaryPath;
        return nullptr;
    }
    auto getFactory = reinterpret_cast<FactoryProc>(vsthost::findSymbol(module->handle, "GetPluginFactory"));
    module->pluginFactory = getFactory ? getFactory() : nullptr;
    if (!module->pluginFactory) {
        error = "no factory: " + binaryPath;
        return nullptr;
    }
    return module;
}

Vst3Module::~Vst3Module()
{
    if (pluginFactory)
        pluginFactory->release();
    if (handle) {
#ifdef _WIN32
        if (auto leave = reinterpret_cast<ExitProc>(vsthost::findSymbol(handle, "ExitDll")))
            leave();
#else
        if (auto leave = reinterpret_cast<ExitProc>(vsthost::findSymbol(handle, "ModuleExit")))
            leave();
#endif
        vsthost::unloadDynamicLibrary(handle);
    }
}

bool Vst3Module::classId(const char* category, TUID id) const
{
    for (int32 i = 0; i < pluginFactory->countClasses(); ++i) {
        PClassInfo info{};
        if (pluginFactory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, category) == 0) {
            std::memcpy(id, info.cid, sizeof info.cid);
            return true;
        }
    }
    return false;
}

std::unique_ptr<Vst3Plugin> Vst3Plugin::create(Vst3Module& module, std::string& error)
{
    std::unique_ptr<Vst3Plugin> plugin(new Vst3Plugin());
    TUID processorClass{};
    if (!module.classId("Audio Module Class", processorClass)) {
        error = "no processor class";
        return nullptr;
    }
    void* object = nullptr;
    if (module.factory()->createInstance(processorClass, kIComponentIid.bytes, &object) != kResultOk || !object) {
        error = "the processor was not made";
        return nullptr;
    }
    plugin->componentPart = static_cast<IComponent*>(object);
    if (plugin->componentPart->initialize(nullptr) != kResultOk) {
        error = "the processor did not initialise";
        return nullptr;
    }
    object = nullptr;
    plugin->componentPart->queryInterface(kIAudioProcessorIid.bytes, &object);
    plugin->processorPart = static_cast<IAudioProcessor*>(object);
    TUID controllerClass{};
    object = nullptr;
    if (plugin->componentPart->getControllerClassId(controllerClass) != kResultOk ||
        module.factory()->createInstance(controllerClass, kIEditControllerIid.bytes, &object) != kResultOk || !object) {
        error = "the controller was not made";
        return nullptr;
    }
    plugin->controllerPart = static_cast<IEditController*>(object);
    if (plugin->controllerPart->initialize(nullptr) != kResultOk) {
        error = "the controller did not initialise";
        return nullptr;
    }
    object = nullptr;
    plugin->componentPart->queryInterface(kIConnectionPointIid.bytes, &object);
    plugin->componentPoint = static_cast<IConnectionPoint*>(object);
    object = nullptr;
    plugin->controllerPart->queryInterface(kIConnectionPointIid.bytes, &object);
    plugin->controllerPoint = static_cast<IConnectionPoint*>(object);
    if (plugin->componentPoint && plugin->controllerPoint) {
        plugin->componentPoint->connect(plugin->controllerPoint);
        plugin->controllerPoint->connect(plugin->componentPoint);
    }
    plugin->controllerPart->setComponentHandler(&plugin->editHandler);
    // As hosts do after making a plug-in: the controller learns the processor's state.
    MemoryStream stream;
    if (plugin->componentPart->getState(&stream) == kResultOk) {
        stream.rewind();
        plugin->controllerPart->setComponentState(&stream);
    }
    if (!plugin->processorPart) {
        error = "no audio processor";
        return nullptr;
    }
    return plugin;
}

Vst3Plugin::~Vst3Plugin()
{
    if (componentPoint && controllerPoint) {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    if (componentPoint)
        componentPoint->release();
    if (controllerPoint)
        controllerPoint->release();
    if (controllerPart) {
        controllerPart->setComponentHandler(nullptr);
        controllerPart->terminate();
        controllerPart->release();
    }
    if (processorPart)
        processorPart->release();
    if (componentPart) {
        componentPart->setActive(false);
        componentPart->terminate();
        componentPart->release();
    }
}

bool Vst3Plugin::start(double sampleRate, int32 maxBlock, int32 sampleSize)
{
    ProcessSetup setup{0, sampleSize, maxBlock, sampleRate};
    return processorPart->setupProcessing(setup) == kResultOk && componentPart->setActive(true) == kResultOk &&
           processorPart->setProcessing(true) == kResultOk;
}

void Vst3Plugin::stop()
{
    processorPart->setProcessing(false);
    componentPart->setActive(false);
}

tresult Vst3Plugin::processData(int32 sampleSize, void** inputs, void** outputs, int32 frames,
                                IParameterChanges* changes, int inChannels, int outChannels)
{
    AudioBusBuffers in[2]{};
    AudioBusBuffers out{};
    in[1].numChannels = keyCount;
    in[1].channelBuffers32 = reinterpret_cast<float**>(keyChannels);
    in[0].numChannels = inChannels;
    out.numChannels = outChannels;
    in[0].channelBuffers32 = reinterpret_cast<float**>(inputs);
    out.channelBuffers32 = reinterpret_cast<float**>(outputs);
    outputChanges.clear();
    ProcessData data{};
    data.processMode = 0;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = frames;
    data.numInputs = inputs ? (keyCount >= 0 ? 2 : 1) : 0;
    data.numOutputs = outputs ? 1 : 0;
    data.inputs = inputs ? in : nullptr;
    data.outputs = outputs ? &out : nullptr;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = &outputChanges;
    const tresult answer = processorPart->process(data);
    lastSilence = out.silenceFlags;
    return answer;
}

tresult Vst3Plugin::process(float** inputs, float** outputs, int32 frames, IParameterChanges* changes,
                            int inChannels, int outChannels)
{
    return processData(kSample32, reinterpret_cast<void**>(inputs), reinterpret_cast<void**>(outputs), frames,
                       changes, inChannels, outChannels);
}

tresult Vst3Plugin::process(double** inputs, double** outputs, int32 frames, IParameterChanges* changes,
                            int inChannels, int outChannels)
{
    return processData(kSample64, reinterpret_cast<void**>(inputs), reinterpret_cast<void**>(outputs), frames,
                       changes, inChannels, outChannels);
}

std::vector<unsigned char> Vst3Plugin::state()
{
    MemoryStream stream;
    if (componentPart->getState(&stream) != kResultOk)
        return {};
    return stream.bytes();
}

tresult Vst3Plugin::setState(const std::vector<unsigned char>& bytes, int32 chunkLimit)
{
    MemoryStream stream(bytes, chunkLimit);
    const tresult answer = componentPart->setState(&stream);
    if (answer == kResultOk) {
        MemoryStream again(bytes, chunkLimit);
        controllerPart->setComponentState(&again);
    }
    return answer;
}

} // namespace vst3host
