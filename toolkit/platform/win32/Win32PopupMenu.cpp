/*
 * Builds a native popup menu from a request's entries, shows it at a point in the owner's client
 * area and returns the chosen entry's index. At 150 % and 200 % each entry is owner-drawn: a
 * ZoomedMenu holds the zoomed font and one DrawnEntry per entry, and each entry's address is its
 * item data. While TrackPopupMenu runs, the thread-local openMenu points at that ZoomedMenu, so
 * the owner window's WM_MEASUREITEM and WM_DRAWITEM handlers can find the entry through
 * measurePopupMenuItem and drawPopupMenuItem. At other scales openMenu is null and both handlers
 * decline.
 */
#include "Win32PopupMenu.h"

#include "platform/win32/WideText.h"

#include <cmath>
#include <memory>
#include <vector>

namespace qgui::win32 {
namespace {

// The look of the menu's entries at 100 %, in the editor's pixels (as the X11 menu has them).
constexpr double kRowHeight = 18.0;
// The text starts this far right of the item's left edge, and the item's width includes it.
constexpr double kTickWidth = 18.0; // the tick's column left of each title
constexpr double kRightMargin = 14.0;
constexpr double kFontHeight = 12.0;

struct DrawnEntry {
    std::wstring title;
    bool checked = false;
};

// The menu open now on this thread, drawn at a zoom; its entries are the items' data.
struct ZoomedMenu {
    double scale = 1.0;
    HFONT font = nullptr;
    std::vector<DrawnEntry> entries;

