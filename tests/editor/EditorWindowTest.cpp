// The editor window driven as a host drives it: opened through the dispatcher on the
// window-free frame, with input events as the window back-end delivers them.
#include "support/EditorHost.h"

#include "CAbout.h"
#include "CAnimKnob3.h"
#include "CHorizontalSwitch.h"
#include "CNewFileSelector.h"
#include "COldVuMeter2.h"
#include "COptionMenu.h"
#include "MyFrame.h"
#include "CPSKickButton.h"
#include "CPSRockerSwitch.h"
#include "CSaveLoadButton.h"
#include "CTextEdit.h"
#include "PresetTestSupport.h"
#include "UserStore.h"
#include "platform/Platform.h"
#include "platform/memory/MemoryPlatformFrame.h"
#include "platform/PlatformHooks.h"
#include "support/ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

using namespace qgui;
using namespace editortest;

namespace {

// Each test opens the editor before its body runs, in an isolated user store, and then empties the
// host call record so that expectations see only the calls the test itself causes.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opening the editor sets the static knob mode to linear, and one test sets circular
        // through the dispatcher; saving it first lets TearDown restore whatever mode was in force
        // before the test.
        savedKnobMode = CFrame::getKnobMode();
        ASSERT_TRUE(host.open());
        // The calls made while opening are discarded here, so a later take() holds only the test's
        // own calls.
        hostRecord().take();
    }
    void TearDown() override { CFrame::setKnobMode(savedKnobMode); }

    // Drags a knob from its centre by dy pixels (negative: up), one pixel per move.
    void drag(int32_t tag, int dy)
    {
        // Moves are made one pixel at a time so that every intermediate position reaches the knob.
        // For example, dy = -5 sends moves to y-1 through y-5, then releases at y-5.
        const CRect r = host.control(tag)->getViewSize();
        const double x = (r.left + r.right) / 2.0, y = (r.top + r.bottom) / 2.0;
        host.press(x, y);
        for (int step = 1; step <= std::abs(dy); ++step)
            host.move(x, y + (dy < 0 ? -step : step), kLButton);
        host.release(x, y + dy);
    }
    // A choice in the program menu, as the user makes it.
    void chooseMenuEntry(int index)
    {
        // The hook answers the popup with the given index instead of a real menu. 262, 292 lies
        // inside the program menu's rectangle (256, 286, 268, 298). The previous hook is restored
        // so that later clicks in the same test are not answered by this one.
        auto previous = platform::setPopupMenuHook([index](const PopupMenuRequest&) { return index; });
        host.click(262, 292);
        platform::setPopupMenuHook(std::move(previous));
    }
    // A click into the name field, the text typed there, and a click elsewhere.
    void typeName(const std::string& typed)
    {
        // The hook returns the typed text as the result of the edit. 195, 292 lies inside the name
        // field (138, 284.5, 252, 299.5).
        auto previous =
            platform::setTextEditHook([typed](const TextEditRequest&) { return std::optional<std::string>(typed); });
        host.click(195, 292);
        platform::setTextEditHook(std::move(previous));
    }
    std::string indexedName(int index)
    {
        // The zeroed buffer keeps the result an empty, terminated string if the dispatcher writes
        // nothing.
        char name[64] = {};
        host.dispatch(effGetProgramNameIndexed, index, 0, name);
        return name;
    }
    COptionMenu& menu() { return *host.controlAs<COptionMenu>(kTagProgramMenu); }
    std::string nameShown() { return host.controlAs<CTextEdit>(kTagProgramName)->getText(); }

    // The vertical source offset of the first picture the view draws, in images.
    static double imageShown(CView& view, double imageHeight)
    {
        // Only the first draw call is used. Its vertical source offset divided by one image's
        // height gives the index of the image shown: an offset of 156 with 78-pixel images is
        // image 2. When nothing is drawn, the result is -1.
        qgtest::RecordingDrawContext context;
        view.draw(context);
        return context.calls.empty() ? -1.0 : context.calls.front().offset.y / imageHeight;
    }

    presettest::IsolatedUserStore store;
    EditorHost host;
    int32_t savedKnobMode = 0;
};

