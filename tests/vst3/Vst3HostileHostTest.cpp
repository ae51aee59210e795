// What a careless or hostile host hands the module: values past the ends of 0..1, queues that lie
// about their length, too many queues, buses short of channels, streams that fail, messages kept
// past the call that sent them, and objects released while still connected.
#include "FormatIds.h"
#include "StateImages.h"
#include "Vst3View.h"
#include "Vst3UnderTest.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace vst3;

namespace {

// Parameter ids the tests drive; the program's normalised value is its index over 32, so the end
// programs are 0 and 32.
constexpr ParamID kOutputLevel = 6;
constexpr ParamID kBypass = 100;
constexpr ParamID kProgram = 101;
constexpr ParamID kGainReduction = 102;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Narrows each UTF-16 unit to a char by truncation, stopping at the first zero unit; only ASCII
// text survives unchanged.
std::string ascii(const char16* text)
{
    std::string out;
    for (; *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

// A failed lookup is recorded but the text, possibly empty, is still returned so the comparison
// that follows still runs.
std::string textOf(IEditController* controller, ParamID id, ParamValue value)
{
    String128 text{};
    EXPECT_EQ(controller->getParamStringByValue(id, value, text), kResultOk) << id << " " << value;
    return ascii(text);
}

// The program the processor's state names as current.
std::int32_t currentProgram(vst3host::Vst3Plugin& plugin)
{
    // Reads the four bytes at offset 12 in host byte order through memcpy, which needs no
    // alignment; a state shorter than 16 bytes gives -1.
    const std::vector<unsigned char> state = plugin.state();
    std::int32_t current = -1;
    if (state.size() >= 16)
        std::memcpy(&current, state.data() + 12, sizeof current);
    return current;
}

// A queue that answers with one point at offset 0 for the given value.
void processOnePoint(vst3host::Vst3Plugin& plugin, ParamID id, ParamValue value)
{
    // Runs one 64-frame block of silence; the ASSERT leaves only this helper, and the caller
    // carries on.
    vst3host::ParameterChanges changes;
    changes.add(id, 0, value);
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    ASSERT_EQ(plugin.process(io, io, 64, &changes), kResultOk) << id << " " << value;
}

} // namespace

TEST(Vst3HostileValues, ProgramChangesPastTheEndsChooseTheEndProgramsAndNaNChangesNothing)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->start(48000.0, 1024, kSample32));
    // Program 7 first, so a move to either end program is visible.
    processOnePoint(*plugin, kProgram, 7.0 / 32);
    ASSERT_EQ(currentProgram(*plugin), 7);
    const struct {
        ParamValue value;
        std::int32_t program;
    } cases[] = {{kInf, 32}, {1e8, 32}, {1e10, 32}, {1.5, 32}, {kNaN, 32}, {-kInf, 0}, {-1e10, 0},
                 {-0.5, 0},  {kNaN, 0}, {3.0 / 32, 3}};
    // Order matters: each NaN case expects the program left by the case before it. After 1.5 it
    // stays 32, after -0.5 it stays 0, and 3/32 then gives 3.
    for (const auto& c : cases) {
        processOnePoint(*plugin, kProgram, c.value);
        EXPECT_EQ(currentProgram(*plugin), c.program) << c.value;
    }
    // Bypass the same way: NaN keeps it as it is.
    for (ParamValue value : {kInf, kNaN})
        processOnePoint(*plugin, kBypass, value);
    // Infinity turned bypass on and NaN left it there, so a fresh instance loading this state must
    // show bypass at 1.0.
    plugin->stop();
    auto fresh = vst3test::makePlugin();
    ASSERT_EQ(fresh->setState(plugin->state()), kResultOk);
    EXPECT_EQ(fresh->controller()->getParamNormalized(kBypass), 1.0);
}

