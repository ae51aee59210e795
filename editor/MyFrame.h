// The editor's frame: a toolkit frame that can take the keyboard focus when clicked. The editor
// switches that off, so that a click into the plug-in never takes the focus from the host.
#pragma once

#include "CFrame.h"

#include <functional>

class MyFrame : public qgui::CFrame {
public:
    MyFrame(const qgui::CRect& size, void* parent, qgui::VSTGUIEditorInterface* editor);

    // Switching it on gives the window the focus at once.
    void setTakeFocusOnClick(bool state);
    bool getTakeFocusOnClick() const { return takeFocusOnClick; }

    // A right-click on the faceplate, outside every control, offers the zoom levels; the choice
    // goes to onZoomChosen (in percent). Without a handler the click goes on as any other.
    void setZoomMenuHandler(std::function<void(int)> onZoomChosen);

    qgui::CMouseEventResult platformOnMouseDown(const qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    bool isTypeOf(const char* type) const override;

protected:
    ~MyFrame() override = default;

private:
    void showZoomMenu(const qgui::CPoint& where);

    bool takeFocusOnClick = true;
    std::function<void(int)> zoomChosen;
};