TEST_F(EditorWindowTest, OpensTheWholeLayoutInOrder)
{
    // The dispatcher hands back a pointer to its own rectangle, which the window's 400 by 309
    // pixel size must match.
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 309);
    EXPECT_EQ(rect->right, 400);
    EXPECT_EQ(host.frame()->getViewSize(), CRect(0, 0, 400, 309));
    EXPECT_TRUE(host.frame()->isTypeOf("MyFrame"));
    EXPECT_FALSE(static_cast<MyFrame*>(host.frame())->getTakeFocusOnClick());
    EXPECT_EQ(CFrame::getKnobMode(), kLinearMode);
    EXPECT_TRUE(host.frame()->getPlatformFrame()->isTimerRunning());

    struct Place {
        int32_t tag;
        CRect rect;
    };
    // The editor's own controls first, then the panel's, in the order they are added.
    const Place expected[] = {
        {14, {150, 66, 250, 109}},        {0, {262, 46, 368, 124}},         {4, {28, 143, 142, 257}},
        {5, {143, 143, 257, 257}},        {6, {258, 143, 372, 257}},        {2, {50, 50, 120, 120}},
        {13, {96, 22, 304, 46}},          {1000, {138, 284.5, 252, 299.5}}, {1012, {256, 286, 268, 298}},
        {1001, {270, 285, 300, 298}},     {1002, {119, 293, 131, 307}},     {1003, {55, 293, 67, 307}},
        {1013, {74, 295, 114, 305}},      {1004, {119, 278, 131, 292}},     {1005, {55, 278, 67, 292}},
        {1014, {70, 280, 118, 290}},      {1017, {327, 278, 339, 292}},     {1015, {302, 278, 314, 292}},
        {1018, {327, 293, 339, 307}},     {1016, {302, 293, 314, 307}},
    };
    // There are 20 expected places, and each view must be a control with that tag and rectangle at
    // the same index. So both the order in which views are added and their count are checked, not
    // just their presence.
    ASSERT_EQ(host.frame()->getNbViews(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < host.frame()->getNbViews(); ++i) {
        auto* control = dynamic_cast<CControl*>(host.frame()->getView(i));
        ASSERT_NE(control, nullptr) << "view " << i;
        EXPECT_EQ(control->getTag(), expected[i].tag) << "view " << i;
        EXPECT_EQ(control->getViewSize(), expected[i].rect) << "tag " << expected[i].tag;
    }
    EXPECT_EQ(host.controlAs<CAnimKnob3>(4)->getNumSubPixmaps(), 21);
    EXPECT_EQ(host.controlAs<CAnimKnob3>(5)->getNumSubPixmaps(), 41);
    EXPECT_EQ(host.controlAs<CAnimKnob3>(6)->getNumSubPixmaps(), 61);
    EXPECT_EQ(host.controlAs<CAnimKnob3>(2)->getNumSubPixmaps(), 7);
    EXPECT_EQ(host.controlAs<CAnimKnob3>(6)->getDefaultValue(), 0.0f);
    EXPECT_EQ(host.controlAs<CAnimKnob3>(2)->sensitivity, 0.25);
    EXPECT_EQ(host.controlAs<CTextEdit>(1000)->getText(), host.programName());
    auto* menu = host.controlAs<COptionMenu>(1012);
    EXPECT_EQ(menu->getNbEntries(), 33);
    EXPECT_EQ(menu->getNbItemsPerColumn(), 16);
    EXPECT_EQ(menu->getCurrentIndex(), 0);
    // The process switch (tag 0) shows the inverse of its parameter, so its control value is 1
    // minus the host value. The knobs show their parameters unchanged.
    for (VstInt32 tag : {0, 2, 4, 5, 6})
        EXPECT_EQ(host.control(tag)->getValue(), tag == 0 ? 1.0f - host.getParameter(0) : host.getParameter(tag));
}

TEST_F(EditorWindowTest, HostMisuseIsAnsweredSafely)
{
    int parent = 0;
    // A second open without a close replaces the window.
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, &parent), 1);
    // A second open with a parent still leaves 20 views, so the old layout was not kept alongside
    // the new one.
    EXPECT_EQ(host.frame()->getNbViews(), 20);
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 0) << "no parent window";
    host.close();
    EXPECT_EQ(host.frame(), nullptr);
    // Everything while closed: nothing happens, nothing fails.
    host.close();
    host.idle();
    EXPECT_EQ(host.dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
    EXPECT_EQ(host.dispatch(effEditKeyUp, 'a', 0, nullptr, 0.0f), 0);
    // Setting the knob mode while closed is accepted (result 1), but the next open sets linear
    // mode again, as checked below.
    EXPECT_EQ(host.dispatch(effSetEditKnobMode, 0, kCircularMode), 1);
    host.setParameter(kTime, 0.25f);
    host.dispatch(effMainsChanged, 0, 0);
    host.dispatch(effMainsChanged, 0, 1);
    // The next open sets the knobs to linear drags again and shows the current values.
    ASSERT_TRUE(host.open());
    EXPECT_EQ(CFrame::getKnobMode(), kLinearMode);
    // A parameter set while the window was closed must appear in the control as soon as the window
    // is reopened.
    EXPECT_EQ(host.control(kTime)->getValue(), 0.25f);
}

TEST_F(EditorWindowTest, ProcessSwitchThirdsAndControlClick)
{
    struct Case {
        double x;
        int32_t buttons;
        float startValue;
        float sent;
    };
    // The switch spans x 262 to 368, so each third is about 35 pixels wide: 270 is in the left
    // third, 315 in the middle, 360 in the right. The last case starts from 1.0, so a
    // Control-click that sends 0.5 is seen to reset the switch rather than to follow its position.
    const Case cases[] = {
        {270, kLButton, 0.0f, 1.0f},            // left third: Valve
        {315, kLButton, 0.0f, 0.5f},            // middle: Clear
        {360, kLButton, 1.0f, 0.0f},            // right third: Off
        {360, kLButton | kControl, 1.0f, 0.5f}, // the switch's default position
    };
    for (const Case& c : cases) {
        host.setParameter(kProcess, c.startValue);
        hostRecord().take();
        host.click(c.x, 80, c.buttons);
        EXPECT_EQ(host.getParameter(kProcess), c.sent) << "x " << c.x;
        const std::vector<HostCall> expected = {
            {audioMasterBeginEdit, 0, 0.0f}, {audioMasterAutomate, 0, c.sent}, {audioMasterEndEdit, 0, 0.0f}};
        // Each click is expected to produce exactly one begin, automate and end triple for
        // parameter 0, with the new value in the automate call.
        EXPECT_EQ(hostRecord().take(), expected) << "x " << c.x;
        EXPECT_EQ(host.control(kProcess)->getValue(), 1.0f - c.sent);
        // The meter is on for any process value other than zero.
        EXPECT_EQ(host.controlAs<COldVuMeter2>(14)->getOn(), c.sent != 0.0f);
    }
}

