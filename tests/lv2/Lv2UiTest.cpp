// The bundle's X11 UI as an LV2 host runs it: found through lilv, loaded from its own binary,
// embedded in a real host window on a virtual display, idled at 30 Hz through its idle interface
// and driven by real input events (XTest). Port events go in, port writes and touches come out.
// Google Test first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "Lv2BankMessages.h"
#include "Lv2Ports.h"
#include "Lv2TestHost.h"
#include "ParameterModel.h"
#include "StateImages.h"
#include "X11TestHost.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include "lv2/atom/atom.h"
#include "lv2/instance-access/instance-access.h"
#include "lv2/options/options.h"
#include "lv2/presets/presets.h"
#include "lv2/state/state.h"
#include "lv2/ui/ui.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace lv2ports;
using x11test::Input;
using x11test::X11TestHost;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 309;
// The needle's rectangle in the window.
constexpr int kMeterX = 150, kMeterY = 66, kMeterWidth = 100, kMeterHeight = 43;

struct PortWrite {
    uint32_t port;
    float value;
};

struct Touch {
    uint32_t port;
    bool grabbed;
};

// The host side of one UI: the features an embedding host passes, and what the UI sent back.
class UiHost {
public:
    // scaleFactor: the ui:scaleFactor option passed, none when 0. effect: the instance given as
    // instance access, none when null.
    UiHost(lv2test::Lv2World& world, Window parent, const char* pluginUri = kStereoUri, bool withParent = true,
           float scaleFactor = 0.0f, lv2test::Lv2Instance* effect = nullptr)
    {
        const LilvPlugin* plugin = world.plugin(kStereoUri);
        LilvUIs* uis = plugin ? lilv_plugin_get_uis(plugin) : nullptr;
        LilvNode* x11Class = world.uri(LV2_UI__X11UI);
        LILV_FOREACH (uis, i, uis) {
            const LilvUI* ui = lilv_uis_get(uis, i);
            if (lilv_ui_is_a(ui, x11Class)) {
                char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
                binaryPath = path;
                lilv_free(path);
                uiUri = lilv_node_as_uri(lilv_ui_get_uri(ui));
            }
        }
        lilv_node_free(x11Class);
        if (uis)
            lilv_uis_free(uis);
        library = binaryPath.empty() ? nullptr : dlopen(binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto* entry = library ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor")) : nullptr;
        descriptor = entry ? entry(0) : nullptr;
        if (!descriptor)
            return;
        eventTransfer = world.map()->map(world.map()->handle, LV2_ATOM__eventTransfer);
        channels = std::strcmp(pluginUri, kMonoUri) == 0 ? 1 : 2;

        resize = {this, [](LV2UI_Feature_Handle handle, int width, int height) {
                      static_cast<UiHost*>(handle)->askedSize = {width, height};
                      return 0;
                  }};
        touch = {this, [](LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
                     static_cast<UiHost*>(handle)->touches.push_back({port, grabbed});
                 }};
        parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(parent)};
        resizeFeature = {LV2_UI__resize, &resize};
        touchFeature = {LV2_UI__touch, &touch};
        idleFeature = {LV2_UI__idleInterface, nullptr};
        for (const LV2_Feature* const* feature = world.features(); *feature; ++feature)
            features.push_back(*feature);
        if (withParent)
            features.push_back(&parentFeature);
        if (scaleFactor > 0.0f) {
            scale = scaleFactor;
            auto* map = world.map();
            options[0] = {LV2_OPTIONS_INSTANCE, 0, map->map(map->handle, LV2_UI__scaleFactor), sizeof(float),
                          map->map(map->handle, LV2_ATOM__Float), &scale};
            optionsFeature = {LV2_OPTIONS__options, options};
            features.push_back(&optionsFeature);
        }
        if (effect) {
            instanceFeature = {LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(effect->lilvInstance())};
            features.push_back(&instanceFeature);
        }
        features.insert(features.end(), {&resizeFeature, &touchFeature, &idleFeature, nullptr});
        handle = descriptor->instantiate(descriptor, pluginUri, QG_LV2_BUNDLE "/", writePort, this, &widget,
                                         features.data());
        if (handle && descriptor->extension_data)
            idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    }

    ~UiHost()
    {
        if (handle)
            descriptor->cleanup(handle);
        // The binary stays mapped (it is linked to stay): dlclose only drops our reference.
        if (library)
            dlclose(library);
    }

    int idle() { return idleInterface ? idleInterface->idle(handle) : -1; }
    X11TestHost::Idle idler()
    {
        return [this] { idle(); };
    }
    void portEvent(uint32_t port, float value) { descriptor->port_event(handle, port, sizeof value, 0, &value); }

    // The writes since the last call, and the last value written per port.
    std::vector<PortWrite> takeWrites()
    {
        std::vector<PortWrite> taken;
        taken.swap(writes);
        return taken;
    }
    std::vector<Touch> takeTouches()
    {
        std::vector<Touch> taken;
        taken.swap(touches);
        return taken;
    }
    // The atom messages the UI wrote to the bank input port.
    std::vector<std::vector<unsigned char>> takeBankMessages()
    {
        std::vector<std::vector<unsigned char>> taken;
        taken.swap(bankMessages);
        return taken;
    }
    // A message from the effect's bank output, as a host relays it.
    void bankEvent(const std::vector<unsigned char>& message)
    {
        std::vector<uint64_t> aligned((message.size() + 7) / 8, 0);
        std::memcpy(aligned.data(), message.data(), message.size());
        descriptor->port_event(handle, bankOutputPort(channels), static_cast<uint32_t>(message.size()), eventTransfer,
                               aligned.data());
    }