TEST(Vst3HostileValues, TheControllerTakesEveryNormalisedValueIntoZeroToOneAndNaNAsTheCurrentValue)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    IEditController* controller = plugin->controller();
    ASSERT_EQ(controller->setParamNormalized(kProgram, 4.0 / 32), kResultOk);  // before: it sets Output
    ASSERT_EQ(controller->setParamNormalized(kOutputLevel, 0.25), kResultOk);

    for (ParamID id : {kOutputLevel, kBypass, kProgram, kGainReduction}) {
        // Taken per id before any conversion, because every NaN below must map to exactly this
        // value.
        const ParamValue current = controller->getParamNormalized(id);
        // Conversions: the ends for values past them, the current value's for NaN.
        EXPECT_EQ(controller->normalizedParamToPlain(id, kInf), controller->normalizedParamToPlain(id, 1.0)) << id;
        EXPECT_EQ(controller->normalizedParamToPlain(id, 1e10), controller->normalizedParamToPlain(id, 1.0)) << id;
        EXPECT_EQ(controller->normalizedParamToPlain(id, -kInf), controller->normalizedParamToPlain(id, 0.0)) << id;
        EXPECT_EQ(controller->normalizedParamToPlain(id, kNaN), controller->normalizedParamToPlain(id, current)) << id;
        const ParamValue top = controller->normalizedParamToPlain(id, 1.0);
        EXPECT_EQ(controller->plainParamToNormalized(id, kInf), controller->plainParamToNormalized(id, top)) << id;
        // Unlike the upper end, which is compared with the converted top, negative infinity must
        // come back as exactly 0.0.
        EXPECT_EQ(controller->plainParamToNormalized(id, -kInf), 0.0) << id;
        EXPECT_EQ(controller->plainParamToNormalized(id, kNaN), current) << id;
        // Finite values far outside the range, and infinity, must all land inside 0..1.
        for (ParamValue plain : {-1e10, 1e10, kInf}) {
            const ParamValue normalised = controller->plainParamToNormalized(id, plain);
            EXPECT_TRUE(normalised >= 0.0 && normalised <= 1.0) << id << " " << plain;
        }
        // Texts likewise.
        EXPECT_EQ(textOf(controller, id, kInf), textOf(controller, id, 1.0)) << id;
        EXPECT_EQ(textOf(controller, id, 1e10), textOf(controller, id, 1.0)) << id;
        EXPECT_EQ(textOf(controller, id, -kInf), textOf(controller, id, 0.0)) << id;
        EXPECT_EQ(textOf(controller, id, kNaN), textOf(controller, id, current)) << id;
    }
    // Values set: clamped, and NaN leaves the value where it was.
    const struct {
        ParamID id;
        ParamValue given, expected;
    } set[] = {{kOutputLevel, kNaN, 0.25}, {kOutputLevel, kInf, 1.0}, {kOutputLevel, -3.0, 0.0},
               {kProgram, kNaN, 4.0 / 32}, {kProgram, 1e10, 1.0}, {kProgram, -kInf, 0.0},
               {kBypass, kInf, 1.0}, {kBypass, kNaN, 1.0}, {kBypass, -1e10, 0.0}};
    for (const auto& c : set) {
        EXPECT_EQ(controller->setParamNormalized(c.id, c.given), kResultOk) << c.id << " " << c.given;
        EXPECT_NEAR(controller->getParamNormalized(c.id), c.expected, 1e-7) << c.id << " " << c.given;
    }
}

