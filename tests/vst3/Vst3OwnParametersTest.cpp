// The parameters VST3 adds: bypass with its fade, the program list, and the gain reduction the
// processor reports each block.
#include "RenderInput.h"
#include "Vst3UnderTest.h"

#include <cmath>
#include <cstring>

using namespace vst3;

namespace {

// These three ids come after the eight host-visible parameters, giving the 11 that the listing
// test counts.
constexpr ParamID kBypass = 100;
constexpr ParamID kProgram = 101;
constexpr ParamID kGainReduction = 102;

// Each UTF-16 unit is narrowed to a char by truncation, so only ASCII text reads correctly. The
// text must be zero-terminated.
std::string ascii(const char16* text)
{
    std::string out;
    for (; *text; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

// The search goes by id over every index, because ids are not indices (for example, id 5 sits at
// index 3). On failure, info holds whatever was fetched last.
bool findInfo(IEditController* controller, ParamID id, ParameterInfo& info)
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
        if (controller->getParameterInfo(i, info) == kResultOk && info.id == id)
            return true;
    return false;
}

} // namespace

TEST(Vst3Bypass, PassesTheInputBitForBitAfterAFadeOfTenMilliseconds)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    ParameterInfo info{};
    ASSERT_TRUE(findInfo(plugin->controller(), kBypass, info));
    EXPECT_TRUE(info.flags & ParameterInfo::kIsBypass);
    // A step count of 1 makes bypass a two-state switch.
    EXPECT_EQ(info.stepCount, 1);

    ASSERT_TRUE(plugin->start(48000.0, 1024, kSample64));
    std::vector<double> left, right;
    // The test uses the first 3072 rendered frames, one 1024-frame block at a time.
    rendertest::renderInput(left, right);
    vst3host::ParameterChanges valve;
    valve.add(0, 0, 1.0);  // Valve, so that the effect's output differs from its input
    // Compression (id 5) is set to 1.0, so the effect changes the signal strongly.
    valve.add(5, 0, 1.0);
    std::vector<double> l(left.begin(), left.begin() + 1024), r(right.begin(), right.begin() + 1024);
    double* io[2] = {l.data(), r.data()};
    // This first block only brings the effect into its compressed state before bypass is switched
    // on.
    ASSERT_EQ(plugin->process(io, io, 1024, &valve), kResultOk);

    // The block that switches bypass on fades over 480 frames, then passes the input.
    vst3host::ParameterChanges on;
    on.add(kBypass, 0, 1.0);
    l.assign(left.begin() + 1024, left.begin() + 2048);
    r.assign(right.begin() + 1024, right.begin() + 2048);
    ASSERT_EQ(plugin->process(io, io, 1024, &on), kResultOk);
    // differing ends as one past the last sample that differs from the input. That must fall
    // between 400 and 480 frames: 480 frames at 48,000 Hz is the ten milliseconds of the test's
    // name.
    int differing = 0;
    for (int i = 0; i < 1024; ++i)
        if (l[i] != left[1024 + i])
            differing = i + 1;
    EXPECT_GT(differing, 400);
    EXPECT_LE(differing, 480);
    // Between the effect's output and the input: no step larger than the signal's own.
    for (int i = 1; i < 1024; ++i)
        EXPECT_LT(std::fabs(l[i] - l[i - 1]), 0.2) << i;

