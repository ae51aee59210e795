// The built bundle loaded through lilv as hosts load it: ports, defaults, presets and state
// against the parameter model and the VST2 binary of the same build.
#include "Lv2KeyPorts.h"
#include "Lv2Ports.h"
#include "Lv2TestHost.h"
#include "PluginUnderTest.h"
#include "ProgramRecord.h"
#include "StateImages.h"
#include "VstReference.h"

#include "lv2/atom/atom.h"
#include "lv2/patch/patch.h"
#include "lv2/presets/presets.h"
#include "lv2/state/state.h"
#include "lv2/ui/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace lv2test;
using namespace lv2ports;

namespace {

constexpr double kRate = 48000.0;

struct PluginCase {
    const char* uri;
    int channels;
};
const PluginCase kPlugins[] = {{kStereoUri, 2}, {kMonoUri, 1}};

std::string nodeText(const LilvNode* node)
{
    return node ? lilv_node_as_string(node) : "";
}

// The VST2 display text of a normalised value.
std::string vstDisplay(vsthost::HostedPlugin& plugin, int parameter, float normalised)
{
    plugin.setParameter(parameter, normalised);
    return plugin.parameterDisplay(parameter);
}

void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t)
{
    if (size == sizeof(float))
        (*static_cast<std::map<std::string, float>*>(user))[symbol] = *static_cast<const float*>(value);
}

struct PortSource {
    Lv2Instance* instance;
    LV2_URID floatType;
};

const void* getPortValue(const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    auto* source = static_cast<PortSource*>(user);
    *size = sizeof(float);
    *type = source->floatType;
    return &source->instance->control(symbol);
}

} // namespace

TEST(Lv2Bundle, PortsCarryTheParameterModelsNamesRangesAndTexts)
{
    Lv2World world;
    auto vst = testsupport::loadPlugin();
    ASSERT_TRUE(vst);
    for (const PluginCase& plugin : kPlugins) {
        const LilvPlugin* found = world.plugin(plugin.uri);
        ASSERT_NE(found, nullptr) << plugin.uri;
        EXPECT_EQ(lilv_plugin_get_num_ports(found), keyedPortCount(plugin.channels));
        EXPECT_TRUE(lilv_plugin_has_latency(found));
        EXPECT_EQ(lilv_plugin_get_latency_port_index(found), static_cast<uint32_t>(kPortLatency));
        // Generic host controls cannot draw a range that is empty (jalv's sliders refuse it).
        for (uint32_t index = 0; index < lilv_plugin_get_num_ports(found); ++index) {
            LilvNode *minimum = nullptr, *maximum = nullptr;
            lilv_port_get_range(found, lilv_plugin_get_port_by_index(found, index), nullptr, &minimum, &maximum);
            if (minimum && maximum) {
                EXPECT_LT(lilv_node_as_float(minimum), lilv_node_as_float(maximum)) << "port " << index;
            }
            lilv_node_free(minimum);
            lilv_node_free(maximum);
        }
        for (const ControlInput& input : kControlInputs) {
            const LilvPort* port = lilv_plugin_get_port_by_index(found, input.port);
            LilvNode* name = lilv_port_get_name(found, port);
            EXPECT_EQ(nodeText(name), vst->parameterName(input.parameter));
            lilv_node_free(name);
            LilvScalePoints* points = lilv_port_get_scale_points(found, port);
            const int expectedPoints = input.scale == PortScale::kLinear ? 0 : input.steps;
            EXPECT_EQ(points ? static_cast<int>(lilv_scale_points_size(points)) : 0, expectedPoints) << input.symbol;
            LILV_FOREACH (scale_points, i, points) {
                const LilvScalePoint* point = lilv_scale_points_get(points, i);
                const float value = lilv_node_as_float(lilv_scale_point_get_value(point));
                EXPECT_EQ(nodeText(lilv_scale_point_get_label(point)),
                          vstDisplay(*vst, input.parameter, normalisedFromPort(input.port, value)))
                    << input.symbol << " " << value;
            }
            lilv_scale_points_free(points);
            LilvNode *minimum = nullptr, *maximum = nullptr;
            lilv_port_get_range(found, port, nullptr, &minimum, &maximum);
            // The ends of the range show the ends of the VST2 parameter.
            EXPECT_EQ(vstDisplay(*vst, input.parameter, normalisedFromPort(input.port, lilv_node_as_float(minimum))),
                      vstDisplay(*vst, input.parameter, 0.0f));
            EXPECT_EQ(vstDisplay(*vst, input.parameter, normalisedFromPort(input.port, lilv_node_as_float(maximum))),
                      vstDisplay(*vst, input.parameter, 1.0f));
            lilv_node_free(minimum);
            lilv_node_free(maximum);
        }
    }
}