namespace {

// Says it holds INT_MAX points; only the first three exist.
class LyingQueue final : public vst3host::HostObject<IParamValueQueue> {
public:
    // Claims INT_MAX points but serves only indices 0 to 2: offsets 0, 10 and 20 with values 0.1,
    // 0.2 and 0.3. Any other index is refused and still counted in asked.
    explicit LyingQueue(ParamID id) : id(id) {}
    tresult QG_VST3_API queryInterface(const TUID iid, void** object) override
    {
        return answerQuery(iid, object, kIParamValueQueueIid);
    }
    ParamID QG_VST3_API getParameterId() override { return id; }
    int32 QG_VST3_API getPointCount() override { return INT_MAX; }
    tresult QG_VST3_API getPoint(int32 index, int32& offset, ParamValue& value) override
    {
        ++asked;
        if (index < 0 || index >= 3)
            return kResultFalse;
        offset = index * 10;
        value = 0.1 * (index + 1);
        return kResultOk;
    }
    tresult QG_VST3_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
    // Wide enough that a reader trusting the claimed count could not overflow the tally.
    long long asked = 0;

private:
    ParamID id;
};

// Any number of queues, as a host that does not merge its own points might send.
class ManyQueues final : public vst3host::HostObject<IParameterChanges> {
public:
    tresult QG_VST3_API queryInterface(const TUID iid, void** object) override
    {
        return answerQuery(iid, object, kIParameterChangesIid);
    }
    // The queues are only pointed to, not owned; an index outside the list gives nullptr.
    int32 QG_VST3_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* QG_VST3_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<std::size_t>(index)] : nullptr;
    }
    // Refuses output queues, so the processor gets nothing back to write into.
    IParamValueQueue* QG_VST3_API addParameterData(const ParamID&, int32&) override { return nullptr; }
    std::vector<IParamValueQueue*> queues;
};

// The value a fresh instance shows for a parameter after loading this one's state.
ParamValue valueThroughState(vst3host::Vst3Plugin& plugin, ParamID id)
{
    // Loading into a fresh instance shows what the processor stored, since its controller's value
    // comes only from that state.
    auto fresh = vst3test::makePlugin();
    EXPECT_EQ(fresh->setState(plugin.state()), kResultOk);
    return fresh->controller()->getParamNormalized(id);
}

} // namespace

TEST(Vst3HostileQueues, AQueueThatFailsPastItsThirdPointIsReadToThereAndNoFurther)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->start(48000.0, 64, kSample32));
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    // A fresh lying queue for each parameter, each in its own block.
    for (ParamID id : {kOutputLevel, kBypass, kProgram}) {
        LyingQueue queue(id);
        ManyQueues changes;
        changes.queues = {&queue};
        ASSERT_EQ(plugin->process(io, io, 64, &changes), kResultOk);
        // More requests than the block's 64 frames would show the processor looping on the claimed
        // count.
        EXPECT_LE(queue.asked, 64) << id << ": points asked for";
    }
    // The Output queue's points end at 0.3, and that is the value the state must carry.
    EXPECT_NEAR(valueThroughState(*plugin, kOutputLevel), 0.3, 1e-6) << "the three points apply";
}

TEST(Vst3HostileQueues, TwentyQueuesForOneParameterAllApplyInTimeOrder)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->start(48000.0, 64, kSample32));
    std::vector<std::unique_ptr<vst3host::ValueQueue>> queues;
    ManyQueues changes;
    // Queue q holds one point at offset q with value (q + 1) / 40, so the last in time, q = 19 at
    // offset 19, is 20 / 40 = 0.5.
    for (int q = 0; q < 20; ++q) {
        queues.push_back(std::make_unique<vst3host::ValueQueue>(kOutputLevel));
        int32 index = 0;
        // Later queues carry later points; the last one in time is the value the block leaves.
        queues.back()->addPoint(q, (q + 1) / 40.0, index);
        changes.queues.push_back(queues.back().get());
    }
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    ASSERT_EQ(plugin->process(io, io, 64, &changes), kResultOk);
    EXPECT_NEAR(valueThroughState(*plugin, kOutputLevel), 0.5, 1e-6);
}

TEST(Vst3HostileBuses, ABusShortOfChannelsGetsSilenceNeverStaleSamples)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->start(48000.0, 64, kSample32));
    float inL[64], inR[64], outL[64];
    std::fill(inL, inL + 64, 0.5f);
    std::fill(inR, inR + 64, 0.5f);
    float* in[2] = {inL, inR};
    float* out[1] = {outL};
    // Pairs of input and output channel counts: two in, one in, and none in, each with one output
    // channel.
    for (const auto& channels : {std::pair<int, int>{2, 1}, {1, 1}, {0, 1}}) {
        std::fill(outL, outL + 64, 0.75f);  // what the host's buffer held before
        const tresult answer = plugin->process(in, out, 64, nullptr, channels.first, channels.second);
        if (answer != kResultOk)
            continue;  // a refusal is an answer too
        // Every frame must be silence; the 0.75 left in the buffer would reveal an output that was
        // never written.
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(outL[i], 0.0f) << channels.first << " in, " << channels.second << " out, frame " << i;
    }
}

