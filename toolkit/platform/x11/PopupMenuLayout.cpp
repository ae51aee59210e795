/*
 * Places a popup menu's entries in columns of entriesPerColumn entries each, or one column when
 * that is zero or less. Each column is as wide as its widest title, rounded up, plus the tick and
 * right margin. It also maps a point back to an entry and steps between selectable entries.
 */
#include "PopupMenuLayout.h"

#include <algorithm>
#include <cmath>

namespace qgui::x11 {

bool isSelectable(const PopupMenuEntry& entry)
{
    return entry.enabled && !entry.separator && entry.title != "-";
}

PopupMenuLayout PopupMenuLayout::make(const PopupMenuRequest& request,
                                      const std::function<double(const std::string&)>& titleWidth)
{
    PopupMenuLayout layout;
    const int count = static_cast<int>(request.entries.size());
    // Example: 10 entries at 4 per column give columns of 4, 4 and 2. With no entries perColumn is
    // 1, the loop never runs and the menu is 2 wide and 1 high.
    const int perColumn = request.entriesPerColumn > 0 ? request.entriesPerColumn : std::max(count, 1);
    double left = kBorder;
    double tallest = 0.0;
    for (int first = 0; first < count; first += perColumn) {
        const int last = std::min(first + perColumn, count);
        double widest = 0.0;
        for (int i = first; i < last; ++i)
            widest = std::max(widest, std::ceil(titleWidth(request.entries[static_cast<size_t>(i)].title)));
        const double columnWidth = kTickWidth + widest + kRightMargin;
        double top = kBorder;
        for (int i = first; i < last; ++i) {
            const PopupMenuEntry& entry = request.entries[static_cast<size_t>(i)];
            const double rowHeight = (entry.separator || entry.title == "-") ? kSeparatorHeight : kRowHeight;
            layout.entryRects.emplace_back(left, top, left + columnWidth, top + rowHeight);
            // first always steps by perColumn, so dividing it by perColumn gives this entry's
            // column index.
            layout.entryColumns.push_back(first / perColumn);
            top += rowHeight;
        }
        tallest = std::max(tallest, top);
        left += columnWidth;
    }
    layout.width = left + kBorder;
    layout.height = tallest + kBorder;
    return layout;
}

int PopupMenuLayout::entryAt(const CPoint& where) const
{
    for (size_t i = 0; i < entryRects.size(); ++i) {
        const CRect& r = entryRects[i];
        if (where.x >= r.left && where.x < r.right && where.y >= r.top && where.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

int nextSelectableEntry(const PopupMenuRequest& request, int index, int step)
{
    const int count = static_cast<int>(request.entries.size());
    // Stops at either end without wrapping, skipping disabled entries, separators and "-" titles.
    for (int i = index + step; i >= 0 && i < count; i += step)
        if (isSelectable(request.entries[static_cast<size_t>(i)]))
            return i;
    return index;
}

} // namespace qgui::x11
