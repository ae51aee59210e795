// The frame's child window under real window messages: painting, mouse, wheel, keys, timer.
#include "CAnimKnob3.h"
#include "CBitmap.h"
#include "FrameTestSupport.h"
#include "platform/Platform.h"
#include "platform/PlatformHooks.h"
#include "platform/memory/MemoryPlatformFrame.h"
#include "platform/win32/GdiplusSession.h"

#include <gtest/gtest.h>

using namespace qgui;
using namespace qgtest;

namespace {

using Win32FrameTest = WindowedFrameTest;

// Copies the back buffer and reads one pixel from it; an empty copy yields 0, so a failed copy
// fails the comparison instead of reading outside the image.
uint32_t backBufferPixel(CFrame& frame, int x, int y)
{
    PixelImage pixels;
    EXPECT_TRUE(frame.getPlatformFrame()->copyPixels(pixels));
    return pixels.isEmpty() ? 0u : pixels.at(x, y);
}

TEST_F(Win32FrameTest, IsAChildOfTheHostWindowThatLeadsBackToItsFrame)
{
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), host->handle());
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150);
    // The window's user data holds the frame's callback interface; casting it back to CFrame must
    // give the very frame the fixture opened.
    auto* callback = reinterpret_cast<IPlatformFrameCallback*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    EXPECT_EQ(static_cast<CFrame*>(callback), frame);
    EXPECT_GE(win32::GdiplusSession::activeCount(), 1);

    frame->close();
    frame = nullptr;
    EXPECT_FALSE(IsWindow(window));
    // GDI+ runs only while frames (or draw contexts) exist.
    EXPECT_EQ(win32::GdiplusSession::activeCount(), 0);
}

TEST_F(Win32FrameTest, RepaintsDirtyViewsAtIdleThroughTheBackBufferToTheScreen)
{
    // The probe covers 20 to 119 across and 20 to 99 down, so (119, 99) is its last pixel and
    // (120, 100) lies just outside it.
    frame->idle();
    EXPECT_EQ(backBufferPixel(*frame, 20, 20), PixelImage::packOpaque(kProbeColor));
    EXPECT_EQ(backBufferPixel(*frame, 119, 99), PixelImage::packOpaque(kProbeColor));
    EXPECT_NE(backBufferPixel(*frame, 120, 100), PixelImage::packOpaque(kProbeColor));

    // Changing the colour and marking the view dirty does not repaint it: the back buffer keeps
    // the old colour until idle.
    probe->color = CColor{10, 90, 220, 255};
    probe->setDirty();
    EXPECT_EQ(backBufferPixel(*frame, 50, 50), PixelImage::packOpaque(kProbeColor)) << "painted before idle";
    frame->idle();
    EXPECT_EQ(backBufferPixel(*frame, 50, 50), PixelImage::packOpaque(probe->color));

    // What the window shows, read back from the screen (rows in the right order, too).
    HDC dc = GetDC(window);
    // (50, 25) lies near the probe's top; if the rows were copied upside down it would read row
    // 124 of the 150-pixel window, which is outside the probe, and the colour would differ.
    const COLORREF shown = GetPixel(dc, 50, 25);
    const COLORREF outside = GetPixel(dc, 150, 120);
    ReleaseDC(window, dc);
    EXPECT_EQ(shown, RGB(10, 90, 220));
    EXPECT_NE(outside, RGB(10, 90, 220));
}

TEST_F(Win32FrameTest, UncoveredAreasComeFromTheBackBufferWithoutDrawingViews)
{
    frame->idle();
    // Draw count before the uncovering, to show that the repaint below draws no view.
    const int draws = probe->draws;
    InvalidateRect(window, nullptr, FALSE); // as when a host window stops covering ours
    UpdateWindow(window);
    EXPECT_EQ(probe->draws, draws);
    HDC dc = GetDC(window);
    // RGB takes red, green and blue in that order, matching the COLORREF that GetPixel returns.
    EXPECT_EQ(GetPixel(dc, 60, 60), RGB(kProbeColor.red, kProbeColor.green, kProbeColor.blue));
    ReleaseDC(window, dc);
}

