// What a VST3 host hands a plug-in: streams, parameter changes, an edit handler, messages.
#pragma once

#include "Vst3Editing.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace vst3host {

// Reference counting shared by the host's objects; tests keep them on the stack or in members,
// so the count only has to be right, never to delete.
template <typename Interface>
class HostObject : public Interface {
public:
    // Counts rise atomically, so threads may share the object; the new count is returned.
    vst3::uint32 QG_VST3_API addRef() override { return ++references; }
    // Returns the count after the decrement; from the start value of 1, a plug-in's matching
    // addRef and release calls bring it back to 1.
    vst3::uint32 QG_VST3_API release() override { return --references; }
    vst3::uint32 referenceCount() const { return references; }

protected:
    // Hands out the object only for FUnknown or the interface's own id, adding a reference the
    // caller must release. Any other id gets kNoInterface with *object nulled, and a null
    // out-pointer gets kInvalidArgument.
    vst3::tresult answerQuery(const vst3::TUID iid, void** object, const vst3::Uid& own)
    {
        if (!object)
            return vst3::kInvalidArgument;
        *object = nullptr;
        if (!vst3::sameUid(iid, vst3::kFUnknownIid) && !vst3::sameUid(iid, own))
            return vst3::kNoInterface;
        *object = static_cast<Interface*>(this);
        addRef();
        return vst3::kResultOk;
    }

private:
    // Starts at 1 for the reference held by whoever made the object.
    std::atomic<vst3::uint32> references{1};
};

// A stream over bytes in memory. `chunkLimit` > 0 moves at most that many bytes per call, as
// streams over sockets and files do.
class MemoryStream final : public HostObject<vst3::IBStream> {
public:
    explicit MemoryStream(std::vector<unsigned char> bytes = {}, vst3::int32 chunkLimit = 0);
    vst3::tresult QG_VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::tresult QG_VST3_API read(void* buffer, vst3::int32 bytes, vst3::int32* bytesRead) override;
    vst3::tresult QG_VST3_API write(void* buffer, vst3::int32 bytes, vst3::int32* bytesWritten) override;
    vst3::tresult QG_VST3_API seek(vst3::int64 position, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult QG_VST3_API tell(vst3::int64* position) override;

    const std::vector<unsigned char>& bytes() const { return data; }
    // Needed between writing and reading the same stream, since reads continue from where the last
    // write stopped; the bytes are kept.
    void rewind() { position = 0; }

private:
    std::vector<unsigned char> data;
    // Never beyond data.size(), because seek and write grow the data to reach it.
    std::size_t position = 0;
    // 0 or less means no cap per call.
    vst3::int32 limit;
};

// One parameter's points in a block; storage reserved up front so that processing allocates nothing.
class ValueQueue final : public HostObject<vst3::IParamValueQueue> {
public:
    // Room for at least 64 points; addPoint refuses more rather than grow.
    explicit ValueQueue(vst3::ParamID id = 0) : id(id) { points.reserve(64); }
    vst3::tresult QG_VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::ParamID QG_VST3_API getParameterId() override { return id; }
    vst3::int32 QG_VST3_API getPointCount() override { return static_cast<vst3::int32>(points.size()); }
    vst3::tresult QG_VST3_API getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult QG_VST3_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

    // Reuses the queue for another parameter; clear keeps the reserved storage, so reuse allocates
    // nothing.
    void reset(vst3::ParamID newId)
    {
        id = newId;
        points.clear();
    }

private:
    vst3::ParamID id;
    std::vector<std::pair<vst3::int32, vst3::ParamValue>> points;
};

class ParameterChanges final : public HostObject<vst3::IParameterChanges> {
public:
    // Sixteen queues are made once, so at most 16 different parameters fit in a block.
    ParameterChanges() : queues(16) {}
    vst3::tresult QG_VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    // Only the first used queues count; later slots may still hold stale points.
    vst3::int32 QG_VST3_API getParameterCount() override { return used; }
    vst3::IParamValueQueue* QG_VST3_API getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* QG_VST3_API addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

    void add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value);
    // Drops every queue at once without touching their points; addParameterData clears a slot when
    // it hands it out again.
    void clear() { used = 0; }

private:
    std::vector<ValueQueue> queues;
    // Number of queues in use, from 0 up to queues.size().
    vst3::int32 used = 0;
};

struct EditCall {
    // For kRestart, id is 0 and value carries the restart flags; for kBegin and kEnd, value is 0.
    enum Kind { kBegin, kPerform, kEnd, kRestart } kind;
    vst3::ParamID id;
    vst3::ParamValue value;
};

class ComponentHandler final : public HostObject<vst3::IComponentHandler> {
public:
    vst3::tresult QG_VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::tresult QG_VST3_API beginEdit(vst3::ParamID id) override;
    vst3::tresult QG_VST3_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult QG_VST3_API endEdit(vst3::ParamID id) override;
    vst3::tresult QG_VST3_API restartComponent(vst3::int32 flags) override;

    // A copy taken under the lock, so it can be inspected while recording goes on.
    std::vector<EditCall> calls() const;
    void clear();

private:
    void record(EditCall call);
    // Guards recorded, so edits arriving on one thread and calls() or clear() on another never
    // touch the vector together.
    mutable std::mutex mutex;
    std::vector<EditCall> recorded;
};

} // namespace vst3host