// The setting the effect applies for a port value, as the VST2 parameter shows it.
std::string settingOf(vsthost::HostedPlugin& vst, const ControlInput& input, float portValue)
{
    return vstDisplay(vst, input.parameter, normalisedFromPort(input.port, portValue));
}

bool hasProperty(Lv2World& world, const LilvPlugin* plugin, const LilvPort* port, const char* property)
{
    LilvNode* node = world.uri(property);
    const bool has = lilv_port_has_property(plugin, port, node);
    lilv_node_free(node);
    return has;
}

// A host that hosts LV2 as JUCE does makes an enumerated port a parameter of as many equal steps
// over lv2:minimum..lv2:maximum as it has scale points, and names each step after the nearest
// point: every step must be a setting of its own, named as the effect applies it.
TEST(Lv2Bundle, AHostThatStepsEnumerationsEvenlyReachesEverySetting)
{
    Lv2World world;
    auto vst = testsupport::loadPlugin();
    ASSERT_TRUE(vst);
    const LilvPlugin* plugin = world.plugin(kStereoUri);
    ASSERT_NE(plugin, nullptr);
    for (const ControlInput& input : kControlInputs) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, input.port);
        if (!hasProperty(world, plugin, port, LV2_CORE__enumeration))
            continue;
        std::vector<std::pair<float, std::string>> points;
        LilvScalePoints* scalePoints = lilv_port_get_scale_points(plugin, port);
        LILV_FOREACH (scale_points, i, scalePoints) {
            const LilvScalePoint* point = lilv_scale_points_get(scalePoints, i);
            points.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                                nodeText(lilv_scale_point_get_label(point)));
        }
        lilv_scale_points_free(scalePoints);
        std::sort(points.begin(), points.end());
        ASSERT_GE(points.size(), 2u) << input.symbol;
        LilvNode *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range(plugin, port, nullptr, &minimum, &maximum);
        const float low = lilv_node_as_float(minimum), high = lilv_node_as_float(maximum);
        lilv_node_free(minimum);
        lilv_node_free(maximum);
        std::vector<std::string> settings;
        for (size_t step = 0; step < points.size(); ++step) {
            const float value = low + (high - low) * static_cast<float>(step) / static_cast<float>(points.size() - 1);
            size_t nearest = 0;
            while (nearest + 1 < points.size() && value > 0.5f * (points[nearest].first + points[nearest + 1].first))
                ++nearest;
            const std::string setting = settingOf(*vst, input, value);
            EXPECT_EQ(points[nearest].second, setting) << input.symbol << " step " << step;
            settings.push_back(setting);
        }
        std::sort(settings.begin(), settings.end());
        EXPECT_EQ(std::unique(settings.begin(), settings.end()), settings.end()) << input.symbol << ": a setting twice";
    }
}