TEST_F(Win32FrameTest, MouseButtonsModifiersAndDoubleClicksReachTheView)
{
    struct Case {
        UINT down, up;
        WPARAM keyState;
        bool altHeld;
        int32_t expected;
    } cases[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, false, kLButton},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT, false, kLButton | kShift},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL, true, kLButton | kControl | kAlt},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, false, kRButton},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON | MK_SHIFT, false, kMButton | kShift},
        {WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON, false, kLButton | kDoubleClick},
    };
    for (const Case& c : cases) {
        // Mouse messages carry no Alt flag in wParam, so Alt is set in the thread's keyboard state
        // for the cases that need it.
        setKeyHeld(VK_MENU, c.altHeld);
        send(c.down, c.keyState, 40, 30);
        // The release reports the released button, though Windows no longer lists it as held.
        send(c.up, c.keyState & ~(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON), 41, 31);
        setKeyHeld(VK_MENU, false);
        const InputEvent* down = probe->last("down");
        const InputEvent* up = probe->last("up");
        ASSERT_TRUE(down && up);
        EXPECT_EQ(down->buttons, c.expected) << c.down << " " << c.keyState;
        EXPECT_EQ(down->where, CPoint(40, 30));
        // Only the button bits are compared on the release; the cases fix no modifiers or
        // double-click flag for it.
        EXPECT_EQ(up->buttons & kMouseButtonMask, c.expected & kMouseButtonMask);
        EXPECT_EQ(up->where, CPoint(41, 31));
        // Cleared so that last() finds only this case's events.
        probe->events.clear();
    }
}

TEST_F(Win32FrameTest, ADragKeepsTheMouseOutsideTheWindowUntilTheRelease)
{
    send(WM_LBUTTONDOWN, MK_LBUTTON, 60, 60);
    // The button press captures the mouse, so moves outside the 200 × 150 client area still reach
    // the frame, with their coordinates kept and not clipped.
    EXPECT_EQ(GetCapture(), window);
    send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, -30, 300);
    const InputEvent* moved = probe->last("moved");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->where, CPoint(-30, 300));
    EXPECT_EQ(moved->buttons, kLButton | kShift);
    send(WM_LBUTTONUP, 0, -30, 300);
    ASSERT_TRUE(probe->last("up"));
    EXPECT_EQ(probe->last("up")->where, CPoint(-30, 300));
    // The release gives the capture back.
    EXPECT_NE(GetCapture(), window);
}

TEST_F(Win32FrameTest, LosingTheMouseCaptureMidDragEndsTheDrag)
{
    send(WM_LBUTTONDOWN, MK_LBUTTON, 60, 60);
    send(WM_MOUSEMOVE, MK_LBUTTON, 70, 50);
    ASSERT_EQ(GetCapture(), window);
    // Taking the capture away from our window ends the drag: the frame reports a release with the
    // left button at the last known point, (70, 50).
    SetCapture(host->handle()); // another window takes the mouse, as a host dialog would
    const InputEvent* up = probe->last("up");
    ASSERT_TRUE(up);
    EXPECT_EQ(up->where, CPoint(70, 50));
    EXPECT_TRUE(up->buttons & kLButton);
    ReleaseCapture();
    // Exactly one release: later moves without a button are plain hovering.
    send(WM_MOUSEMOVE, 0, 71, 51);
    int ups = 0;
    for (const InputEvent& e : probe->events)
        ups += e.kind == "up";
    EXPECT_EQ(ups, 1);
}

TEST_F(Win32FrameTest, ThePointerLeavingTheWindowExitsTheViewUnderIt)
{
    // The first move over the probe enters it, so there is a view for WM_MOUSELEAVE to exit.
    send(WM_MOUSEMOVE, 0, 50, 50);
    ASSERT_TRUE(probe->last("entered"));
    EXPECT_FALSE(probe->last("exited"));
    SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    ASSERT_TRUE(probe->last("exited"));
    EXPECT_EQ(probe->last("exited")->buttons & kMouseButtonMask, 0);
}

