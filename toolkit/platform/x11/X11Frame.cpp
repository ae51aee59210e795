#include "X11Frame.h"

#include "CDrawContext.h"
#include "platform/Platform.h"
#include "platform/memory/MemoryPlatformFrame.h"
#include "platform/x11/X11KeyCodes.h"
#include "platform/x11/X11PopupMenu.h"
#include "platform/x11/X11TextEdit.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace qgui::x11 {
namespace {

// Windows' defaults for a double click: the second press within this time and this box.
constexpr Time kDoubleClickMilliseconds = 500;
constexpr int kDoubleClickDistance = 2;

constexpr long kFrameEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask
                              | LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask
                              | StructureNotifyMask;

int toPixels(double value)
{
    return static_cast<int>(std::lround(value));
}

int32_t buttonsFromState(unsigned int state)
{
    int32_t buttons = 0;
    if (state & Button1Mask)
        buttons |= kLButton;
    if (state & Button2Mask)
        buttons |= kMButton;
    if (state & Button3Mask)
        buttons |= kRButton;
    if (state & ShiftMask)
        buttons |= kShift;
    if (state & ControlMask)
        buttons |= kControl;
    if (state & Mod1Mask)
        buttons |= kAlt;
    return buttons;
}

int32_t buttonOfEvent(unsigned int button)
{
    switch (button) {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    case 8:
        return kButton4; // "back"
    case 9:
        return kButton5; // "forward"
    default:
        return 0;
    }
}

// Wheel notches of buttons 4 to 7; the toolkit knows one wheel, so sideways turns count too.
float wheelNotches(unsigned int button)
{
    switch (button) {
    case Button4:
        return 1.0f;
    case Button5:
        return -1.0f;
    case 6:
        return -1.0f;
    case 7:
        return 1.0f;
    default:
        return 0.0f;
    }
}

} // namespace

X11Frame::X11Frame(IPlatformFrameCallback& callback, const CRect& size, std::shared_ptr<X11Session> session)
    : callback(callback), session(std::move(session)), size(size),
      backBuffer(toPixels(size.getWidth()), toPixels(size.getHeight()))
{
}

std::unique_ptr<X11Frame> X11Frame::create(IPlatformFrameCallback& callback, const CRect& size, Window parent,
                                           std::shared_ptr<X11Session> session)
{
    const int width = toPixels(size.getWidth());
    const int height = toPixels(size.getHeight());
    if (!parent || !session || width < 1 || height < 1)
        return nullptr;
    Display* display = session->display();
    auto frame = std::make_unique<X11Frame>(callback, size, session);
    X11ErrorTrap trap(display);
    XWindowAttributes parentAttributes{};
    if (!XGetWindowAttributes(display, parent, &parentAttributes) || parentAttributes.c_class == InputOnly)
        return nullptr;
    // The parent's visual and colour map: the host may have given its window a 32-bit visual.
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None; // the back buffer covers everything; a background would flicker
    attributes.border_pixel = 0;
    attributes.colormap = parentAttributes.colormap;
    attributes.event_mask = kFrameEvents;
    frame->visual = parentAttributes.visual;
    frame->depth = parentAttributes.depth;
    frame->window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  0, parentAttributes.depth, InputOutput, parentAttributes.visual,
                                  CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    if (trap.sawError() || !frame->window) {
        frame->window = 0; // nothing was made, or the parent went away meanwhile
        return nullptr;
    }
    frame->windowWidth = width;
    frame->windowHeight = height;
    XMapWindow(display, frame->window);
    // Like a window that has just been shown: everything needs drawing.
    frame->invalidRect(CRect(0, 0, width, height));
    return frame;
}