TEST(Vst3HostileSetup, BlockSizesNoHostMeansAreRefused)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    // INT_MAX and one past 2^20 frames must both be refused.
    for (int32 frames : {INT_MAX, (1 << 20) + 1}) {
        // Fields in order: process mode 0, 32-bit samples, the largest block, the sample rate.
        ProcessSetup setup{0, kSample32, frames, 48000.0};
        EXPECT_EQ(plugin->processor()->setupProcessing(setup), kResultFalse) << frames;
    }
    // The largest accepted block runs.
    ASSERT_TRUE(plugin->start(48000.0, 1 << 20, kSample64));
    // Two channels of 2^20 doubles each, one full block at the accepted limit.
    std::vector<double> l(1 << 20, 0.25), r(1 << 20, 0.25);
    double* io[2] = {l.data(), r.data()};
    EXPECT_EQ(plugin->process(io, io, 1 << 20), kResultOk);
}

namespace {

// A stream that gives the bytes it holds and then fails, as a broken file or socket does.
class FailingStream final : public vst3host::HostObject<IBStream> {
public:
    explicit FailingStream(std::vector<unsigned char> bytes) : data(std::move(bytes)) {}
    tresult QG_VST3_API queryInterface(const TUID iid, void** object) override
    {
        return answerQuery(iid, object, kIBStreamIid);
    }
    tresult QG_VST3_API read(void* buffer, int32 bytes, int32* bytesRead) override
    {
        // A negative request counts as 0; the count never exceeds the bytes left after position.
        const std::size_t count = std::min(static_cast<std::size_t>(bytes < 0 ? 0 : bytes), data.size() - position);
        // Zeroed first so a failed read reports that nothing was read.
        if (bytesRead)
            *bytesRead = 0;
        // Once the held bytes run out every read fails: the failure comes straight after the
        // chunk.
        if (count == 0)
            return kResultFalse;
        std::memcpy(buffer, data.data() + position, count);
        position += count;
        if (bytesRead)
            *bytesRead = static_cast<int32>(count);
        return kResultOk;
    }
    // Writing and seeking are refused; only tell answers, with the read position.
    tresult QG_VST3_API write(void*, int32, int32*) override { return kResultFalse; }
    tresult QG_VST3_API seek(int64, int32, int64*) override { return kResultFalse; }
    tresult QG_VST3_API tell(int64* at) override
    {
        if (at)
            *at = static_cast<int64>(position);
        return kResultOk;
    }

private:
    std::vector<unsigned char> data;
    std::size_t position = 0;
};

} // namespace

TEST(Vst3HostileStreams, AReadErrorStraightAfterTheChunkIsARefusal)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    std::vector<unsigned char> saved = plugin->state();
    // The saved state must run past the chunk, or a stream of only the chunk would not cut
    // anything short.
    ASSERT_GT(saved.size(), static_cast<std::size_t>(kStateChunkSize));
    // Another program chosen, so that a wrongly taken state would show.
    std::int32_t other = 9;
    // Program 9 written at offset 12, where the state names the current program.
    std::memcpy(saved.data() + 12, &other, sizeof other);
    // Captured before the broken load, so a partly applied state would show as a difference.
    const std::vector<unsigned char> before = plugin->state();
    // Holds only the first kStateChunkSize bytes, so the read that follows the chunk fails.
    FailingStream broken(std::vector<unsigned char>(saved.begin(), saved.begin() + kStateChunkSize));
    EXPECT_EQ(plugin->component()->setState(&broken), kResultFalse);
    EXPECT_EQ(plugin->state(), before);
    FailingStream brokenToo(std::vector<unsigned char>(saved.begin(), saved.begin() + kStateChunkSize));
    // The controller's path must refuse the same truncated stream.
    EXPECT_EQ(plugin->controller()->setComponentState(&brokenToo), kResultFalse);
}

