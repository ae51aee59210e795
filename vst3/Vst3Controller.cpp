#include "Vst3Controller.h"

#include "ExposedParameters.h"
#include "StateImages.h"
#include "StreamIo.h"
#include "Vst3Text.h"

#include <cmath>
#include <cstring>

using namespace vst3;

Vst3Controller::Vst3Controller() = default;

Vst3Controller::~Vst3Controller()
{
    if (model)
        model->setListener(nullptr);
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
    model.reset(EffectInstance::create(44100.0f));
    if (!model)
        return kOutOfMemory;
    for (const exposed::Parameter& parameter : exposed::kParameters)
        defaults[exposed::positionOf(parameter.id)] = model->getParameter(static_cast<int>(parameter.id));
    model->setListener(this);
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::terminate()
{
    if (!model)
        return kResultFalse;
    model->setListener(nullptr);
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
    return exposed::kCount;
}

tresult QG_VST3_API Vst3Controller::getParameterInfo(int32 index, ParameterInfo& info)
{
    if (index < 0 || index >= exposed::kCount)
        return kInvalidArgument;
    const exposed::Parameter& parameter = exposed::kParameters[index];
    std::memset(&info, 0, sizeof info);
    info.id = parameter.id;
    vst3text::toUtf16(info.title, 128, parameter.title);
    vst3text::toUtf16(info.shortTitle, 128, parameter.title);
    vst3text::toUtf16(info.units, 128, parameter.id == 6 ? "dB" : "");
    info.stepCount = parameter.stepCount;
    info.defaultNormalizedValue = defaults[index];
    info.unitId = kRootUnitId;
    info.flags = ParameterInfo::kCanAutomate | (parameter.stepCount > 0 ? ParameterInfo::kIsList : 0);
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (!string || !exposed::find(id) || std::isnan(valueNormalized))
        return kInvalidArgument;
    char text[32];
    exposed::display(id, valueNormalized, text);
    vst3text::toUtf16(string, 128, text);
    return kResultOk;
}

tresult QG_VST3_API Vst3Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    if (!string || !exposed::find(id))
        return kInvalidArgument;
    char text[64];
    vst3text::fromUtf16(text, sizeof text, string);
    double value = 0;
    if (!exposed::parse(id, text, value))
        return kResultFalse;
    valueNormalized = value;
    return kResultOk;
}

ParamValue QG_VST3_API Vst3Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    const exposed::Parameter* parameter = exposed::find(id);
    if (!parameter || parameter->stepCount == 0)
        return valueNormalized;
    return std::floor(valueNormalized * parameter->stepCount + 0.5);
}

ParamValue QG_VST3_API Vst3Controller::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    const exposed::Parameter* parameter = exposed::find(id);
    if (!parameter || parameter->stepCount == 0)
        return plainValue;
    return plainValue / parameter->stepCount;
}

ParamValue QG_VST3_API Vst3Controller::getParamNormalized(ParamID id)
{
    if (!model || !exposed::find(id))
        return 0.0;
    return model->getParameter(static_cast<int>(id));
}

tresult QG_VST3_API Vst3Controller::setParamNormalized(ParamID id, ParamValue value)
{
    if (!model)
        return kNotInitialized;
    if (!exposed::find(id) || !(value >= 0.0 && value <= 1.0))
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

void Vst3Controller::effectAutomated(int index, float value)
{
    if (handler && exposed::find(static_cast<ParamID>(index)))
        handler->performEdit(static_cast<ParamID>(index), value);
}

void Vst3Controller::effectBeginEdit(int index)
{
    if (handler && exposed::find(static_cast<ParamID>(index)))
        handler->beginEdit(static_cast<ParamID>(index));
}

void Vst3Controller::effectEndEdit(int index)
{
    if (handler && exposed::find(static_cast<ParamID>(index)))
        handler->endEdit(static_cast<ParamID>(index));
}

void Vst3Controller::effectDisplayChanged()
{
}
