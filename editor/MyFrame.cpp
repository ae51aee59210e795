#include "MyFrame.h"

#include <cstring>

MyFrame::MyFrame(const qgui::CRect& size, void* parent, qgui::VSTGUIEditorInterface* editor)
    : CFrame(size, parent, editor)
{
}

void MyFrame::setTakeFocusOnClick(bool state)
{
    takeFocusOnClick = state;
    if (state)
        if (qgui::IPlatformFrame* window = getPlatformFrame())
            window->takeFocus();
}

qgui::CMouseEventResult MyFrame::platformOnMouseDown(const qgui::CPoint& where, const qgui::CButtonState& buttons)
{
    if (takeFocusOnClick)
        if (qgui::IPlatformFrame* window = getPlatformFrame())
            window->takeFocus();
    return CFrame::platformOnMouseDown(where, buttons);
}

bool MyFrame::isTypeOf(const char* type) const
{
    return std::strcmp(type, "MyFrame") == 0 || CFrame::isTypeOf(type);
}