    // Called inside the UI's write() for each bank message, once the UI is open: a host that
    // answers at once.
    std::function<void(const std::vector<unsigned char>&)> onBankMessage;

    std::string binaryPath, uiUri;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    std::pair<int, int> askedSize{0, 0};

private:
    static void writePort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    {
        auto* host = static_cast<UiHost*>(controller);
        if (format == host->eventTransfer) {
            ASSERT_EQ(port, bankInputPort(host->channels));
            const auto* bytes = static_cast<const unsigned char*>(buffer);
            host->bankMessages.emplace_back(bytes, bytes + size);
            if (host->onBankMessage && host->handle)
                host->onBankMessage(std::vector<unsigned char>(bytes, bytes + size));
            return;
        }
        ASSERT_EQ(format, 0u);
        ASSERT_EQ(size, sizeof(float));
        float value;
        std::memcpy(&value, buffer, sizeof value);
        host->writes.push_back({port, value});
    }

    void* library = nullptr;
    LV2UI_Resize resize{};
    LV2UI_Touch touch{};
    LV2_Feature parentFeature{}, resizeFeature{}, touchFeature{}, idleFeature{}, optionsFeature{}, instanceFeature{};
    float scale = 0.0f;
    LV2_Options_Option options[2] = {};
    std::vector<const LV2_Feature*> features;
    std::vector<PortWrite> writes;
    std::vector<Touch> touches;
    std::vector<std::vector<unsigned char>> bankMessages;
    LV2_URID eventTransfer = 0;
    int channels = 2;
};

std::map<uint32_t, float> lastValues(const std::vector<PortWrite>& writes)
{
    std::map<uint32_t, float> values;
    for (const PortWrite& write : writes)
        values[write.port] = write.value;
    return values;
}

bool isBankRequest(lv2test::Lv2World& world, const std::vector<unsigned char>& message)
{
    std::vector<uint64_t> aligned((message.size() + 7) / 8, 0);
    std::memcpy(aligned.data(), message.data(), message.size());
    const unsigned char* chunk = nullptr;
    return readBankMessage(reinterpret_cast<const LV2_Atom*>(aligned.data()), static_cast<uint32_t>(message.size()),
                           mapBankUrids(world.map()), &chunk) == BankMessage::kGet;
}

std::string programNameIn(const std::vector<unsigned char>& bank, int program)
{
    const char* name = reinterpret_cast<const char*>(bank.data() + kChunkRecordsOffset + program * sizeof(ProgramRecord));
    return std::string(name, strnlen(name, kProgramNameLength));
}

// A factory preset's port values as lilv reads them from the bundle.
std::map<uint32_t, float> presetPorts(lv2test::Lv2World& world, const std::string& label)
{
    std::map<uint32_t, float> values;
    const LilvPlugin* plugin = world.plugin(kStereoUri);
    LilvNode* presetClass = world.uri(LV2_PRESETS__Preset);
    LilvNode* labelProperty = world.uri("http://www.w3.org/2000/01/rdf-schema#label");
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    LILV_FOREACH (nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        lilv_world_load_resource(world.world(), preset);
        LilvNode* name = lilv_world_get(world.world(), preset, labelProperty, nullptr);
        if (name && label == lilv_node_as_string(name)) {
            LilvState* state = lilv_state_new_from_world(world.world(), world.map(), preset);
            lilv_state_emit_port_values(
                state,
                [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t) {
                    for (const ControlInput& input : kControlInputs)
                        if (size == sizeof(float) && std::strcmp(symbol, input.symbol) == 0)
                            (*static_cast<std::map<uint32_t, float>*>(user))[input.port] = *static_cast<const float*>(value);
                },
                &values);
            lilv_state_free(state);
        }
        lilv_node_free(name);
    }
    lilv_nodes_free(presets);
    lilv_node_free(labelProperty);
    lilv_node_free(presetClass);
    return values;
}

// A bank as a session holds it: every name "<label> n", and the programs after the first at 10:1
// and Time 3, which no factory program but the first has.
std::vector<unsigned char> restoredBank(std::vector<unsigned char> bank, const char* label)
{
    for (int program = 0; program < kNumPresetPrograms; ++program) {
        unsigned char* record = bank.data() + kChunkRecordsOffset + program * sizeof(ProgramRecord);
        std::memset(record, 0, kProgramNameLength);
        std::snprintf(reinterpret_cast<char*>(record), kProgramNameLength, "%s %d", label, program);
        const float ratio = 1.0f, time = 0.3f;
        if (program > 0) {
            std::memcpy(record + kProgramNameLength + 4 * kRatio, &ratio, sizeof ratio);
            std::memcpy(record + kProgramNameLength + 4 * kTime, &time, sizeof time);
        }
    }
    return bank;
}

// The port values of a program in a bank.
std::map<uint32_t, float> programPorts(const std::vector<unsigned char>& bank, int program)
{
    std::map<uint32_t, float> ports;
    const unsigned char* values = bank.data() + kChunkRecordsOffset + program * sizeof(ProgramRecord) + kProgramNameLength;
    for (int input = 0; input < kNumControlInputs; ++input) {
        float value;
        std::memcpy(&value, values + 4 * kControlInputs[input].parameter, sizeof value);
        ports[kControlInputs[input].port] = portFromNormalised(input, value);
    }
    return ports;
}

// The host puts the UI's port writes on the effect's control ports.
void applyWrites(lv2test::Lv2Instance& effect, const std::vector<PortWrite>& writes)
{
    for (const PortWrite& write : writes)
        if (write.port < static_cast<uint32_t>(kNumControlInputs))
            effect.control(kControlInputs[write.port].symbol) = write.value;
}

