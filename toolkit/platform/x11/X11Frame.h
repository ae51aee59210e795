// The frame's window on Linux: a child of the host's X window, on a connection of the plug-in's
// own. It paints through a back buffer drawn with cairo and turns X events into the frame's
// mouse, wheel, key and timer calls whenever the host gives the editor idle time.
#pragma once

#include "PixelImage.h"
#include "platform/IPlatformFrame.h"
#include "platform/PendingAreas.h"
#include "platform/x11/X11Session.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace qgui::x11 {

class X11Frame final : public IPlatformFrame {
public:
    // Use create(); the window exists from construction until destruction or until the host
    // destroys its parent.
    X11Frame(IPlatformFrameCallback& callback, const CRect& size, std::shared_ptr<X11Session> session);
    ~X11Frame() override;
    X11Frame(const X11Frame&) = delete;
    X11Frame& operator=(const X11Frame&) = delete;

    // A child of the X window parent on the session's connection; null when parent is no window
    // or the window cannot be made.
    static std::unique_ptr<X11Frame> create(IPlatformFrameCallback& callback, const CRect& size, Window parent,
                                            std::shared_ptr<X11Session> session);

    void* getNativeHandle() const override;
    CRect getSize() const override { return size; }
    bool setSize(const CRect& newSize) override;
    bool setScale(double newScale) override;
    double getScale() const override { return scale; }
    void invalidRect(const CRect& area) override;
    void updateNow() override;
    bool startTimer(uint32_t milliseconds) override;
    void stopTimer() override;
    bool isTimerRunning() const override { return timerInterval.count() > 0; }
    void setMouseCapture(bool) override {} // X grabs the pointer for us from press to release
    void takeFocus() override;
    int popupMenu(const PopupMenuRequest& request) override;
    std::unique_ptr<IPlatformTextEdit> createTextEdit(ITextEditOwner& owner, const TextEditRequest& request) override;
    bool copyPixels(PixelImage& out) const override;
    void processEvents() override;
    int eventDescriptor() const override;
    bool hasQueuedEvents() const override;

    Window getWindow() const { return window; }

private:
    using Clock = std::chrono::steady_clock;

    // False when the callback closed the frame (and so deleted this object).
    bool handleEvent(XEvent& event);
    bool handleButton(const XButtonEvent& event, bool press);
    bool handleKey(XKeyEvent& event, bool press);
    void paintPending();
    void putArea(int x, int y, int width, int height);
    // Paints the part of the window area that lies beyond the picture (a host made the window larger).
    void fillOutside(int x, int y, int width, int height);
    void forgetWindow();
    // Window pixels for a length in frame coordinates, and the frame point of a window pixel.
    int windowPixels(double length) const { return static_cast<int>(std::floor(length * scale + 1e-9)); }
    CPoint framePoint(int x, int y) const { return CPoint(x / scale, y / scale); }

    IPlatformFrameCallback& callback;
    std::shared_ptr<X11Session> session;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    CRect size;
    double scale = 1.0;
    PixelImage backBuffer;
    int windowWidth = 0, windowHeight = 0; // as the host may have made it, not only as we asked
    platform::PendingAreas pending; // asked for and not yet drawn into the back buffer
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    CPoint lastMousePoint{-1.0, -1.0};
    // The last press, to recognise a double click as Windows does (time and distance).
    unsigned int lastPressButton = 0;
    Time lastPressTime = 0;
    int lastPressX = 0, lastPressY = 0;
    std::chrono::milliseconds timerInterval{0};
    Clock::time_point nextTick;
};

} // namespace qgui::x11