TEST_F(EditorWindowTest, HostValueJustAboveZeroLightsTheMeterWhileShownAsOff)
{
    // A value of 0.1 is displayed as Off but is not zero, so the meter stays on. The switch holds
    // the inverse, 0.9, and draws the position nearest to it, image 2 of three (0, 0.5, 1).
    host.setParameter(kProcess, 0.1f);
    char display[64] = {};
    host.dispatch(effGetParamDisplay, kProcess, 0, display);
    EXPECT_STREQ(display, "Off");
    EXPECT_TRUE(host.controlAs<COldVuMeter2>(14)->getOn());
    auto* processSwitch = host.controlAs<CHorizontalSwitch>(0);
    EXPECT_FLOAT_EQ(processSwitch->getValue(), 0.9f);
    EXPECT_EQ(imageShown(*processSwitch, 78.0), 2.0) << "the right position, the nearest one";
    host.setParameter(kProcess, 0.0f);
    EXPECT_FALSE(host.controlAs<COldVuMeter2>(14)->getOn());
}

TEST_F(EditorWindowTest, KnobsSendOnlyTheirSteps)
{
    // Time: 250 px for the whole range; from 0.5 a drag of 5 px up reaches 0.52.
    host.setParameter(kTime, 0.5f);
    hostRecord().take();
    // From 0.5, a 5-pixel move over a 250-pixel range is 0.02, which is not a step. The last value
    // sent and the stored parameter therefore stay at 0.5.
    drag(kTime, -5);
    std::vector<float> sent = hostRecord().automatedValues(kTime);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0.5f);
    EXPECT_EQ(host.getParameter(kTime), 0.5f);

    // Ratio: 125 px for the whole range, dragged over all of it in single pixels.
    host.setParameter(kRatio, 0.0f);
    hostRecord().take();
    auto* ratio = host.controlAs<CAnimKnob3>(kRatio);
    const CRect r = ratio->getViewSize();
    const double x = (r.left + r.right) / 2.0, y = (r.top + r.bottom) / 2.0;
    host.press(x, y);
    std::vector<float> values;
    // 140 pixels is more than the 125-pixel range, so the drag must end at 1.0. Every value sent
    // must be a whole number of sixths (v * 6 rounds to itself), and after each move the knob and
    // the host must agree.
    for (int step = 1; step <= 140; ++step) {
        host.move(x, y - step, kLButton);
        for (float v : hostRecord().automatedValues(kRatio)) {
            values.push_back(v);
            const float steps = v * 6.0f;
            EXPECT_EQ(steps, std::round(steps)) << "sent " << v;
        }
        // The knob rests on the sent value and shows its image.
        EXPECT_EQ(ratio->getValue(), host.getParameter(kRatio));
        EXPECT_EQ(imageShown(*ratio, 70.0), std::round(host.getParameter(kRatio) * 6.0f));
    }
    host.release(x, y - 140);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1.0f);
    // After the last move, releasing adds only one call.
    EXPECT_EQ(hostRecord().take().size(), 1u) << "the end of the gesture";
}

TEST_F(EditorWindowTest, GestureReachesTheHostAsBeginAutomateEnd)
{
    host.setParameter(kOutput, 0.0f);
    hostRecord().take();
    // Over 250 pixels, 60 steps give about 4.2 pixels per step, so 25 pixels make 6 steps. From 0,
    // the last automate, just before the end call, is therefore 6/60 = 0.1.
    drag(kOutput, -25);  // 250 px for 60 steps: 25 px is 6 steps
    const std::vector<HostCall> calls = hostRecord().take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), (HostCall{audioMasterBeginEdit, kOutput, 0.0f}));
    EXPECT_EQ(calls.back(), (HostCall{audioMasterEndEdit, kOutput, 0.0f}));
    for (size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[calls.size() - 2].opt, 0.1f);
}

