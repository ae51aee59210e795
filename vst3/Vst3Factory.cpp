/*
 * Answers the host's factory queries for two classes, the audio processor and its edit controller,
 * whose ids are built from shared class words. The three levels of class info share fillCommon for
 * id, cardinality and category, then add names, flags and versions in the byte or UTF-16 form each
 * level needs. createInstance builds an object by class id, hands the host the interface it asks
 * for, and drops the construction reference. One static factory serves every caller, and its
 * reference count never frees it.
 */
#include "Vst3Factory.h"

#include "FormatIds.h"
#include "QgVersion.h"
#include "Vst3Controller.h"
#include "Vst3Processor.h"
#include "Vst3Text.h"

#include <atomic>
#include <cstring>

using namespace vst3;

namespace {

// Packs the four class words into the byte id that sameUid compares; constexpr, so both ids are
// fixed at compile time.
constexpr Uid uidOf(const formatids::ClassWords& words)
{
    return makeUid(words.w0, words.w1, words.w2, words.w3);
}
constexpr Uid kProcessorClass = uidOf(formatids::kVst3ProcessorClass);
constexpr Uid kControllerClass = uidOf(formatids::kVst3ControllerClass);

constexpr const char* kName = "Quorvel Graywick";
constexpr const char* kVendor = "quorvel-audio.eu";
constexpr const char* kSdkVersion = "VST 3.7.14";
constexpr const char* kSubCategories = "Fx|Dynamics";
// Only the version-2 and Unicode infos carry classFlags; plain PClassInfo has no such field.
constexpr uint32 kDistributable = 1u << 0;  // processor and controller may live apart

struct ClassEntry {
    const Uid* id;
    const char* category;
};
// Indexed by the host's class index: 0 is the processor, 1 the controller. countClasses and the
// bound checks assume exactly two entries.
const ClassEntry kClasses[2] = {
    {&kProcessorClass, "Audio Module Class"},
    {&kControllerClass, "Component Controller Class"},
};

template <typename Info>
void fillCommon(const ClassEntry& entry, Info& info)
{
    // cid is a fixed array, so sizeof copies the whole id.
    std::memcpy(info.cid, entry.id->bytes, sizeof info.cid);
    // Lets the host create any number of instances of either class.
    info.cardinality = kManyInstances;
    vst3text::copyText(info.category, sizeof info.category, entry.category);
}

class Factory : public IPluginFactory3 {
public:
    tresult QG_VST3_API queryInterface(const TUID iid, void** object) override
    {
        if (!object)
            return kInvalidArgument;
        *object = nullptr;
        // A single static_cast serves all four ids, because IPluginFactory3 derives from the older
        // factory interfaces.
        if (!(sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginFactoryIid) || sameUid(iid, kIPluginFactory2Iid) ||
              sameUid(iid, kIPluginFactory3Iid)))
            return kNoInterface;
        *object = static_cast<IPluginFactory3*>(this);
        addRef();
        return kResultOk;
    }
    // The factory lives as long as the module: the count only tells the host something.
    uint32 QG_VST3_API addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32 QG_VST3_API release() override
    {
        uint32 count = references.load(std::memory_order_relaxed);
        // Decrements only while the count is above zero, retrying if another thread changed it. An
        // unbalanced release therefore stays at 0 rather than wrapping to the top of uint32.
        while (count > 0 && !references.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
        }
        return count > 0 ? count - 1 : 0;
    }

    tresult QG_VST3_API getFactoryInfo(PFactoryInfo* info) override
    {
        if (!info)
            return kInvalidArgument;
        // Zeroing leaves the fields set nowhere here empty and keeps every string terminated.
        std::memset(info, 0, sizeof *info);
        vst3text::copyText(info->vendor, sizeof info->vendor, kVendor);
        vst3text::copyText(info->url, sizeof info->url, formatids::kVendorUrl);
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }

    int32 QG_VST3_API countClasses() override { return 2; }

    tresult QG_VST3_API getClassInfo(int32 index, PClassInfo* info) override
    {
        // Negative indices and indices of 2 or more are rejected before kClasses is read.
        if (!info || index < 0 || index >= 2)
            return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        fillCommon(kClasses[index], *info);
        vst3text::copyText(info->name, sizeof info->name, kName);
        return kResultOk;
    }

    tresult QG_VST3_API createInstance(FIDString cid, FIDString iid, void** object) override
    {
        if (!object)
            return kInvalidArgument;
        *object = nullptr;
        FUnknown* made = nullptr;
        // Construction may throw, for example bad_alloc from new; no exception crosses the C
        // interface.
        try {
            if (sameUid(cid, kProcessorClass))
                made = static_cast<IComponent*>(new Vst3Processor());
            else if (sameUid(cid, kControllerClass))
                made = static_cast<IEditController*>(new Vst3Controller());
            else
                return kNoInterface;
        } catch (...) {
            return kOutOfMemory;  // nothing travels into the host
        }
        // The object starts with the one reference it gives to the caller through its query.
        const tresult answer = made->queryInterface(iid, object);
        // On success, only the reference the query added remains; if the query failed, none
        // remains.
        made->release();
        return answer;
    }

    tresult QG_VST3_API getClassInfo2(int32 index, PClassInfo2* info) override
    {
        if (!info || index < 0 || index >= 2)
            return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        fillCommon(kClasses[index], *info);
        vst3text::copyText(info->name, sizeof info->name, kName);
        // Processor and controller may run apart, for example in separate processes.
        info->classFlags = kDistributable;
        vst3text::copyText(info->subCategories, sizeof info->subCategories, kSubCategories);
        vst3text::copyText(info->vendor, sizeof info->vendor, kVendor);
        vst3text::copyText(info->version, sizeof info->version, qgversion::kVersionString);
        vst3text::copyText(info->sdkVersion, sizeof info->sdkVersion, kSdkVersion);
        return kResultOk;
    }

    tresult QG_VST3_API getClassInfoUnicode(int32 index, PClassInfoW* info) override
    {
        if (!info || index < 0 || index >= 2)
            return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        fillCommon(kClasses[index], *info);
        // The UTF-16 fields are counted in characters, 64 each; sizeof would give twice that in
        // bytes. subCategories stays 8-bit, so it uses copyText.
        vst3text::toUtf16(info->name, 64, kName);
        info->classFlags = kDistributable;
        vst3text::copyText(info->subCategories, sizeof info->subCategories, kSubCategories);
        vst3text::toUtf16(info->vendor, 64, kVendor);
        vst3text::toUtf16(info->version, 64, qgversion::kVersionString);
        vst3text::toUtf16(info->sdkVersion, 64, kSdkVersion);
        return kResultOk;
    }

    // The host context is not kept; every call succeeds.
    tresult QG_VST3_API setHostContext(FUnknown*) override { return kResultOk; }

private:
    // Starts at 0, and get() adds the host's first reference.
    std::atomic<uint32> references{0};
};

// Static, so it exists before the host can call GetPluginFactory.
Factory theFactory;

} // namespace

namespace vst3factory {

IPluginFactory* get()
{
    theFactory.addRef();
    return &theFactory;
}

} // namespace vst3factory
