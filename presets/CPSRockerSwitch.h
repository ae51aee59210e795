// The panel's previous/next stepper: −1 while the left half is pressed, +1 for the right half,
// 0 after the release. Five images stacked: rest, hover left, hover right, pressed left,
// pressed right.
#pragma once

#include "CRockerSwitch.h"

class CPSRockerSwitch : public qgui::CRockerSwitch {
public:
    CPSRockerSwitch(const qgui::CRect& size, qgui::CControlListener* listener, int32_t tag, double heightOfOneImage,
                    qgui::CBitmap* background, const qgui::CPoint& offset, int32_t style);

    void draw(qgui::CDrawContext& context) override;
    qgui::CMouseEventResult onMouseDown(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseUp(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseMoved(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseEntered(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    qgui::CMouseEventResult onMouseExited(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    bool isTypeOf(const char* type) const override;
    qgui::CView* newCopy() const override { return new CPSRockerSwitch(*this); }

    // −1 over the left half, +1 over the right half, 0 outside.
    int getHoverSide() const { return hoverSide; }

private:
    int hoverSide = 0;
};
