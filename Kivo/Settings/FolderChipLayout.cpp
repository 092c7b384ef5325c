/*
 * Places chips in one pass, tracking the running x, the current row's top and the row's tallest
 * chip.
 */
#include "Kivo/Settings/FolderChipLayout.h"

#include <algorithm>

namespace kivo {

FolderChipLayout::Arrangement FolderChipLayout::arrangeChips(const std::vector<Size>& chips,
                                                             std::optional<double> proposed) {
    const double width = proposed.value_or(defaultWidth);
    Arrangement arrangement;
    double x = 0, y = 0, rowHeight = 0;
    for (const Size& ideal : chips) {
        const double w = std::min(width, ideal.width);
        const double h = ideal.height;
        // With width 100 and chips 60 and 50 wide, the first sits at x 0 and x becomes 68. Since
        // 68 + 50 > 100, the second starts a row at y = 0 + first row height + 8.
        if (x > 0 && x + w > width) {
            y += rowHeight + gap;
            x = 0;
            rowHeight = 0;
        }
        arrangement.frames.push_back({x, y, w, h});
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    arrangement.size = {width, y + rowHeight};
    return arrangement;
}

} // namespace kivo
