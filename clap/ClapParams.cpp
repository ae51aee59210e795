// clap.params: the five exposed parameters, their texts, and events outside process.
#include "ClapPlugin.h"

#include "BlockSplitter.h"
#include "ExposedParameters.h"
#include "ParameterText.h"

#include <cmath>
#include <cstring>

namespace clapplugin {

using namespace clapabi;

namespace {

// Yields the exposed parameter for id only when the pointer is one of this plug-in's instances and
// its effect exists; otherwise null, so each params callback that uses it fails early.
const adapter::ExposedParameter* parameterFor(const clap_plugin* plugin, clap_id id)
{
    ClapPlugin* self = ClapPlugin::from(plugin);
    return self && self->hosted() ? adapter::findExposedParameter(id) : nullptr;
}

void copyName(char* target, std::size_t size, const char* source)
{
    // strncpy leaves no terminator when the source fills size - 1 bytes, so the last byte is
    // written by hand. For example, with size 64 a 70-character name keeps its first 63
    // characters. size must be at least 1.
    std::strncpy(target, source, size - 1);
    target[size - 1] = 0;
}

} // namespace

void ClapPlugin::applyParameterEvent(const clap_event_header& header)
{
    // Events from other spaces, of other types, or declaring a size too small for a param-value
    // event are skipped, so the cast below never reads past what the host's header claims.
    if (header.space_id != kCoreEventSpace || header.type != kEventParamValue ||
        header.size < sizeof(clap_event_param_value))
        return;
    const auto& event = reinterpret_cast<const clap_event_param_value&>(header);
    // Unknown ids are dropped. The host's plain value goes through normalisedValue to the float
    // setParameter takes, at the parameter's own effect index.
    if (const adapter::ExposedParameter* parameter = adapter::findExposedParameter(event.param_id))
        effect->setParameter(parameter->index, static_cast<float>(adapter::normalisedValue(*parameter, event.value)));
}

void ClapPlugin::flush(const clap_input_events* in, const clap_output_events* out)
{
    // Hosts call it outside process only (on the audio thread while active), so the values
    // apply at once whether or not the plug-in is processing.
    if (!effect)
        return;
    // A null list, or one without size or get, contributes no input; the queued output is still
    // sent.
    if (in && in->size && in->get) {
        const uint32_t count = in->size(in);
        for (uint32_t i = 0; i < count; ++i)
            if (const clap_event_header* header = in->get(in, i))
                applyParameterEvent(*header);
    }
    // Outgoing editor events leave here even with no input, so a flush that askForFlush requested
    // delivers them without any process call.
    sendEditorEvents(out);
}

// The callbacks follow clap_plugin_params order: count, info, get value, value to text, text to
// value, flush. Each one verifies the instance through from and hosted before touching the effect.
const clap_plugin_params ClapPlugin::kParams = {
    [](const clap_plugin* plugin) -> uint32_t {
        ClapPlugin* self = from(plugin);
        return self && self->hosted() ? adapter::kExposedParameterCount : 0;
    },
    [](const clap_plugin* plugin, uint32_t index, clap_param_info* info) {
        ClapPlugin* self = from(plugin);
        if (!self || !self->hosted() || !info || index >= static_cast<uint32_t>(adapter::kExposedParameterCount))
            return false;
        const adapter::ExposedParameter& parameter = adapter::exposedParameter(static_cast<int>(index));
        std::memset(info, 0, sizeof *info);
        info->id = static_cast<clap_id>(parameter.index);
        // Every exposed parameter is automatable; switched ones are also announced as stepped
        // enums.
        info->flags = kParamIsAutomatable | (parameter.switched ? kParamIsStepped | kParamIsEnum : 0u);
        copyName(info->name, sizeof info->name, parameter.name);
        info->min_value = 0.0;
        // The host sees the plain scale: 0 up to plainMaximum, with the default converted through
        // plainValue, the same scale that get_value, value_to_text and text_to_value use.
        info->max_value = adapter::plainMaximum(parameter);
        info->default_value = adapter::plainValue(parameter, parameter.defaultValue);
        return true;
    },
    [](const clap_plugin* plugin, clap_id id, double* value) {
        const adapter::ExposedParameter* parameter = parameterFor(plugin, id);
        if (!parameter || !value)
            return false;
        *value = adapter::plainValue(*parameter, from(plugin)->hosted()->parameter(parameter->index));
        return true;
    },
    [](const clap_plugin* plugin, clap_id id, double value, char* display, uint32_t size) {
        const adapter::ExposedParameter* parameter = parameterFor(plugin, id);
        if (!parameter || !display || size == 0)
            return false;
        // The plain value is turned back to normalised first, so displayText formats on the
        // effect's scale.
        adapter::displayText(parameter->index, adapter::normalisedValue(*parameter, value), display, size);
        return true;
    },
    [](const clap_plugin* plugin, clap_id id, const char* display, double* value) {
        const adapter::ExposedParameter* parameter = parameterFor(plugin, id);
        double normalised = 0.0;
        // If parsing fails the callback returns false and *value is left untouched.
        if (!parameter || !value || !adapter::parseParameterText(parameter->index, display, normalised))
            return false;
        *value = adapter::plainValue(*parameter, normalised);
        return true;
    },
    [](const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out) {
        if (ClapPlugin* self = from(plugin))
            self->flush(in, out);
    },
};

} // namespace clapplugin