// The distance is the wheel delta over WHEEL_DELTA: 120 gives 1, -240 gives -2 and 60 gives 0.5.
TEST_F(Win32FrameTest, TheWheelGivesNotchesWhereThePointerIsAndPassesUnusedTurnsOn)
{
    struct Case {
        short delta;
        WPARAM keyState;
        float distance;
        int32_t modifiers;
    } cases[] = {
        {WHEEL_DELTA, 0, 1.0f, 0},
        {-2 * WHEEL_DELTA, MK_SHIFT, -2.0f, kShift},
        {WHEEL_DELTA / 2, MK_CONTROL, 0.5f, kControl}, // a fine-grained wheel
    };
    for (const Case& c : cases) {
        POINT where{50, 40};
        ClientToScreen(window, &where); // the wheel message carries screen coordinates
        // The key state goes in the low word and the delta in the high word; the WORD cast keeps a
        // negative delta as its two's complement bits.
        SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(c.keyState, static_cast<WORD>(c.delta)),
                     pointParam(where.x, where.y));
        const InputEvent* wheel = probe->last("wheel");
        ASSERT_TRUE(wheel);
        EXPECT_FLOAT_EQ(wheel->distance, c.distance);
        EXPECT_EQ(wheel->where, CPoint(50, 40));
        EXPECT_EQ(wheel->buttons & kModifierMask, c.modifiers);
        probe->events.clear();
    }
    // No view under the pointer: the turn goes to the host window.
    POINT outside{160, 130};
    ClientToScreen(window, &outside);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), pointParam(outside.x, outside.y));
    // The unused turn reaches the host window, whose windowProc records WM_MOUSEWHEEL.
    EXPECT_TRUE(probe->events.empty());
    const auto& hostMessages = host->receivedMessages();
    EXPECT_NE(std::find(hostMessages.begin(), hostMessages.end(), UINT(WM_MOUSEWHEEL)), hostMessages.end());
}