namespace {

Uid uidOf(const formatids::ClassWords& words)
{
    // Builds the class id from the four words.
    return makeUid(words.w0, words.w1, words.w2, words.w3);
}

template <typename Interface>
Interface* makeObject(const formatids::ClassWords& classWords, const Uid& iid)
{
    void* object = nullptr;
    // A failure is recorded here; callers check the returned pointer before using it.
    EXPECT_EQ(vst3test::module().factory()->createInstance(uidOf(classWords).bytes, iid.bytes, &object), kResultOk);
    return static_cast<Interface*>(object);
}

template <typename Interface>
IConnectionPoint* connectionPointOf(Interface* object)
{
    void* point = nullptr;
    // The interface comes back with its own reference, which the caller must release.
    EXPECT_EQ(object->queryInterface(kIConnectionPointIid.bytes, &point), kResultOk);
    return static_cast<IConnectionPoint*>(point);
}

// Stands between processor and controller as some hosts do: it keeps each message it is given
// and delivers it later, from another call.
class KeepingProxy final : public vst3host::HostObject<IConnectionPoint> {
public:
    // The target is only pointed to, not owned; it must outlive the proxy's deliver.
    explicit KeepingProxy(IConnectionPoint* target) : target(target) {}
    tresult QG_VST3_API queryInterface(const TUID iid, void** object) override
    {
        return answerQuery(iid, object, kIConnectionPointIid);
    }
    tresult QG_VST3_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult QG_VST3_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult QG_VST3_API notify(IMessage* message) override
    {
        // Refuses a null message and any second message while one is still kept.
        if (!message || kept)
            return kResultFalse;
        // Its own reference keeps the message alive after the sender's call has returned.
        message->addRef();
        kept = message;
        return kResultOk;
    }
    tresult deliver()
    {
        // Cleared before delivery; the kept reference is released once the target has answered.
        IMessage* message = kept;
        kept = nullptr;
        const tresult answer = target->notify(message);
        message->release();
        return answer;
    }

private:
    IConnectionPoint* target;
    IMessage* kept = nullptr;
};

// Writes over the stack that the calls before it used.
__attribute__((noinline)) void overwriteStack()
{
    // Volatile so the writes are not dropped; noinline gives the buffer its own frame over the
    // stack the earlier calls used.
    volatile unsigned char scratch[64 * 1024];
    for (std::size_t i = 0; i < sizeof scratch; ++i)
        scratch[i] = 0x5A;
}

} // namespace