// Audacity 3.2 shows an enumerated port as a list in the order lilv returns the scale points (the
// order of their addresses in memory) and selects the last point at or below the value: only a
// sorted list shows the value. The Ratio is therefore a slider over the ratio itself, logarithmic
// as its steps are, with its steps named; its values are those that saved sessions hold.
TEST(Lv2Bundle, TheRatioIsASliderOverTheRatioItselfWithItsStepsNamed)
{
    Lv2World world;
    auto vst = testsupport::loadPlugin();
    ASSERT_TRUE(vst);
    const ControlInput& ratio = kControlInputs[kPortRatio];
    for (const PluginCase& plugin : kPlugins) {
        const LilvPlugin* found = world.plugin(plugin.uri);
        ASSERT_NE(found, nullptr) << plugin.uri;
        const LilvPort* port = lilv_plugin_get_port_by_index(found, kPortRatio);
        EXPECT_FALSE(hasProperty(world, found, port, LV2_CORE__enumeration)) << plugin.uri;
        EXPECT_FALSE(hasProperty(world, found, port, LV2_CORE__integer)) << plugin.uri;
        EXPECT_TRUE(hasProperty(world, found, port, "http://lv2plug.in/ns/ext/port-props#logarithmic")) << plugin.uri;
        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range(found, port, &defaultValue, &minimum, &maximum);
        ASSERT_TRUE(defaultValue && minimum && maximum);
        EXPECT_EQ(settingOf(*vst, ratio, lilv_node_as_float(defaultValue)), "3:1");
        EXPECT_EQ(lilv_node_as_float(minimum), 1.2f);
        EXPECT_EQ(lilv_node_as_float(maximum), 10.0f);
        lilv_node_free(defaultValue);
        lilv_node_free(minimum);
        lilv_node_free(maximum);
    }
    // The values sessions hold keep their settings, and every value between gives the nearest step.
    const struct {
        float value;
        const char* setting;
    } kValues[] = {{1.2f, "1.2:1"}, {1.5f, "1.5:1"}, {2.0f, "2:1"}, {3.0f, "3:1"}, {4.0f, "4:1"},
                   {6.0f, "6:1"},   {10.0f, "10:1"}, {1.3f, "1.2:1"}, {2.4f, "2:1"}, {7.9f, "6:1"}, {8.0f, "10:1"}};
    for (const auto& c : kValues)
        EXPECT_EQ(settingOf(*vst, ratio, c.value), c.setting) << c.value;
}

// Audacity 3.2 embeds an X11 UI through suil and offers it only these features; it shows its own
// sliders instead when the UI requires any other. It calls the idle interface all the same.
TEST(Lv2Bundle, TheUiRequiresNoFeatureThatAudacityLacks)
{
    Lv2World world;
    const std::vector<std::string> offered = {LV2_UI__parent, LV2_UI__resize, "http://lv2plug.in/ns/ext/instance-access",
                                              "http://lv2plug.in/ns/ext/data-access",
                                              "http://kxstudio.sf.net/ns/lv2ext/external-ui#Host",
                                              "http://lv2plug.in/ns/extensions/ui#external"};
    LilvNode* ui = world.uri(kUiUri);
    LilvNode* required = world.uri(LV2_CORE__requiredFeature);
    LilvNode* extension = world.uri(LV2_CORE__extensionData);
    ASSERT_NE(world.plugin(kStereoUri), nullptr);
    lilv_world_load_resource(world.world(), ui);
    LilvNodes* features = lilv_world_find_nodes(world.world(), ui, required, nullptr);
    ASSERT_NE(features, nullptr);
    LILV_FOREACH (nodes, i, features) {
        const std::string feature = nodeText(lilv_nodes_get(features, i));
        EXPECT_NE(std::find(offered.begin(), offered.end(), feature), offered.end()) << feature;
    }
    lilv_nodes_free(features);
    LilvNodes* extensions = lilv_world_find_nodes(world.world(), ui, extension, nullptr);
    LilvNode* idle = world.uri(LV2_UI__idleInterface);
    EXPECT_TRUE(extensions && lilv_nodes_contains(extensions, idle)) << "hosts find the idle interface";
    lilv_nodes_free(extensions);
    for (LilvNode* node : {ui, required, extension, idle})
        lilv_node_free(node);
}

