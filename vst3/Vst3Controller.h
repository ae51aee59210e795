// The VST3 edit controller: the parameters, their texts, and the host's edit handler. It keeps
// an effect of its own as the model of the parameters and the bank.
#pragma once

#include "EffectLink.h"
#include "interfaces/Vst3Editing.h"

#include <atomic>
#include <memory>
#include <vector>

class Vst3PlugView;

class Vst3Controller final : public vst3::IEditController,
                             public vst3::IConnectionPoint,
                             public vst3::IUnitInfo,
                             private adapter::EffectListener {
public:
    Vst3Controller();

    // FUnknown
    vst3::tresult QG_VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 QG_VST3_API addRef() override;
    vst3::uint32 QG_VST3_API release() override;

    // IPluginBase
    vst3::tresult QG_VST3_API initialize(vst3::FUnknown* context) override;
    vst3::tresult QG_VST3_API terminate() override;

    // IEditController
    vst3::tresult QG_VST3_API setComponentState(vst3::IBStream* state) override;
    vst3::tresult QG_VST3_API setState(vst3::IBStream* state) override;
    vst3::tresult QG_VST3_API getState(vst3::IBStream* state) override;
    vst3::int32 QG_VST3_API getParameterCount() override;
    vst3::tresult QG_VST3_API getParameterInfo(vst3::int32 index, vst3::ParameterInfo& info) override;
    vst3::tresult QG_VST3_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                    vst3::String128 string) override;
    vst3::tresult QG_VST3_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                    vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue QG_VST3_API normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue QG_VST3_API plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue QG_VST3_API getParamNormalized(vst3::ParamID id) override;
    vst3::tresult QG_VST3_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult QG_VST3_API setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* QG_VST3_API createView(vst3::FIDString name) override;

    // IConnectionPoint
    vst3::tresult QG_VST3_API connect(vst3::IConnectionPoint* other) override;
    vst3::tresult QG_VST3_API disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult QG_VST3_API notify(vst3::IMessage* message) override;

    // IUnitInfo: one unit with the bank's 33 programs as its program list.
    vst3::int32 QG_VST3_API getUnitCount() override { return 1; }
    vst3::tresult QG_VST3_API getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 QG_VST3_API getProgramListCount() override { return 1; }
    vst3::tresult QG_VST3_API getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult QG_VST3_API getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                             vst3::String128 name) override;
    vst3::tresult QG_VST3_API getProgramInfo(vst3::ProgramListID, vst3::int32, const vst3::char8*,
                                             vst3::String128) override
    {
        return vst3::kResultFalse;
    }
    vst3::tresult QG_VST3_API hasProgramPitchNames(vst3::ProgramListID, vst3::int32) override { return vst3::kResultFalse; }
    vst3::tresult QG_VST3_API getProgramPitchName(vst3::ProgramListID, vst3::int32, vst3::int16, vst3::String128) override
    {
        return vst3::kResultFalse;
    }
    vst3::UnitID QG_VST3_API getSelectedUnit() override { return vst3::kRootUnitId; }
    vst3::tresult QG_VST3_API selectUnit(vst3::UnitID id) override
    {
        return id == vst3::kRootUnitId ? vst3::kResultOk : vst3::kResultFalse;
    }
    vst3::tresult QG_VST3_API getUnitByBus(vst3::MediaType, vst3::BusDirection, vst3::int32, vst3::int32,
                                           vst3::UnitID& unitId) override
    {
        unitId = vst3::kRootUnitId;
        return vst3::kResultOk;
    }
    vst3::tresult QG_VST3_API setUnitProgramData(vst3::int32, vst3::int32, vst3::IBStream*) override
    {
        return vst3::kNotImplemented;
    }

private:
    ~Vst3Controller();
    friend class Vst3PlugView;
    void forgetView(Vst3PlugView* view);
    // What views show: the processor's effect when linked, else the model; null once terminated.
    effectlink::SharedEffect effectForViews() const { return linked ? linked : model; }
    // The view whose editor is open, if any: there is one at a time.
    Vst3PlugView* attachedView() const;
    // Tells the host that values, and with them the program list's names, changed all at once.
    void announceNewValues();

    // The model effect's own edits (its editor) go to the host.
    void editBegan(int index) override;
    void editEnded(int index) override;
    void parameterEdited(int index, float value) override;
    void displayChanged() override;
    bool resizeRequested(int width, int height) override;

    std::atomic<vst3::uint32> references{1};
    // The effect the editor, program names and values show: the processor's when linked.
    adapter::HostedEffect& shown() { return linked ? *linked : *model; }
    void unlink();

    effectlink::SharedEffect model;
    effectlink::SharedEffect linked;
    vst3::FUnknown* hostContext = nullptr;
    std::vector<Vst3PlugView*> views;  // not owned: each says when it goes
    vst3::ParamValue bypass = 0.0;
    int program = 0;  // the program the host's program parameter shows
    vst3::ParamValue gainReduction = 0.0;
    // Set while the host's own change is applied to the model: its echoes are not the user's edits.
    bool applyingHostChange = false;
    vst3::IComponentHandler* handler = nullptr;
    // Only to tell the peer in disconnect; no reference, which would make a cycle with the processor.
    const vst3::IConnectionPoint* peer = nullptr;
};
