#include "Vst3Controller.h"

#include "ExposedParameters.h"
#include "ParameterModel.h"
#include "ParameterText.h"
#include "StateImages.h"
#include "StreamIo.h"
#include "Vst3Text.h"

#include <cmath>
#include <cstring>

using namespace vst3;

Vst3Controller::Vst3Controller() = default;

Vst3Controller::~Vst3Controller()
{
    if (handler)
        handler->release();
    if (peer)
        peer->release();
}

tresult QG_VST3_API Vst3Controller::queryInterface(const TUID iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    *object = nullptr;
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginBaseIid) || sameUid(iid, kIEditControllerIid))
        *object = static_cast<IEditController*>(this);
    else if (sameUid(iid, kIConnectionPointIid))
        *object = static_cast<IConnectionPoint*>(this);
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
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

tresult QG_VST3_API Vst3Controller::initialize(FUnknown*)
{
    if (model)
        return kResultFalse;
    model = adapter::HostedEffect::create(this);
    return model ? kResultOk : kOutOfMemory;
}

tresult QG_VST3_API Vst3Controller::terminate()
{
    if (!model)
        return kResultFalse;
    model.reset();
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
    unsigned char chunk[kStateChunkSize];
    if (!vst3io::readAll(state, chunk, kStateChunkSize))
        return kResultFalse;
    return model->loadChunk(chunk, kStateChunkSize) ? kResultOk : kResultFalse;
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

int32 QG_VST3_API Vst3Controller::getParameterCount()
{
    return adapter::kExposedParameterCount;
}

namespace {

const adapter::ExposedParameter* exposedById(ParamID id)
{
    return adapter::findExposedParameter(id);
}

} // namespace

tresult QG_VST3_API Vst3Controller::getParameterInfo(int32 index, ParameterInfo& info)
{
    if (index < 0 || index >= adapter::kExposedParameterCount)
        return kInvalidArgument;
    const adapter::ExposedParameter& parameter = adapter::exposedParameter(index);
    std::memset(&info, 0, sizeof info);
    info.id = static_cast<ParamID>(parameter.index);
    vst3text::toUtf16(info.title, 128, parameter.name);
    vst3text::toUtf16(info.shortTitle, 128, parameter.name);
    vst3text::toUtf16(info.units, 128, parameter.index == ::kOutput ? "dB" : "");
    // Hosts step only the switches; the other displays move in steps the effect rounds to itself.
    info.stepCount = parameter.switched ? parameter.stepCount : 0;
    info.defaultNormalizedValue = parameter.defaultValue;
    info.unitId = kRootUnitId;
    info.flags = ParameterInfo::kCanAutomate | (parameter.switched ? ParameterInfo::kIsList : 0);
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (!string || !exposedById(id) || std::isnan(valueNormalized))
        return kInvalidArgument;
    char text[32];
    adapter::displayText(static_cast<int>(id), valueNormalized, text, sizeof text);
    vst3text::toUtf16(string, 128, text);
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    if (!string || !exposedById(id))
        return kInvalidArgument;
    char text[64];
    vst3text::fromUtf16(text, sizeof text, string);
    return adapter::parseParameterText(static_cast<int>(id), text, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue QG_VST3_API Vst3Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    const adapter::ExposedParameter* parameter = exposedById(id);
    return parameter ? adapter::plainValue(*parameter, valueNormalized) : valueNormalized;
}

ParamValue QG_VST3_API Vst3Controller::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    const adapter::ExposedParameter* parameter = exposedById(id);
    return parameter ? adapter::normalisedValue(*parameter, plainValue) : plainValue;
}

ParamValue QG_VST3_API Vst3Controller::getParamNormalized(ParamID id)
{
    if (!model || !exposedById(id))
        return 0.0;
    return model->parameter(static_cast<int>(id));
}

tresult QG_VST3_API Vst3Controller::setParamNormalized(ParamID id, ParamValue value)
{
    if (!model)
        return kNotInitialized;
    if (!exposedById(id) || !(value >= 0.0 && value <= 1.0))
        return kInvalidArgument;
    model->setParameter(static_cast<int>(id), static_cast<float>(value));
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::setComponentHandler(IComponentHandler* newHandler)
{
    if (newHandler == handler)
        return kResultOk;
    if (handler)
        handler->release();
    handler = newHandler;
    if (handler)
        handler->addRef();
    return kResultOk;
}

IPlugView* QG_VST3_API Vst3Controller::createView(FIDString)
{
    return nullptr;
}

tresult QG_VST3_API Vst3Controller::connect(IConnectionPoint* other)
{
    if (!other)
        return kInvalidArgument;
    if (peer)
        return kResultFalse;
    peer = other;
    peer->addRef();
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::disconnect(IConnectionPoint* other)
{
    if (!peer || other != peer)
        return kResultFalse;
    peer->release();
    peer = nullptr;
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::notify(IMessage* message)
{
    return message ? kResultFalse : kInvalidArgument;
}

void Vst3Controller::parameterEdited(int index, float value)
{
    if (handler && exposedById(static_cast<ParamID>(index)))
        handler->performEdit(static_cast<ParamID>(index), value);
}

void Vst3Controller::editBegan(int index)
{
    if (handler && exposedById(static_cast<ParamID>(index)))
        handler->beginEdit(static_cast<ParamID>(index));
}

void Vst3Controller::editEnded(int index)
{
    if (handler && exposedById(static_cast<ParamID>(index)))
        handler->endEdit(static_cast<ParamID>(index));
}

void Vst3Controller::displayChanged()
{
}

bool Vst3Controller::resizeRequested(int, int)
{
    return false;
}