// Hosts lay the audio ports out as a stereo (or mono) pair of buses from their port groups.
TEST(Lv2Bundle, TheAudioPortsFormAStereoOrMonoGroupEachWay)
{
    Lv2World world;
    LilvNode* group = world.uri("http://lv2plug.in/ns/ext/port-groups#group");
    LilvNode* designation = world.uri(LV2_CORE__designation);
    LilvNode* type = world.uri("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    LilvNode* mainInput = world.uri("http://lv2plug.in/ns/ext/port-groups#mainInput");
    LilvNode* mainOutput = world.uri("http://lv2plug.in/ns/ext/port-groups#mainOutput");
    const std::string pg = "http://lv2plug.in/ns/ext/port-groups#";
    for (const PluginCase& plugin : kPlugins) {
        const LilvPlugin* found = world.plugin(plugin.uri);
        ASSERT_NE(found, nullptr) << plugin.uri;
        const std::string groupType = pg + (plugin.channels == 2 ? "StereoGroup" : "MonoGroup");
        for (int output = 0; output < 2; ++output) {
            LilvNodes* main = lilv_plugin_get_value(found, output ? mainOutput : mainInput);
            ASSERT_TRUE(main && lilv_nodes_size(main) == 1) << plugin.uri;
            const LilvNode* mainGroup = lilv_nodes_get_first(main);
            LilvNodes* types = lilv_world_find_nodes(world.world(), mainGroup, type, nullptr);
            LilvNode* expectedType = world.uri(groupType);
            EXPECT_TRUE(types && lilv_nodes_contains(types, expectedType)) << plugin.uri;
            lilv_node_free(expectedType);
            lilv_nodes_free(types);
            for (int channel = 0; channel < plugin.channels; ++channel) {
                const uint32_t index = output ? audioOutputPort(plugin.channels, channel) : audioInputPort(channel);
                const LilvPort* port = lilv_plugin_get_port_by_index(found, index);
                LilvNode* portGroup = lilv_port_get(found, port, group);
                EXPECT_TRUE(portGroup && lilv_node_equals(portGroup, mainGroup)) << plugin.uri << " port " << index;
                LilvNode* role = lilv_port_get(found, port, designation);
                const char* expectedRole = plugin.channels == 1 ? "center" : channel == 0 ? "left" : "right";
                EXPECT_EQ(nodeText(role), pg + expectedRole) << plugin.uri << " port " << index;
                lilv_node_free(role);
                lilv_node_free(portGroup);
            }
            lilv_nodes_free(main);
        }
    }
    for (LilvNode* node : {group, designation, type, mainInput, mainOutput})
        lilv_node_free(node);
}

// What hosts and lv2lint look for besides the ports: a licence, and the bank, the one property
// the plug-in reads, declared readable with its type and a label. Not writable: hosts make a
// control for each writable property and refuse one of type atom:Chunk with an error.
TEST(Lv2Bundle, ALicenceAndTheBankPropertyAreDeclared)
{
    Lv2World world;
    LilvNode* license = world.uri("http://usefulinc.com/ns/doap#license");
    LilvNode* writable = world.uri(LV2_PATCH__writable);
    LilvNode* readable = world.uri(LV2_PATCH__readable);
    LilvNode* bank = world.uri(kBankStateUri);
    LilvNode* range = world.uri("http://www.w3.org/2000/01/rdf-schema#range");
    LilvNode* label = world.uri("http://www.w3.org/2000/01/rdf-schema#label");
    for (const PluginCase& plugin : kPlugins) {
        const LilvPlugin* found = world.plugin(plugin.uri);
        ASSERT_NE(found, nullptr) << plugin.uri;
        LilvNodes* licenses = lilv_plugin_get_value(found, license);
        EXPECT_TRUE(licenses && lilv_nodes_size(licenses) == 1) << plugin.uri;
        lilv_nodes_free(licenses);
        LilvNodes* readables = lilv_plugin_get_value(found, readable);
        EXPECT_TRUE(readables && lilv_nodes_contains(readables, bank)) << plugin.uri;
        lilv_nodes_free(readables);
        LilvNodes* writables = lilv_plugin_get_value(found, writable);
        EXPECT_FALSE(writables && lilv_nodes_contains(writables, bank)) << plugin.uri;
        lilv_nodes_free(writables);
    }
    LilvNode* type = lilv_world_get(world.world(), bank, range, nullptr);
    EXPECT_EQ(nodeText(type), LV2_ATOM__Chunk);
    LilvNode* name = lilv_world_get(world.world(), bank, label, nullptr);
    EXPECT_EQ(nodeText(name), "Bank");
    for (LilvNode* node : {license, writable, readable, bank, range, label, type, name})
        lilv_node_free(node);
}

TEST(Lv2Bundle, DefaultsSoundAsProgramZeroAndTheGainReductionPortFollowsTheNeedle)
{
    Lv2World world;
    for (const PluginCase& plugin : kPlugins) {
        Lv2Instance instance(world, plugin.uri, kRate);
        ASSERT_TRUE(instance.valid());
        instance.activate();
        const auto input = testSignal(plugin.channels, 9600, kRate);
        const auto lv2 = instance.process(input, 512);
        EXPECT_TRUE(sameBits(lv2, vstProcess(input, {})) ) << plugin.uri;
        // After a loud passage the needle shows reduction; the latency port says none.
        const float reduction = instance.control("gain_reduction");
        EXPECT_GT(reduction, 0.0f);
        EXPECT_LE(reduction, 1.0f);
        EXPECT_EQ(instance.control("latency"), 0.0f);
        instance.deactivate();
    }
}

TEST(Lv2Bundle, EveryPresetIsItsFactoryProgramByNameAndSound)
{
    Lv2World world;
    const LilvPlugin* plugin = world.plugin(kStereoUri);
    ASSERT_NE(plugin, nullptr);
    auto vst = testsupport::loadPlugin();
    ASSERT_TRUE(vst);
    const auto input = testSignal(2, 4800, kRate);
    LilvNode* presetClass = world.uri(LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(lilv_nodes_size(presets), static_cast<unsigned>(kNumPresetPrograms));
    LILV_FOREACH (nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        const std::string uri = nodeText(preset);
        const int program = std::atoi(uri.substr(uri.size() - 2).c_str());
        SCOPED_TRACE(uri);
        lilv_world_load_resource(world.world(), preset);
        LilvState* state = lilv_state_new_from_world(world.world(), world.map(), preset);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(std::string(lilv_state_get_label(state)), vst->programNameIndexed(program));
        std::map<std::string, float> values;
        lilv_state_emit_port_values(state, setPortValue, &values);
        lilv_state_free(state);
        EXPECT_EQ(values.size(), static_cast<std::size_t>(kNumControlInputs + kNumKeyControls));

        Lv2Instance instance(world, kStereoUri, kRate);
        ASSERT_TRUE(instance.valid());
        for (const auto& value : values)
            instance.control(value.first) = value.second;
        instance.activate();
        VstSettings settings;
        settings.program = program;
        EXPECT_TRUE(sameBits(instance.process(input, 512), vstProcess(input, settings)));
    }
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
}

namespace {

// A bank no instance starts with: renamed programs and moved values, current program 14.
std::vector<unsigned char> editedBank(std::vector<unsigned char> bank)
{
    for (int program = 0; program < kNumPresetPrograms; ++program) {
        unsigned char* record = bank.data() + kChunkRecordsOffset + program * sizeof(ProgramRecord);
        char name[kProgramNameLength + 1];
        std::snprintf(name, sizeof name, "Edited %02d \"q\" \\ %s", program, program % 2 ? "odd" : "even");
        std::memset(record, 0, kProgramNameLength);
        std::memcpy(record, name, std::min<std::size_t>(std::strlen(name), kProgramNameLength));
        const float time = static_cast<float>(program) / 40.0f;
        std::memcpy(record + kProgramNameLength + 4 * 4, &time, sizeof time);
    }
    writeWord(bank.data(), kChunkIndexOffset, 14);
    return bank;
}

} // namespace

TEST(Lv2State, TheWholeBankTravelsThroughLilvIntoAFreshInstance)
{
    Lv2World world;
    const LilvPlugin* plugin = world.plugin(kStereoUri);
    Lv2Instance saved(world, kStereoUri, kRate);
    ASSERT_TRUE(saved.valid());
    const std::vector<unsigned char> fresh = saved.savedBank();
    ASSERT_EQ(fresh.size(), static_cast<std::size_t>(kStateChunkSize));
    const std::vector<unsigned char> bank = editedBank(fresh);
    ASSERT_EQ(saved.restoreBank(bank, LV2_ATOM__Chunk), 0);
    // Ports a user set after the restore; they win over the restored program on the next run.
    saved.control("process") = 1.0f;
    saved.control("ratio") = 6.0f;
    saved.control("time") = 2.5f;
    saved.control("compression") = 7.75f;
    saved.control("output") = 4.5f;
    saved.activate();
    const auto input = testSignal(2, 4800, kRate);
    const auto before = saved.process(input, 256);

    PortSource source{&saved, world.map()->map(world.map()->handle, LV2_ATOM__Float)};
    LilvState* state = lilv_state_new_from_instance(plugin, saved.lilvInstance(), world.map(), nullptr, nullptr,
                                                    nullptr, nullptr, getPortValue, &source, 0, world.features());
    ASSERT_NE(state, nullptr);
    char* text = lilv_state_to_string(world.world(), world.map(), world.unmap(), state, "urn:qg:test-state", nullptr);
    lilv_state_free(state);
    ASSERT_NE(text, nullptr);
    LilvState* loaded = lilv_state_new_from_string(world.world(), world.map(), text);
    lilv_free(text);
    ASSERT_NE(loaded, nullptr);

    Lv2Instance restored(world, kStereoUri, kRate);
    ASSERT_TRUE(restored.valid());
    std::map<std::string, float> ports;
    lilv_state_restore(loaded, restored.lilvInstance(), setPortValue, &ports, 0, world.features());
    lilv_state_free(loaded);
    for (const char* symbol : {"process", "ratio", "time", "compression", "output"}) {
        ASSERT_EQ(ports.count(symbol), 1u) << symbol;
        EXPECT_EQ(ports[symbol], saved.control(symbol)) << symbol;
        restored.control(symbol) = ports[symbol];
    }
    // Names and every other program as saved; the current one holds the live port values.
    std::vector<unsigned char> expected = saved.savedBank();
    EXPECT_EQ(restored.savedBank(), expected);
    for (int program = 0; program < kNumPresetPrograms; ++program)
        EXPECT_EQ(std::memcmp(expected.data() + kChunkRecordsOffset + program * sizeof(ProgramRecord),
                              bank.data() + kChunkRecordsOffset + program * sizeof(ProgramRecord), kProgramNameLength),
                  0);
    restored.activate();
    EXPECT_TRUE(sameBits(restored.process(input, 256), before));
    // The bank and the ports agree: the current program holds what the ports set.
    std::vector<unsigned char> after = restored.savedBank();
    float time = 0.0f;
    std::memcpy(&time, after.data() + kChunkRecordsOffset + 14 * sizeof(ProgramRecord) + kProgramNameLength + 4 * 4,
                sizeof time);
    EXPECT_EQ(time, 0.25f);
}

TEST(Lv2State, ForeignOrDamagedBanksAreRefusedAndTheBankStays)
{
    Lv2World world;
    Lv2Instance instance(world, kStereoUri, kRate);
    ASSERT_TRUE(instance.valid());
    const std::vector<unsigned char> bank = instance.savedBank();
    std::vector<unsigned char> foreign = bank;
    writeWord(foreign.data(), kChunkIdentifierOffset, 0x41424344);
    std::vector<unsigned char> shortBank(bank.begin(), bank.end() - 1);
    // Another format version of our bank: ignored by the effect, so not a success.
    std::vector<unsigned char> otherVersion = editedBank(bank);
    writeWord(otherVersion.data(), kChunkTagOffset, 0x02000000);
    std::vector<unsigned char> otherVersionSwapped = otherVersion;
    writeWord(otherVersionSwapped.data(), kChunkIdentifierOffset,
              swapBytes32(readWord(otherVersion.data(), kChunkIdentifierOffset)));
    EXPECT_EQ(instance.restoreBank(otherVersion, LV2_ATOM__Chunk), LV2_STATE_ERR_UNKNOWN);
    EXPECT_EQ(instance.restoreBank(otherVersionSwapped, LV2_ATOM__Chunk), LV2_STATE_ERR_UNKNOWN);
    EXPECT_EQ(instance.restoreBank(foreign, LV2_ATOM__Chunk), LV2_STATE_ERR_UNKNOWN);
    EXPECT_EQ(instance.restoreBank(shortBank, LV2_ATOM__Chunk), LV2_STATE_ERR_UNKNOWN);
    EXPECT_EQ(instance.restoreBank(editedBank(bank), LV2_ATOM__String), LV2_STATE_ERR_BAD_TYPE);
    EXPECT_EQ(instance.savedBank(), bank);
}

// Two editors' banks taken in one run (a host that holds editors' messages until the effect runs):
// each editor hears its own number with the bank the effect then holds, the later bank's last.
TEST(Lv2State, EveryEditorsBankTakenInOneRunIsAnsweredWithItsNumber)
{
    Lv2World world;
    Lv2Instance instance(world, kStereoUri, kRate);
    ASSERT_TRUE(instance.valid());
    instance.activate();
    const std::vector<unsigned char> first = editedBank(instance.savedBank());
    std::vector<unsigned char> second = first;
    std::memcpy(second.data() + kChunkRecordsOffset, "Second", 6);
    instance.sendBankMessage(bankSetMessage(world, first, 501));
    instance.sendBankMessage(bankSetMessage(world, second, 502));
    std::vector<float> silence(64, 0.0f);
    float* channels[2] = {silence.data(), silence.data()};
    instance.run(channels, channels, 64);
    const std::vector<std::vector<unsigned char>> sent = instance.takeBankMessages();
    ASSERT_EQ(sent.size(), 3u) << "two banks and the change of state";
    const std::vector<unsigned char> now = instance.savedBank();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.data() + kChunkRecordsOffset), 6), "Second");
    for (int i = 0; i < 2; ++i) {
        int32_t sequence = 0;
        EXPECT_EQ(bankInMessage(world, sent[i], &sequence), now);
        EXPECT_EQ(sequence, 501 + i);
    }
    instance.run(channels, channels, 64);
    EXPECT_TRUE(instance.takeBankMessages().empty()) << "an answer went twice";
}

