// A panel push button that acts on the press and shows hover and pressed images (three images
// stacked: rest, hover, pressed). A double-click button acts only on double-clicks, and with
// Control held it reports 0.5 instead of 1 (the "clear" gesture).
#pragma once

#include "CKickButton.h"

class CPSKickButton : public qgui::CKickButton {
public:
    CPSKickButton(const qgui::CRect& size, qgui::CControlListener* listener, int32_t tag, double heightOfOneImage,
                  qgui::CBitmap* background, const qgui::CPoint& offset, bool needsDoubleClick);

    void draw(qgui::CDrawContext& context) override;
    qgui::CMouseEventResult onMouseDown(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseUp(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseMoved(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseEntered(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseExited(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    bool isTypeOf(const char* type) const override;
    qgui::CView* newCopy() const override { return new CPSKickButton(*this); }

    bool isHovered() const { return hovered; }
    bool isPressed() const { return pressed; }

private:
    bool needsDoubleClick;
    bool hovered = false;
    bool pressed = false;
};