class Lv2UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<X11TestHost>(kWidth, kHeight);
        ASSERT_NE(host->display(), nullptr) << "no X display";
        ui = std::make_unique<UiHost>(world, host->parent());
        ASSERT_NE(ui->handle, nullptr) << "the UI did not open from " << ui->binaryPath;
        host->pump(ui->idler(), 100);
    }

    void TearDown() override { ui.reset(); }

    void drive(const std::function<void(Input&)>& actions) { host->drive(ui->idler(), actions); }
    std::vector<uint32_t> meterPixels()
    {
        return host->capture(static_cast<Window>(reinterpret_cast<uintptr_t>(ui->widget)), kMeterX + kMeterWidth,
                             kMeterY + kMeterHeight);
    }

    // As jalv does: the UI's messages reach the effect's next run, and its answers the UI. The
    // UI's messages are kept in sent.
    void relayAtOnce(lv2test::Lv2Instance& effect, std::vector<std::vector<unsigned char>>& sent)
    {
        for (std::vector<unsigned char>& message : ui->takeBankMessages()) {
            effect.sendBankMessage(message);
            sent.push_back(std::move(message));
        }
        std::vector<float> silence(64, 0.0f);
        float* channels[2] = {silence.data(), silence.data()};
        effect.run(channels, channels, 64);
        for (const std::vector<unsigned char>& answer : effect.takeBankMessages())
            ui->bankEvent(answer);
    }

    void rename(const char* name)
    {
        drive([name](Input& in) {
            in.click(195, 292);
            in.waitForTextField();
            in.type(name);
            in.tap(XK_Return);
        });
    }

    // The pixels of the name field.
    std::vector<uint32_t> nameArea()
    {
        const std::vector<uint32_t> all =
            host->capture(static_cast<Window>(reinterpret_cast<uintptr_t>(ui->widget)), kWidth, kHeight);
        std::vector<uint32_t> area;
        for (int y = 287; y < 297; ++y)
            area.insert(area.end(), all.begin() + y * kWidth + 138, all.begin() + y * kWidth + 252);
        return area;
    }

    lv2test::Lv2World world;
    std::unique_ptr<X11TestHost> host;
    std::unique_ptr<UiHost> ui;
};

TEST_F(Lv2UiTest, EmbedsTheEditorInTheHostWindowAndWritesNothingByItself)
{
    EXPECT_EQ(ui->uiUri, kUiUri);
    EXPECT_NE(ui->binaryPath.find("QuorvelGraywick.lv2/"), std::string::npos);
    ASSERT_NE(ui->idleInterface, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ui->widget), host->editorWindow());
    EXPECT_EQ(ui->askedSize, std::make_pair(kWidth, kHeight));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(host->display(), host->editorWindow(), &attributes));
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(ui->idle(), 0);
    EXPECT_TRUE(ui->takeWrites().empty()) << "the UI wrote ports nobody asked for";
    // It asked the effect for its bank, once.
    const std::vector<std::vector<unsigned char>> messages = ui->takeBankMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(isBankRequest(world, messages[0]));
}

TEST_F(Lv2UiTest, TheEffectsBankIsThePanelsAndThePanelsChangesReachTheEffect)
{
    ui->takeBankMessages();
    lv2test::Lv2Instance effect(world, kStereoUri, 48000.0);
    ASSERT_TRUE(effect.valid());
    effect.activate();
    std::vector<float> silence(64, 0.0f);
    float* channels[2] = {silence.data(), silence.data()};

    // The effect's bank, as a host relays it: program 0 renamed, program 2 at 10:1 and Time 3.
    std::vector<unsigned char> bank = effect.savedBank();
    unsigned char* first = bank.data() + kChunkRecordsOffset;
    std::memset(first, 0, kProgramNameLength);
    std::memcpy(first, "From the effect", 15);
    unsigned char* third = bank.data() + kChunkRecordsOffset + 2 * sizeof(ProgramRecord) + kProgramNameLength;
    const float ratio = 1.0f, time = 0.3f;
    std::memcpy(third + 4 * kRatio, &ratio, sizeof ratio);
    std::memcpy(third + 4 * kTime, &time, sizeof time);
    effect.sendBankMessage(lv2test::bankSetMessage(world, bank));
    effect.run(channels, channels, 64);
    ui->bankEvent(lv2test::bankSetMessage(world, effect.savedBank()));
    host->pump(ui->idler(), 100);
    EXPECT_TRUE(ui->takeWrites().empty()) << "the same program needs no port";
    EXPECT_TRUE(ui->takeTouches().empty()) << "a gesture that marks the session modified";
    EXPECT_TRUE(ui->takeBankMessages().empty()) << "the effect's bank went back to it";

    // Two steps up, relayed at once: program 2 with the effect's values, and the bank with the
    // new choice.
    std::vector<std::vector<unsigned char>> messages;
    host->drive([&] {
        ui->idle();
        relayAtOnce(effect, messages);
    }, [](Input& in) {
        in.click(295, 291);
        in.wait(600);
        in.click(295, 291);
    });
    const std::map<uint32_t, float> written = lastValues(ui->takeWrites());
    ASSERT_EQ(written.count(kPortRatio), 1u);
    EXPECT_EQ(written.at(kPortRatio), 10.0f);
    ASSERT_EQ(written.count(kPortTime), 1u);
    EXPECT_EQ(written.at(kPortTime), 3.0f);
    ASSERT_FALSE(messages.empty());
    const std::vector<unsigned char> sent = lv2test::bankInMessage(world, messages.back());
    ASSERT_EQ(sent.size(), static_cast<size_t>(kStateChunkSize));
    EXPECT_EQ(readWord(sent.data(), kChunkIndexOffset), 2u);
    EXPECT_EQ(programNameIn(sent, 0), "From the effect");

    // With the ports too, the effect holds the program chosen in the editor, by name.
    effect.control("ratio") = written.at(kPortRatio);
    effect.control("time") = written.at(kPortTime);
    effect.run(channels, channels, 64);
    const std::vector<unsigned char> kept = effect.savedBank();
    EXPECT_EQ(readWord(kept.data(), kChunkIndexOffset), 2u);
    EXPECT_EQ(programNameIn(kept, 0), "From the effect");
    EXPECT_EQ(programNameIn(kept, 2), programNameIn(bank, 2));
}