    ~ZoomedMenu()
    {
        if (font)
            DeleteObject(font);
    }
    // Matches by address, so item data from any other menu gives null and the caller falls back to
    // default handling.
    const DrawnEntry* entryOf(ULONG_PTR data) const
    {
        for (const DrawnEntry& entry : entries)
            if (reinterpret_cast<ULONG_PTR>(&entry) == data)
                return &entry;
        return nullptr;
    }
    // At 1.5, the 18-pixel row becomes 27 and the 2-pixel pen becomes 3.
    int pixels(double length) const { return static_cast<int>(std::lround(length * scale)); }
};

// It is saved and restored around each TrackPopupMenu, so a menu opened while another is tracked
// leaves the outer one in place afterwards.
thread_local ZoomedMenu* openMenu = nullptr;

// The system's menu font, grown to the height the zoom gives the editor's letters.
HFONT zoomedMenuFont(double scale)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfMenuFont;
    else
        lstrcpyW(font.lfFaceName, L"Arial");
    // A negative height asks for that character height, so at 1.5 the 12-pixel letters get -18; a
    // width of 0 lets the font mapper choose.
    font.lfHeight = -static_cast<LONG>(std::lround(kFontHeight * scale));
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

} // namespace

int showPopupMenu(HWND owner, const PopupMenuRequest& request)
{
    if (!owner || request.entries.empty())
        return -1;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return -1;
    // At 100 % the system draws the menu; at a zoom it is ours to draw.
    std::unique_ptr<ZoomedMenu> zoomed;
    // Any other scale, 1.0 included, gives plain string items that the system draws.
    if (request.scale == 1.5 || request.scale == 2.0) {
        zoomed = std::make_unique<ZoomedMenu>();
        zoomed->scale = request.scale;
        zoomed->font = zoomedMenuFont(request.scale);
        // The vector is sized before any append and never grows afterwards, so the entry addresses
        // given to AppendMenuW stay valid.
        zoomed->entries.resize(request.entries.size());
    }
    const int count = static_cast<int>(request.entries.size());
    for (int index = 0; index < count; ++index) {
        const PopupMenuEntry& entry = request.entries[static_cast<size_t>(index)];
        UINT flags = 0;
        // With 10 entries per column, indices 10 and 20 start new columns, even when such an entry
        // is a separator.
        if (request.entriesPerColumn > 0 && index > 0 && index % request.entriesPerColumn == 0)
            flags |= MF_MENUBARBREAK;
        // A separator keeps its index, so later command ids still map to request indices; its
        // DrawnEntry stays empty.
        if (entry.separator || entry.title == "-") {
            AppendMenuW(menu, flags | MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // The caller decides which entries carry a tick (a menu's check style).
        if (entry.checked)
            flags |= MF_CHECKED;
        if (!entry.enabled)
            flags |= MF_GRAYED;
        // Command ids start at 1: TrackPopupMenu answers 0 for a dismissed menu.
        const UINT_PTR command = static_cast<UINT_PTR>(index) + 1;
        if (zoomed) {
            DrawnEntry& drawn = zoomed->entries[static_cast<size_t>(index)];
            drawn.title = toWide(entry.title);
            drawn.checked = entry.checked;
            AppendMenuW(menu, flags | MF_OWNERDRAW, command, reinterpret_cast<LPCWSTR>(&drawn));
        } else {
            AppendMenuW(menu, flags | MF_STRING, command, toWide(entry.title).c_str());
        }
    }
    POINT where{static_cast<LONG>(std::lround(request.where.x)), static_cast<LONG>(std::lround(request.where.y))};
    // TrackPopupMenu takes screen coordinates.
    ClientToScreen(owner, &where);
    ZoomedMenu* const outer = openMenu;
    openMenu = zoomed.get();
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND. Owner-draw messages still
    // reach owner while the call blocks.
    const UINT command = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, where.x, where.y, 0,
        owner, nullptr));
    openMenu = outer;
    DestroyMenu(menu);
    // An id of 0 (dismissed) or one past the count gives -1; id 3 gives entry 2.
    if (command == 0 || command > static_cast<UINT>(count))
        return -1;
    return static_cast<int>(command) - 1;
}

bool measurePopupMenuItem(MEASUREITEMSTRUCT& item)
{
    const DrawnEntry* entry = item.CtlType == ODT_MENU && openMenu ? openMenu->entryOf(item.itemData) : nullptr;
    if (!entry)
        return false;
    int textWidth = 0;
    // Measured on the screen's DC with the zoomed font; without a DC, the width covers only the
    // tick column and margin.
    if (HDC dc = GetDC(nullptr)) {
        const HGDIOBJ previous = SelectObject(dc, openMenu->font);
        SIZE extent{};
        if (GetTextExtentPoint32W(dc, entry->title.c_str(), static_cast<int>(entry->title.size()), &extent))
            textWidth = extent.cx;
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
    }
    // At 2.0: pixels(32) is 64, plus the text's width.
    item.itemWidth = static_cast<UINT>(openMenu->pixels(kTickWidth + kRightMargin) + textWidth);
    item.itemHeight = static_cast<UINT>(openMenu->pixels(kRowHeight));
    return true;
}

bool drawPopupMenuItem(const DRAWITEMSTRUCT& item)
{
    const DrawnEntry* entry = item.CtlType == ODT_MENU && openMenu ? openMenu->entryOf(item.itemData) : nullptr;
    if (!entry)
        return false;
    const ZoomedMenu& menu = *openMenu;
    const bool lit = (item.itemState & ODS_SELECTED) != 0;
    const bool grey = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const RECT& r = item.rcItem;
    FillRect(item.hDC, &r, GetSysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_MENU));
    const COLORREF textColour = GetSysColor(grey ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // At 2.0 the stroke is 4 pixels wide, through left+8, left+14 and left+26, from the middle to
    // 6 below it to 8 above it.
    if (entry->checked) {
        // A tick of two strokes, as in the editor's other menus, at the zoom.
        HPEN pen = CreatePen(PS_SOLID, menu.pixels(2.0), textColour);
        const HGDIOBJ previousPen = SelectObject(item.hDC, pen);
        const int middle = (r.top + r.bottom) / 2;
        const POINT tick[] = {{r.left + menu.pixels(4.0), middle},
                              {r.left + menu.pixels(7.0), middle + menu.pixels(3.0)},
                              {r.left + menu.pixels(13.0), middle - menu.pixels(4.0)}};
        Polyline(item.hDC, tick, 3);
        SelectObject(item.hDC, previousPen);
        DeleteObject(pen);
    }
    // Font, background mode and text colour are put back before returning, because the DC belongs
    // to the menu.
    const HGDIOBJ previousFont = SelectObject(item.hDC, menu.font);
    const int previousMode = SetBkMode(item.hDC, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(item.hDC, textColour);
    RECT text{r.left + menu.pixels(kTickWidth), r.top, r.right, r.bottom};
    DrawTextW(item.hDC, entry->title.c_str(), static_cast<int>(entry->title.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(item.hDC, previousColour);
    SetBkMode(item.hDC, previousMode);
    SelectObject(item.hDC, previousFont);
    return true;
}

} // namespace qgui::win32