TEST_F(Win32FrameTest, KeysArriveAsVstKeyCodesAndUnusedKeysGoToTheHost)
{
    // Keys go to the focus view, so the probe must hold the focus to receive them.
    frame->setFocusView(probe);
    struct Case {
        WPARAM key;
        LPARAM flags;
        bool shiftHeld;
        VstInt32 character;
        unsigned char virt;
        unsigned char modifier;
    } cases[] = {
        {VK_UP, 0, false, 0, VKEY_UP, 0},
        {VK_LEFT, 0, true, 0, VKEY_LEFT, MODIFIER_SHIFT},
        {'A', 0, false, 'a', 0, 0},
        {'7', 0, true, '7', 0, MODIFIER_SHIFT},
        {VK_RETURN, 0, false, 0, VKEY_RETURN, 0},
        {VK_RETURN, 1 << 24, false, 0, VKEY_ENTER, 0}, // the Enter of the numeric pad
        {VK_NEXT, 0, false, 0, VKEY_PAGEDOWN, 0},
        {VK_ESCAPE, 0, false, 0, VKEY_ESCAPE, 0},
    };
    for (const Case& c : cases) {
        // WM_KEYDOWN carries no Shift flag, so Shift is set in the thread's keyboard state while
        // the message is sent.
        setKeyHeld(VK_SHIFT, c.shiftHeld);
        SendMessageW(window, WM_KEYDOWN, c.key, 1 | c.flags);
        setKeyHeld(VK_SHIFT, false);
        const InputEvent* key = probe->last("key");
        ASSERT_TRUE(key) << c.key;
        EXPECT_EQ(key->key.character, c.character) << c.key;
        EXPECT_EQ(key->key.virt, c.virt) << c.key;
        EXPECT_EQ(key->key.modifier, c.modifier) << c.key;
        probe->events.clear();
    }
    // Every key in the cases was used by the probe, so none was passed on to the host.
    EXPECT_TRUE(host->receivedMessages().empty());
    // The probe does not use F5: the frame passes the message on, and the host records exactly one
    // WM_KEYDOWN.
    SendMessageW(window, WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(probe->events.empty());
    ASSERT_EQ(host->receivedMessages().size(), 1u);
    EXPECT_EQ(host->receivedMessages()[0], UINT(WM_KEYDOWN));
}

TEST_F(Win32FrameTest, TheWindowTimerTicksUntilStopped)
{
    int ticks = 0;
    ASSERT_TRUE(frame->startTimer(30, [&] { ++ticks; }));
    EXPECT_TRUE(frame->getPlatformFrame()->isTimerRunning());
    EXPECT_TRUE(pumpUntil([&] { return ticks >= 3; }, 5000));
    frame->stopTimer();
    EXPECT_FALSE(frame->getPlatformFrame()->isTimerRunning());
    // 120 ms is four 30 ms periods; no tick may arrive after the stop.
    const int stoppedAt = ticks;
    pumpFor(120);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(Win32FrameTest, TimerCallbackMayStopTheTimer)
{
    int ticks = 0;
    // The callback stops the timer from inside its own tick.
    ASSERT_TRUE(frame->startTimer(10, [&] {
        ++ticks;
        frame->stopTimer();
    }));
    pumpUntil([&] { return ticks >= 1; }, 3000);
    // A further 80 ms, eight 10 ms periods, must bring no second tick.
    pumpFor(80);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Win32FrameTest, TakeFocusGivesTheWindowTheKeyboardFocus)
{
    // The focus is moved elsewhere first, so takeFocus has to take it back.
    SetFocus(host->handle());
    frame->getPlatformFrame()->takeFocus();
    EXPECT_EQ(GetFocus(), window);
}

TEST_F(Win32FrameTest, TheFrameOutlivesAHostThatDestroysItsWindowFirst)
{
    frame->startTimer(30, [] {});
    // Destroying the host window destroys its child, the frame's window, while the frame object
    // stays alive.
    DestroyWindow(host->handle());
    EXPECT_FALSE(IsWindow(window));
    // Without its window the frame reports no system window, idle and painting do nothing, and a
    // new timer is refused.
    EXPECT_EQ(frame->getSystemWindow(), nullptr);
    probe->setDirty();
    frame->idle();
    EXPECT_FALSE(frame->startTimer(30, [] {}));
    frame->close();
    frame = nullptr;
    // Closing the last frame ends the GDI+ session.
    EXPECT_EQ(win32::GdiplusSession::activeCount(), 0);
}

TEST(Win32FrameWithoutHost, DrawsIntoTheBackBufferOfAHiddenWindow)
{
    // A null parent gives a hidden top-level window that still owns a back buffer.
    auto* frame = new CFrame(CRect(0, 0, 50, 40), nullptr, nullptr);
    ASSERT_TRUE(frame->isOpen());
    HWND window = static_cast<HWND>(frame->getSystemWindow());
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetParent(window), nullptr);
    const CColor color{0, 150, 70, 255};
    frame->addView(new ProbeView(CRect(10, 10, 30, 30), color));
    frame->idle();
    // The view spans (10, 10) to (30, 30) with the far edges excluded, so (30, 30) lies just
    // outside it.
    EXPECT_EQ(backBufferPixel(*frame, 10, 10), PixelImage::packOpaque(color));
    EXPECT_NE(backBufferPixel(*frame, 30, 30), PixelImage::packOpaque(color));
    frame->close();
    EXPECT_FALSE(IsWindow(window));
}

TEST(Win32FrameWithoutHost, RefusesAParentThatIsNoWindowAndAnEmptySize)
{
    struct Case {
        CRect size;
        void* parent;
    } cases[] = {
        {CRect(0, 0, 50, 40), reinterpret_cast<void*>(static_cast<intptr_t>(0x7ff0))}, // a stale handle
        {CRect(0, 0, 0, 40), GetDesktopWindow()},
        {CRect(0, 0, 50, -1), GetDesktopWindow()},
    };
    for (const Case& c : cases) {
        // A refused frame stays closed; idle and startTimer must still be callable on it, and
        // close must still be called to end it.
        auto* frame = new CFrame(c.size, c.parent, nullptr);
        EXPECT_FALSE(frame->isOpen());
        frame->idle();
        EXPECT_FALSE(frame->startTimer(30, [] {}));
        frame->close();
    }
}

TEST(Win32ResourceBitmaps, LoadsTheModulesPicturesByIdAndRefusesUnknownIds)
{
    PixelImage background;
    ASSERT_TRUE(platform::loadResourceBitmap(12128, background));
    EXPECT_EQ(background.width, 400);
    EXPECT_EQ(background.height, 309);
    // One packed pixel per point: 400 × 309 entries.
    EXPECT_EQ(background.pixels.size(), 400u * 309u);
    EXPECT_EQ(background.at(0, 0) >> 24, 0xffu); // opaque
    // 12128 + 65536 keeps 12128 in its low 16 bits, so its refusal shows that the id is not cut to
    // 16 bits; a failed load also leaves the image empty.
    for (int id : {0, -12128, 4242, 12128 + 65536}) {
        PixelImage missing;
        EXPECT_FALSE(platform::loadResourceBitmap(id, missing)) << id;
        EXPECT_TRUE(missing.isEmpty()) << id;
    }
}

// The editor's knob with its real picture, turned by a real drag in the window.
class ValueRecorder : public CControlListener {
public:
    void valueChanged(CControl* control) override { values.push_back(control->getValue()); }
    std::vector<float> values;
};

TEST_F(Win32FrameTest, KnobFollowsADragWithShiftPressedMidwayAndShowsItsFrame)
{
    // The knob mode is global; it is saved here and restored at the end so that other tests keep
    // theirs.
    const int32_t savedMode = CFrame::getKnobMode();
    CFrame::setKnobMode(kLinearMode);
    auto* strip = new CBitmap(12173); // the Time knob: 21 frames of 114 × 114
    ASSERT_TRUE(strip->isLoaded());
    const double side = strip->getWidth();
    // The strip is one frame wide and the frames are stacked down it, so the count is height
    // divided by width: 21.
    const int frames = static_cast<int>(strip->getHeight() / side);
    ASSERT_EQ(frames, 21);
    ValueRecorder recorder;
    auto* knob = new CAnimKnob3(CRect(40, 10, 40 + side, 10 + side), &recorder, 4, frames, side, strip, CPoint());
    strip->forget();
    knob->sensitivity = 1.0; // 500 pixels for the whole range, 750 with Shift
    // The probe is taken out so that the clicks land on the knob.
    frame->removeView(probe);
    probe = nullptr;
    frame->addView(knob);

    // (90, 100) lies inside the knob, which spans 40 to 154 across and 10 to 124 down.
    send(WM_LBUTTONDOWN, MK_LBUTTON, 90, 100);
    send(WM_MOUSEMOVE, MK_LBUTTON, 90, 0); // 100 px up
    // 100 pixels of a 500-pixel range give 0.2.
    EXPECT_NEAR(knob->getValue(), 0.2f, 1e-5);
    // Shift goes down: the knob takes it at the next move, without a jump, and goes finer.
    send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 90, -1);
    // The move on which Shift first appears still counts at the normal rate: 1 pixel of 500 adds
    // 0.002.
    EXPECT_NEAR(knob->getValue(), 0.202f, 1e-5);
    send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 90, -76); // 75 px more, above the window
    // From then on the range is 750 pixels: 75 of them add 0.1.
    EXPECT_NEAR(knob->getValue(), 0.302f, 1e-5);
    send(WM_LBUTTONUP, MK_SHIFT, 90, -76);
    ASSERT_FALSE(recorder.values.empty());
    EXPECT_NEAR(recorder.values.back(), 0.302f, 1e-5);

    // The window shows frame 6 of the strip (nearest to 0.302 × 20), drawn from its offset in
    // the picture.
    frame->idle();
    PixelImage shown;
    ASSERT_TRUE(frame->getPlatformFrame()->copyPixels(shown));
    const PixelImage& picture = strip->getPixels();
    // 0.302 × 20 = 6.04, nearest to frame 6, whose top row in the strip is 6 × 114 = 684.
    const int top = 6 * static_cast<int>(side);
    int mismatches = 0;
    // Compares every window pixel of the knob with the same pixel of frame 6 in the strip.
    for (int y = 10; y < 10 + static_cast<int>(side) && y < shown.height; ++y)
        for (int x = 40; x < 40 + static_cast<int>(side); ++x)
            mismatches += shown.at(x, y) != picture.at(x - 40, top + y - 10);
    EXPECT_EQ(mismatches, 0);
    CFrame::setKnobMode(savedMode);
}

} // namespace

