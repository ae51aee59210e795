// A panel file button: acts on the press of the left or the right button. A plain right-click
// reports 0.5 (the alternative action), anything else 1. Images: rest, hover, pressed.
#pragma once

#include "CKickButton.h"

class CSaveLoadButton : public qgui::CKickButton {
public:
    CSaveLoadButton(const qgui::CRect& size, qgui::CControlListener* listener, int32_t tag, double heightOfOneImage,
                    qgui::CBitmap* background, const qgui::CPoint& offset);

    void draw(qgui::CDrawContext& context) override;
    qgui::CMouseEventResult onMouseDown(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseEntered(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseExited(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    // Return does not trigger a file dialog.
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    int32_t onKeyUp(VstKeyCode& keyCode) override;
    bool isTypeOf(const char* type) const override;
    qgui::CView* newCopy() const override { return new CSaveLoadButton(*this); }

    bool isHovered() const { return hovered; }

private:
    bool hovered = false;
};
