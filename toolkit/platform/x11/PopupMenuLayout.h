// Where a popup menu's entries go: columns of a fixed number of entries, each column as wide
// as its widest title, rows of one height and thinner separator rows.
#pragma once

#include "CRect.h"
#include "platform/IPlatformFrame.h"

#include <functional>
#include <vector>

namespace qgui::x11 {

struct PopupMenuLayout {
    static constexpr double kRowHeight = 18.0;
    static constexpr double kSeparatorHeight = 7.0;
    static constexpr double kTickWidth = 18.0; // the tick's column left of each title
    static constexpr double kRightMargin = 14.0;
    static constexpr double kBorder = 1.0;

    std::vector<CRect> entryRects; // one per entry, menu coordinates
    std::vector<int> entryColumns;
    double width = 0.0;
    double height = 0.0;

    // titleWidth measures a title in the menu's font.
    static PopupMenuLayout make(const PopupMenuRequest& request, const std::function<double(const std::string&)>& titleWidth);

    // The entry under the point, or -1.
    int entryAt(const CPoint& where) const;
};

// The next entry that can be chosen from index going by step (±1), or index itself when none.
int nextSelectableEntry(const PopupMenuRequest& request, int index, int step);

bool isSelectable(const PopupMenuEntry& entry);

} // namespace qgui::x11