TEST_F(EditorWindowTest, IdleMovesTheNeedleUnlessTheAboutScreenShows)
{
    auto* meter = host.controlAs<COldVuMeter2>(14);
    // Before any idle, the meter holds 1.0. The first idle, while audio is suspended, moves it to
    // 0 because there is no gain reduction.
    EXPECT_EQ(meter->getValue(), 1.0f) << "the opening position";
    host.idle();
    EXPECT_EQ(meter->getValue(), 0.0f) << "suspended: no gain reduction";

    // One second of loud input at 44.1 kHz must produce more than 5 % gain reduction, or the
    // needle check below would not tell a moved needle from a resting one.
    host.processLoud(44100);
    const double reduction = 1.0 - host.plugin().meterGain();
    ASSERT_GT(reduction, 0.05);
    // The window's own timer drives the same idle.
    host.frame()->platformOnTimer();
    EXPECT_FLOAT_EQ(meter->getValue(), static_cast<float>(reduction));

    host.click(200, 30);  // the title opens the about screen
    // Control 13 at value 1 means the about screen is showing. From here on, idles must leave the
    // needle where the test puts it.
    ASSERT_EQ(host.control(13)->getValue(), 1.0f);
    const float held = meter->getValue();
    host.dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(meter->getValue(), 0.0f) << "suspend puts the needle to rest at once";
    host.dispatch(effMainsChanged, 0, 1);
    host.processLoud(4410);
    // The needle is set back to its held value after the suspend, so the two idles that follow can
    // be seen to leave it there.
    meter->setValue(held);
    host.idle();
    host.idle();
    EXPECT_EQ(meter->getValue(), held) << "idles leave the meter alone behind the about screen";

    host.click(200, 150);  // a click on the picture closes it
    EXPECT_EQ(host.control(13)->getValue(), 0.0f);
    host.idle();
    // Once the picture is closed, a single idle brings the needle to the current gain reduction
    // again.
    EXPECT_FLOAT_EQ(meter->getValue(), static_cast<float>(1.0 - host.plugin().meterGain()));
}

TEST_F(EditorWindowTest, SuspendAndResumeResetAndRefreshTheNeedle)
{
    host.processLoud(44100);
    auto* meter = host.controlAs<COldVuMeter2>(14);
    host.idle();
    ASSERT_GT(meter->getValue(), 0.05f);
    host.dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(meter->getValue(), 0.0f);
    host.dispatch(effMainsChanged, 0, 1);
    // Resuming sets the needle straight away, with no idle in between.
    EXPECT_FLOAT_EQ(meter->getValue(), static_cast<float>(1.0 - host.plugin().meterGain()));
}

TEST_F(EditorWindowTest, StepperStopsAtBothEndsAndKeepsItsSideWhilePressed)
{
    auto* stepper = host.controlAs<CPSRockerSwitch>(1001);
    auto* menu = host.controlAs<COptionMenu>(1012);
    // The stepper spans x 270 to 300. 277 is on its left half and 293 on its right, and the
    // centre, 285, steps up like the right half (5 goes to 6).
    const double left = 277, right = 293, middle = 285;

    struct Case {
        int from;
        double x;
        int to;
    };
    // The cases check the ends of the 33 programs: right from 32 stays at 32, and left from 0
    // stays at 0.
    for (const Case& c : {Case{32, right, 32}, Case{0, left, 0}, Case{5, middle, 6}, Case{5, left, 4}}) {
        host.plugin().selectProgram(c.from);
        host.setParameter(kTime, 0.123f);  // an edit the selection must overwrite
        hostRecord().take();
        host.click(c.x, 290);
        EXPECT_EQ(host.plugin().currentProgramIndex(), c.to);
        // A reselected program restores its stored values, overwriting the 0.123 edit.
        EXPECT_EQ(host.getParameter(kTime), host.plugin().programRecord(c.to).values[kTime]);
        EXPECT_EQ(menu->getCurrentIndex(), c.to);
        char name[kProgramNameLength + 1];
        readProgramName(host.plugin().programRecord(c.to), name);
        EXPECT_EQ(host.controlAs<CTextEdit>(1000)->getText(), name);
        // The stepper also renames the program with its own stored name, which is why two display
        // updates are counted.
        EXPECT_EQ(host.programName(), name) << "renamed with its own name";
        int displays = 0;
        for (const HostCall& call : hostRecord().take())
            displays += call.opcode == audioMasterUpdateDisplay;
        EXPECT_EQ(displays, 2) << "after the selection and after the rename";
    }

    // Hover, press and release images: rest, hover left, hover right, pressed left, pressed right.
    host.move(400 - 1, 1);
    EXPECT_EQ(imageShown(*stepper, 14.0), 0.0);
    host.move(left, 290);
    EXPECT_EQ(imageShown(*stepper, 14.0), 1.0);
    host.move(right, 290);
    EXPECT_EQ(imageShown(*stepper, 14.0), 2.0);
    host.move(left, 290);
    host.press(left, 290);
    EXPECT_EQ(imageShown(*stepper, 14.0), 3.0);
    host.move(right, 290, kLButton);  // across the middle while held: no change
    // While the button is held, the control value is -1 for the left side. Moving across the
    // middle does not switch it to the right.
    EXPECT_EQ(stepper->getValue(), -1.0f);
    EXPECT_EQ(imageShown(*stepper, 14.0), 3.0);
    host.release(right, 290);
    EXPECT_EQ(stepper->getValue(), 0.0f);
    // On release the value goes back to 0, and the hover image follows the side where the press
    // began, not the pointer's current side.
    EXPECT_EQ(imageShown(*stepper, 14.0), 1.0) << "the side where the press began";
    host.move(right, 291);
    EXPECT_EQ(imageShown(*stepper, 14.0), 2.0);
    host.press(right, 291);
    EXPECT_EQ(imageShown(*stepper, 14.0), 4.0);
    host.release(right, 291);
}