// Qtractor queues the UI's messages until the effect runs, which it does only while playing, and
// hands the UI the effect's answers later still. A rename made while it is stopped reaches the
// effect; the answer to the UI's first request, older than the rename, does not undo it in the
// panel; and the next change sent keeps it.
TEST_F(Lv2UiTest, ARenameHeldByTheHostReachesTheEffectAndStaysInThePanel)
{
    lv2test::Lv2Instance effect(world, kStereoUri, 48000.0);
    ASSERT_TRUE(effect.valid());
    effect.activate();
    lv2test::QueuedBankRelay qtractor(world, effect);
    qtractor.fromUi(ui->takeBankMessages());  // the request for the bank
    const std::vector<std::vector<unsigned char>> firstAnswer = qtractor.play();
    ASSERT_EQ(firstAnswer.size(), 1u);
    EXPECT_EQ(programNameIn(lv2test::bankInMessage(world, firstAnswer[0]), 0), "Current");

    rename("Mine");
    host->pump(ui->idler(), 100);
    const std::vector<uint32_t> renamed = nameArea();
    qtractor.fromUi(ui->takeBankMessages());
    for (const std::vector<unsigned char>& answer : firstAnswer)
        ui->bankEvent(answer);
    host->pump(ui->idler(), 100);
    EXPECT_TRUE(nameArea() == renamed) << "the older bank replaced the rename in the panel";
    qtractor.fromUi(ui->takeBankMessages());  // the rename, on top of the effect's bank

    for (const std::vector<unsigned char>& answer : qtractor.play())
        ui->bankEvent(answer);
    host->pump(ui->idler(), 100);
    EXPECT_EQ(programNameIn(effect.savedBank(), 0), "Mine");
    EXPECT_TRUE(nameArea() == renamed);

    // One program up: the bank that goes with it still holds the rename.
    drive([](Input& in) { in.click(295, 291); });
    qtractor.fromUi(ui->takeBankMessages());
    qtractor.play();
    const std::vector<unsigned char> saved = effect.savedBank();
    EXPECT_EQ(readWord(saved.data(), kChunkIndexOffset), 1u);
    EXPECT_EQ(programNameIn(saved, 0), "Mine");
}

// A host that never gets the UI's bank to the effect (stopped throughout, or lost it): the panel
// keeps the user's edit against the effect's older bank, says in the name field that names are
// not saved, and sends the bank again.
TEST_F(Lv2UiTest, ARenameTheHostDoesNotCarryIsKeptAndSaidToBeUnsaved)
{
    ui->takeBankMessages();
    const std::vector<unsigned char> older =
        lv2test::bankSetMessage(world, lv2test::Lv2Instance(world, kStereoUri, 48000.0).savedBank());
    ui->bankEvent(older);  // the answer to the UI's request
    host->pump(ui->idler(), 100);
    rename("Mine");
    host->pump(ui->idler(), 100);
    const std::vector<uint32_t> renamed = nameArea();
    const std::vector<std::vector<unsigned char>> sent = ui->takeBankMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(programNameIn(lv2test::bankInMessage(world, sent[0]), 0), "Mine");

    ui->bankEvent(older);
    host->pump(ui->idler(), 500);
    EXPECT_TRUE(nameArea() == renamed) << "the older bank replaced the rename in the panel";

    host->pump(ui->idler(), 2000);
    const std::vector<uint32_t> later = nameArea();
    int changed = 0;
    for (std::size_t i = 0; i < later.size(); ++i)
        changed += later[i] != renamed[i];
    EXPECT_GT(changed, 50) << "the name field does not say that the name is not saved";
    const std::vector<std::vector<unsigned char>> again = ui->takeBankMessages();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(programNameIn(lv2test::bankInMessage(world, again[0]), 0), "Mine");
}

// A session reopened in a host that gives no instance access and runs the effect only while
// playing: the effect holds restored names, but the UI shows its own factory bank until the
// effect runs and answers. An edit made before that answer sends nothing built on the factory
// bank: a rename of the current program is kept on top of the effect's bank. (A program chosen
// meanwhile is refused: ProgramsAreChosenFromTheEffectsBankOnly.)
TEST_F(Lv2UiTest, AnEditBeforeTheEffectsFirstBankKeepsTheRestoredNames)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        const char* current;  // program 0's name in the effect afterwards
        bool keptInPanel;
    };
    const Case cases[] = {
        {"rename", [this] { rename("Mine"); }, "Mine", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.reset();
        ui = std::make_unique<UiHost>(world, host->parent());
        ASSERT_NE(ui->handle, nullptr);
        lv2test::Lv2Instance effect(world, kStereoUri, 48000.0);
        ASSERT_TRUE(effect.valid());
        std::vector<unsigned char> restored = effect.savedBank();
        for (int program = 0; program < kNumPresetPrograms; ++program) {
            unsigned char* name = restored.data() + kChunkRecordsOffset + program * sizeof(ProgramRecord);
            std::memset(name, 0, kProgramNameLength);
            std::snprintf(reinterpret_cast<char*>(name), kProgramNameLength, "Restored %d", program);
        }
        ASSERT_EQ(effect.restoreBank(restored, LV2_ATOM__Chunk), 0);
        effect.activate();
        lv2test::QueuedBankRelay qtractor(world, effect);
        host->pump(ui->idler(), 100);
        qtractor.fromUi(ui->takeBankMessages());  // the request for the bank

        c.edit();
        host->pump(ui->idler(), 100);
        const std::vector<uint32_t> edited = nameArea();
        qtractor.fromUi(ui->takeBankMessages());
        for (int run = 0; run < 2; ++run) {
            for (const std::vector<unsigned char>& answer : qtractor.play())
                ui->bankEvent(answer);
            host->pump(ui->idler(), 100);
            qtractor.fromUi(ui->takeBankMessages());
        }
        const std::vector<unsigned char> saved = effect.savedBank();
        std::vector<std::string> names, expected{c.current};
        for (int program = 0; program < kNumPresetPrograms; ++program)
            names.push_back(programNameIn(saved, program));
        for (int program = 1; program < kNumPresetPrograms; ++program)
            expected.push_back("Restored " + std::to_string(program));
        EXPECT_EQ(names, expected);
        EXPECT_EQ(nameArea() == edited, c.keptInPanel) << "the panel's name field";
    }
}

