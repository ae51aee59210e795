/*
 * Draws and drives a two-sided rocker switch from five stacked images. The mouse handlers record
 * which half is hovered and set value to -1 or 1 for the half pressed, notifying the listener on
 * the press only. draw picks the image from both of these.
 */
#include "CPSRockerSwitch.h"

#include "CBitmap.h"

#include <cstring>

using namespace qgui;

CPSRockerSwitch::CPSRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag,
                                 double heightOfOneImage, CBitmap* background, const CPoint& offset, int32_t style)
    : CRockerSwitch(size, listener, tag, heightOfOneImage, background, offset, style)
{
}

void CPSRockerSwitch::draw(CDrawContext& context)
{
    if (!background) {
        setDirty(false);
        return;
    }
    // Image 0 is rest, 1 hover left, 2 hover right, 3 pressed left and 4 pressed right; the
    // horizontal image offset is always 0.
    double image = hoverSide < 0 ? 1.0 : (hoverSide > 0 ? 2.0 : 0.0);
    // The pressed images win over the hover images.
    if (value < 0.0f)
        image = 3.0;
    else if (value > 0.0f)
        image = 4.0;
    background->draw(context, size, CPoint(0.0, image * heightOfOneImage), 1.0f);
    setDirty(false);
}

CMouseEventResult CPSRockerSwitch::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // Left of the midpoint counts as -1; the midpoint itself and anything right of it count as 1.
    value = where.x < (size.left + size.right) / 2.0 ? -1.0f : 1.0f;
    invalid();
    if (listener)
        listener->valueChanged(this);
    return kMouseEventHandled;
}

CMouseEventResult CPSRockerSwitch::onMouseUp(CPoint&, const CButtonState&)
{
    // Release returns to rest without notifying the listener.
    value = 0.0f;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPSRockerSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    // While pressed the side chosen at the press holds.
    if (buttons.isLeftButton())
        return kMouseEventHandled;
    // With the button up, moving works out the hover side again, just as entering does.
    return onMouseEntered(where, buttons);
}

CMouseEventResult CPSRockerSwitch::onMouseEntered(CPoint& where, const CButtonState&)
{
    hoverSide = where.x < (size.left + size.right) / 2.0 ? -1 : 1;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPSRockerSwitch::onMouseExited(CPoint&, const CButtonState&)
{
    hoverSide = 0;
    invalid();
    return kMouseEventHandled;
}

bool CPSRockerSwitch::isTypeOf(const char* type) const
{
    return std::strcmp(type, "CPSRockerSwitch") == 0 || CRockerSwitch::isTypeOf(type);
}