    l.assign(left.begin() + 2048, left.begin() + 3072);
    r.assign(right.begin() + 2048, right.begin() + 3072);
    // With bypass settled and no changes, both channels must equal the input exactly.
    ASSERT_EQ(plugin->process(io, io, 1024), kResultOk);
    EXPECT_EQ(std::memcmp(l.data(), left.data() + 2048, 1024 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(r.data(), right.data() + 2048, 1024 * sizeof(double)), 0);

    // Off again: the effect fades back in.
    vst3host::ParameterChanges off;
    off.add(kBypass, 0, 0.0);
    // l and r still hold the previous block's output, which is a copy of the input. Frames 600 to
    // 999 lie past the 480-frame fade, so they must carry the effect again.
    ASSERT_EQ(plugin->process(io, io, 1024, &off), kResultOk);
    EXPECT_NE(std::memcmp(l.data() + 600, left.data() + 2048 + 600, 400 * sizeof(double)), 0);
}

TEST(Vst3Programs, TheProgramParameterChoosesAsTheProgramMenuDoes)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    IEditController* controller = plugin->controller();
    ParameterInfo info{};
    ASSERT_TRUE(findInfo(controller, kProgram, info));
    EXPECT_TRUE(info.flags & ParameterInfo::kIsProgramChange);
    // With 32 steps there are 33 programs, indices 0 to 32, each at index / 32 when normalised.
    EXPECT_EQ(info.stepCount, 32);

    void* object = nullptr;
    // queryInterface adds a reference, which the release below gives back.
    ASSERT_EQ(controller->queryInterface(kIUnitInfoIid.bytes, &object), kResultOk);
    auto* units = static_cast<IUnitInfo*>(object);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(unit.programListId, list.id);
    EXPECT_EQ(list.programCount, 33);
    String128 name{}, shown{};
    ASSERT_EQ(units->getProgramName(list.id, 5, name), kResultOk);
    EXPECT_FALSE(ascii(name).empty());
    ASSERT_EQ(controller->getParamStringByValue(kProgram, 5.0 / 32, shown), kResultOk);
    // The parameter's display of 5/32 must be program 5's name from the program list.
    EXPECT_EQ(ascii(shown), ascii(name));
    // Index 33 is one past the last program.
    EXPECT_NE(units->getProgramName(list.id, 33, name), kResultOk);
    units->release();

    // Through the host: the controller takes the value with no call back into the host (a
    // restart from inside the host's call deadlocks Ardour)...
    plugin->handler().clear();
    ASSERT_EQ(controller->setParamNormalized(kProgram, 5.0 / 32), kResultOk);
    EXPECT_TRUE(plugin->handler().calls().empty());
    EXPECT_NEAR(controller->getParamNormalized(kProgram), 5.0 / 32, 1e-9);

    // ...and the processor reports the program's values with the block that applies it.
    ASSERT_TRUE(plugin->start(48000.0, 256, kSample32));
    vst3host::ParameterChanges choose;
    choose.add(kProgram, 0, 5.0 / 32);
    float l[256] = {}, r[256] = {};
    float* io[2] = {l, r};
    ASSERT_EQ(plugin->process(io, io, 256, &choose), kResultOk);
    // Every output queue except gain reduction must carry the value the controller now shows for
    // that id.
    int reported = 0;
    vst3host::ParameterChanges& out = plugin->outputParameters();
    for (int32 i = 0; i < out.getParameterCount(); ++i) {
        IParamValueQueue* queue = out.getParameterData(i);
        const ParamID id = queue->getParameterId();
        if (id == kGainReduction)
            continue;
        int32 offset = 0;
        ParamValue value = -1;
        ASSERT_EQ(queue->getPoint(0, offset, value), kResultOk);
        EXPECT_NEAR(value, controller->getParamNormalized(id), 1e-6) << id;
        ++reported;
    }
    EXPECT_EQ(reported, 8) << "the five and the three key controls";
    // A second block without changes reports only the gain reduction, so the program's values are
    // sent once.
    ASSERT_EQ(plugin->process(io, io, 256), kResultOk);
    EXPECT_EQ(plugin->outputParameters().getParameterCount(), 1) << "only once";
    plugin->stop();
    // The state names program 5 as the current one, with the values the controller shows.
    const std::vector<unsigned char> state = plugin->state();
    std::int32_t current = -1;
    // Bytes 12 to 15 of the state are read as a host-order int32 holding the current program
    // index.
    std::memcpy(&current, state.data() + 12, sizeof current);
    EXPECT_EQ(current, 5);
    auto fresh = vst3test::makePlugin();
    ASSERT_EQ(fresh->setState(state), kResultOk);
    // These are the five named parameters. They must match in the restored instance.
    for (ParamID id : {0u, 2u, 4u, 5u, 6u})
        EXPECT_EQ(fresh->controller()->getParamNormalized(id), controller->getParamNormalized(id)) << id;
}