// A bank message whose value claims more than its object holds, at the very end of the host's
// buffer: the effect reads nothing past the message and keeps its bank.
TEST(Lv2State, ABankMessageReachingPastItsObjectIsIgnored)
{
    Lv2World world;
    Lv2Instance instance(world, kStereoUri, kRate);
    ASSERT_TRUE(instance.valid());
    instance.activate();
    const std::vector<unsigned char> before = instance.savedBank();

    const std::vector<unsigned char> message = bankValueOutsideMessage(world);
    // The sequence header, one event's time, the message.
    const std::size_t eventAt = sizeof(LV2_Atom_Sequence) + sizeof(int64_t);
    std::vector<unsigned char> sequence(eventAt + message.size(), 0);
    std::memcpy(sequence.data() + eventAt, message.data(), message.size());
    auto* head = reinterpret_cast<LV2_Atom_Sequence*>(sequence.data());
    head->atom.type = world.map()->map(world.map()->handle, LV2_ATOM__Sequence);
    head->atom.size = static_cast<uint32_t>(sequence.size() - sizeof(LV2_Atom));
    GuardedBuffer guarded;
    instance.connectBankInput(guarded.placeAtEnd(sequence));

    std::vector<float> silence(64, 0.0f);
    float* channels[2] = {silence.data(), silence.data()};
    instance.run(channels, channels, 64);
    EXPECT_TRUE(instance.takeBankMessages().empty());
    EXPECT_EQ(instance.savedBank(), before);
}

