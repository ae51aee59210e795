// The module's one factory: the processor and controller classes, with their fixed ids.
#pragma once

#include "interfaces/Vst3Base.h"

namespace vst3factory {

// The factory with one reference added for the caller.
vst3::IPluginFactory* get();

} // namespace vst3factory