// Without instance access and before the effect's first bank, the panel's programs are the
// factory's: one chosen would put a factory program's values on the ports, over the restored
// program. The panel stays on its program and says it waits; once the bank is here, programs are
// chosen from it.
TEST_F(Lv2UiTest, ProgramsAreChosenFromTheEffectsBankOnly)
{
    lv2test::Lv2Instance effect(world, kStereoUri, 48000.0);
    ASSERT_TRUE(effect.valid());
    const std::vector<unsigned char> restored = restoredBank(effect.savedBank(), "Restored");
    ASSERT_EQ(effect.restoreBank(restored, LV2_ATOM__Chunk), 0);
    effect.activate();
    lv2test::QueuedBankRelay qtractor(world, effect);
    qtractor.play();  // ports applied over the restored program
    const std::vector<unsigned char> before = effect.savedBank();
    qtractor.fromUi(ui->takeBankMessages());  // the request, held while the host is stopped

    const std::vector<uint32_t> shown = nameArea();
    drive([](Input& in) {
        in.click(295, 291);
        in.wait(600);
        in.click(295, 291);
    });
    const std::vector<PortWrite> early = ui->takeWrites();
    EXPECT_TRUE(early.empty()) << "a factory program's values went to the ports";
    EXPECT_FALSE(nameArea() == shown) << "the name field does not say that it waits";
    applyWrites(effect, early);
    qtractor.fromUi(ui->takeBankMessages());
    for (int run = 0; run < 2; ++run) {
        for (const std::vector<unsigned char>& answer : qtractor.play())
            ui->bankEvent(answer);
        host->pump(ui->idler(), 100);
        qtractor.fromUi(ui->takeBankMessages());
    }
    EXPECT_EQ(effect.savedBank(), before) << "the restored bank or its current program changed";

    // One program up, now from the effect's bank: its program 1 and the ports that go with it.
    drive([](Input& in) { in.click(295, 291); });
    const std::map<uint32_t, float> written = lastValues(ui->takeWrites());
    const std::map<uint32_t, float> expected = programPorts(before, 1), current = programPorts(before, 0);
    for (const auto& [port, value] : expected) {
        if (current.at(port) == value)
            continue;
        ASSERT_EQ(written.count(port), 1u) << "port " << port;
        EXPECT_EQ(written.at(port), value) << "port " << port;
    }
    EXPECT_FALSE(written.empty());
}

// Hosts that give the UI the effect itself (Ardour, Qtractor and jalv do): the editor shows the
// effect's bank as it opens and after a state restore, with the host stopped throughout, as a
// UI that got the bank by message shows it; and it asks for nothing.
TEST_F(Lv2UiTest, WithInstanceAccessTheEffectsBankIsShownWithoutARun)
{
    lv2test::Lv2Instance effect(world, kStereoUri, 48000.0);
    ASSERT_TRUE(effect.valid());
    const std::vector<unsigned char> restored = restoredBank(effect.savedBank(), "Restored");
    const std::vector<unsigned char> again = restoredBank(effect.savedBank(), "Again");
    // What a UI shows for each bank, received as a message.
    const std::vector<uint32_t> factory = nameArea();
    ui->bankEvent(lv2test::bankSetMessage(world, restored));
    host->pump(ui->idler(), 100);
    const std::vector<uint32_t> restoredShown = nameArea();
    ui->bankEvent(lv2test::bankSetMessage(world, again));
    host->pump(ui->idler(), 100);
    const std::vector<uint32_t> againShown = nameArea();
    ASSERT_FALSE(restoredShown == factory);
    ASSERT_FALSE(restoredShown == againShown);

    ASSERT_EQ(effect.restoreBank(restored, LV2_ATOM__Chunk), 0);
    ui.reset();
    ui = std::make_unique<UiHost>(world, host->parent(), kStereoUri, true, 0.0f, &effect);
    ASSERT_NE(ui->handle, nullptr);
    host->pump(ui->idler(), 100);
    EXPECT_TRUE(nameArea() == restoredShown) << "the restored names are not shown";
    EXPECT_TRUE(ui->takeBankMessages().empty()) << "a request that only a run could answer";
    EXPECT_TRUE(ui->takeWrites().empty());
    EXPECT_TRUE(ui->takeTouches().empty()) << "a gesture that marks the session modified";

    ASSERT_EQ(effect.restoreBank(again, LV2_ATOM__Chunk), 0);
    host->pump(ui->idler(), 100);
    EXPECT_TRUE(nameArea() == againShown) << "a restore with the editor open is not shown";

    // A program chosen is the effect's, and the bank sent holds the effect's names.
    drive([](Input& in) { in.click(295, 291); });
    const std::map<uint32_t, float> written = lastValues(ui->takeWrites());
    ASSERT_EQ(written.count(kPortRatio), 1u);
    EXPECT_EQ(written.at(kPortRatio), programPorts(again, 1).at(kPortRatio));
    const std::vector<std::vector<unsigned char>> sent = ui->takeBankMessages();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<unsigned char> bank = lv2test::bankInMessage(world, sent[0]);
    ASSERT_EQ(bank.size(), static_cast<size_t>(kStateChunkSize));
    EXPECT_EQ(readWord(bank.data(), kChunkIndexOffset), 1u);
    EXPECT_EQ(programNameIn(bank, 0), "Again 0");
}

