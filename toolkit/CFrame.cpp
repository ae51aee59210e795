/*
 * Roots the view tree in a platform window: the window's mouse, wheel, key and timer events arrive
 * through the platform callbacks, which hold a reference to the frame for the call and pass them
 * to the routing methods. A set modal view alone takes mouse-downs; otherwise the container
 * dispatches them and may record a pressed view, which then gets the focus if it wants it. Idle
 * handles window events and repaints dirty areas, and removing a view clears any modal, hovered or
 * focused pointer inside it.
 */
#include "CFrame.h"

#include "CDrawContext.h"
#include "VSTGUIEditorInterface.h"
#include "platform/Platform.h"
#include "platform/PlatformHooks.h"

#include <atomic>
#include <cstring>

namespace qgui {

namespace {
// Hosts set it through any editor (effSetEditKnobMode); every knob of the process follows it.
std::atomic<int32_t> knobMode{kCircularMode};

// True when view is ancestor itself or lies anywhere below it, walking parent links up to the
// root.
bool isSameOrInside(const CView* view, const CView* ancestor)
{
    for (const CView* v = view; v; v = v->getParentView())
        if (v == ancestor)
            return true;
    return false;
}
} // namespace

CFrame::CFrame(const CRect& size, void* parent, VSTGUIEditorInterface* editor)
    : CViewContainer(size), editor(editor)
{
    platformFrame = platform::makePlatformFrame(*this, size, parent);
}

CFrame::~CFrame()
{
    stopTimer();
    removeAll(true);
    platformFrame.reset();
}

bool CFrame::setZoom(int percent)
{
    if (!platformFrame || (percent != 100 && percent != 150 && percent != 200))
        return false;
    if (!platformFrame->setScale(percent / 100.0))
        return false;
    invalid();
    return true;
}

int CFrame::getZoom() const
{
    return platformFrame ? static_cast<int>(platformFrame->getScale() * 100.0 + 0.5) : 100;
}

void CFrame::close()
{
    // Timer first, so no tick runs against views being removed; forget last, since dropping the
    // frame's own reference may destroy the frame.
    stopTimer();
    removeAll(true);
    platformFrame.reset();
    forget();
}

void CFrame::idle()
{
    if (!platformFrame)
        return;
    // An event handled here may close the frame: it stays alive to the end of this call.
    remember();
    // Painting waits for the server, which reads events that arrive meanwhile off the descriptor:
    // handle them too before handing back, or a host that wakes us on the descriptor never sees
    // them (a few rounds at most; the next idle takes the rest).
    for (int round = 0; round < 4 && platformFrame; ++round) {
        platformFrame->processEvents();
        if (!platformFrame)
            break;
        // A frame marked dirty repaints whole (invalid also clears the mark); otherwise only the
        // dirty views' areas are invalidated.
        if (frameDirty) {
            invalid();
        } else {
            invalidateDirtyViews();
        }
        // The window may be gone after painting too, and only events queued meanwhile justify
        // another round.
        platformFrame->updateNow();
        if (!platformFrame || !platformFrame->hasQueuedEvents())
            break;
    }
    forget();
}

bool CFrame::setModalView(CView* view)
{
    if (view && modalView)
        return false;
    if (!view) {
        // Cleared before the removal, so viewWillBeRemoved finds no modal view left to reset.
        if (CView* old = modalView) {
            modalView = nullptr;
            removeView(old, false);
        }
        return true;
    }
    if (!addView(view))
        return false;
    modalView = view;
    view->invalid();
    return true;
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView)
        return;
    // The new focus is stored first, so getFocusView already answers the new view during the old
    // view's looseFocus and the new one's takeFocus.
    CView* old = focusView;
    focusView = view;
    if (old)
        old->looseFocus();
    if (view)
        view->takeFocus();
}

void CFrame::setKnobMode(int32_t mode)
{
    knobMode.store(mode);
}

int32_t CFrame::getKnobMode()
{
    return knobMode.load();
}

bool CFrame::startTimer(uint32_t milliseconds, std::function<void()> onTick)
{
    if (!platformFrame)
        return false;
    // Stored before the platform timer starts, so the first tick finds it; it stays stored even
    // when the start fails.
    timerCallback = std::move(onTick);
    return platformFrame->startTimer(milliseconds);
}

