/*
 * Stands in for a VST2 host. A plug-in's entry point gets the static callback. The callback finds
 * its Host through the effect's resvd1 field or, while the entry point is still running, through a
 * per-thread pointer. Host::answer records each call and replies from HostSettings. HostedPlugin
 * owns one library, one Host and one effect: load opens and instantiates the plug-in, and the
 * destructor sends effClose before the members unload the library.
 */
#include "Host.h"

#include <cstring>

namespace vsthost {

namespace {
// The host that is running an entry point on this thread: plug-ins call back before we know their record.
thread_local Host* instantiatingHost = nullptr;

// Writes only when the plug-in passed a buffer; a null ptr gets nothing.
void copyAnswer(void* ptr, const char* text)
{
    if (ptr)
        std::strcpy(static_cast<char*>(ptr), text);
}
} // namespace

Host::Host(HostSettings settings) : hostSettings(std::move(settings)) {}

Host::~Host() = default;

AEffect* Host::instantiate(const PluginLibrary& library)
{
    // effOpen follows only a valid effect, and only after create has stored this host in it, so
    // callbacks made during effOpen already reach this host through the effect.
    AEffect* effect = create(library);
    if (effect)
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    return effect;
}

AEffect* Host::create(const PluginLibrary& library)
{
    // Saved and restored rather than cleared, so an entry point that instantiates through another
    // Host on this thread gives the outer call its own host back.
    Host* outer = instantiatingHost;
    instantiatingHost = this;
    AEffect* effect = library.entry()(&Host::callback);
    instantiatingHost = outer;
    if (!effect || effect->magic != kEffectMagic)
        return nullptr;
    // From here the callback finds this host through the effect; the magic check above keeps
    // anything else from being written to.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    return effect;
}

VstIntPtr VSTCALLBACK Host::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt)
{
    // Until create stores the host in resvd1, a callback can only be tied to whichever host is
    // instantiating on this thread.
    Host* host = effect && effect->resvd1 ? reinterpret_cast<Host*>(effect->resvd1) : instantiatingHost;
    // With no host at all, only the version question gets a real answer.
    if (!host)
        return opcode == audioMasterVersion ? kVstVersion : 0;
    return host->answer(effect, opcode, index, value, ptr, opt);
}

VstIntPtr Host::answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (hostSettings.recordCalls) {
        std::lock_guard<std::mutex> lock(callsMutex);
        recorded.push_back({opcode, index, value, effect == nullptr, ptr == nullptr, opt});
    }
    if (hostSettings.onCall)
        hostSettings.onCall({opcode, index, value, effect == nullptr, ptr == nullptr, opt});
    switch (opcode) {
    case audioMasterVersion:
        return hostSettings.versionAnswer;
    case audioMasterPinConnected:
        // Without a pinAnswer every pin reports 0, which means connected.
        return hostSettings.pinAnswer ? hostSettings.pinAnswer(index, value) : 0;
    case audioMasterGetSampleRate:
        // The rate is truncated to an integer: 44100.7f answers 44100.
        return static_cast<VstIntPtr>(hostSettings.sampleRate);
    case audioMasterGetBlockSize:
        return hostSettings.blockSize;
    case audioMasterGetVendorString:
        copyAnswer(ptr, "Quorvel");
        // 1 only when the string was actually written.
        return ptr ? 1 : 0;
    case audioMasterGetProductString:
        copyAnswer(ptr, "qghost");
        return ptr ? 1 : 0;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterGetAutomationState:
        return 1;  // automation off
    case audioMasterGetLanguage:
        return 1;  // English
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    default:
        return 0;
    }
}

std::vector<HostCall> Host::calls() const
{
    std::lock_guard<std::mutex> lock(callsMutex);
    return recorded;
}

void Host::clearCalls()
{
    std::lock_guard<std::mutex> lock(callsMutex);
    recorded.clear();
}

std::unique_ptr<HostedPlugin> HostedPlugin::load(const std::string& path, std::string& error, HostSettings settings)
{
    std::unique_ptr<PluginLibrary> library = PluginLibrary::open(path, error);
    if (!library)
        return nullptr;
    return load(std::move(library), error, std::move(settings));
}

std::unique_ptr<HostedPlugin> HostedPlugin::load(std::unique_ptr<PluginLibrary> library, std::string& error,
                                                 HostSettings settings)
{
    if (!library) {
        error = "no plug-in";
        return nullptr;
    }
    std::unique_ptr<HostedPlugin> hosted(new HostedPlugin());
    hosted->library = std::move(library);
    hosted->pluginHost.reset(new Host(std::move(settings)));
    hosted->aeffect = hosted->pluginHost->instantiate(*hosted->library);
    // A failed instantiate leaves aeffect null, so destroying hosted sends no effClose and only
    // unloads the library.
    if (!hosted->aeffect) {
        error = "the plug-in made no effect: " + hosted->library->path();
        return nullptr;
    }
    return hosted;
}

// Members are destroyed after this body runs and in reverse order, so the effect is closed first,
// then the Host freed, then the library unloaded last.
HostedPlugin::~HostedPlugin()
{
    close();
}

VstIntPtr HostedPlugin::close()
{
    if (!aeffect)
        return 0;
    VstIntPtr result = aeffect->dispatcher(aeffect, effClose, 0, 0, nullptr, 0.0f);
    // Nulled so a second close or the destructor sends no second effClose; dispatch and the other
    // forwarding calls need an effect that is still open.
    aeffect = nullptr;
    return result;
}

VstIntPtr HostedPlugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
}

std::string HostedPlugin::text(VstInt32 opcode, VstInt32 index, VstIntPtr value)
{
    char buffer[256] = {};
    dispatch(opcode, index, value, buffer);
    // Forces a terminator even if the plug-in filled all 256 bytes, so at most 255 characters come
    // back.
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

VstIntPtr HostedPlugin::canDo(const std::string& capability)
{
    // The dispatcher takes a non-const pointer, so the plug-in gets a writable, nul-terminated
    // copy instead of the caller's string.
    std::string copy = capability;
    return dispatch(effCanDo, 0, 0, &copy[0]);
}

void HostedPlugin::start(float sampleRate, VstInt32 blockSize)
{
    // The rate travels in opt and the block size in value; mains on (value 1) comes last, once the
    // plug-in knows both.
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
}

} // namespace vsthost