// A host that runs the effect and answers inside the UI's own write(): the answer counts, so the
// panel neither says that names are not saved nor sends the bank again, and the host hears of
// one change of state.
TEST_F(Lv2UiTest, AnAnswerArrivingInsideTheUisWriteCounts)
{
    lv2test::Lv2Instance effect(world, kStereoUri, 48000.0);
    ASSERT_TRUE(effect.valid());
    effect.activate();
    const LV2_URID stateChanged = world.map()->map(world.map()->handle, LV2_STATE__StateChanged);
    int banksSent = 0, changes = 0;
    ui->onBankMessage = [&](const std::vector<unsigned char>& message) {
        banksSent += lv2test::bankInMessage(world, message).empty() ? 0 : 1;
        effect.sendBankMessage(message);
        std::vector<float> silence(64, 0.0f);
        float* channels[2] = {silence.data(), silence.data()};
        effect.run(channels, channels, 64);
        for (const std::vector<unsigned char>& answer : effect.takeBankMessages()) {
            if (answer.size() >= sizeof(LV2_Atom_Object) &&
                reinterpret_cast<const LV2_Atom_Object*>(answer.data())->body.otype == stateChanged)
                ++changes;
            else
                ui->bankEvent(answer);
        }
    };
    for (const std::vector<unsigned char>& request : ui->takeBankMessages())
        ui->onBankMessage(request);
    host->pump(ui->idler(), 100);

    rename("Mine");
    host->pump(ui->idler(), 100);
    const std::vector<uint32_t> renamed = nameArea();
    host->pump(ui->idler(), 2500);
    EXPECT_TRUE(nameArea() == renamed) << "the name field says the name is not saved";
    EXPECT_EQ(banksSent, 1) << "the bank went again";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(programNameIn(effect.savedBank(), 0), "Mine");
}

// Two UIs on one effect, and a host that holds their banks until the effect runs: both banks
// arrive in one run and the later one stands. Each UI hears its own answer, so the UI whose bank
// went first takes the later bank instead of sending its own again over it.
TEST_F(Lv2UiTest, TwoUisBanksInOneRunEachGetTheirAnswer)
{
    lv2test::Lv2Instance effect(world, kStereoUri, 48000.0);
    ASSERT_TRUE(effect.valid());
    effect.activate();
    lv2test::QueuedBankRelay qtractor(world, effect);
    qtractor.fromUi(ui->takeBankMessages());
    for (const std::vector<unsigned char>& answer : qtractor.play())
        ui->bankEvent(answer);
    host->pump(ui->idler(), 100);

    rename("Older");
    host->pump(ui->idler(), 100);
    qtractor.fromUi(ui->takeBankMessages());
    // The other UI's bank, numbered as that UI numbers its banks.
    std::vector<unsigned char> newer = effect.savedBank();
    std::memset(newer.data() + kChunkRecordsOffset, 0, kProgramNameLength);
    std::memcpy(newer.data() + kChunkRecordsOffset, "Newer", 5);
    qtractor.fromUi(lv2test::bankSetMessage(world, newer, 12345));
    for (const std::vector<unsigned char>& answer : qtractor.play())
        ui->bankEvent(answer);
    host->pump(ui->idler(), 2500);
    qtractor.fromUi(ui->takeBankMessages());
    for (const std::vector<unsigned char>& answer : qtractor.play())
        ui->bankEvent(answer);
    EXPECT_EQ(programNameIn(effect.savedBank(), 0), "Newer");

    // The panel holds the later bank: the next change carries it.
    drive([](Input& in) { in.click(295, 291); });
    qtractor.fromUi(ui->takeBankMessages());
    qtractor.play();
    const std::vector<unsigned char> saved = effect.savedBank();
    EXPECT_EQ(readWord(saved.data(), kChunkIndexOffset), 1u);
    EXPECT_EQ(programNameIn(saved, 0), "Newer");
}

// A bank message whose value claims more than its object holds, at the very end of the host's
// buffer: the UI reads nothing past it, and its bank stays the one the effect sent.
TEST_F(Lv2UiTest, ABankMessageReachingPastItsObjectIsIgnored)
{
    std::vector<unsigned char> bank = lv2test::Lv2Instance(world, kStereoUri, 48000.0).savedBank();
    unsigned char* first = bank.data() + kChunkRecordsOffset;
    std::memset(first, 0, kProgramNameLength);
    std::memcpy(first, "Kept", 4);
    ui->bankEvent(lv2test::bankSetMessage(world, bank));
    host->pump(ui->idler(), 100);
    ui->takeBankMessages();

    const std::vector<unsigned char> message = lv2test::bankValueOutsideMessage(world);
    lv2test::GuardedBuffer guarded;
    ui->descriptor->port_event(ui->handle, bankOutputPort(2), static_cast<uint32_t>(message.size()),
                               world.map()->map(world.map()->handle, LV2_ATOM__eventTransfer),
                               guarded.placeAtEnd(message));
    host->pump(ui->idler(), 100);
    EXPECT_TRUE(ui->takeBankMessages().empty());

    // One program up: the bank the UI then sends is still the effect's.
    drive([](Input& in) { in.click(295, 291); });
    const std::vector<std::vector<unsigned char>> sent = ui->takeBankMessages();
    ASSERT_FALSE(sent.empty());
    const std::vector<unsigned char> now = lv2test::bankInMessage(world, sent.back());
    ASSERT_EQ(now.size(), bank.size());
    EXPECT_EQ(programNameIn(now, 0), "Kept");
    EXPECT_EQ(readWord(now.data(), kChunkIndexOffset), readWord(bank.data(), kChunkIndexOffset) + 1);
}

