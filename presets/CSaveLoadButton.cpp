/*
 * A kick button that fires on mouse-down instead of on release. It draws one of three stacked
 * images, for rest, hover or pressed, and passes key presses on.
 */
#include "CSaveLoadButton.h"

#include "CBitmap.h"

#include <cstring>

using namespace qgui;

CSaveLoadButton::CSaveLoadButton(const CRect& size, CControlListener* listener, int32_t tag,
                                 double heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKickButton(size, listener, tag, heightOfOneImage, background, offset)
{
}

void CSaveLoadButton::draw(CDrawContext& context)
{
    if (!background) {
        setDirty(false);
        return;
    }
    // The image index is 2 while pressed, 1 while hovered and 0 at rest; hovered with 20-pixel
    // images, for example, draws from backOffset.y + 20.
    const double image = value != 0.0f ? 2.0 : (hovered ? 1.0 : 0.0);
    background->draw(context, size, CPoint(backOffset.x, backOffset.y + image * heightOfOneImage), 1.0f);
    setDirty(false);
}

CMouseEventResult CSaveLoadButton::onMouseDown(CPoint&, const CButtonState& buttons)
{
    // Other buttons, such as the middle one, go unhandled, as does any press without a listener.
    if ((!buttons.isLeftButton() && !buttons.isRightButton()) || !listener)
        return kMouseEventNotHandled;
    // getButtonState matches kRButton only with no other button or modifier flags, so only a plain
    // right-click gives 0.5.
    value = buttons.getButtonState() == kRButton ? 0.5f : 1.0f;
    // The dialog runs inside this call; the button may be gone when it returns (window closed).
    remember();
    listener->valueChanged(this);
    // The pressed image is shown only while the listener runs; then the button returns to rest and
    // redraws.
    value = 0.0f;
    invalid();
    forget();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CSaveLoadButton::onMouseEntered(CPoint&, const CButtonState&)
{
    hovered = true;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CSaveLoadButton::onMouseExited(CPoint&, const CButtonState&)
{
    hovered = false;
    invalid();
    return kMouseEventHandled;
}

int32_t CSaveLoadButton::onKeyDown(VstKeyCode&)
{
    // -1 marks the key as unhandled, so it goes on to other handlers.
    return -1;
}

int32_t CSaveLoadButton::onKeyUp(VstKeyCode&)
{
    return -1;
}

bool CSaveLoadButton::isTypeOf(const char* type) const
{
    return std::strcmp(type, "CSaveLoadButton") == 0 || CKickButton::isTypeOf(type);
}
