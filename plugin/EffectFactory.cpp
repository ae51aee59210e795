// Making effects: what the exported entry points do, also for programs that link the effect in.
#include "Plugin.h"
#include "PluginEntry.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    try {
        return new Plugin(audioMaster);
    } catch (...) {
        // Members already built are released by unwinding; nothing reaches the host.
        return nullptr;
    }
}

AEffect* VSTCALLBACK pluginMainEntry(audioMasterCallback audioMaster)
{
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    AudioEffect* effect = createEffectInstance(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}
