/*
 * Picks the content height in a fixed order: feedback, then an empty list, then rows capped at
 * six.
 */
#include "Kivo/Panel/LauncherPresentation.h"

#include <algorithm>

namespace kivo {

double LauncherPresentation::launcherHeight(bool showsFeedback, std::size_t shownRowCount, bool showsMessage) {
    if (showsFeedback) return feedbackHeight;
    if (shownRowCount == 0) return showsMessage ? messageHeight : emptyLauncherHeight;
    const auto counted = static_cast<double>(std::min(shownRowCount, maximumCountedRows));
    // E.g. 3 rows: 150 + 6 + 131 = 287.
    return rowHeight * counted + rowSpacing * (counted - 1) + rowsChromeHeight;
}

} // namespace kivo