// The editor's bank messages on the atom ports: asked for, the effect answers with its bank; a
// bank from the editor replaces the effect's while the control ports keep the current program,
// and is answered with the bank the effect then holds and the editor's sequence number, and a
// note that the state changed; after a state restore the new bank goes out unasked once an editor has spoken; anything
// malformed changes nothing.
TEST(Lv2State, TheBankTravelsToAndFromTheEditorOverTheAtomPorts)
{
    Lv2World world;
    for (const PluginCase& plugin : kPlugins) {
        Lv2Instance instance(world, plugin.uri, kRate);
        ASSERT_TRUE(instance.valid());
        instance.activate();
        std::vector<float> silence(64, 0.0f);
        float* channels[2] = {silence.data(), silence.data()};
        instance.run(channels, channels, 64);
        EXPECT_TRUE(instance.takeBankMessages().empty()) << "a bank nobody asked for";
        // Nor after a restore while no editor has spoken: hosts read every patch:Set on an output.
        ASSERT_EQ(instance.restoreBank(instance.savedBank(), LV2_ATOM__Chunk), 0);
        instance.run(channels, channels, 64);
        EXPECT_TRUE(instance.takeBankMessages().empty()) << "a restored bank with no editor to tell";

        instance.sendBankMessage(bankGetMessage(world));
        instance.run(channels, channels, 64);
        std::vector<std::vector<unsigned char>> sent = instance.takeBankMessages();
        ASSERT_EQ(sent.size(), 1u) << plugin.uri;
        EXPECT_EQ(bankInMessage(world, sent[0]), instance.savedBank());

        // From the editor: renamed programs, moved values, program 14 chosen.
        const std::vector<unsigned char> before = instance.savedBank();
        const std::vector<unsigned char> edited = editedBank(before);
        instance.sendBankMessage(bankSetMessage(world, edited, 77));
        instance.run(channels, channels, 64);
        sent = instance.takeBankMessages();
        std::vector<unsigned char> now = instance.savedBank();
        ASSERT_EQ(sent.size(), 2u);
        int32_t sequence = 0;
        EXPECT_EQ(bankInMessage(world, sent[0], &sequence), now);
        EXPECT_EQ(sequence, 77);
        // And the host hears that the state changed, for hosts that save only a modified session.
        const auto* changed = reinterpret_cast<const LV2_Atom_Object*>(sent[1].data());
        ASSERT_GE(sent[1].size(), sizeof(LV2_Atom_Object));
        EXPECT_EQ(changed->atom.type, world.map()->map(world.map()->handle, LV2_ATOM__Object));
        EXPECT_EQ(changed->body.otype, world.map()->map(world.map()->handle, LV2_STATE__StateChanged));
        EXPECT_EQ(readWord(now.data(), kChunkIndexOffset), 14u);
        // Every program as the editor sent it, but the current one's five port values.
        std::vector<unsigned char> expected = edited;
        unsigned char* current = expected.data() + kChunkRecordsOffset + 14 * sizeof(ProgramRecord) + kProgramNameLength;
        for (const ControlInput& input : kControlInputs) {
            const float value = normalisedFromPort(static_cast<int>(&input - kControlInputs), instance.control(input.symbol));
            std::memcpy(current + 4 * input.parameter, &value, sizeof value);
        }
        EXPECT_EQ(now, expected) << plugin.uri;

        // Malformed or foreign messages, a bank of another format version and the same bank
        // again: nothing changes, and the host hears of no change of state. A bank is answered
        // with the effect's own, the rest not at all.
        std::vector<unsigned char> foreign = edited;
        writeWord(foreign.data(), kChunkIdentifierOffset, 0x41424344);
        std::vector<unsigned char> otherVersion = before;
        writeWord(otherVersion.data(), kChunkTagOffset, 0x02000000);
        std::vector<unsigned char> truncated = bankSetMessage(world, edited);
        truncated.resize(truncated.size() - 8);
        reinterpret_cast<LV2_Atom*>(truncated.data())->size -= 8;
        std::vector<unsigned char> notAnObject = bankGetMessage(world);
        reinterpret_cast<LV2_Atom*>(notAnObject.data())->type = world.map()->map(world.map()->handle, LV2_ATOM__Chunk);
        const struct {
            std::vector<unsigned char> message;
            bool answered;
        } junk[] = {{bankSetMessage(world, foreign, 78), true}, {bankSetMessage(world, otherVersion, 79), true},
                    {bankSetMessage(world, edited, 80), true}, {truncated, false}, {notAnObject, false}};
        for (const auto& c : junk) {
            instance.sendBankMessage(c.message);
            instance.run(channels, channels, 64);
            sent = instance.takeBankMessages();
            EXPECT_EQ(instance.savedBank(), now);
            ASSERT_EQ(sent.size(), c.answered ? 1u : 0u);
            if (c.answered) {
                EXPECT_EQ(bankInMessage(world, sent[0]), now);
            }
        }

        // A restored state reaches an open editor at the next run.
        ASSERT_EQ(instance.restoreBank(before, LV2_ATOM__Chunk), 0);
        instance.run(channels, channels, 64);
        sent = instance.takeBankMessages();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(bankInMessage(world, sent[0]), instance.savedBank());

        // A host without atom ports: the effect runs on.
        instance.disconnectBankPorts();
        std::vector<float> output(64, std::numeric_limits<float>::quiet_NaN());
        float* outputs[2] = {output.data(), output.data()};
        instance.run(channels, outputs, 64);
        EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](float x) { return std::isfinite(x); }));
    }
}