bool storedValueExists(const char* name, size_t size)
{
    // The buffer is zero-filled and a value counts as stored only if some byte is non-zero, so a
    // failed or empty query reads as absent.
    std::vector<unsigned char> bytes(size, 0);
    UserStoreKey key(UserStoreKey::Access::query);
    key.queryBinary(name, bytes.data(), bytes.size());
    return std::any_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b != 0; });
}

TEST_F(EditorWindowTest, DefaultButtonsWantDoubleClicksAndControlClears)
{
    struct Button {
        double x, y;
        const char* value;
        size_t size;
    };
    // Each button is given the name under which its value is stored and the byte count to read
    // back. The four clicks in the loop change the stored state in turn: absent, stored, still
    // stored, and deleted.
    for (const Button& b : {Button{94, 300, "DefaultBank", 2381}, Button{94, 285, "DefaultPreset", 77}}) {
        host.click(b.x, b.y);
        EXPECT_FALSE(storedValueExists(b.value, b.size)) << b.value << ": a single click does nothing";
        host.click(b.x, b.y, kLButton | kDoubleClick);
        EXPECT_TRUE(storedValueExists(b.value, b.size)) << b.value << ": a double-click stores";
        host.click(b.x, b.y, kLButton | kControl);
        EXPECT_TRUE(storedValueExists(b.value, b.size)) << b.value << ": Ctrl+click is no double-click";
        host.click(b.x, b.y, kLButton | kControl | kDoubleClick);
        EXPECT_FALSE(storedValueExists(b.value, b.size)) << b.value << ": Ctrl+double-click deletes";
    }
    auto* button = host.controlAs<CPSKickButton>(1014);
    host.move(94, 285);
    EXPECT_EQ(imageShown(*button, 10.0), 1.0) << "hover";
    // The double-click flag is passed on the press itself, so the pressed image is checked on a
    // press that counts.
    host.press(94, 285, kLButton | kDoubleClick);
    EXPECT_EQ(imageShown(*button, 10.0), 2.0) << "pressed";
    host.release(94, 285);
    EXPECT_EQ(imageShown(*button, 10.0), 1.0);
    host.move(1, 1);
    EXPECT_EQ(imageShown(*button, 10.0), 0.0);
}

TEST_F(EditorWindowTest, FileButtonsOpenTheirDialogs)
{
    std::vector<std::string> titles;
    // The answer records each dialog's title and returns no file, as if the user cancelled, so no
    // file is loaded or written.
    CNewFileSelector::setTestAnswer([&](const CNewFileSelector& selector) -> std::optional<std::string> {
        titles.push_back(selector.getTitle());
        return std::nullopt;
    });
    struct Case {
        double x, y;
        int32_t buttons;
        const char* title;
    };
    // At x 125 the load buttons answer a right click with the endian-reversed variant unless Shift
    // is held. A left click loads the plain form, with or without Shift. Row 285 is the preset and
    // row 300 the bank. The save buttons at x 61 open the plain save dialogs.
    const Case cases[] = {
        {125, 285, kRButton, "Load preset (endian-reversed)"},
        {125, 285, kRButton | kShift, "Load preset"},
        {125, 285, kLButton, "Load preset"},
        {125, 300, kRButton, "Load bank (endian-reversed)"},
        {125, 300, kLButton | kShift, "Load bank"},
        {61, 285, kRButton, "Save preset"},
        {61, 300, kLButton, "Save bank"},
    };
    for (const Case& c : cases) {
        titles.clear();
        host.click(c.x, c.y, c.buttons);
        EXPECT_EQ(titles, std::vector<std::string>{c.title}) << c.x << ", " << c.y << " buttons " << c.buttons;
    }
    // The answer is cleared so that later tests see no recorded dialogs.
    CNewFileSelector::setTestAnswer(nullptr);
}

TEST_F(EditorWindowTest, MemoryButtonsActOnSingleClicks)
{
    host.setParameter(kCompression, 0.75f);
    // Column x 308 stores and x 333 recalls; row 285 is memory A and row 300 is memory B.
    host.click(308, 285);  // store A
    host.setParameter(kCompression, 0.25f);
    host.click(308, 300);  // store B
    host.setParameter(kCompression, 0.5f);
    host.click(333, 285);  // recall A
    EXPECT_EQ(host.getParameter(kCompression), 0.75f);
    EXPECT_EQ(host.control(kCompression)->getValue(), 0.75f);
    host.click(333, 300);  // recall B
    EXPECT_EQ(host.getParameter(kCompression), 0.25f);
}

TEST_F(EditorWindowTest, TypedNameKeepsItsFirst24Characters)
{
    const std::string typed = "A thirty character long name!!";
    ASSERT_EQ(typed.size(), 30u);
    auto previous = platform::setTextEditHook([&](const TextEditRequest&) { return std::optional<std::string>(typed); });
    hostRecord().take();
    host.click(195, 292);
    platform::setTextEditHook(std::move(previous));
    // The program name, the field, the current menu entry and the indexed name must all hold
    // exactly the first 24 of the 30 typed characters.
    const std::string stored = typed.substr(0, 24);
    EXPECT_EQ(host.programName(), stored);
    EXPECT_EQ(host.controlAs<CTextEdit>(1000)->getText(), stored);
    EXPECT_EQ(host.controlAs<COptionMenu>(1012)->getCurrent()->getTitle(), stored);
    char indexed[64] = {};
    host.dispatch(effGetProgramNameIndexed, 0, 0, indexed);
    EXPECT_EQ(std::string(indexed), stored);
}

