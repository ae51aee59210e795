/*
 * Implements the VST3 edit controller over a HostedEffect model of its own. It answers the host's
 * parameter, text, unit and program-list queries, forwards the effect's edit callbacks to the
 * host's component handler, and makes the plug views. initialize() creates the model that most
 * calls need, and terminate() undoes it. When the processor offers its own effect through
 * notify(), that effect becomes linked and the controller listens to it as well.
 * applyingHostChange and the processor-call flag keep the effect's callbacks from going back to
 * the host while the host itself is setting values.
 */
#include "Vst3Controller.h"

#include "ComponentState.h"
#include "ExposedParameters.h"
#include "NormalisedValue.h"
#include "ParameterModel.h"
#include "ParameterText.h"
#include "StateImages.h"
#include "StreamIo.h"
#include "Vst3ParameterIds.h"
#include "Vst3PlugView.h"
#include "Vst3Text.h"
#include "Editor.h"
#include "Plugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

using namespace vst3;

Vst3Controller::Vst3Controller() = default;

Vst3Controller::~Vst3Controller()
{
    // terminate() returns at once without a model, so the destructor can always call it. The
    // handler is released here too, because setComponentHandler may have set one while no model
    // existed.
    terminate();
    if (handler)
        handler->release();
}

tresult QG_VST3_API Vst3Controller::queryInterface(const TUID iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    *object = nullptr;
    // IPluginBase and IEditController share the IEditController base pointer.
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginBaseIid) || sameUid(iid, kIEditControllerIid))
        *object = static_cast<IEditController*>(this);
    else if (sameUid(iid, kIConnectionPointIid))
        *object = static_cast<IConnectionPoint*>(this);
    else if (sameUid(iid, kIUnitInfoIid))
        *object = static_cast<IUnitInfo*>(this);
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 QG_VST3_API Vst3Controller::addRef()
{
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 QG_VST3_API Vst3Controller::release()
{
    // The count drops with acq_rel so the thread that deletes sees every write made by threads
    // that released earlier.
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

tresult QG_VST3_API Vst3Controller::initialize(FUnknown* context)
{
    // A second initialize() is refused while a model exists.
    if (model)
        return kResultFalse;
    hostContext = context;
    if (hostContext)
        hostContext->addRef();
    model = adapter::HostedEffect::create(this);
    return model ? kResultOk : kOutOfMemory;
}

tresult QG_VST3_API Vst3Controller::terminate()
{
    if (!model)
        return kResultFalse;
    // Unlinking comes first, so an editor on the processor's effect is detached before the views
    // learn that the controller is gone.
    unlink();
    // Views the host still holds refuse everything from now on. The controller holds each across
    // the call: its last reference may be the host's run loop's, let go inside.
    while (!views.empty()) {
        Vst3PlugView* view = views.back();
        views.pop_back();
        view->addRef();
        view->controllerGone();
        view->release();
    }
    // The listener is cleared before the reset, so the effect calls nothing on a controller that
    // is tearing down.
    model->setListener(nullptr);
    model.reset();
    if (hostContext) {
        hostContext->release();
        hostContext = nullptr;
    }
    if (handler) {
        handler->release();
        handler = nullptr;
    }
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::setComponentState(IBStream* state)
{
    if (!model)
        return kNotInitialized;
    if (!state)
        return kInvalidArgument;
    vst3state::ComponentState read;
    if (!vst3state::read(state, read))
        return kResultFalse;
    // Set around loadChunk, so callbacks the effect makes while loading are not sent back to the
    // host as edits.
    applyingHostChange = true;
    const bool loaded = model->loadChunk(read.chunk, kStateChunkSize);
    applyingHostChange = false;
    if (loaded) {
        // bypass and program change only when the effect took the chunk; a refused chunk leaves
        // them as they were.
        bypass = read.bypass ? 1.0 : 0.0;
        program = model->effect().currentProgramIndex();
    }
    return loaded ? kResultOk : kResultFalse;
}

tresult QG_VST3_API Vst3Controller::setState(IBStream* state)
{
    // Everything the controller shows comes from the processor's state.
    return state ? kResultOk : kInvalidArgument;
}

tresult QG_VST3_API Vst3Controller::getState(IBStream* state)
{
    return state ? kResultOk : kInvalidArgument;
}

namespace {
// These three come after the exposed parameters, at indices starting from kExposedParameterCount.
constexpr int32 kOwnParameters = 3;  // bypass, program, gain reduction
}

int32 QG_VST3_API Vst3Controller::getParameterCount()
{
    return adapter::kExposedParameterCount + kOwnParameters;
}

namespace {

const adapter::ExposedParameter* exposedById(ParamID id)
{
    return adapter::findExposedParameter(id);
}

} // namespace

tresult QG_VST3_API Vst3Controller::getParameterInfo(int32 index, ParameterInfo& info)
{
    if (index < 0 || index >= getParameterCount())
        return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.unitId = kRootUnitId;
    if (index >= adapter::kExposedParameterCount) {
        // own 0 is Bypass, 1 is Program and 2 is Gain Reduction, in the order of the titles and
        // ids below.
        const int own = index - adapter::kExposedParameterCount;
        const char* titles[kOwnParameters] = {"Bypass", "Program", "Gain Reduction"};
        const ParamID ids[kOwnParameters] = {vst3ids::kBypass, vst3ids::kProgram, vst3ids::kGainReduction};
        info.id = ids[own];
        vst3text::toUtf16(info.title, 128, titles[own]);
        // Gain Reduction is the only one of the three with a short title and a unit of its own.
        vst3text::toUtf16(info.shortTitle, 128, own == 2 ? "GR" : titles[own]);
        vst3text::toUtf16(info.units, 128, own == 2 ? "dB" : "");
        if (own == 0) {
            info.stepCount = 1;
            info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList;
        } else if (own == 1) {
            // One step fewer than there are programs, so the steps run over program indices 0 to
            // kProgramCount − 1.
            info.stepCount = vst3ids::kProgramCount - 1;
            info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
        } else {
            // Read-only, with no steps: the host shows it but cannot set it.
            info.flags = ParameterInfo::kIsReadOnly;
        }
        return kResultOk;
    }
    const adapter::ExposedParameter& parameter = adapter::exposedParameter(index);
    info.id = static_cast<ParamID>(parameter.index);
    vst3text::toUtf16(info.title, 128, parameter.name);
    vst3text::toUtf16(info.shortTitle, 128, parameter.name);
    vst3text::toUtf16(info.units, 128, parameter.index == ::kOutput ? "dB" : "");
    // Hosts step only the switches; the other displays move in steps the effect rounds to itself.
    info.stepCount = parameter.switched ? parameter.stepCount : 0;
    info.defaultNormalizedValue = parameter.defaultValue;
    info.flags = ParameterInfo::kCanAutomate | (parameter.switched ? ParameterInfo::kIsList : 0);
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (!string)
        return kInvalidArgument;
    // A NaN value falls back to the current one before any text is made.
    valueNormalized = vst3values::usable(valueNormalized, getParamNormalized(id));
    if (id == vst3ids::kBypass) {
        vst3text::toUtf16(string, 128, valueNormalized >= 0.5 ? "On" : "Off");
        return kResultOk;
    }
    if (id == vst3ids::kProgram)
        return getProgramName(vst3ids::kProgramList, vst3ids::programOf(valueNormalized), string);
    if (id == vst3ids::kGainReduction) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", vst3ids::reductionDbOf(valueNormalized));
        vst3text::toUtf16(string, 128, text);
        return kResultOk;
    }
    if (!exposedById(id))
        return kInvalidArgument;
    char text[32];
    adapter::displayText(static_cast<int>(id), valueNormalized, text, sizeof text);
    vst3text::toUtf16(string, 128, text);
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    if (!string)
        return kInvalidArgument;
    char text[64];
    vst3text::fromUtf16(text, sizeof text, string);
    if (id == vst3ids::kBypass) {
        // Only the exact texts On, 1, Off and 0 are accepted, case included; anything else gives
        // kResultFalse.
        const bool on = std::strcmp(text, "On") == 0 || std::strcmp(text, "1") == 0;
        if (!on && std::strcmp(text, "Off") != 0 && std::strcmp(text, "0") != 0)
            return kResultFalse;
        valueNormalized = on ? 1.0 : 0.0;
        return kResultOk;
    }
    if (id == vst3ids::kProgram && model) {
        // Each program name is compared in order, so with duplicate names the lowest index wins;
        // index p is returned as p / (kProgramCount − 1).
        for (int program = 0; program < vst3ids::kProgramCount; ++program) {
            char name[kVstMaxProgNameLen + 1] = {};
            shown().dispatch(effGetProgramNameIndexed, program, 0, name);
            if (std::strcmp(name, text) == 0) {
                valueNormalized = static_cast<double>(program) / (vst3ids::kProgramCount - 1);
                return kResultOk;
            }
        }
        return kResultFalse;
    }
    if (!exposedById(id))
        return kInvalidArgument;
    return adapter::parseParameterText(static_cast<int>(id), text, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue QG_VST3_API Vst3Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    valueNormalized = vst3values::usable(valueNormalized, getParamNormalized(id));
    if (id == vst3ids::kBypass)
        return valueNormalized >= 0.5 ? 1.0 : 0.0;
    if (id == vst3ids::kProgram)
        return vst3ids::programOf(valueNormalized);
    if (id == vst3ids::kGainReduction)
        return vst3ids::reductionDbOf(valueNormalized);
    const adapter::ExposedParameter* parameter = exposedById(id);
    // An unknown id gets its normalised value back unchanged.
    return parameter ? adapter::plainValue(*parameter, valueNormalized) : valueNormalized;
}

ParamValue QG_VST3_API Vst3Controller::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    // A plain value of NaN is no value either: the current one stays.
    const ParamValue current = getParamNormalized(id);
    // Gain reduction is handled before the NaN check below, and current is passed on with the
    // plain value.
    if (id == vst3ids::kGainReduction)
        return vst3ids::normalisedOfReductionDb(plainValue, current);
    if (plainValue != plainValue)
        return current;
    if (id == vst3ids::kBypass)
        return plainValue >= 0.5 ? 1.0 : 0.0;
    if (id == vst3ids::kProgram) {
        const double last = vst3ids::kProgramCount - 1;
        // The value is rounded through programOf, so any plain value lands on a whole program
        // index divided by last.
        return vst3ids::programOf(vst3values::usable(plainValue / last, current)) / last;
    }
    const adapter::ExposedParameter* parameter = exposedById(id);
    // The result is clamped again, so a plain value outside the parameter's range still yields a
    // value in 0..1.
    return vst3values::usable(parameter ? adapter::normalisedValue(*parameter, plainValue) : plainValue, current);
}

ParamValue QG_VST3_API Vst3Controller::getParamNormalized(ParamID id)
{
    // Every id reads 0 until initialize() has made the model.
    if (!model)
        return 0.0;
    if (id == vst3ids::kBypass)
        return bypass;
    if (id == vst3ids::kGainReduction)
        return gainReduction;
    // program holds an index; as a normalised value it is index / (count − 1), the inverse of what
    // setParamNormalized turns back through programOf.
    if (id == vst3ids::kProgram)
        return program / static_cast<double>(vst3ids::kProgramCount - 1);
    if (!exposedById(id))
        return 0.0;
    return model->parameter(static_cast<int>(id));
}

tresult QG_VST3_API Vst3Controller::setParamNormalized(ParamID id, ParamValue value)
{
    if (!model)
        return kNotInitialized;
    value = vst3values::usable(value, getParamNormalized(id));
    if (id == vst3ids::kBypass) {
        // Snapped to 0 or 1 at 0.5.
        bypass = value >= 0.5 ? 1.0 : 0.0;
        return kResultOk;
    }
    if (id == vst3ids::kGainReduction) {
        // Only stored, for getParamNormalized and the text conversions; nothing is passed to the
        // effect.
        gainReduction = value;
        return kResultOk;
    }
    if (id == vst3ids::kProgram) {
        // What the editor's program menu does; the five values move with it. The processor
        // reports them to the host with the block that applies the program: a restart asked
        // from inside the host's own call can deadlock it (Ardour's set_program).
        applyingHostChange = true;
        program = vst3ids::programOf(value);
        model->effect().selectProgram(program);
        applyingHostChange = false;
        return kResultOk;
    }
    if (!exposedById(id))
        return kInvalidArgument;
    // The processor's effect, and an editor on it, get the value with the host's next block: set
    // here from the host's thread, it could land between two blocks of automation.
    model->setParameter(static_cast<int>(id), static_cast<float>(value));
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::setComponentHandler(IComponentHandler* newHandler)
{
    // Returning early for the same handler matters: releasing it first could drop its only
    // reference before the addRef below.
    if (newHandler == handler)
        return kResultOk;
    if (handler)
        handler->release();
    handler = newHandler;
    if (handler)
        handler->addRef();
    return kResultOk;
}

IPlugView* QG_VST3_API Vst3Controller::createView(FIDString name)
{
    if (!model || !name || std::strcmp(name, "editor") != 0)
        return nullptr;
    // The effect has one editor window: a second view while it is open could never attach.
    if (attachedView())
        return nullptr;
    Vst3PlugView* view = nullptr;
    try {
        // Room is reserved before the view exists, so the push_back below cannot throw once the
        // view has been made.
        views.reserve(views.size() + 1);
        view = new Vst3PlugView(*this, hostContext);
    } catch (...) {
        return nullptr;  // nothing travels into the host
    }
    // The host's reference is the only one; the view says when it goes.
    views.push_back(view);
    return view;
}

void Vst3Controller::forgetView(Vst3PlugView* view)
{
    // Only the first match is removed; createView adds each new view once.
    for (auto it = views.begin(); it != views.end(); ++it)
        if (*it == view) {
            views.erase(it);
            return;
        }
}

Vst3PlugView* Vst3Controller::attachedView() const
{
    for (Vst3PlugView* view : views)
        if (view->isAttached())
            return view;
    return nullptr;
}

tresult QG_VST3_API Vst3Controller::connect(IConnectionPoint* other)
{
    if (!other)
        return kInvalidArgument;
    // One peer at a time: a second connect is refused until disconnect.
    if (peer)
        return kResultFalse;
    peer = other;
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::disconnect(IConnectionPoint* other)
{
    // Only the connected peer may disconnect.
    if (!peer || other != peer)
        return kResultFalse;
    unlink();
    peer = nullptr;
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::notify(IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    // accept() returns null for any message that is not from this module in this process, and that
    // is reported as kResultFalse.
    effectlink::SharedEffect offered = effectlink::accept(message);
    if (!offered || !model)
        return kResultFalse;
    // Any earlier link is dropped first, which detaches an editor that ran on it.
    unlink();
    linked = std::move(offered);
    // From here on, the processor's effect reports its edits to this controller as well.
    linked->setListener(this);
    return kResultOk;
}

void Vst3Controller::unlink()
{
    if (!linked)
        return;
    if (Vst3PlugView* view = attachedView()) {
        // Held: the view's last reference may go while it leaves the host's run loop.
        view->addRef();
        view->detach();
        view->release();
    }
    // The processor's effect stops calling this controller before the reference is dropped.
    linked->setListener(nullptr);
    linked.reset();
}

tresult QG_VST3_API Vst3Controller::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    // There is a single root unit at index 0, and it owns the one program list.
    if (unitIndex != 0)
        return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    vst3text::toUtf16(info.name, 128, "Root");
    info.programListId = vst3ids::kProgramList;
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    if (listIndex != 0)
        return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = vst3ids::kProgramList;
    vst3text::toUtf16(info.name, 128, "Programs");
    info.programCount = vst3ids::kProgramCount;
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    if (!model || !name || listId != vst3ids::kProgramList || programIndex < 0 || programIndex >= vst3ids::kProgramCount)
        return kInvalidArgument;
    char text[kVstMaxProgNameLen + 1] = {};
    shown().dispatch(effGetProgramNameIndexed, programIndex, 0, text);
    vst3text::toUtf16(name, 128, text);
    return kResultOk;
}

void Vst3Controller::announceNewValues()
{
    if (!handler)
        return;
    // kParamValuesChanged makes the host read every value again, and a program-list change with
    // index -1 covers all programs, so renamed programs show too.
    handler->restartComponent(kParamValuesChanged);
    void* object = nullptr;
    // IUnitHandler is optional for a host; without it, only the values are refreshed.
    if (handler->queryInterface(kIUnitHandlerIid.bytes, &object) == kResultOk && object) {
        auto* units = static_cast<IUnitHandler*>(object);
        units->notifyProgramListChange(vst3ids::kProgramList, -1);
        units->release();
    }
}

// The effect's calls to its host: from the editor on this thread, or from the processor's
// effect on the audio thread, which stay there.
void Vst3Controller::parameterEdited(int index, float value)
{
    // Edits are dropped while the processor runs, while the controller applies the host's own
    // change, and for ids the host does not know.
    if (effectlink::inProcessorCall() || applyingHostChange || !exposedById(static_cast<ParamID>(index)))
        return;
    // When linked, the edit comes from the processor's effect, and the controller's model is kept
    // in step so getParamNormalized reports the same value.
    if (linked)
        model->setParameter(index, value);
    if (handler)
        handler->performEdit(static_cast<ParamID>(index), value);
}

void Vst3Controller::editBegan(int index)
{
    // The same filters as in parameterEdited.
    if (!effectlink::inProcessorCall() && !applyingHostChange && handler && exposedById(static_cast<ParamID>(index)))
        handler->beginEdit(static_cast<ParamID>(index));
}

void Vst3Controller::editEnded(int index)
{
    if (!effectlink::inProcessorCall() && !applyingHostChange && handler && exposedById(static_cast<ParamID>(index)))
        handler->endEdit(static_cast<ParamID>(index));
}

void Vst3Controller::displayChanged()
{
    // A rename, a program chosen or a bank loaded in the editor: the host's program list and
    // values follow.
    if (effectlink::inProcessorCall() || applyingHostChange)
        return;
    // program is read again from shown(), so a program chosen in the editor reaches the host.
    program = shown().effect().currentProgramIndex();
    if (linked)
        for (int i = 0; i < adapter::kExposedParameterCount; ++i) {
            const int index = adapter::exposedParameter(i).index;
            model->setParameter(index, linked->parameter(index));
        }
    announceNewValues();
}

bool Vst3Controller::resizeRequested(int width, int height)
{
    // Refused during processor calls; otherwise only an attached view can ask the host for the new
    // size, and the result is false when no view is attached.
    if (effectlink::inProcessorCall())
        return false;
    Vst3PlugView* view = attachedView();
    return view && view->requestResize(width, height);
}