void CFrame::stopTimer()
{
    if (platformFrame)
        platformFrame->stopTimer();
    timerCallback = nullptr;
}

void* CFrame::getSystemWindow() const
{
    return platformFrame ? platformFrame->getNativeHandle() : nullptr;
}

void CFrame::invalidRect(const CRect& rect)
{
    if (!platformFrame)
        return;
    // Clipped to the frame: on a 100 × 100 frame, (-10, -10, 20, 20) becomes (0, 0, 20, 20), and a
    // rectangle wholly outside is dropped.
    const CRect area = CRect(rect).bound(size);
    if (!area.isEmpty())
        platformFrame->invalidRect(area);
}

void CFrame::invalid()
{
    // Repainting everything satisfies every dirty mark, so both the frame's own flag and its view
    // flag are cleared.
    frameDirty = false;
    CView::setDirty(false);
    invalidRect(size);
}

void CFrame::setDirty(bool state)
{
    frameDirty = state;
}

bool CFrame::isDirty() const
{
    return frameDirty || CViewContainer::isDirty();
}

void CFrame::viewWillBeRemoved(CView* view)
{
    CViewContainer::viewWillBeRemoved(view);
    // Each pointer is cleared when it is the removed view or lies inside it; focus is reset before
    // looseFocus runs.
    if (modalView && isSameOrInside(modalView, view))
        modalView = nullptr;
    if (mouseOverView && isSameOrInside(mouseOverView, view))
        mouseOverView = nullptr;
    if (focusView && isSameOrInside(focusView, view)) {
        CView* old = focusView;
        focusView = nullptr;
        old->looseFocus();
    }
}

