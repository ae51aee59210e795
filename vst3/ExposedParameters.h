// The parameters a VST3 host sees: the five named ones under their VST2 indices.
#pragma once

#include "interfaces/Vst3Processing.h"

namespace exposed {

struct Parameter {
    vst3::ParamID id;  // the VST2 index
    const char* title;
    vst3::int32 stepCount;  // 0: continuous
};

constexpr int kCount = 5;
extern const Parameter kParameters[kCount];

// The table entry for a host's id, or null.
const Parameter* find(vst3::ParamID id);
// The entry's position in the table, or -1.
int positionOf(vst3::ParamID id);

// What a person reads or types for a normalised value, and back. The display is the VST2 build's.
void display(vst3::ParamID id, double value, char* text);  // text: at least 32 bytes
bool parse(vst3::ParamID id, const char* text, double& value);

} // namespace exposed