TEST_F(Lv2UiTest, PortEventsShowTheSameEditorAsTheVst2PluginWithTheseSettings)
{
    // Clear, 4:1, Time 2.5, Compression 7.5, Output +6 dB.
    const float ports[kNumControlInputs] = {1.0f, 4.0f, 2.5f, 7.5f, 6.0f};
    for (int input = 0; input < kNumControlInputs; ++input)
        ui->portEvent(kControlInputs[input].port, ports[input]);
    host->pump(ui->idler(), 200);
    EXPECT_TRUE(ui->takeWrites().empty()) << "port events came back as writes";

    // The VST2 editor's picture with the same settings.
    const std::vector<uint32_t> expected =
        x11test::snapshotPicture(QG_SNAPSHOT_PATH, "--set 0=0.5 --set 2=0.6666667 --set 4=0.25 --set 5=0.75 --set 6=0.2",
                                 std::string(QG_TEST_OUTPUT_DIR) + "/lv2-ui-reference.png", kWidth, kHeight);
    ASSERT_EQ(expected.size(), static_cast<size_t>(kWidth) * kHeight);
    const std::vector<uint32_t> shown = host->capture(host->editorWindow(), kWidth, kHeight);
    EXPECT_EQ(x11test::differentPixels(shown, expected), 0) << "pixels differ from the VST2 editor's";
}

TEST_F(Lv2UiTest, GesturesWritePortsInTheirUnitsWithTouches)
{
    ui->portEvent(kPortProcess, 2.0f);  // Valve
    host->pump(ui->idler(), 50);
    drive([](Input& in) { in.click(360, 80); });  // the switch's right third: Off
    std::vector<PortWrite> writes = ui->takeWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].port, kPortProcess);
    EXPECT_EQ(writes[0].value, 0.0f);
    std::vector<Touch> touches = ui->takeTouches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].port, kPortProcess);
    EXPECT_TRUE(touches[0].grabbed);
    EXPECT_FALSE(touches[1].grabbed);

    // Ratio over its whole range: only its steps, as the ratio itself, rising, each step at
    // most once (a fast drag may pass one between two idles), up to 10:1.
    ui->portEvent(kPortRatio, 1.2f);
    drive([](Input& in) {
        in.move(85, 85);
        in.press(1);
        for (int step = 5; step <= 180; step += 5)
            in.move(85, 85 - step);
        in.release(1);
    });
    writes = ui->takeWrites();
    ASSERT_FALSE(writes.empty());
    float previous = kRatioSteps[0];
    for (const PortWrite& write : writes) {
        EXPECT_EQ(write.port, kPortRatio);
        EXPECT_NE(std::find(kRatioSteps, kRatioSteps + kNumRatioSteps, write.value), kRatioSteps + kNumRatioSteps)
            << write.value;
        EXPECT_GT(write.value, previous);
        previous = write.value;
    }
    EXPECT_EQ(writes.back().value, 10.0f);

    // The wheel over Compression: one notch up from 5.0 is 6.0 on the port's 0..10 scale.
    ui->portEvent(kPortCompression, 5.0f);
    drive([](Input& in) { in.click(200, 200, 4); });
    writes = ui->takeWrites();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().port, kPortCompression);
    EXPECT_EQ(writes.back().value, 6.0f);
}

TEST_F(Lv2UiTest, TheProgramStepperWritesThePresetsPortValues)
{
    // The effect's bank, the factory's, as a host relays it: programs come from it.
    ui->bankEvent(lv2test::bankSetMessage(world, lv2test::Lv2Instance(world, kStereoUri, 48000.0).savedBank()));
    host->pump(ui->idler(), 100);
    // Two steps up from the first program ("Current", whose values "Default" shares).
    const std::map<uint32_t, float> second = presetPorts(world, "CompressLite1");
    ASSERT_EQ(second.size(), static_cast<size_t>(kNumControlInputs));
    drive([](Input& in) {
        in.click(295, 291);  // the stepper's right half: next program
        in.wait(600);        // not a double click
        in.click(295, 291);
    });
    const std::map<uint32_t, float> written = lastValues(ui->takeWrites());
    EXPECT_EQ(written.size(), 2u) << "Ratio and Output change";
    // Ports already at the program's value need no write.
    const std::map<uint32_t, float> first = presetPorts(world, "Current");
    for (const auto& [port, value] : second) {
        if (first.at(port) == value)
            continue;
        ASSERT_EQ(written.count(port), 1u) << "port " << port;
        EXPECT_EQ(written.at(port), value) << "port " << port;
    }
    for (const auto& [port, value] : written)
        EXPECT_EQ(value, second.at(port)) << "port " << port;
}

