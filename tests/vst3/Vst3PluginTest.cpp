// The module as hosts see it: factory and ids, reference counting, buses, parameters and their
// texts, state, and hostile call orders.
#include "FormatIds.h"
#include "QgVersion.h"
#include "StateImages.h"
#include "Vst3UnderTest.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace vst3;
using vst3test::makePlugin;
using vst3test::module;

namespace {

// Builds the Uid from the four words of a class id in formatids.
Uid uidOf(const formatids::ClassWords& words)
{
    return makeUid(words.w0, words.w1, words.w2, words.w3);
}

// Each byte is widened to one UTF-16 unit, so only ASCII input gives the intended text. data()
// stays zero-terminated.
std::u16string utf16(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(*text));
    return out;
}

// Each UTF-16 unit is narrowed by truncation, so this is exact only for ASCII. Reading stops at
// the first zero unit.
std::string ascii(const char16* text)
{
    std::string out;
    for (; *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

} // namespace

// The class ids as hosts store them in sessions, written out byte for byte so that any change of
// the constants fails here: the COM layout on Windows, the words in order elsewhere.
#ifdef _WIN32
const unsigned char kStoredClassIds[2][16] = {
    {0x43, 0xE2, 0xBC, 0x05, 0x94, 0x26, 0x81, 0x4F, 0x88, 0x16, 0x53, 0xF5, 0x69, 0x09, 0x7F, 0x7B},
    {0x6A, 0x8E, 0x91, 0xE4, 0x2F, 0xD5, 0xC0, 0x47, 0xBA, 0xC7, 0xA2, 0x2E, 0xB3, 0x12, 0xC1, 0x99}};
#else
// Row 0 belongs to the processor class and row 1 to the controller, in the same order as the
// expected array in the factory test.
const unsigned char kStoredClassIds[2][16] = {
    {0x05, 0xBC, 0xE2, 0x43, 0x26, 0x94, 0x4F, 0x81, 0x88, 0x16, 0x53, 0xF5, 0x69, 0x09, 0x7F, 0x7B},
    {0xE4, 0x91, 0x8E, 0x6A, 0xD5, 0x2F, 0x47, 0xC0, 0xBA, 0xC7, 0xA2, 0x2E, 0xB3, 0x12, 0xC1, 0x99}};
#endif

TEST(Vst3Factory, ClassesCarryTheFixedIdsAndTheProductsIdentity)
{
    IPluginFactory* factory = module().factory();
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "quorvel-audio.eu");
    // There are exactly two classes: the processor (audio module) and the controller.
    ASSERT_EQ(factory->countClasses(), 2);

    void* object = nullptr;
    // The extended factory interface comes through queryInterface. That adds a reference, which
    // factory3->release gives back.
    ASSERT_EQ(factory->queryInterface(kIPluginFactory3Iid.bytes, &object), kResultOk);
    auto* factory3 = static_cast<IPluginFactory3*>(object);
    const Uid expected[2] = {uidOf(formatids::kVst3ProcessorClass), uidOf(formatids::kVst3ControllerClass)};
    const char* categories[2] = {"Audio Module Class", "Component Controller Class"};
    for (int32 i = 0; i < 2; ++i) {
        PClassInfo2 info2{};
        ASSERT_EQ(factory3->getClassInfo2(i, &info2), kResultOk);
        // sameUid checks against the constants and memcmp against the stored bytes. If the
        // constants change, the first check still passes but the second fails.
        EXPECT_TRUE(sameUid(info2.cid, expected[i])) << i;
        EXPECT_EQ(std::memcmp(info2.cid, kStoredClassIds[i], 16), 0) << "class " << i << " changed its id";
        EXPECT_STREQ(info2.category, categories[i]);
        EXPECT_STREQ(info2.subCategories, "Fx|Dynamics");
        EXPECT_STREQ(info2.version, qgversion::kVersionString);
        PClassInfoW wide{};
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &wide), kResultOk);
        EXPECT_EQ(ascii(wide.name), "Quorvel Graywick");
    }
    PClassInfo none{};
    // Indices past the end and below zero are both refused.
    EXPECT_NE(factory->getClassInfo(2, &none), kResultOk);
    EXPECT_NE(factory->getClassInfo(-1, &none), kResultOk);
    factory3->release();

    // Unknown classes and interfaces are refused with a null object.
    TUID unknown = {1, 2, 3};
    // object is preset to a non-null value so the test can see createInstance write null when it
    // refuses.
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(unknown, kIComponentIid.bytes, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<void*>(1);
    // A known class asked for an interface it does not implement must also be refused with null.
    EXPECT_EQ(factory->createInstance(expected[0].bytes, kIEditControllerIid.bytes, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST(Vst3Objects, InterfacesShareOneCountAndReleaseInAnyOrder)
{
    void* object = nullptr;
    // createInstance hands back one reference. The four queryInterface calls below add one each,
    // so addRef brings the count to 6.
    ASSERT_EQ(module().factory()->createInstance(uidOf(formatids::kVst3ProcessorClass).bytes, kIComponentIid.bytes,
                                                 &object),
              kResultOk);
    auto* component = static_cast<IComponent*>(object);
    void* processor = nullptr;
    void* point = nullptr;
    void* requirements = nullptr;
    void* unknown = nullptr;
    ASSERT_EQ(component->queryInterface(kIAudioProcessorIid.bytes, &processor), kResultOk);
    ASSERT_EQ(component->queryInterface(kIConnectionPointIid.bytes, &point), kResultOk);
    ASSERT_EQ(component->queryInterface(kIProcessContextRequirementsIid.bytes, &requirements), kResultOk);
    ASSERT_EQ(static_cast<IAudioProcessor*>(processor)->queryInterface(kFUnknownIid.bytes, &unknown), kResultOk);
    // FUnknown asked for through the processor interface must give the component's own pointer, so
    // every interface shares one identity.
    EXPECT_EQ(unknown, static_cast<void*>(component)) << "one identity for FUnknown";
    void* missing = reinterpret_cast<void*>(1);
    EXPECT_EQ(component->queryInterface(kIEditControllerIid.bytes, &missing), kNoInterface);
    EXPECT_EQ(missing, nullptr);
    // A null out pointer is refused and adds no reference. If it did, the final release would not
    // reach 0.
    EXPECT_EQ(component->queryInterface(kIComponentIid.bytes, nullptr), kInvalidArgument);
    // Six references: released through each interface, the component's own last but one.
    EXPECT_EQ(component->addRef(), 6u);
    // Every release returns the shared count, whatever interface it goes through. Releasing in
    // this mixed order must count down 5, 4, 3, 2, 1, 0.
    EXPECT_EQ(static_cast<IAudioProcessor*>(processor)->release(), 5u);
    EXPECT_EQ(static_cast<IConnectionPoint*>(point)->release(), 4u);
    EXPECT_EQ(component->release(), 3u);
    EXPECT_EQ(static_cast<FUnknown*>(unknown)->release(), 2u);
    EXPECT_EQ(component->release(), 1u);
    EXPECT_EQ(static_cast<IProcessContextRequirements*>(requirements)->release(), 0u);
}

TEST(Vst3Buses, OneMainStereoPairTheKeyBusAndTheThreeLayoutsOfTheEffect)
{
    auto plugin = makePlugin();
    ASSERT_TRUE(plugin);
    IComponent* component = plugin->component();
    IAudioProcessor* processor = plugin->processor();
    // There are two audio inputs (the main pair and the key), one audio output, and no event
    // input.
    EXPECT_EQ(component->getBusCount(kAudio, vst3::kInput), 2) << "the main input and the key";
    EXPECT_EQ(component->getBusCount(kAudio, vst3::kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, vst3::kInput), 0);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, vst3::kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_EQ(component->getBusInfo(kAudio, vst3::kOutput, 1, bus), kInvalidArgument);
    ASSERT_EQ(component->getBusInfo(kAudio, vst3::kInput, 1, bus), kResultOk);
    EXPECT_EQ(ascii(bus.name), "Sidechain");
    EXPECT_EQ(bus.busType, kAux);
    EXPECT_EQ(bus.channelCount, 2);
    // The key bus starts inactive, so a host must switch it on with activateBus before it is used.
    EXPECT_FALSE(bus.flags & BusInfo::kDefaultActive);
    EXPECT_EQ(component->getBusInfo(kAudio, vst3::kInput, 2, bus), kInvalidArgument);
    EXPECT_EQ(component->activateBus(kAudio, vst3::kInput, 1, 1), kResultOk);
    EXPECT_EQ(component->activateBus(kAudio, vst3::kInput, 2, 1), kInvalidArgument);
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultTrue);
    // Only the 32-bit and 64-bit sample sizes are accepted. Any other value is refused.
    EXPECT_EQ(processor->canProcessSampleSize(7), kResultFalse);
    // No latency and no tail are reported.
    EXPECT_EQ(processor->getLatencySamples(), 0u);
    EXPECT_EQ(processor->getTailSamples(), 0u);

    struct Case {
        SpeakerArrangement in, out;
        bool accepted;
    };
    const SpeakerArrangement k51 = 0x3F;
    // Accepted layouts are mono to mono, mono to stereo, and stereo to stereo. Stereo to mono,
    // anything with k51, and an empty input are refused.
    const Case cases[] = {
        {kArrMono, kArrMono, true},     {kArrMono, kArrStereo, true}, {kArrStereo, kArrStereo, true},
        {kArrStereo, kArrMono, false},  {k51, k51, false},            {kArrStereo, k51, false},
        {0, kArrStereo, false},
    };
    for (const Case& c : cases) {
        SpeakerArrangement in = c.in, out = c.out;
        // After each accepted layout, both buses must report it back. Refused cases are not read
        // back.
        EXPECT_EQ(processor->setBusArrangements(&in, 1, &out, 1) == kResultTrue, c.accepted) << c.in << " " << c.out;
        if (!c.accepted)
            continue;
        SpeakerArrangement now = 0;
        ASSERT_EQ(processor->getBusArrangement(vst3::kOutput, 0, now), kResultOk);
        EXPECT_EQ(now, c.out);
        ASSERT_EQ(processor->getBusArrangement(vst3::kInput, 0, now), kResultOk);
        EXPECT_EQ(now, c.in);
    }
    // With the key bus: mono or stereo, either way the main layout stands.
    SpeakerArrangement stereo = kArrStereo;
    // With two input arrangements, the second is the key bus. A mono key is accepted and reported
    // for input bus 1.
    SpeakerArrangement withMonoKey[2] = {kArrStereo, kArrMono};
    EXPECT_EQ(processor->setBusArrangements(withMonoKey, 2, &stereo, 1), kResultTrue);
    SpeakerArrangement now = 0;
    ASSERT_EQ(processor->getBusArrangement(vst3::kInput, 1, now), kResultOk);
    EXPECT_EQ(now, kArrMono);
    SpeakerArrangement withWideKey[2] = {kArrStereo, k51};
    // A k51 key, three inputs, and a null input array are all refused.
    EXPECT_NE(processor->setBusArrangements(withWideKey, 2, &stereo, 1), kResultTrue);
    SpeakerArrangement three[3] = {kArrStereo, kArrStereo, kArrStereo};
    EXPECT_NE(processor->setBusArrangements(three, 3, &stereo, 1), kResultTrue);
    EXPECT_NE(processor->setBusArrangements(nullptr, 1, &stereo, 1), kResultTrue);
}

TEST(Vst3Parameters, TheFiveNamedParametersComeFirstUnderTheirVst2Indices)
{
    auto plugin = makePlugin();
    ASSERT_TRUE(plugin);
    IEditController* controller = plugin->controller();
    // The five first, then the three key controls; bypass, program and gain reduction follow.
    ASSERT_EQ(controller->getParameterCount(), 11);
    const struct {
        ParamID id;
        const char* title;
        int32 steps;
    } expected[] = {{0, "Process", 2},    {2, "Ratio", 6},      {4, "Time", 0}, {5, "Compression", 0},
                    {6, "Output", 0},     {7, "Sidechain", 1},  {8, "Key Filter", 3}, {9, "Mix", 0}};
    // Only indices 0 to 7 are checked here. Indices 8 to 10 hold bypass, program and gain
    // reduction, and index 11 must be refused.
    for (int32 i = 0; i < 8; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, expected[i].id);
        EXPECT_EQ(ascii(info.title), expected[i].title);
        EXPECT_EQ(info.stepCount, expected[i].steps);
        EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
    }
    ParameterInfo info{};
    EXPECT_EQ(controller->getParameterInfo(11, info), kInvalidArgument);
    EXPECT_EQ(controller->getParameterInfo(-1, info), kInvalidArgument);
}

TEST(Vst3Parameters, TypedValuesReadAsTheDisplayShowsThem)
{
    auto plugin = makePlugin();
    ASSERT_TRUE(plugin);
    IEditController* controller = plugin->controller();
    struct Case {
        ParamID id;
        const char* typed;
        bool accepted;
        double value;
        const char* display;  // the display of the value read
    };
    // The rows show each parameter's mapping. Typed ratios snap to steps ("5:1" reads as 5/6 and
    // shows "6:1"). Time is linear over 0 to 10 ("2.5" gives 0.25). Output is linear over 0 to 30
    // dB ("12 dB" gives 0.4, and "6,5 dB" takes the comma as a decimal point). Mix is inverted
    // ("35 %" gives 0.65).
    const Case cases[] = {
        {0, "Valve", true, 1.0, "Valve"},   {0, " clear ", true, 0.5, "Clear"}, {0, "off", true, 0.0, "Off"},
        {0, "loud", false, 0, ""},          {2, "3:1", true, 0.5, "3:1"},       {2, "10", true, 1.0, "10:1"},
        {2, "1.2:1", true, 0.0, "1.2:1"},   {2, "5:1", true, 5.0 / 6, "6:1"},           {4, "2.5", true, 0.25, "2.50"},
        {4, "11", true, 1.0, "10.00"},            {4, "-1", true, 0.0, "0.00"},            {5, "7.75", true, 0.775, "7.75"},
        {6, "12 dB", true, 0.4, "12.00"},   {6, "12dB", true, 0.4, "12.00"},    {6, "31", true, 1.0, "30.00"},
        {6, "nan", false, 0, ""},           {6, "", false, 0, ""},              {6, "3 apples", false, 0, ""},
        {6, "6,5 dB", true, 6.5 / 30, "6.50"}, {5, "Clear", false, 0, ""},
        {7, "External", true, 1.0, "External"}, {7, "side", false, 0, ""}, {8, "120 Hz", true, 2.0 / 3, "120 Hz"},
        {8, "off", true, 0.0, "Off"},       {9, "35 %", true, 0.65, "35 %"},  {9, "100", true, 0.0, "100 %"},
    };
    for (const Case& c : cases) {
        std::u16string typed = utf16(c.typed);
        ParamValue value = -1;
        const tresult answer = controller->getParamValueByString(c.id, typed.data(), value);
        EXPECT_EQ(answer == kResultOk, c.accepted) << c.id << " '" << c.typed << "'";
        // A mismatch in acceptance is already reported above, so neither direction goes further.
        if (!c.accepted || answer != kResultOk)
            continue;
        EXPECT_NEAR(value, c.value, 1e-6) << c.typed;  // switch steps are single precision
        String128 shown{};
        ASSERT_EQ(controller->getParamStringByValue(c.id, value, shown), kResultOk);
        EXPECT_EQ(ascii(shown), c.display) << c.typed;
        // What the display shows reads back to a value with the same display.
        std::u16string again(shown);
        ParamValue reread = -1;
        ASSERT_EQ(controller->getParamValueByString(c.id, again.data(), reread), kResultOk) << ascii(shown);
        String128 shownAgain{};
        controller->getParamStringByValue(c.id, reread, shownAgain);
        EXPECT_EQ(ascii(shownAgain), ascii(shown));
    }
    // Typed values past the range are clamped, as the VST2 build clamps them; unknown ids are
    // refused (values past the ends and NaN: Vst3HostileHostTest).
    String128 text{};
    std::u16string one = utf16("1");
    ParamValue value = 0;
    // Id 1 is a gap in the ids, so getting its text is refused.
    EXPECT_NE(controller->getParamStringByValue(1, 0.5, text), kResultOk);
    EXPECT_NE(controller->getParamValueByString(99, one.data(), value), kResultOk);
    EXPECT_NE(controller->setParamNormalized(99, 0.5), kResultOk);
    // After a refused id 99, a valid id still sets and reads back within float precision.
    ASSERT_EQ(controller->setParamNormalized(5, 0.25), kResultOk);
    EXPECT_NEAR(controller->getParamNormalized(5), 0.25, 1e-7);
}

TEST(Vst3State, ResavedByteForByteByAFreshInstanceThroughShortStreams)
{
    auto first = makePlugin();
    ASSERT_TRUE(first);
    // A program other than the default, with a changed value through automation.
    vst3host::ParameterChanges changes;
    changes.add(5, 0, 0.9);
    changes.add(2, 0, 1.0);
    ASSERT_TRUE(first->start(48000.0, 64, kSample32));
    // Zero frames with null buffers let the changes reach the processor without any audio.
    ASSERT_EQ(first->process(static_cast<float**>(nullptr), nullptr, 0, &changes), kResultOk);
    first->stop();
    const std::vector<unsigned char> saved = first->state();
    ASSERT_FALSE(saved.empty());

    // Restoring through each small per-call limit must rebuild the same state. Re-saving must then
    // give identical bytes, so the reader has to cope with short reads.
    for (int32 chunkLimit : {0, 1, 7}) {
        auto fresh = makePlugin();
        ASSERT_TRUE(fresh);
        ASSERT_EQ(fresh->setState(saved, chunkLimit), kResultOk) << chunkLimit;
        EXPECT_EQ(fresh->state(), saved) << chunkLimit;
        // setComponentState brought the controller in line.
        EXPECT_NEAR(fresh->controller()->getParamNormalized(5), 0.9, 1e-6);
        // The ratio (id 2) must also come back at its last step, 1.0.
        EXPECT_NEAR(fresh->controller()->getParamNormalized(2), 1.0, 1e-6);
    }
    // Saving through a stream that takes a few bytes per call writes the same bytes.
    vst3host::MemoryStream slow({}, 5);
    // getState writing into a stream that takes five bytes per call must produce the same bytes as
    // a normal save.
    ASSERT_EQ(first->component()->getState(&slow), kResultOk);
    EXPECT_EQ(slow.bytes(), saved);
}

TEST(Vst3State, RefusedStatesChangeNothing)
{
    auto plugin = makePlugin();
    ASSERT_TRUE(plugin);
    const std::vector<unsigned char> before = plugin->state();
    const ParamValue compression = plugin->controller()->getParamNormalized(5);
    std::vector<unsigned char> otherPlugin = before;
    otherPlugin[4] ^= 0x5A;  // the chunk's plug-in identifier
    std::vector<unsigned char> otherVersion = before;
    otherVersion[0] ^= 0x01;  // the chunk's format tag
    // The first half of the state is kept, cutting through the chunk.
    std::vector<unsigned char> cut(before.begin(), before.begin() + static_cast<long>(before.size() / 2));
    // The last three bytes are dropped, so only the trailer after the chunk is short.
    std::vector<unsigned char> cutTrailer(before.begin(), before.end() - 3);
    std::vector<unsigned char> otherTrailer = before;
    // kStateChunkSize indexes the first byte after the chunk, which lies in the trailer.
    otherTrailer[kStateChunkSize] ^= 0x20;
    const std::vector<std::vector<unsigned char>> refused = {otherPlugin, otherVersion, cut,         cutTrailer,
                                                             otherTrailer, {},          {1, 2, 3}};
    for (const auto& state : refused) {
        // Each bad state is refused both as a whole and through a three-byte stream. The saved
        // state must not change.
        EXPECT_EQ(plugin->setState(state), kResultFalse) << state.size();
        EXPECT_EQ(plugin->setState(state, 3), kResultFalse) << state.size();
        EXPECT_EQ(plugin->state(), before);
        vst3host::MemoryStream stream(state);
        // The controller must refuse the same states and keep compression (id 5) at its value.
        EXPECT_EQ(plugin->controller()->setComponentState(&stream), kResultFalse);
        EXPECT_EQ(plugin->controller()->getParamNormalized(5), compression);
    }
    // A null stream is refused.
    EXPECT_NE(plugin->component()->setState(nullptr), kResultOk);
}

TEST(Vst3State, BypassTravelsAfterTheChunkAndTheChunkAloneStillLoads)
{
    auto plugin = makePlugin();
    ASSERT_TRUE(plugin);
    vst3host::ParameterChanges on;
    on.add(100, 0, 1.0);
    ASSERT_TRUE(plugin->start(48000.0, 64, kSample32));
    // Bypass on reaches the processor through a zero-frame block.
    ASSERT_EQ(plugin->process(static_cast<float**>(nullptr), nullptr, 0, &on), kResultOk);
    plugin->stop();
    const std::vector<unsigned char> saved = plugin->state();
    // Bypass is stored in eight bytes after the chunk.
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(kStateChunkSize) + 8);

    auto fresh = makePlugin();
    ASSERT_EQ(fresh->setState(saved, 3), kResultOk);
    EXPECT_EQ(fresh->controller()->getParamNormalized(100), 1.0);
    EXPECT_EQ(fresh->state(), saved);
    // A state of the chunk alone, as the VST2 build saves it: bypass off.
    const std::vector<unsigned char> chunkAlone(saved.begin(), saved.begin() + kStateChunkSize);
    // A state without those eight bytes still loads, with bypass read as off.
    ASSERT_EQ(fresh->setState(chunkAlone), kResultOk);
    EXPECT_EQ(fresh->controller()->getParamNormalized(100), 0.0);
    const std::vector<unsigned char> resaved = fresh->state();
    // Only the chunk part of the re-saved state is compared, because the eight bytes after it are
    // written again.
    EXPECT_EQ(std::vector<unsigned char>(resaved.begin(), resaved.begin() + kStateChunkSize), chunkAlone);
}

