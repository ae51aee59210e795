// The VST3 audio processor: the effect's signal path behind IComponent and IAudioProcessor.
#pragma once

#include "EffectLink.h"
#include "interfaces/Vst3Editing.h"

#include <atomic>
#include <memory>
#include <vector>

class Vst3Processor final : public vst3::IComponent,
                      public vst3::IAudioProcessor,
                      public vst3::IProcessContextRequirements,
                      public vst3::IConnectionPoint {
public:
    Vst3Processor();

    // FUnknown
    vst3::tresult QG_VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 QG_VST3_API addRef() override;
    vst3::uint32 QG_VST3_API release() override;

    // IPluginBase
    vst3::tresult QG_VST3_API initialize(vst3::FUnknown* context) override;
    vst3::tresult QG_VST3_API terminate() override;

    // IComponent
    vst3::tresult QG_VST3_API getControllerClassId(vst3::TUID classId) override;
    vst3::tresult QG_VST3_API setIoMode(vst3::IoMode mode) override;
    vst3::int32 QG_VST3_API getBusCount(vst3::MediaType type, vst3::BusDirection direction) override;
    vst3::tresult QG_VST3_API getBusInfo(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                                         vst3::BusInfo& bus) override;
    vst3::tresult QG_VST3_API getRoutingInfo(vst3::RoutingInfo& in, vst3::RoutingInfo& out) override;
    vst3::tresult QG_VST3_API activateBus(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                                          vst3::TBool state) override;
    vst3::tresult QG_VST3_API setActive(vst3::TBool state) override;
    vst3::tresult QG_VST3_API setState(vst3::IBStream* state) override;
    vst3::tresult QG_VST3_API getState(vst3::IBStream* state) override;

    // IAudioProcessor
    vst3::tresult QG_VST3_API setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                 vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult QG_VST3_API getBusArrangement(vst3::BusDirection direction, vst3::int32 index,
                                                vst3::SpeakerArrangement& arrangement) override;
    vst3::tresult QG_VST3_API canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 QG_VST3_API getLatencySamples() override { return 0; }
    vst3::tresult QG_VST3_API setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult QG_VST3_API setProcessing(vst3::TBool state) override;
    vst3::tresult QG_VST3_API process(vst3::ProcessData& data) override;
    vst3::uint32 QG_VST3_API getTailSamples() override { return 0; }

    // IProcessContextRequirements: the effect reads no transport.
    vst3::uint32 QG_VST3_API getProcessContextRequirements() override { return 0; }

    // IConnectionPoint
    vst3::tresult QG_VST3_API connect(vst3::IConnectionPoint* other) override;
    vst3::tresult QG_VST3_API disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult QG_VST3_API notify(vst3::IMessage* message) override;

private:
    ~Vst3Processor();
    template <typename Sample>
    void render(vst3::ProcessData& data);
    // Bypass and program points: the last of the block's applies from its start.
    void applyOwnParameters(vst3::IParameterChanges* changes, vst3::int32 frames);
    template <typename Sample>
    void passThrough(Sample** in, Sample** out, int outs, vst3::int32 frames);
    template <typename Sample>
    static void silence(vst3::AudioBusBuffers& bus, int most, vst3::int32 frames);
    template <typename Sample>
    void crossfade(Sample** out, int outs, vst3::int32 frames, bool bypass);
    void reportProgramValues(vst3::IParameterChanges* changes);
    void reportGainReduction(vst3::IParameterChanges* changes);
    template <typename Sample>
    static bool channelsOf(const vst3::AudioBusBuffers& bus, Sample** channels, int count);
    // Hands the key bus's channels to the effect for this block, or none.
    template <typename Sample>
    void offerKey(const vst3::ProcessData& data, vst3::int32 frames);

    std::atomic<vst3::uint32> references{1};
    effectlink::SharedEffect instance;
    bool active = false;
    bool processing = false;
    vst3::ProcessSetup setup{0, vst3::kSample32, 1024, 44100.0};
    // Who we are connected to, only to tell it in disconnect: the link is made once, in connect,
    // and a reference here would keep processor and controller alive through each other.
    const vst3::IConnectionPoint* peer = nullptr;

    // Bypass: the effect's share of the output, moving towards 0 (bypassed) or 1 by fadeStep a
    // frame; the dry input of a fading block is kept in dry (two channels of dryFrames).
    std::atomic<bool> bypassed{false};
    bool programChosen = false;  // audio thread: the block's program values go out
    double wet = 1.0;
    double fadeStep = 1.0;
    std::vector<double> dry;
    vst3::int32 dryFrames = 0;
    // The key ("Sidechain") input bus: off until the host activates it, which it may do from any thread.
    std::atomic<bool> keyBusActive{false};
    std::atomic<int> keyChannels{2};
};
