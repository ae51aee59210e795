/*
 * A view that holds child views in a list, draws them over its own background and passes mouse and
 * wheel events to them. The last child in the list is the topmost: drawing walks the list
 * forwards, hit-testing walks it backwards. A child that handles a press is kept in mouseDownView
 * and gets the later moves and the release. Removing any view below clears that pointer in this
 * container and in each ancestor through viewWillBeRemoved. Attach and remove notifications are
 * passed down to every child.
 */
#include "CViewContainer.h"

#include "CBitmap.h"
#include "CDrawContext.h"

#include <algorithm>
#include <cstring>

namespace qgui {

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer()
{
    // Forgets every child, so the container's references to its children end with it.
    CViewContainer::removeAll(true);
}

bool CViewContainer::addView(CView* view)
{
    // A view that is already attached anywhere, or is already a child here, is refused. The
    // container takes over the caller's reference: addView never calls remember(), while removal
    // with withForget calls forget().
    if (!view || view->isAttached() || isChild(view))
        return false;
    children.push_back(view);
    view->attached(this);
    view->setDirty(true);
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end())
        return false;
    // This runs before the erase so that mouseDownView is cleared here and in every ancestor.
    // invalid() runs while the view is still attached, so its area is redrawn.
    viewWillBeRemoved(view);
    view->invalid();
    children.erase(it);
    view->removed(this);
    if (withForget)
        view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    // Each pass removes the current last child, so the loop ends when the list is empty.
    while (!children.empty())
        removeView(children.back(), withForget);
    mouseDownView = nullptr;
    return true;
}

bool CViewContainer::isChild(const CView* view) const
{
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int index) const
{
    if (index < 0 || index >= getNbViews())
        return nullptr;
    return children[static_cast<size_t>(index)];
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const
{
    // Back to front, so the topmost child under the point wins. With deep, a container returns its
    // own inner hit, or itself when none of its children is under the point.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        if (!view->isVisible() || !view->getMouseEnabled() || !view->getMouseableArea().pointInside(where))
            continue;
        if (deep && view->isTypeOf("CViewContainer")) {
            if (CView* inner = static_cast<CViewContainer*>(view)->getViewAt(where, true))
                return inner;
        }
        return view;
    }
    return nullptr;
}

void CViewContainer::drawBackgroundRect(CDrawContext& context, const CRect& updateRect)
{
    const CRect saved = context.getClipRect();
    // Clipped to the update area within the container's size and the existing clip, then restored.
    // A background bitmap takes precedence over the colour, and a fully transparent colour draws
    // nothing.
    context.setClipRect(CRect(updateRect).bound(size).bound(saved));
    if (background) {
        background->draw(context, size, CPoint());
    } else if (backgroundColor.alpha != 0) {
        context.setFillColor(backgroundColor);
        context.drawRect(size, kDrawFilled);
    }
    context.setClipRect(saved);
}

void CViewContainer::draw(CDrawContext& context)
{
    drawRect(context, size);
}

void CViewContainer::drawRect(CDrawContext& context, const CRect& updateRect)
{
    drawBackgroundRect(context, updateRect);
    const CRect saved = context.getClipRect();
    for (CView* view : children) {
        if (!view->isVisible())
            continue;
        // Each visible child is drawn in the intersection of its size, the update area and the
        // saved clip, whether it was dirty or not, and is marked clean afterwards.
        CRect area = CRect(view->getViewSize()).bound(updateRect).bound(saved);
        if (area.isEmpty())
            continue;
        context.setClipRect(area);
        view->drawRect(context, area);
        view->setDirty(false);
    }
    context.setClipRect(saved);
    // Clears only this view's own flag; the children were cleared in the loop.
    CView::setDirty(false);
}

bool CViewContainer::isDirty() const
{
    // Hidden children never make the container dirty, even when they are dirty themselves.
    if (CView::isDirty())
        return true;
    return std::any_of(children.begin(), children.end(),
                       [](const CView* view) { return view->isVisible() && view->isDirty(); });
}

void CViewContainer::invalidateDirtyViews()
{
    if (!isVisible())
        return;
    // When its own flag is set the whole container is redrawn; otherwise only the dirty leaves
    // are, found by recursing into dirty child containers.
    if (CView::isDirty()) {
        invalid();
        return;
    }
    for (CView* view : children) {
        if (!view->isVisible() || !view->isDirty())
            continue;
        if (view->isTypeOf("CViewContainer"))
            static_cast<CViewContainer*>(view)->invalidateDirtyViews();
        else
            view->invalid();
    }
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        if (!view->isVisible() || !view->getMouseEnabled() || !view->hitTest(where, buttons))
            continue;
        // The point is copied, so a change a child makes to it does not reach the next child
        // tried.
        CPoint local = where;
        // A host may close the window from inside the view's callbacks: the view outlives the call.
        const SharedPointer<CView> hold(view);
        const CMouseEventResult result = view->onMouseDown(local, buttons);
        // The press falls through to the next child underneath.
        if (result == kMouseEventNotHandled || result == kMouseEventNotImplemented)
            continue;
        // The view may have removed itself (a modal view closing): keep no pointer to it then.
        if (result == kMouseEventHandled && isChild(view))
            mouseDownView = view;
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    // Cleared before the call, so the release reaches the view at most once even if the callback
    // presses again.
    CView* view = std::exchange(mouseDownView, nullptr);
    if (!view)
        return kMouseEventNotHandled;
    CPoint local = where;
    const SharedPointer<CView> hold(view);
    return view->onMouseUp(local, buttons);
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CPoint local = where;
    // A drag's automation may make the host close the window: the view outlives the call.
    const SharedPointer<CView> hold(mouseDownView);
    const CMouseEventResult result = mouseDownView->onMouseMoved(local, buttons);
    // Compared with the held view, so a pointer set anew during the callback is not cleared.
    if ((result == kMouseMoveEventHandledButDontNeedMoreEvents || result == kMouseEventNotHandled)
        && mouseDownView == hold.get())
        mouseDownView = nullptr;
    return result;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        // Only the topmost child under the point gets the wheel; its false result is not passed to
        // the children below.
        if (view->isVisible() && view->getMouseEnabled() && view->getMouseableArea().pointInside(where)) {
            const SharedPointer<CView> hold(view);
            return view->onWheel(where, distance, buttons);
        }
    }
    return false;
}

bool CViewContainer::isTypeOf(const char* type) const
{
    return std::strcmp(type, "CViewContainer") == 0 || CView::isTypeOf(type);
}

void CViewContainer::attached(CViewContainer* parent)
{
    CView::attached(parent);
    // The container attaches itself first, then its children; removed() runs in the opposite
    // order.
    for (CView* view : children)
        view->attached(this);
}

void CViewContainer::removed(CViewContainer* parent)
{
    for (CView* view : children)
        view->removed(this);
    CView::removed(parent);
}

void CViewContainer::viewWillBeRemoved(CView* view)
{
    if (mouseDownView == view)
        mouseDownView = nullptr;
    if (CViewContainer* parent = getParentView())
        parent->viewWillBeRemoved(view);
}

} // namespace qgui
