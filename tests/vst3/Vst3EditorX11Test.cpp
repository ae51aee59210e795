// The editor through IPlugView in a real X window on a virtual display, run by the host's run
// loop: refused without one, the needle follows the processed audio, a drag reaches the host as
// performEdit between beginEdit and endEdit, a host's change moves the knob, a program the host
// chooses shows in the preset panel, and a rename there reaches the host's program list.
#include "Vst3RunLoop.h"
#include "Vst3UnderTest.h"
#include "X11TestHost.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdint>
#include <vector>

using namespace vst3;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 309;

// How many pixels differ inside a rectangle of two captures.
int changedIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top, int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += a[static_cast<std::size_t>(y * kWidth + x)] != b[static_cast<std::size_t>(y * kWidth + x)];
    return changed;
}

} // namespace

TEST(Vst3EditorX11, RunsFromTheHostsRunLoopAndTalksToTheHost)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    x11test::X11TestHost host(kWidth, kHeight);
    ASSERT_NE(host.display(), nullptr);
    IPlugView* view = plugin->controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(plugin->controller()->createView("other"), nullptr);
    void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.parent()));

    // A host without a run loop: nothing would service the window.
    vst3host::RunLoopFrame bare(false);
    view->setFrame(&bare);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_NE(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);

    vst3host::RunLoopFrame frame;
    view->setFrame(&frame);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->removed(), kResultFalse) << "removed without attached";
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, kWidth);
    EXPECT_EQ(size.bottom - size.top, kHeight);
    EXPECT_EQ(view->canResize(), kResultFalse);
    ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_NE(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk) << "attached twice";
    EXPECT_EQ(frame.watches(), 1u);
    EXPECT_EQ(frame.timerCount(), 1u);
    const auto idle = [&frame] { frame.service(); };
    host.pump(idle, 400);
    ASSERT_NE(host.editorWindow(), 0u);
    const std::vector<uint32_t> atRest = host.capture(host.editorWindow(), kWidth, kHeight);

    // Loud audio through full compression: the needle leaves its rest.
    ASSERT_TRUE(plugin->start(48000.0, 512, kSample32));
    vst3host::ParameterChanges squeeze;
    squeeze.add(5, 0, 1.0);
    std::vector<float> left(512), right(512);
    for (int block = 0; block < 60; ++block) {
        for (int i = 0; i < 512; ++i)
            left[i] = right[i] = static_cast<float>(0.9 * std::sin(0.05 * (block * 512 + i)));
        float* io[2] = {left.data(), right.data()};
        ASSERT_EQ(plugin->process(io, io, 512, block == 0 ? &squeeze : nullptr), kResultOk);
    }
    host.pump(idle, 600);
    const std::vector<uint32_t> squeezed = host.capture(host.editorWindow(), kWidth, kHeight);
    EXPECT_GT(changedIn(atRest, squeezed, 148, 64, 256, 116), 50) << "the needle did not move";

    // The host sets Time, on the controller and in the next block: its knob turns.
    ASSERT_EQ(plugin->controller()->setParamNormalized(4, 1.0), kResultOk);
    vst3host::ParameterChanges time;
    time.add(4, 0, 1.0);
    float* io[2] = {left.data(), right.data()};
    ASSERT_EQ(plugin->process(io, io, 512, &time), kResultOk);
    host.pump(idle, 300);
    const std::vector<uint32_t> turned = host.capture(host.editorWindow(), kWidth, kHeight);
    EXPECT_GT(changedIn(squeezed, turned, 55, 165, 120, 235), 50) << "the Time knob did not move";

    // A drag down on the Compression knob (at full compression): begin, values, end, for
    // parameter 5 only.
    plugin->handler().clear();
    host.drive(idle, [](x11test::Input& in) {
        in.move(202, 200);
        in.press(1);
        for (int step = 1; step <= 12; ++step)
            in.move(202, 200 + 4 * step);
        in.release(1);
    });
    host.pump(idle, 200);
    const std::vector<vst3host::EditCall> calls = plugin->handler().calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, vst3host::EditCall::kBegin);
    EXPECT_EQ(calls.back().kind, vst3host::EditCall::kEnd);
    int performed = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].id, 5u) << i;
        if (i > 0 && i + 1 < calls.size()) {
            EXPECT_EQ(calls[i].kind, vst3host::EditCall::kPerform) << i;
            ++performed;
        }
    }
    EXPECT_GT(performed, 0);
    EXPECT_NEAR(plugin->controller()->getParamNormalized(5), calls[calls.size() - 2].value, 1e-6)
        << "the controller's value follows the edit";

    // The host chooses a program, as Ardour does: on the controller and in the next block. The
    // panel's name field shows the program's name, as when it is chosen from the panel's menu.
    const std::vector<uint32_t> beforeProgram = host.capture(host.editorWindow(), kWidth, kHeight);
    ASSERT_EQ(plugin->controller()->setParamNormalized(101, 30.0 / 32), kResultOk);
    vst3host::ParameterChanges choose;
    choose.add(101, 0, 30.0 / 32);
    ASSERT_EQ(plugin->process(io, io, 512, &choose), kResultOk);
    host.pump(idle, 300);
    const std::vector<uint32_t> chosen = host.capture(host.editorWindow(), kWidth, kHeight);
    EXPECT_GT(changedIn(beforeProgram, chosen, 140, 284, 250, 300), 20)
        << "the name field still shows the previous program";

    // A rename in the preset panel: the host hears that values and names changed, its program
    // list shows the name, and the processor's state carries it.
    plugin->handler().clear();
    host.drive(idle, [](x11test::Input& in) {
        in.click(195, 292);
        in.waitForTextField();
        in.type("Renamed");
        in.tap(XK_Return);
    });
    host.pump(idle, 200);
    bool restarted = false;
    for (const vst3host::EditCall& call : plugin->handler().calls())
        restarted = restarted || (call.kind == vst3host::EditCall::kRestart &&
                                  (static_cast<int32>(call.value) & kParamValuesChanged));
    EXPECT_TRUE(restarted);
    void* object = nullptr;
    ASSERT_EQ(plugin->controller()->queryInterface(kIUnitInfoIid.bytes, &object), kResultOk);
    auto* units = static_cast<IUnitInfo*>(object);
    const int32 program = static_cast<int32>(std::lround(plugin->controller()->getParamNormalized(101) * 32));
    String128 name{};
    ASSERT_EQ(units->getProgramName(1, program, name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"Renamed");
    units->release();
    const std::vector<unsigned char> state = plugin->state();
    EXPECT_NE(std::search(state.begin(), state.end(), std::begin("Renamed"), std::end("Renamed") - 1), state.end());

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(frame.watches(), 0u);
    EXPECT_EQ(frame.timerCount(), 0u);
    EXPECT_EQ(view->removed(), kResultFalse);
    view->release();
    plugin->stop();
}