void CFrame::updateMouseOver(CPoint where, const CButtonState& buttons)
{
    CView* view = nullptr;
    // With a modal view, only it can be hovered, and only inside its mouseable area; otherwise the
    // topmost view under a point inside the frame.
    if (modalView) {
        if (modalView->isVisible() && modalView->getMouseableArea().pointInside(where))
            view = modalView;
    } else if (size.pointInside(where)) {
        view = getViewAt(where, true);
    }
    // No change sends no events; otherwise the old view is exited before the new one is entered,
    // each with its own copy of the point.
    if (view == mouseOverView)
        return;
    if (CView* old = std::exchange(mouseOverView, nullptr)) {
        CPoint local = where;
        old->onMouseExited(local, buttons);
    }
    if (view) {
        mouseOverView = view;
        CPoint local = where;
        view->onMouseEntered(local, buttons);
    }
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Kept for the wheel, which the editor forwards without a position.
    lastMousePosition = where;
    if (modalView) {
        // Only the modal view takes clicks; anything outside it is ignored.
        if (!modalView->isVisible() || !modalView->hitTest(where, buttons))
            return kMouseEventNotHandled;
        CView* view = modalView;
        CPoint local = where;
        // Held so the view outlives its own handler if it removes itself; it becomes the pressed
        // view only if still a child afterwards.
        const SharedPointer<CView> holdView(view);
        const CMouseEventResult result = view->onMouseDown(local, buttons);
        if (result == kMouseEventHandled && isChild(view))
            mouseDownView = view;
        return result;
    }
    CView* target = getViewAt(where, true);
    // A click anywhere but the focused view drops the focus first; the container then picks the
    // pressed view, which takes the focus if it wants it.
    if (focusView && focusView != target)
        setFocusView(nullptr);
    const CMouseEventResult result = CViewContainer::onMouseDown(where, buttons);
    if (mouseDownView && mouseDownView->getWantsFocus())
        setFocusView(mouseDownView);
    return result;
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    lastMousePosition = where;
    const CMouseEventResult result = CViewContainer::onMouseUp(where, buttons);
    updateMouseOver(where, buttons);
    return result;
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    lastMousePosition = where;
    // During a drag the pressed view gets every move through the container, and hover stays
    // unchanged.
    if (mouseDownView)
        return CViewContainer::onMouseMoved(where, buttons);
    updateMouseOver(where, buttons);
    if (mouseOverView) {
        CPoint local = where;
        const SharedPointer<CView> holdView(mouseOverView);
        return mouseOverView->onMouseMoved(local, buttons);
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CFrame::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    if (mouseDownView)
        return kMouseEventHandled; // a drag in progress keeps its view until the release
    if (CView* old = std::exchange(mouseOverView, nullptr)) {
        CPoint local = where;
        old->onMouseExited(local, buttons);
    }
    return kMouseEventHandled;
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons)
{
    // The wheel turns what is under the pointer (the modal view alone while there is one),
    // whatever has the keyboard focus.
    CView* view = modalView ? modalView : getViewAt(where, true);
    // The modal view must also be visible and under the pointer; otherwise the wheel is reported
    // unhandled.
    if (!view || (view == modalView && (!view->isVisible() || !view->getMouseableArea().pointInside(where))))
        return false;
    const SharedPointer<CView> holdView(view);
    return view->onWheel(where, distance, buttons);
}

int32_t CFrame::onKeyDown(VstKeyCode& keyCode)
{
    if (focusView) {
        const SharedPointer<CView> holdView(focusView);
        const int32_t result = focusView->onKeyDown(keyCode);
        // -1 means not handled: only then does the modal view get the key, and never a second time
        // when it has the focus.
        if (result != -1)
            return result;
    }
    if (modalView && modalView != focusView)
        return modalView->onKeyDown(keyCode);
    return -1;
}

int32_t CFrame::onKeyUp(VstKeyCode& keyCode)
{
    if (focusView) {
        const SharedPointer<CView> holdView(focusView);
        const int32_t result = focusView->onKeyUp(keyCode);
        if (result != -1)
            return result;
    }
    if (modalView && modalView != focusView)
        return modalView->onKeyUp(keyCode);
    return -1;
}

bool CFrame::isTypeOf(const char* type) const
{
    return std::strcmp(type, "CFrame") == 0 || CViewContainer::isTypeOf(type);
}

void CFrame::platformDrawRect(CDrawContext& context, const CRect& area)
{
    // Drawing starts and ends with the clip reset to the whole surface, so no clip a view set
    // leaks into or out of the call.
    context.resetClipRect();
    drawRect(context, area);
    context.resetClipRect();
}

CMouseEventResult CFrame::platformOnMouseDown(const CPoint& where, const CButtonState& buttons)
{
    // Every event below may close the frame (a host that closes the editor from inside a
    // callback of ours): the frame stays alive to the end of the call.
    const SharedPointer<CFrame> hold(this);
    CPoint p = where;
    const CMouseEventResult result = onMouseDown(p, buttons);
    // Capture only when a view took the press, so its drag keeps receiving moves outside the
    // window.
    if (platformFrame && mouseDownView)
        platformFrame->setMouseCapture(true);
    return result;
}

CMouseEventResult CFrame::platformOnMouseUp(const CPoint& where, const CButtonState& buttons)
{
    const SharedPointer<CFrame> hold(this);
    CPoint p = where;
    const CMouseEventResult result = onMouseUp(p, buttons);
    if (platformFrame)
        platformFrame->setMouseCapture(false);
    return result;
}

CMouseEventResult CFrame::platformOnMouseMoved(const CPoint& where, const CButtonState& buttons)
{
    const SharedPointer<CFrame> hold(this);
    CPoint p = where;
    return onMouseMoved(p, buttons);
}

CMouseEventResult CFrame::platformOnMouseExited(const CPoint& where, const CButtonState& buttons)
{
    const SharedPointer<CFrame> hold(this);
    CPoint p = where;
    return onMouseExited(p, buttons);
}

bool CFrame::platformOnMouseWheel(const CPoint& where, float distance, const CButtonState& buttons)
{
    const SharedPointer<CFrame> hold(this);
    lastMousePosition = where;
    return onWheel(where, distance, buttons);
}

bool CFrame::platformOnKeyDown(VstKeyCode& key)
{
    const SharedPointer<CFrame> hold(this);
    // Only 1 counts as handled; 0 and -1 both report the key unused to the platform.
    return onKeyDown(key) == 1;
}

bool CFrame::platformOnKeyUp(VstKeyCode& key)
{
    const SharedPointer<CFrame> hold(this);
    return onKeyUp(key) == 1;
}

void CFrame::platformOnTimer()
{
    if (timerCallback) {
        // The callback may stop the timer (and so drop itself) or close the frame while it runs.
        const SharedPointer<CFrame> hold(this);
        // A copy is called, so stopTimer clearing timerCallback during the tick does not destroy
        // the running function.
        auto callback = timerCallback;
        callback();
    }
}

} // namespace qgui