TEST(Vst3HostileLink, AMessageTheHostKeepsAndDeliversLaterStillLinksProcessorAndController)
{
    auto* component = makeObject<IComponent>(formatids::kVst3ProcessorClass, kIComponentIid);
    auto* controller = makeObject<IEditController>(formatids::kVst3ControllerClass, kIEditControllerIid);
    ASSERT_TRUE(component && controller);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    IConnectionPoint* processorPoint = connectionPointOf(component);
    IConnectionPoint* controllerPoint = connectionPointOf(controller);

    // The processor's bank with program 0 renamed: a linked controller lists that name.
    vst3host::MemoryStream saved;
    ASSERT_EQ(component->getState(&saved), kResultOk);
    std::vector<unsigned char> state = saved.bytes();
    String128 name{};
    auto* units = static_cast<IUnitInfo*>(nullptr);
    void* object = nullptr;
    ASSERT_EQ(controller->queryInterface(kIUnitInfoIid.bytes, &object), kResultOk);
    units = static_cast<IUnitInfo*>(object);
    ASSERT_EQ(units->getProgramName(1, 0, name), kResultOk);
    const std::string factoryName = ascii(name);
    ASSERT_FALSE(factoryName.empty());
    // The factory name of program 0 must occur within the chunk for the rename to be made there.
    auto at = std::search(state.begin(), state.begin() + kStateChunkSize, factoryName.begin(), factoryName.end());
    ASSERT_NE(at, state.begin() + kStateChunkSize);
    *at = *at == 'Q' ? 'R' : 'Q';
    const std::string renamed(at, at + static_cast<long>(factoryName.size()));
    vst3host::MemoryStream load(state);
    // The processor now holds the renamed bank; the controller is not linked yet and still lists
    // the factory name.
    ASSERT_EQ(component->setState(&load), kResultOk);

    {
        KeepingProxy toController(controllerPoint);
        // The message the processor sends to its peer is kept by the proxy, then the stack is
        // overwritten before delivery, so a message that still pointed into the sending call's
        // stack would arrive corrupted.
        ASSERT_EQ(processorPoint->connect(&toController), kResultOk);
        overwriteStack();
        EXPECT_EQ(toController.deliver(), kResultOk);
        EXPECT_EQ(toController.referenceCount(), 1u) << "the processor holds no reference to its peer";
        ASSERT_EQ(units->getProgramName(1, 0, name), kResultOk);
        EXPECT_EQ(ascii(name), renamed);
        // Disconnected inside the scope, before the proxy is destroyed.
        EXPECT_EQ(processorPoint->disconnect(&toController), kResultOk);
    }
    // Every extra reference goes before the final releases, so each of those must reach 0.
    units->release();
    processorPoint->release();
    controllerPoint->release();
    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(controller->release(), 0u);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->release(), 0u);
}

TEST(Vst3HostileLink, ProcessorAndControllerReleasedWhileConnectedAreBothFreed)
{
    // Runs once with terminate skipped and once with it called.
    for (bool terminated : {false, true}) {
        auto* component = makeObject<IComponent>(formatids::kVst3ProcessorClass, kIComponentIid);
        auto* controller = makeObject<IEditController>(formatids::kVst3ControllerClass, kIEditControllerIid);
        ASSERT_TRUE(component && controller);
        ASSERT_EQ(component->initialize(nullptr), kResultOk);
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);
        IConnectionPoint* processorPoint = connectionPointOf(component);
        IConnectionPoint* controllerPoint = connectionPointOf(controller);
        // Each peer connects to the other, as a host that links both ways does.
        ASSERT_EQ(processorPoint->connect(controllerPoint), kResultOk);
        ASSERT_EQ(controllerPoint->connect(processorPoint), kResultOk);
        // The connection-point references are dropped while the link still stands.
        processorPoint->release();
        controllerPoint->release();
        if (terminated) {
            controller->terminate();
            component->terminate();
        }
        // The host's own references were the last: each release frees its object.
        EXPECT_EQ(controller->release(), 0u) << terminated;
        EXPECT_EQ(component->release(), 0u) << terminated;
    }
}

TEST(Vst3HostileView, SizeConstraintsAtTheEndsOfTheIntegerRange)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    IPlugView* view = plugin->controller()->createView("editor");
    ASSERT_TRUE(view);
    ViewRect own{};
    ASSERT_EQ(view->getSize(&own), kResultOk);
    // Each rectangle's width or height overflows int, or is negative.
    const ViewRect cases[] = {{INT_MIN, 0, INT_MAX, 1}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {INT_MAX - 1, 0, INT_MAX, 5},
                              {0, INT_MIN, 10, INT_MAX}};
    for (ViewRect rect : cases) {
        // Every such rectangle is refused and rewritten in place.
        EXPECT_EQ(view->checkSizeConstraint(&rect), kResultFalse);
        // The answer is the view's own size, inside the integer range.
        EXPECT_EQ(static_cast<long long>(rect.right) - rect.left, own.right - own.left);
        EXPECT_EQ(static_cast<long long>(rect.bottom) - rect.top, own.bottom - own.top);
    }
    view->release();
}