TEST_F(EditorWindowTest, MenuEntrySevenSelectsProgramSeven)
{
    std::optional<PopupMenuRequest> shown;
    // Besides answering 7, the hook records the request, so the entries that were offered can be
    // checked after the click.
    auto previous = platform::setPopupMenuHook([&](const PopupMenuRequest& request) {
        shown = request;
        return 7;
    });
    hostRecord().take();
    host.click(262, 292);
    platform::setPopupMenuHook(std::move(previous));
    ASSERT_TRUE(shown);
    // The menu offers 33 programs in columns of 16.
    EXPECT_EQ(shown->entries.size(), 33u);
    EXPECT_EQ(shown->entriesPerColumn, 16);
    EXPECT_EQ(shown->entries[7].title, "CompressHeavy2");
    EXPECT_EQ(host.plugin().currentProgramIndex(), 7);
    EXPECT_EQ(host.controlAs<CTextEdit>(1000)->getText(), "CompressHeavy2");
    // Selecting the program must load all five of its stored parameter values.
    for (VstInt32 index : {kProcess, kRatio, kTime, kCompression, kOutput})
        EXPECT_EQ(host.getParameter(index), host.plugin().programRecord(7).values[index]);
    bool refreshed = false;
    for (const HostCall& call : hostRecord().take())
        refreshed = refreshed || call.opcode == audioMasterUpdateDisplay;
    EXPECT_TRUE(refreshed);
}