X11Frame::~X11Frame()
{
    *alive = false;
    stopTimer();
    if (!window)
        return;
    Display* display = session->display();
    X11ErrorTrap trap(display);
    // A host that destroyed its window first has destroyed ours with it: nothing to destroy then.
    XSync(display, False);
    XEvent event;
    while (XCheckTypedWindowEvent(display, window, DestroyNotify, &event))
        if (event.xdestroywindow.window == window)
            window = 0;
    if (window)
        XDestroyWindow(display, window);
    window = 0;
}

void* X11Frame::getNativeHandle() const
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

bool X11Frame::setSize(const CRect& newSize)
{
    const int width = scale == 1.0 ? toPixels(newSize.getWidth()) : windowPixels(newSize.getWidth());
    const int height = scale == 1.0 ? toPixels(newSize.getHeight()) : windowPixels(newSize.getHeight());
    if (!window || width < 1 || height < 1)
        return false;
    X11ErrorTrap trap(session->display());
    XResizeWindow(session->display(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (trap.sawError())
        return false;
    size = newSize;
    windowWidth = width;
    windowHeight = height;
    backBuffer = PixelImage(width, height);
    pending.clear();
    invalidRect(CRect(0, 0, newSize.getWidth(), newSize.getHeight()));
    return true;
}

bool X11Frame::setScale(double newScale)
{
    if (newScale != 1.0 && newScale != 1.5 && newScale != 2.0)
        return false;
    const double previous = scale;
    scale = newScale;
    if (!setSize(size)) {
        scale = previous;
        return false;
    }
    return true;
}

void X11Frame::invalidRect(const CRect& area)
{
    // Whole window pixels: a partly covered pixel is drawn again completely. Kept in window pixels.
    CRect pixels(std::floor(area.left * scale), std::floor(area.top * scale), std::ceil(area.right * scale),
                 std::ceil(area.bottom * scale));
    pixels.bound(CRect(0, 0, backBuffer.width, backBuffer.height));
    if (pixels.isEmpty())
        return;
    pending.add(pixels);
}

void X11Frame::paintPending()
{
    if (pending.empty())
        return;
    const std::vector<CRect> areas = pending.take();
    auto context = platform::createDrawContext(backBuffer, scale);
    if (!context)
        return;
    for (const CRect& area : areas)
        callback.platformDrawRect(*context, CRect(area.left / scale, area.top / scale, area.right / scale,
                                                  area.bottom / scale));
    context->flush();
    for (const CRect& area : areas)
        putArea(toPixels(area.left), toPixels(area.top), toPixels(area.getWidth()), toPixels(area.getHeight()));
}

void X11Frame::putArea(int x, int y, int width, int height)
{
    if (!window)
        return;
    const int right = std::min(x + width, backBuffer.width);
    const int bottom = std::min(y + height, backBuffer.height);
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (right <= x || bottom <= y)
        return;
    session->putPixels(window, visual, depth, backBuffer, x, y, right - x, bottom - y);
}

void X11Frame::fillOutside(int x, int y, int width, int height)
{
    if (!window)
        return;
    const int right = std::min(x + width, windowWidth);
    const int bottom = std::min(y + height, windowHeight);
    const CColor colour = callback.platformOutsideColor();
    // Right of the picture, then below it.
    const int left = std::max(x, backBuffer.width);
    if (left < right && y < bottom)
        session->fillArea(window, visual, depth, colour, left, y, right - left, bottom - y);
    const int top = std::max(y, backBuffer.height);
    const int pictureRight = std::min(right, backBuffer.width);
    if (x < pictureRight && top < bottom)
        session->fillArea(window, visual, depth, colour, x, top, pictureRight - x, bottom - top);
}

void X11Frame::updateNow()
{
    // The back buffer is brought up to date even without a window; the screen follows at once.
    X11ErrorTrap trap(session->display());
    paintPending();
    XFlush(session->display());
}

bool X11Frame::startTimer(uint32_t milliseconds)
{
    if (!window || milliseconds == 0)
        return false;
    timerInterval = std::chrono::milliseconds(milliseconds);
    nextTick = Clock::now() + timerInterval;
    return true;
}

void X11Frame::stopTimer()
{
    timerInterval = std::chrono::milliseconds(0);
}

void X11Frame::takeFocus()
{
    if (!window)
        return;
    X11ErrorTrap trap(session->display());
    XWindowAttributes attributes{};
    // Focus can only go to a window on screen.
    if (XGetWindowAttributes(session->display(), window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(session->display(), window, RevertToParent, CurrentTime);
}

int X11Frame::popupMenu(const PopupMenuRequest& request)
{
    if (!window)
        return -1;
    PopupMenuRequest placed = request;
    placed.where = CPoint(request.where.x * scale, request.where.y * scale);
    placed.scale = scale;
    return showPopupMenu(*session, window, placed);
}

std::unique_ptr<IPlatformTextEdit> X11Frame::createTextEdit(ITextEditOwner& owner, const TextEditRequest& request)
{
    if (!window)
        return nullptr;
    // The field is a window of its own, in window pixels.
    TextEditRequest placed = request;
    placed.rect = CRect(windowPixels(request.rect.left), windowPixels(request.rect.top),
                        windowPixels(request.rect.right), windowPixels(request.rect.bottom));
    placed.font.size = request.font.size * scale;
    return X11TextEdit::open(session, window, visual, depth, owner, placed);
}

bool X11Frame::copyPixels(PixelImage& out) const
{
    if (backBuffer.isEmpty())
        return false;
    out = backBuffer;
    return true;
}

int X11Frame::eventDescriptor() const
{
    return ConnectionNumber(session->display());
}

bool X11Frame::hasQueuedEvents() const
{
    return XEventsQueued(session->display(), QueuedAlready) > 0;
}

void X11Frame::processEvents()
{
    // Callbacks may close the frame and so delete this object: the connection and the flag
    // outlive it here, and nothing of the object is touched once the flag is down.
    const std::shared_ptr<X11Session> keep = session;
    const std::shared_ptr<bool> living = alive;
    Display* display = keep->display();
    X11ErrorTrap trap(display);
    // Painting and the timer's work talk to the server and may read events that arrived meanwhile
    // into Xlib's queue, where a host that wakes us on the connection's descriptor would never see
    // them: handle those too before returning (a few rounds at most).
    for (int round = 0; round < 4; ++round) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (!handleEvent(event) || !*living)
                return;
        }
        if (timerInterval.count() > 0 && window) {
            const Clock::time_point now = Clock::now();
            if (now >= nextTick) {
                // One tick for a late idle, not a burst to catch up.
                nextTick += timerInterval;
                if (nextTick <= now)
                    nextTick = now + timerInterval;
                callback.platformOnTimer();
                if (!*living)
                    return;
            }
        }
        paintPending();
        if (XEventsQueued(display, QueuedAlready) == 0)
            break;
    }
}

bool X11Frame::handleEvent(XEvent& event)
{
    const std::shared_ptr<bool> living = alive;
    if (X11TextEdit* field = session->activeTextEdit) {
        if (event.xany.window == field->getWindow() || event.type == KeyPress || event.type == KeyRelease) {
            field->handleEvent(event);
            return *living;
        }
        if (event.type == ButtonPress && event.xany.window == window) {
            // A click elsewhere takes the focus from the field: it commits, and the click goes on.
            field->loseFocus();
            if (!*living)
                return false;
        }
    }
    if (event.xany.window != window)
        return true;
    switch (event.type) {
    case Expose:
        paintPending();
        putArea(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        fillOutside(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        return true;
    case ConfigureNotify:
        // The host may size our window itself (to its own window, or back to an earlier zoom):
        // whatever lies beyond the picture is ours to paint too.
        windowWidth = event.xconfigure.width;
        windowHeight = event.xconfigure.height;
        fillOutside(0, 0, windowWidth, windowHeight);
        return true;
    case ButtonPress:
        return handleButton(event.xbutton, true);
    case ButtonRelease:
        return handleButton(event.xbutton, false);
    case MotionNotify: {
        // Only the latest position of a quick movement matters, but a press or release queued
        // between two movements must keep its place: merge only the movements right behind this one.
        XEvent next;
        while (XEventsQueued(session->display(), QueuedAlready) > 0) {
            XPeekEvent(session->display(), &next);
            if (next.type != MotionNotify || next.xany.window != window)
                break;
            XNextEvent(session->display(), &event);
        }
        lastMousePoint = framePoint(event.xmotion.x, event.xmotion.y);
        callback.platformOnMouseMoved(lastMousePoint, buttonsFromState(event.xmotion.state));
        return *living;
    }
    case LeaveNotify:
        // Leaving into a child of ours (a text field) or for a grab is no leaving.
        if (event.xcrossing.mode != NotifyNormal || event.xcrossing.detail == NotifyInferior)
            return true;
        callback.platformOnMouseExited(framePoint(event.xcrossing.x, event.xcrossing.y),
                                       buttonsFromState(event.xcrossing.state));
        return *living;
    case KeyPress:
    case KeyRelease:
        return handleKey(event.xkey, event.type == KeyPress);
    case DestroyNotify:
        if (event.xdestroywindow.window == window)
            forgetWindow();
        return true;
    default:
        return true;
    }
}

void X11Frame::forgetWindow()
{
    // The host destroyed its window (and so ours) before closing the editor: the frame lives on
    // without a window until it is closed.
    window = 0;
    stopTimer();
}

bool X11Frame::handleButton(const XButtonEvent& event, bool press)
{
    const std::shared_ptr<bool> living = alive;
    const CPoint where = framePoint(event.x, event.y);
    lastMousePoint = where;
    const float notches = wheelNotches(event.button);
    if (notches != 0.0f) {
        if (press)
            callback.platformOnMouseWheel(where, notches, buttonsFromState(event.state));
        return *living;
    }
    const int32_t button = buttonOfEvent(event.button);
    if (!button)
        return true;
    int32_t state = buttonsFromState(event.state) | button;
    if (!press) {
        callback.platformOnMouseUp(where, state);
        return *living;
    }
    const bool doubleClick = event.button == lastPressButton && event.time - lastPressTime <= kDoubleClickMilliseconds
                             && std::abs(event.x - lastPressX) <= kDoubleClickDistance
                             && std::abs(event.y - lastPressY) <= kDoubleClickDistance;
    if (doubleClick) {
        state |= kDoubleClick;
        lastPressButton = 0; // a third click starts afresh, as on Windows
    } else {
        lastPressButton = event.button;
        lastPressTime = event.time;
        lastPressX = event.x;
        lastPressY = event.y;
    }
    callback.platformOnMouseDown(where, state);
    return *living;
}

bool X11Frame::handleKey(XKeyEvent& event, bool press)
{
    const std::shared_ptr<bool> living = alive;
    VstKeyCode key{};
    if (!translateKeyEvent(event, key))
        return true;
    if (press)
        callback.platformOnKeyDown(key);
    else
        callback.platformOnKeyUp(key);
    return *living;
}

} // namespace qgui::x11

namespace qgui {

std::unique_ptr<IPlatformFrame> platform::createPlatformFrame(IPlatformFrameCallback& frame, const CRect& size,
                                                              void* parent)
{
    // Hosts pass the X window id itself in the pointer. Without one (a program drawing pictures,
    // a test), or with no X display to reach at all (a headless validator), the frame draws into
    // memory only, as it did before there was a window.
    if (!parent)
        return createMemoryPlatformFrame(frame, size, nullptr);
    std::shared_ptr<x11::X11Session> session = x11::X11Session::open();
    if (!session)
        return createMemoryPlatformFrame(frame, size, nullptr);
    return x11::X11Frame::create(frame, size, static_cast<Window>(reinterpret_cast<uintptr_t>(parent)),
                                 std::move(session));
}

} // namespace qgui