TEST(Vst3Calls, OutOfOrderCallsAnswerAnErrorAndNothingBreaks)
{
    auto plugin = makePlugin();
    ASSERT_TRUE(plugin);
    float left[64] = {}, right[64] = {};
    float* channels[2] = {left, right};
    // Process before setActive.
    EXPECT_NE(plugin->process(channels, channels, 64), kResultOk);
    EXPECT_EQ(plugin->processor()->setProcessing(1), kNotInitialized);
    ASSERT_TRUE(plugin->start(44100.0, 64, kSample32));
    // A second setActive(1) answers kResultFalse.
    EXPECT_EQ(plugin->component()->setActive(1), kResultFalse) << "setActive twice";
    // No new setup or layout while active.
    ProcessSetup setup{0, kSample64, 128, 96000.0};
    EXPECT_NE(plugin->processor()->setupProcessing(setup), kResultOk);
    SpeakerArrangement mono = kArrMono;
    EXPECT_NE(plugin->processor()->setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
    // Zero frames with null buffers, and a block with missing buffers, are harmless.
    EXPECT_EQ(plugin->process(static_cast<float**>(nullptr), nullptr, 0), kResultOk);
    // Sixty-four frames with null buffers, or with one channel missing, still return kResultOk.
    EXPECT_EQ(plugin->process(static_cast<float**>(nullptr), nullptr, 64), kResultOk);
    float* missing[2] = {left, nullptr};
    EXPECT_EQ(plugin->process(missing, missing, 64), kResultOk);
    // Outputs without inputs get silence.
    right[3] = 0.5f;
    EXPECT_EQ(plugin->process(nullptr, channels, 64), kResultOk);
    EXPECT_EQ(right[3], 0.0f);
    // Silence flags hold one bit per channel, so 3 means both channels are silent.
    EXPECT_EQ(plugin->outputSilence(), 3u);
    // A negative frame count is refused outright.
    EXPECT_EQ(plugin->process(channels, channels, -1), kInvalidArgument);
    // Points for unknown parameters, NaN and out-of-range values are skipped or bounded.
    vst3host::ParameterChanges hostile;
    // These are an unknown id, a NaN at a negative offset, and 7.0 past the normalised range at an
    // offset past the block. The block must still succeed.
    hostile.add(1234, 0, 0.5);
    hostile.add(5, -7, std::numeric_limits<double>::quiet_NaN());
    hostile.add(6, 99999, 7.0);
    EXPECT_EQ(plugin->process(channels, channels, 64, &hostile), kResultOk);
    plugin->stop();
    EXPECT_EQ(plugin->component()->setActive(0), kResultOk) << "switching off twice is harmless";
    // terminate succeeds once and then is refused. After it, setActive and process are refused,
    // and initialize succeeds again.
    EXPECT_EQ(plugin->component()->terminate(), kResultOk);
    EXPECT_NE(plugin->component()->terminate(), kResultOk);
    EXPECT_NE(plugin->component()->setActive(1), kResultOk);
    EXPECT_NE(plugin->process(channels, channels, 64), kResultOk);
    EXPECT_EQ(plugin->component()->initialize(nullptr), kResultOk);
}

TEST(Vst3Audio, SilenceFlagsTellTheTruth)
{
    auto plugin = makePlugin();
    ASSERT_TRUE(plugin);
    vst3host::ParameterChanges off;
    off.add(0, 0, 0.0);  // Process Off passes the input through
    ASSERT_TRUE(plugin->start(48000.0, 256, kSample64));
    double left[256] = {}, right[256] = {};
    double* channels[2] = {left, right};
    ASSERT_EQ(plugin->process(channels, channels, 256, &off), kResultOk);
    // Zero input with Process Off gives zero output, flagged 3: both channels silent.
    EXPECT_EQ(plugin->outputSilence(), 3u);
    right[10] = 0.5;
    // With only the right channel carrying a nonzero sample, the flags must fall to 1: only the
    // left is silent.
    ASSERT_EQ(plugin->process(channels, channels, 256), kResultOk);
    EXPECT_EQ(plugin->outputSilence(), 1u);
}