TEST(Vst3GainReduction, EachBlockReportsTheAppliedGainOnAReadOnlyParameter)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    ParameterInfo info{};
    ASSERT_TRUE(findInfo(plugin->controller(), kGainReduction, info));
    EXPECT_TRUE(info.flags & ParameterInfo::kIsReadOnly);
    EXPECT_FALSE(info.flags & ParameterInfo::kCanAutomate);

    ASSERT_TRUE(plugin->start(48000.0, 512, kSample32));
    vst3host::ParameterChanges squeeze;
    squeeze.add(5, 0, 1.0);  // full compression
    std::vector<double> left, right;
    rendertest::renderInput(left, right);
    double reduction = 0;
    for (int block = 0; block < 20; ++block) {
        // Each block copies 512 rendered doubles into float buffers.
        std::vector<float> l(left.begin() + block * 512, left.begin() + (block + 1) * 512);
        std::vector<float> r(right.begin() + block * 512, right.begin() + (block + 1) * 512);
        float* io[2] = {l.data(), r.data()};
        ASSERT_EQ(plugin->process(io, io, 512, block == 0 ? &squeeze : nullptr), kResultOk);
        vst3host::ParameterChanges& out = plugin->outputParameters();
        // When no program is chosen, the gain reduction is the only output queue in every block.
        ASSERT_EQ(out.getParameterCount(), 1);
        IParamValueQueue* queue = out.getParameterData(0);
        ASSERT_EQ(queue->getParameterId(), kGainReduction);
        int32 offset = -1;
        // offset is overwritten by getPoint, and reduction keeps the last block's value for the
        // check after the loop.
        ASSERT_EQ(queue->getPoint(0, offset, reduction), kResultOk);
        EXPECT_GE(reduction, 0.0);
        EXPECT_LE(reduction, 1.0);
    }
    EXPECT_GT(reduction, 0.05) << "full compression reduces the gain";
}

TEST(Vst3GainReduction, ThePlainValueIsTheReductionInTheDecibelsItsUnitNames)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    IEditController* controller = plugin->controller();
    ParameterInfo info{};
    ASSERT_TRUE(findInfo(controller, kGainReduction, info));
    EXPECT_EQ(ascii(info.units), "dB");
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    // The normalised value stays 1 - gain, the needle's position; hosts print plain value and unit.
    const struct {
        double decibels;
        const char* text;
    } cases[] = {{0.0, "0.0"}, {1.0, "1.0"}, {6.0, "6.0"}, {12.5, "12.5"}, {40.0, "40.0"}};
    for (const auto& c : cases) {
        // The normalised value is 1 - 10^(-dB/20). For example, 6 dB gives about 0.499 and 40 dB
        // gives 0.99.
        const double normalised = 1.0 - std::pow(10.0, -c.decibels / 20.0);
        EXPECT_NEAR(controller->normalizedParamToPlain(kGainReduction, normalised), c.decibels, 1e-9) << c.decibels;
        EXPECT_NEAR(controller->plainParamToNormalized(kGainReduction, c.decibels), normalised, 1e-12) << c.decibels;
        String128 text{};
        ASSERT_EQ(controller->getParamStringByValue(kGainReduction, normalised, text), kResultOk);
        EXPECT_EQ(ascii(text), c.text);
    }
    // No gain at all: the top of the range, finite.
    const double top = controller->normalizedParamToPlain(kGainReduction, 1.0);
    EXPECT_TRUE(std::isfinite(top));
    EXPECT_GE(top, 60.0);
    EXPECT_EQ(controller->plainParamToNormalized(kGainReduction, top), 1.0);
}
