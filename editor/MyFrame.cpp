/*
 * Extends the toolkit frame with two click behaviours: taking the keyboard focus on mouse-down
 * while that is on, and a zoom popup for right-clicks on the bare faceplate. platformOnMouseDown
 * checks both before passing the click to the base frame. showZoomMenu builds the menu, runs it
 * through the platform hook or the native frame, and gives the chosen percent to the handler set
 * by setZoomMenuHandler.
 */
#include "MyFrame.h"

#include "platform/PlatformHooks.h"

#include <cstring>
#include <string>
#include <utility>

MyFrame::MyFrame(const qgui::CRect& size, void* parent, qgui::VSTGUIEditorInterface* editor)
    : CFrame(size, parent, editor)
{
}

void MyFrame::setTakeFocusOnClick(bool state)
{
    takeFocusOnClick = state;
    // Only switching on acts at once; switching off just stops later clicks from taking the focus.
    if (state)
        if (qgui::IPlatformFrame* window = getPlatformFrame())
            window->takeFocus();
}

void MyFrame::setZoomMenuHandler(std::function<void(int)> onZoomChosen)
{
    zoomChosen = std::move(onZoomChosen);
}

qgui::CMouseEventResult MyFrame::platformOnMouseDown(const qgui::CPoint& where, const qgui::CButtonState& buttons)
{
    if (takeFocusOnClick)
        if (qgui::IPlatformFrame* window = getPlatformFrame())
            window->takeFocus();
    // The menu needs a handler, the right button, no modal view and no view under the point
    // (searched deeply), so right-clicks on controls still reach them.
    if (zoomChosen && (buttons.getButtonState() & qgui::kRButton) && !getModalView() && !getViewAt(where, true)) {
        showZoomMenu(where);
        return qgui::kMouseEventHandled;
    }
    return CFrame::platformOnMouseDown(where, buttons);
}

void MyFrame::showZoomMenu(const qgui::CPoint& where)
{
    static const int kLevels[] = {100, 150, 200};
    qgui::PopupMenuRequest request;
    request.where = where;
    for (int level : kLevels) {
        qgui::PopupMenuEntry entry;
        entry.title = "Zoom " + std::to_string(level) + "%";
        // Ticks the level equal to the frame's current zoom and makes it the current entry; if
        // none matches, currentIndex keeps its default.
        entry.checked = level == getZoom();
        request.entries.push_back(entry);
        if (entry.checked)
            request.currentIndex = static_cast<int>(request.entries.size()) - 1;
    }
    // The menu runs its own loop, in which the host may close the window: hold the frame.
    remember();
    int chosen = -1;
    // A hook set on the platform layer goes before the native popup; nothing chosen leaves -1.
    if (const auto& hook = qgui::platform::popupMenuHook())
        chosen = hook(request);
    else if (qgui::IPlatformFrame* window = getPlatformFrame())
        chosen = window->popupMenu(request);
    // Both are read before forget, which may drop the last hold on the frame; the handler is
    // copied so it outlives the frame's member.
    const bool stillOpen = isOpen();
    const std::function<void(int)> handler = zoomChosen;
    forget();
    // Runs only if the window survived the menu and the index names one of the three levels, e.g.
    // index 1 gives 150.
    if (stillOpen && chosen >= 0 && chosen < 3 && handler)
        handler(kLevels[chosen]);
}

bool MyFrame::isTypeOf(const char* type) const
{
    return std::strcmp(type, "MyFrame") == 0 || CFrame::isTypeOf(type);
}