// A bank from another instance, as its host saved it: program 0 renamed, program 3 renamed
// and current, other values.
std::vector<unsigned char> savedBankOfAnotherInstance()
{
    // A separate host stands for another instance. Its chunk is copied into the returned vector
    // while that host still exists; the host is destroyed when the function returns.
    EditorHost other;
    char zero[] = "Loaded zero";
    other.dispatch(effSetProgramName, 0, 0, zero);
    other.plugin().selectProgram(3);
    other.setParameter(kCompression, 0.9f);
    char three[] = "Loaded three";
    other.dispatch(effSetProgramName, 0, 0, three);
    void* data = nullptr;
    const VstIntPtr size = other.dispatch(effGetChunk, 0, 0, &data);
    return std::vector<unsigned char>(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

TEST_F(EditorWindowTest, HostChunkShowsItsNamesAtTheNextIdleAndThePanelKeepsThem)
{
    std::vector<unsigned char> chunk = savedBankOfAnotherInstance();
    chooseMenuEntry(7);
    // From the host's own thread: no control is touched there.
    std::thread hostThread(
        [&] { EXPECT_EQ(host.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 0); });
    hostThread.join();
    EXPECT_EQ(nameShown(), "CompressHeavy2");
    host.frame()->platformOnTimer();
    EXPECT_EQ(host.control(kCompression)->getValue(), 0.9f);
    EXPECT_EQ(nameShown(), "Loaded three");
    EXPECT_EQ(menu().getCurrentIndex(), 3);
    EXPECT_EQ(menu().getEntry(0)->getTitle(), "Loaded zero");
    // Entries not renamed in the loaded bank must match what the plugin reports for that index.
    EXPECT_EQ(menu().getEntry(7)->getTitle(), indexedName(7));

    // Choosing an entry, and clicking into the name field and out again, keep the loaded names.
    chooseMenuEntry(0);
    EXPECT_EQ(indexedName(0), "Loaded zero");
    // Typing the displayed name back into the field must not write the editor's older name over
    // the loaded one.
    typeName(nameShown());
    EXPECT_EQ(indexedName(0), "Loaded zero");
    EXPECT_EQ(indexedName(3), "Loaded three");

    // On the window's thread the panel follows at once; a reopened window shows the same.
    chunk = savedBankOfAnotherInstance();
    // On the window's thread, the panel follows the chunk without waiting for a timer tick.
    ASSERT_EQ(host.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 0);
    EXPECT_EQ(nameShown(), "Loaded three");
    host.close();
    ASSERT_TRUE(host.open());
    EXPECT_EQ(nameShown(), "Loaded three");
    EXPECT_EQ(menu().getCurrentIndex(), 3);
}

TEST_F(EditorWindowTest, ALoadedBankMakesEntryZeroCurrentSoThatRenamesGoToProgramZero)
{
    presettest::TemporaryFolder folder;
    std::vector<unsigned char> image = presettest::bankImage(host.editor());
    // Each program's name field in the bank image is cleared over its full length and then given a
    // shorter name, so no bytes of the old name remain after the new one.
    for (int k = 0; k < kNumPresetPrograms; ++k) {
        const std::string name = "Bank " + std::to_string(k);
        unsigned char* field = image.data() + kImageRecordsOffset + k * static_cast<int>(sizeof(ProgramRecord));
        std::memset(field, 0, kProgramNameLength);
        std::memcpy(field, name.data(), name.size());
    }
    const std::string file = folder.withSeparator() + "named.qxb";
    presettest::writeFileBytes(file, image);

    // Program 7 is made current first, so that the load is seen to move the current program back
    // to 0.
    chooseMenuEntry(7);
    CNewFileSelector::setTestAnswer([&](const CNewFileSelector&) { return std::optional<std::string>(file); });
    host.click(125, 300);  // load bank
    CNewFileSelector::setTestAnswer(nullptr);
    EXPECT_EQ(host.plugin().currentProgramIndex(), 0);
    EXPECT_EQ(menu().getCurrentIndex(), 0);
    EXPECT_EQ(nameShown(), "Bank 0");

    // The rename must go to entry 0 only. Entry 7 keeps its name from the bank, as the menu, the
    // indexed name and the field show after switching to it.
    typeName("Renamed zero");
    EXPECT_EQ(menu().getEntry(0)->getTitle(), "Renamed zero");
    EXPECT_EQ(menu().getEntry(7)->getTitle(), "Bank 7");
    chooseMenuEntry(7);
    EXPECT_EQ(indexedName(7), "Bank 7");
    EXPECT_EQ(indexedName(0), "Renamed zero");
    EXPECT_EQ(nameShown(), "Bank 7");
}

TEST_F(EditorWindowTest, AHostThatClosesTheEditorInsideACallbackOfAGestureIsSafe)
{
    // The host closes the window in the automation of a knob drag, of a switch click, of a
    // wheel step, and at the begin of a gesture; the event in progress ends on the closed
    // window, and the next window works.
    struct Case {
        const char* what;
        VstInt32 closingOpcode;
        // Each gesture is sent straight to the frame's platform handlers, bypassing the host
        // helper, so the event is still running when the host closes the window under it.
        std::function<void(CFrame&)> gesture;
    };
    const Case cases[] = {
        {"knob drag", audioMasterAutomate,
         [](CFrame& f) {
             f.platformOnMouseDown(CPoint(200, 200), CButtonState(kLButton));
             f.platformOnMouseMoved(CPoint(200, 190), CButtonState(kLButton));
         }},
        {"switch click", audioMasterAutomate,
         [](CFrame& f) { f.platformOnMouseDown(CPoint(270, 80), CButtonState(kLButton)); }},
        {"wheel", audioMasterAutomate,
         [](CFrame& f) { f.platformOnMouseWheel(CPoint(85, 200), 1.0f, CButtonState()); }},
        {"begin of a drag", audioMasterBeginEdit,
         [](CFrame& f) { f.platformOnMouseDown(CPoint(85, 85), CButtonState(kLButton)); }},
    };
    for (const Case& c : cases) {
        // Each case starts from the same values, and an idle brings them into the controls, so
        // every gesture produces an automation or begin call that can trigger the close.
        host.setParameter(kProcess, 0.0f);
        host.setParameter(kTime, 0.5f);
        host.setParameter(kCompression, 0.5f);
        host.idle();
        bool closed = false;
        // The closed flag makes the callback close only once, even if the gesture makes further
        // calls of the same kind after the window is gone.
        setHostCallAction([&](const HostCall& call) {
            if (call.opcode == c.closingOpcode && !closed) {
                closed = true;
                host.close();
            }
        });
        c.gesture(*host.frame());
        setHostCallAction(nullptr);
        EXPECT_TRUE(closed) << c.what;
        EXPECT_EQ(host.frame(), nullptr) << c.what;
        host.idle();
        ASSERT_TRUE(host.open()) << c.what;
        // A left-third click on the reopened window must still set process to 1.0, which shows the
        // new window responds to input.
        host.click(270, 80);
        EXPECT_EQ(host.getParameter(kProcess), 1.0f) << c.what;
    }
}

// The control areas of the window, for saying where two pictures of it differ.
struct ControlArea {
    const char* name;
    CRect rect;
};
// These are the control rectangles from the layout, plus the lower panel's band and the whole
// window. A difference anywhere in the window is therefore named even when it falls outside every
// control.
const ControlArea kControlAreas[] = {
    {"meter", {150, 66, 250, 109}},        {"process switch", {262, 46, 368, 124}},
    {"time knob", {28, 143, 142, 257}},    {"compression knob", {143, 143, 257, 257}},
    {"output knob", {258, 143, 372, 257}}, {"ratio knob", {50, 50, 120, 120}},
    {"title", {96, 22, 304, 46}},          {"panel", {0, 276, 400, 309}},
    {"whole window", {0, 0, 400, 309}},
};

// The areas where the window's picture differs from the same window repainted whole.
std::string areasUnlikeAWholeRepaint(EditorHost& host)
{
    PixelImage partly, whole;
    // The picture as it stands after partial repaints is taken first. The whole window is then
    // marked dirty and repainted by an idle, so the second picture serves as the reference.
    host.frame()->getPlatformFrame()->copyPixels(partly);
    host.frame()->setDirty();
    host.idle();
    host.frame()->getPlatformFrame()->copyPixels(whole);
    std::string differing;
    for (const ControlArea& area : kControlAreas) {
        // Pictures of different sizes count as different in every area. The scan of an area stops
        // at its first differing pixel.
        bool same = partly.width == whole.width && partly.height == whole.height;
        for (int y = static_cast<int>(area.rect.top); same && y < area.rect.bottom; ++y)
            for (int x = static_cast<int>(area.rect.left); same && x < area.rect.right; ++x)
                same = partly.at(x, y) == whole.at(x, y);
        if (!same)
            differing += std::string(differing.empty() ? "" : ", ") + area.name;
    }
    return differing;
}

TEST_F(EditorWindowTest, PartialRepaintsShowWhatAWholeRepaintShows)
{
    host.idle();
    host.processLoud(4410);
    host.frame()->platformOnTimer();  // the window's timer alone moves the needle
    host.frame()->platformOnTimer();
    EXPECT_EQ(areasUnlikeAWholeRepaint(host), "") << "after a needle move";

    host.setParameter(kTime, 0.8f);
    host.idle();
    EXPECT_EQ(areasUnlikeAWholeRepaint(host), "") << "after a host parameter";

    // 293, 290 is the stepper's right half. Moving to 294 keeps the pointer over it, so the hover
    // image is part of the repaint as well.
    host.click(293, 290);  // the stepper: next program, then its hover picture
    host.move(294, 290);
    host.idle();
    EXPECT_EQ(areasUnlikeAWholeRepaint(host), "") << "after the stepper";
}

TEST_F(EditorWindowTest, ValuesFromOtherThreadsShowAtTheNextIdle)
{
    host.idle();
    std::thread automation([&] {
        host.setParameter(kTime, 0.75f);
        host.setParameter(kProcess, 0.0f);
        char name[] = "From the host thread";
        host.dispatch(effSetProgramName, 0, 0, name);
        // The suspend sent from this thread must also reach the meter only at the next timer tick.
        host.dispatch(effMainsChanged, 0, 0);
    });
    automation.join();
    EXPECT_NE(host.control(kTime)->getValue(), 0.75f) << "no control is touched off the window's thread";
    host.frame()->platformOnTimer();
    EXPECT_EQ(host.control(kTime)->getValue(), 0.75f);
    // A process value of 0 appears as 1.0 on the inverted switch, and together with the suspend it
    // leaves the meter off.
    EXPECT_EQ(host.control(kProcess)->getValue(), 1.0f);
    EXPECT_FALSE(host.controlAs<COldVuMeter2>(14)->getOn());
    EXPECT_EQ(host.controlAs<CTextEdit>(1000)->getText(), "From the host thread");
}

// The in-memory window, with a record of the areas the frame asks to repaint.
class AreaRecordingWindow : public IPlatformFrame {
public:
    // Every call is passed to the wrapped in-memory window. invalidRect also appends the area to a
    // vector held by reference, which must outlive the wrapper.
    AreaRecordingWindow(std::unique_ptr<IPlatformFrame> window, std::vector<CRect>& areas)
        : window(std::move(window)), areas(areas)
    {
    }
    void* getNativeHandle() const override { return window->getNativeHandle(); }
    CRect getSize() const override { return window->getSize(); }
    bool setSize(const CRect& size) override { return window->setSize(size); }
    void invalidRect(const CRect& area) override
    {
        areas.push_back(area);
        window->invalidRect(area);
    }
    void updateNow() override { window->updateNow(); }
    bool startTimer(uint32_t milliseconds) override { return window->startTimer(milliseconds); }
    void stopTimer() override { window->stopTimer(); }
    bool isTimerRunning() const override { return window->isTimerRunning(); }
    void setMouseCapture(bool captured) override { window->setMouseCapture(captured); }
    void takeFocus() override { window->takeFocus(); }
    int popupMenu(const PopupMenuRequest& request) override { return window->popupMenu(request); }
    std::unique_ptr<IPlatformTextEdit> createTextEdit(ITextEditOwner& owner, const TextEditRequest& request) override
    {
        return window->createTextEdit(owner, request);
    }
    bool copyPixels(PixelImage& out) const override { return window->copyPixels(out); }

private:
    std::unique_ptr<IPlatformFrame> window;
    std::vector<CRect>& areas;
};

TEST_F(EditorWindowTest, NeedleRepaintsItsMeterAndAParameterTheWholeWindow)
{
    std::vector<CRect> areas;
    // The hook wraps only the window created by the reopen below. It is restored straight
    // afterwards, so later windows are not recorded.
    auto previous = platform::setPlatformFrameHook([&](IPlatformFrameCallback& frame, const CRect& size, void*) {
        return std::unique_ptr<IPlatformFrame>(
            std::make_unique<AreaRecordingWindow>(platform::createMemoryPlatformFrame(frame, size, nullptr), areas));
    });
    host.close();
    ASSERT_TRUE(host.open());
    platform::setPlatformFrameHook(std::move(previous));
    host.idle();
    host.processLoud(4410);
    // The needle needs two idles, one to move it and one to paint it. The record is cleared
    // between them, so only the painted area is compared.
    host.idle();  // moves the needle
    areas.clear();
    host.idle();  // paints it
    EXPECT_EQ(areas, std::vector<CRect>{CRect(150, 66, 250, 109)});

    host.setParameter(kTime, 0.3f);
    areas.clear();
    host.idle();
    // A host parameter change invalidates the whole 400 by 309 window, not only the control it
    // belongs to.
    EXPECT_EQ(areas, std::vector<CRect>{CRect(0, 0, 400, 309)});
    host.close();  // before the record goes
}

} // namespace
