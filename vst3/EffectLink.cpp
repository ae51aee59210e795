/*
 * Carries the processor's shared effect to the controller inside a VST3 message. offer() wraps the
 * effect in a LinkMessage and hands it to the peer's notify(). accept() unpacks it only when the
 * message id, the sending module's token and the process id all match its own. The message serves
 * its own attributes, and the effect comes back as the bytes of the shared_ptr stored in the
 * message, which accept() copies while the message is still alive. A thread-local flag, set by
 * ProcessorCallScope, marks calls made inside the processor's process() or setState().
 */
#include "EffectLink.h"

#include <atomic>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace vst3;

namespace effectlink {

namespace {

constexpr const char* kMessageId = "QuorvelGraywick.effect";
constexpr const char* kEffectKey = "effect";
constexpr const char* kTokenKey = "token";
constexpr const char* kProcessKey = "process";

// Its address tells this module in this process from any other.
const char moduleToken = 0;

// Per thread: setting it on the audio thread leaves calls made on any other thread unmarked.
thread_local bool processorCall = false;

int64 processId()
{
#ifdef _WIN32
    return static_cast<int64>(GetCurrentProcessId());
#else
    return static_cast<int64>(getpid());
#endif
}

int64 tokenValue()
{
    // The token is the address of moduleToken, so another copy of this module loaded into the same
    // process has a different token, and accept() refuses its messages.
    return static_cast<int64>(reinterpret_cast<intptr_t>(&moduleToken));
}

// A message on the heap with its own reference to the effect: a host between processor and
// controller may keep it (addRef) and deliver it after offer() returned.
class LinkMessage final : public IMessage, public IAttributeList {
public:
    // The message starts with one reference, owned by offer() and released after notify() returns;
    // a host that kept the message holds its own reference.
    explicit LinkMessage(SharedEffect effect) : effect(std::move(effect)) {}

    tresult QG_VST3_API queryInterface(const TUID iid, void** object) override
    {
        if (!object)
            return kInvalidArgument;
        *object = nullptr;
        // IMessage and IAttributeList both resolve to this same object, which is why
        // getAttributes() can return this without a reference of its own.
        if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIMessageIid))
            *object = static_cast<IMessage*>(this);
        else if (sameUid(iid, kIAttributeListIid))
            *object = static_cast<IAttributeList*>(this);
        else
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 QG_VST3_API addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32 QG_VST3_API release() override
    {
        // The count drops with acq_rel so the thread that deletes sees every write made by threads
        // that released earlier.
        const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    FIDString QG_VST3_API getMessageID() override { return kMessageId; }
    // The id and all attributes are fixed: the setters change nothing, so nobody can alter what
    // accept() checks.
    void QG_VST3_API setMessageID(FIDString) override {}
    IAttributeList* QG_VST3_API getAttributes() override { return this; }

    tresult QG_VST3_API setInt(AttrID, int64) override { return kResultFalse; }
    tresult QG_VST3_API getInt(AttrID id, int64& value) override
    {
        // Both values are computed by the sending module's code when read, so accept() compares
        // the sender's token and process id with its own.
        if (id && std::strcmp(id, kTokenKey) == 0)
            value = tokenValue();
        else if (id && std::strcmp(id, kProcessKey) == 0)
            value = processId();
        else
            return kResultFalse;
        return kResultOk;
    }
    tresult QG_VST3_API setFloat(AttrID, double) override { return kResultFalse; }
    tresult QG_VST3_API getFloat(AttrID, double&) override { return kResultFalse; }
    tresult QG_VST3_API setString(AttrID, const TChar*) override { return kResultFalse; }
    tresult QG_VST3_API getString(AttrID, TChar*, uint32) override { return kResultFalse; }
    tresult QG_VST3_API setBinary(AttrID, const void*, uint32) override { return kResultFalse; }
    tresult QG_VST3_API getBinary(AttrID id, const void*& data, uint32& size) override
    {
        if (!id || std::strcmp(id, kEffectKey) != 0)
            return kResultFalse;
        // This hands out the address of the stored shared_ptr itself. It is valid only while the
        // message lives, and accept() copies it at once.
        data = &effect;
        size = sizeof effect;
        return kResultOk;
    }

private:
    ~LinkMessage() = default;
    std::atomic<uint32> references{1};
    const SharedEffect effect;
};

} // namespace

bool offer(IConnectionPoint* peer, const SharedEffect& effect)
{
    if (!peer || !effect)
        return false;
    LinkMessage* message = nullptr;
    // The allocation is caught so that no exception leaves into the host.
    try {
        message = new LinkMessage(effect);
    } catch (...) {
        return false;
    }
    const bool taken = peer->notify(message) == kResultOk;
    // The creating reference goes whether or not the peer took the message, which leaves a host
    // that kept the message as its only owner.
    message->release();
    return taken;
}

SharedEffect accept(IMessage* message)
{
    // Any other message id, or none, yields null without touching the attributes.
    if (!message || !message->getMessageID() || std::strcmp(message->getMessageID(), kMessageId) != 0)
        return nullptr;
    IAttributeList* attributes = message->getAttributes();
    int64 token = 0, process = 0;
    const void* data = nullptr;
    uint32 size = 0;
    // The checks short-circuit: a message from another module or process never reaches getBinary,
    // and a size other than a shared_ptr's is refused before the bytes are read as one.
    if (!attributes || attributes->getInt(kTokenKey, token) != kResultOk ||
        attributes->getInt(kProcessKey, process) != kResultOk || token != tokenValue() || process != processId() ||
        attributes->getBinary(kEffectKey, data, size) != kResultOk || !data || size != sizeof(SharedEffect))
        return nullptr;
    // Copies the shared_ptr, so the controller becomes one more owner of the effect.
    return *static_cast<const SharedEffect*>(data);
}

bool inProcessorCall()
{
    return processorCall;
}

ProcessorCallScope::ProcessorCallScope()
{
    processorCall = true;
}

// The flag is a plain bool, not a count: leaving any scope clears it for the thread.
ProcessorCallScope::~ProcessorCallScope()
{
    processorCall = false;
}

} // namespace effectlink