TEST_F(Lv2UiTest, TheNeedleFollowsTheGainReductionPortOfARunningInstance)
{
    const std::vector<uint32_t> atRest = meterPixels();
    ASSERT_FALSE(atRest.empty());

    // The effect squeezes a loud signal; its output port goes to the UI as a host relays it.
    lv2test::Lv2Instance effect(world, kStereoUri, 48000.0);
    ASSERT_TRUE(effect.valid());
    effect.control("compression") = 10.0f;
    effect.activate();
    effect.process(lv2test::testSignal(2, 48000), 512);
    const float reduction = effect.control("gain_reduction");
    ASSERT_GT(reduction, 0.1f);
    ui->portEvent(kPortGainReduction, reduction);
    host->pump(ui->idler(), 200);
    EXPECT_NE(meterPixels(), atRest) << "the needle did not move";

    // Back at rest, also for values outside the port's range.
    for (float value : {0.0f, NAN, -3.0f}) {
        ui->portEvent(kPortGainReduction, value);
        host->pump(ui->idler(), 200);
        EXPECT_EQ(meterPixels(), atRest) << value;
    }
}

TEST_F(Lv2UiTest, MalformedPortEventsAndEchoesChangeNothing)
{
    const float value = 3.0f;
    const double wide = 3.0;
    ui->descriptor->port_event(ui->handle, kPortRatio, sizeof wide, 0, &wide);
    ui->descriptor->port_event(ui->handle, kPortRatio, sizeof value, 12345, &value);
    ui->descriptor->port_event(ui->handle, kPortRatio, sizeof value, 0, nullptr);
    ui->descriptor->port_event(ui->handle, 9999, sizeof value, 0, &value);
    for (float junk : {NAN, INFINITY, -INFINITY, 1e30f})
        for (int input = 0; input < kNumControlInputs; ++input)
            ui->portEvent(kControlInputs[input].port, junk);
    // Bank events that are no bank of ours: truncated, foreign, or a float on the atom port.
    std::vector<unsigned char> bank = lv2test::Lv2Instance(world, kStereoUri, 48000.0).savedBank();
    std::vector<unsigned char> truncated = lv2test::bankSetMessage(world, bank);
    ui->bankEvent(std::vector<unsigned char>(truncated.begin(), truncated.end() - 100));
    writeWord(bank.data(), kChunkIdentifierOffset, 0x41424344);
    ui->bankEvent(lv2test::bankSetMessage(world, bank));
    ui->descriptor->port_event(ui->handle, bankOutputPort(2), sizeof value, 0, &value);
    host->pump(ui->idler(), 100);
    EXPECT_TRUE(ui->takeWrites().empty());

    // A write the host echoes back stays as written: no second write.
    ui->portEvent(kPortTime, 5.0f);
    drive([](Input& in) { in.click(85, 200, 4); });
    std::vector<PortWrite> writes = ui->takeWrites();
    ASSERT_EQ(writes.size(), 1u);
    ui->portEvent(writes[0].port, writes[0].value);
    host->pump(ui->idler(), 100);
    EXPECT_TRUE(ui->takeWrites().empty());
}

TEST(Lv2UiRefusals, UnknownPluginsAndMissingParentsGetNoUi)
{
    lv2test::Lv2World world;
    X11TestHost host(kWidth, kHeight);
    ASSERT_NE(host.display(), nullptr) << "no X display";
    EXPECT_EQ(UiHost(world, host.parent(), "http://example.org/another-plugin").handle, nullptr);
    EXPECT_EQ(UiHost(world, host.parent(), kStereoUri, false).handle, nullptr);
    UiHost mono(world, host.parent(), kMonoUri);
    EXPECT_NE(mono.handle, nullptr);
}

TEST(Lv2UiZoom, OpensAtTheHostsScaleFactorAndAsksForItsSize)
{
    // Nothing stored: the host's scale decides, rounded down to a level.
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    std::remove((std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom").c_str());
    lv2test::Lv2World world;
    X11TestHost host(800, 618);
    ASSERT_NE(host.display(), nullptr) << "no X display";
    struct Case {
        float factor;
        int width, height;
    };
    for (const Case& c : {Case{2.0f, 800, 618}, Case{1.5f, 600, 463}, Case{1.75f, 600, 463}, Case{1.25f, 400, 309},
                          Case{0.0f, 400, 309}}) {
        SCOPED_TRACE(c.factor);
        UiHost ui(world, host.parent(), kStereoUri, true, c.factor);
        ASSERT_NE(ui.handle, nullptr);
        EXPECT_EQ(ui.askedSize, std::make_pair(c.width, c.height));
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(host.display(), static_cast<Window>(reinterpret_cast<uintptr_t>(ui.widget)),
                                         &attributes));
        EXPECT_EQ(attributes.width, c.width);
        EXPECT_EQ(attributes.height, c.height);
    }

    // A desktop at 192 dpi (Xft.dpi, as xrdb sets it) outweighs a host's smaller scale.
    const std::string resources = "Xft.dpi:\t192\n";
    const Window root = DefaultRootWindow(host.display());
    XChangeProperty(host.display(), root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.c_str()), static_cast<int>(resources.size()));
    XSync(host.display(), False);
    for (float factor : {1.0f, 0.0f}) {
        SCOPED_TRACE(factor);
        UiHost ui(world, host.parent(), kStereoUri, true, factor);
        ASSERT_NE(ui.handle, nullptr);
        EXPECT_EQ(ui.askedSize, std::make_pair(800, 618));
    }
    XDeleteProperty(host.display(), root, XA_RESOURCE_MANAGER);
    XSync(host.display(), False);
}

TEST(Lv2UiLifetime, AHostWindowDestroyedFirstClosesTheUiQuietly)
{
    lv2test::Lv2World world;
    X11TestHost host(kWidth, kHeight);
    ASSERT_NE(host.display(), nullptr) << "no X display";
    UiHost ui(world, host.parent());
    ASSERT_NE(ui.handle, nullptr);
    host.pump(ui.idler(), 100);
    host.destroyParent();
    int answer = 0;
    for (int i = 0; i < 10 && answer == 0; ++i)
        answer = ui.idle();
    EXPECT_EQ(answer, 1) << "the UI did not notice its window is gone";
}

} // namespace
