// The native popup menu of a frame window. At 150 % and 200 % its entries are drawn by the frame
// window (owner-drawn), in fonts, rows and ticks of the editor's zoom.
#pragma once

#include "platform/IPlatformFrame.h"

#include <windows.h>

namespace qgui::win32 {

// Shows the menu at the request's position (client coordinates of owner) and waits for the
// choice: the entry index, or -1 when the menu was dismissed or could not be shown.
int showPopupMenu(HWND owner, const PopupMenuRequest& request);

// The owner window's answers to WM_MEASUREITEM and WM_DRAWITEM: false for an item that is not
// an entry of the menu open now.
bool measurePopupMenuItem(MEASUREITEMSTRUCT& item);
bool drawPopupMenuItem(const DRAWITEMSTRUCT& item);

} // namespace qgui::win32
