#pragma once

#include "aeffect.h"

class AudioEffect;

// Makes one effect, or null when the host is unusable or memory runs out.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

// The whole entry point: asks the host for its version, makes the effect, returns its record.
AEffect* VSTCALLBACK pluginMainEntry(audioMasterCallback audioMaster);
