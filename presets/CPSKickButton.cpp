/*
 * Draws and drives a push button whose action fires on the press rather than the release. The
 * mouse handlers set the pressed and hovered flags and invalidate the view, and draw picks one of
 * three stacked images from those flags. onMouseDown sets the value and notifies the listener,
 * while onMouseUp only resets it.
 */
#include "CPSKickButton.h"

#include "CBitmap.h"

#include <cstring>

using namespace qgui;

CPSKickButton::CPSKickButton(const CRect& size, CControlListener* listener, int32_t tag, double heightOfOneImage,
                             CBitmap* background, const CPoint& offset, bool needsDoubleClick)
    : CKickButton(size, listener, tag, heightOfOneImage, background, offset), needsDoubleClick(needsDoubleClick)
{
}

void CPSKickButton::draw(CDrawContext& context)
{
    if (!background) {
        setDirty(false);
        return;
    }
    // Image 0 is rest, 1 hover and 2 pressed; pressed wins when both flags are set.
    const double image = pressed ? 2.0 : (hovered ? 1.0 : 0.0);
    background->draw(context, size, CPoint(backOffset.x, backOffset.y + image * heightOfOneImage), 1.0f);
    setDirty(false);
}

CMouseEventResult CPSKickButton::onMouseDown(CPoint&, const CButtonState& buttons)
{
    // A refused click asks for no moved or up events, so it leaves no press state behind.
    if (!buttons.isLeftButton() || (needsDoubleClick && !buttons.isDoubleClick()))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    pressed = true;
    // Control changes the value only on double-click buttons, giving 0.5 there and 1 otherwise.
    value = needsDoubleClick && (buttons & kControl) ? 0.5f : 1.0f;
    if (listener)
        listener->valueChanged(this);
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPSKickButton::onMouseUp(CPoint&, const CButtonState&)
{
    // Release resets the value without notifying the listener.
    value = 0.0f;
    pressed = false;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPSKickButton::onMouseMoved(CPoint&, const CButtonState&)
{
    // The action happened on the press; dragging off the button changes nothing.
    return kMouseEventHandled;
}

CMouseEventResult CPSKickButton::onMouseEntered(CPoint&, const CButtonState&)
{
    hovered = true;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPSKickButton::onMouseExited(CPoint&, const CButtonState&)
{
    hovered = false;
    invalid();
    return kMouseEventHandled;
}

bool CPSKickButton::isTypeOf(const char* type) const
{
    return std::strcmp(type, "CPSKickButton") == 0 || CKickButton::isTypeOf(type);
}