namespace {

TEST(Win32ZoomedResourceBitmaps, LoadsThePngSetsByIdAndZoom)
{
    struct Case {
        int zoom, width, height;
    };
    // 150 % of 400 × 309 is 600 × 463.5, kept as 463; 200 % is 800 × 618.
    for (const Case& c : {Case{150, 600, 463}, Case{200, 800, 618}}) {
        PixelImage picture;
        ASSERT_TRUE(platform::loadZoomedResourceBitmap(12128, c.zoom, picture)) << c.zoom;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.at(c.width / 2, c.height / 2) >> 24, 0xffu);  // opaque
    }
    PixelImage knob;
    ASSERT_TRUE(platform::loadZoomedResourceBitmap(12177, 200, knob));
    EXPECT_EQ(knob.height, 61 * 228) << "the frame count stays";
    PixelImage missing;
    EXPECT_FALSE(platform::loadZoomedResourceBitmap(4242, 200, missing));
    // 175 % has no picture set, so the load fails and leaves the image empty.
    EXPECT_FALSE(platform::loadZoomedResourceBitmap(12128, 175, missing));
    EXPECT_TRUE(missing.isEmpty());
}

// At 200 %: the window's size, its pixels against the window-free frame's, the background from
// the 200 % picture, and input mapped back to frame coordinates.
TEST_F(Win32FrameTest, AtTwiceTheZoomTheWindowPaintsTheZoomedPicturesAndMapsInputBack)
{
    CBitmap* background = new CBitmap(12128);
    frame->setBackground(background);
    ASSERT_TRUE(frame->setZoom(200));
    EXPECT_EQ(frame->getZoom(), 200);
    // 175 is refused and the zoom stays at 200.
    EXPECT_FALSE(frame->setZoom(175));
    RECT client{};
    GetClientRect(window, &client);
    // The 200 × 150 frame becomes a 400 × 300 window.
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    frame->idle();
    PixelImage shown;
    ASSERT_TRUE(frame->getPlatformFrame()->copyPixels(shown));
    ASSERT_EQ(shown.width, 400);
    ASSERT_EQ(shown.height, 300);

    // The same views on the window-free frame at the same zoom draw the same pixels.
    auto previous = platform::setPlatformFrameHook(&platform::createMemoryPlatformFrame);
    CFrame* memory = new CFrame(CRect(0, 0, 200, 150), nullptr, nullptr);
    platform::setPlatformFrameHook(std::move(previous));
    memory->setBackground(background);
    memory->addView(new ProbeView(CRect(20, 20, 120, 100), kProbeColor));
    ASSERT_TRUE(memory->setZoom(200));
    memory->idle();
    PixelImage expected;
    ASSERT_TRUE(memory->getPlatformFrame()->copyPixels(expected));
    memory->close();
    // Compares the whole pixel vectors and prints only a message, not every pixel.
    EXPECT_TRUE(expected.pixels == shown.pixels) << "pixels differ from the window-free frame";

    PixelImage picture;
    ASSERT_TRUE(platform::loadZoomedResourceBitmap(12128, 200, picture));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(shown.at(x, y), picture.at(x, y)) << "the 200 % background at " << x << ", " << y;
    // Window pixel (100, 100) is frame point (50, 50), inside the probe.
    EXPECT_EQ(shown.at(100, 100), PixelImage::packOpaque(kProbeColor));
    background->forget();

    // A click at window pixels (81, 61) reaches the probe at (40.5, 30.5).
    send(WM_LBUTTONDOWN, MK_LBUTTON, 81, 61);
    send(WM_LBUTTONUP, 0, 81, 61);
    const InputEvent* down = probe->last("down");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->where, CPoint(40.5, 30.5));
    send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);  // (15, 15): left of the probe
    // (15, 15) misses the probe, so its last press is still the one at (40.5, 30.5).
    EXPECT_EQ(probe->last("down")->where, CPoint(40.5, 30.5));
    send(WM_LBUTTONUP, 0, 30, 30);
}

} // namespace
