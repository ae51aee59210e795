// Our own popup menu on X: an override-redirect window drawn with the toolkit, in columns,
// with ticks, answered by mouse or keyboard while it holds the pointer and keyboard.
#pragma once

#include "platform/IPlatformFrame.h"
#include "platform/x11/X11Session.h"

namespace qgui::x11 {

// Shows the menu at the request's point of the frame window and waits for the choice: the
// entry index, or -1 when dismissed (a click outside, Escape, or the window going away).
int showPopupMenu(X11Session& session, Window frameWindow, const PopupMenuRequest& request);

} // namespace qgui::x11
